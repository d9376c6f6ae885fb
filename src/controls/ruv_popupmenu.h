#pragma once
// The tray menu; a plain menu until the pack's menu styling arrives.

#include <QMenu>

class TRuvPopupMenu : public QMenu {
 public:
  explicit TRuvPopupMenu(QWidget* parent = nullptr) : QMenu(parent) {}
};
