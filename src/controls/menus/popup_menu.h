#pragma once
// The pack's popup menu: Qt's own menu, so keyboard, mouse, accessibility and placement stay
// the toolkit's, with every item drawn by the pack's routines through a proxy style, and a
// title bar down its left side.

#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <functional>

#include "controls/menus/menu_owner.h"
#include "controls/menus/menu_painter.h"
#include "controls/menus/menu_settings.h"

// Draws the items of the pack's menus: a TRuvPopupMenu and every menu below it, a main
// menu's bar and its dropdowns.
class RuvMenuStyle : public QProxyStyle {
 public:
  RuvMenuStyle();
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  // The pack's menu a menu widget belongs to, and whether it is that menu itself.
  static MenuOwner* Owner(const QWidget* widget, bool* topLevel = nullptr);
  // The one style every pack menu shares.
  static RuvMenuStyle* Shared();
  // An item as the painter wants it, from the toolkit's option.
  static MenuItemLook LookOf(const QStyleOptionMenuItem& option);
};

class TRuvPopupMenu : public QMenu, public MenuOwner {
 public:
  explicit TRuvPopupMenu(QWidget* parent = nullptr);
  ~TRuvPopupMenu() override;

  TRuvMenuTitle& MenuTitle() { return FMenuTitle; }
  TRuvMenuColors& BarColors() { return FMenuColors; }
  TRuvItemCustom& ItemCustomize() { return FItemCustomize; }
  TCustomRuvGrayStyle& GrayStyle() { return FGrayStyle; }
  bool HideAccelerator() const { return FHideAccelerator; }
  void SetHideAccelerator(bool value) { FHideAccelerator = value; }
  TReadySetsOptions ReadySetsOptionsMenu() const { return FReadySetsOptionsMenu; }
  void SetReadySetsOptionsMenu(TReadySetsOptions value);
  int ItemHeight() const override { return FItemHeight; }
  int TitleBarWidth() const override { return FMenuTitle.TitleBarWidth; }
  bool DrawItemHook(QPainter& canvas, QAction* action, const QRect& rect, bool selected, bool barItem) override;
  void ItemSelected(QAction* action) override { SelectedMenuItem = action; }
  void SetItemHeight(int value);
  QWidget* ParentControl() const { return FParentControl; }
  void SetParentControl(QWidget* value) { FParentControl = value; }

  // Shows the menu at a screen point and returns at once; OnClose tells when it has gone.
  void Popup(int x, int y);
  // Every menu below this one drawn by the pack as well.
  void SetCustomDrawn();
  MenuLook Look() const override;

  bool DropedMenu = false;
  QPointer<QAction> SelectedMenuItem;
  std::function<void(TRuvPopupMenu*)> OnPopup;
  std::function<void(TRuvPopupMenu*)> OnClose;
  std::function<void(TRuvPopupMenu*, QPainter&, QAction*, const QRect&, bool Selected, bool& CanDraw)>
      OnDrawMenuItem;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Remeasure();

  TRuvMenuTitle FMenuTitle;
  TRuvMenuColors FMenuColors;
  TRuvItemCustom FItemCustomize;
  TCustomRuvGrayStyle FGrayStyle;
  bool FHideAccelerator = true;
  TReadySetsOptions FReadySetsOptionsMenu = roSilver;
  int FItemHeight = 26;
  QWidget* FParentControl = nullptr;
  RuvMenuStyle* style_;
};
