#pragma once
// What the pack's menu style asks of the menu an item belongs to: the popup menu answers
// for itself and the menus below it, the main menu's bar for its dropdowns.

#include <QAction>
#include <QPainter>

#include "controls/menus/menu_painter.h"

class MenuOwner {
 public:
  virtual ~MenuOwner() = default;
  virtual MenuLook Look() const = 0;
  virtual int ItemHeight() const = 0;
  // The title bar of top-level items; 0 without one.
  virtual int TitleBarWidth() const { return 0; }
  // The owner's own drawing of an item; false keeps the pack's from drawing it.
  virtual bool DrawItemHook(QPainter&, QAction*, const QRect&, bool /*selected*/, bool /*barItem*/) { return true; }
  virtual void ItemSelected(QAction*) {}
  virtual BarLook Bar() const { return {}; }
};
