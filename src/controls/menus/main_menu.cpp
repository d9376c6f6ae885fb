/*
 * Gives a window a main menu bar and keeps it and all its dropdowns drawn by the pack's shared
 * menu style. TRuvMainMenu holds the settings and owns the bar, and RuvMainMenuBar reads them back
 * through Look, ItemHeight and Bar. An event filter on the owner window tracks whether it is
 * active and enabled, and restyles dropdowns as children appear. Keyboard mode at the bar switches
 * the accelerator underlines.
 */
#include "controls/menus/main_menu.h"

#include <QActionEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <stdexcept>

#include "controls/menus/menu_bar_keys.h"
#include "controls/menus/popup_menu.h"

// These are static, so every main menu shares them, and each constructor resets them.
bool TRuvMainMenu::FormActive = true;
bool TRuvMainMenu::FormEnabled = true;

RuvMainMenuBar::RuvMainMenuBar(TRuvMainMenu* menu, QWidget* parent) : QMenuBar(parent), menu_(menu) {
  setStyle(RuvMenuStyle::Shared());
  // The bar is not native, so the shared style paints it instead of the platform's own menu bar.
  setNativeMenuBar(false);
}

MenuLook RuvMainMenuBar::Look() const { return menu_->Look(); }
int RuvMainMenuBar::ItemHeight() const { return menu_->ItemHeight(); }
BarLook RuvMainMenuBar::Bar() const { return menu_->BarNow(); }

bool RuvMainMenuBar::DrawItemHook(QPainter& canvas, QAction* action, const QRect& rect, bool selected, bool barItem) {
  bool canDraw = true;
  // Bar items and dropdown items have separate hooks; a handler that clears canDraw makes this
  // return false.
  auto& hook = barItem ? menu_->OnDrawMainMenuItem : menu_->OnDrawMenuItem;
  if (hook) hook(menu_, canvas, action, rect, selected, canDraw);
  return canDraw;
}

void RuvMainMenuBar::actionEvent(QActionEvent* event) {
  QMenuBar::actionEvent(event);
  if (event->type() != QEvent::ActionRemoved) StyleDropdown(event->action()->menu());
  // A panel mirroring the menu follows every change of its items.
  if (menu_->OnMenuChanged) menu_->OnMenuChanged(menu_);
}

void RuvMainMenuBar::StyleDropdown(QMenu* menu) {
  if (!menu) return;
  if (menu->style() != RuvMenuStyle::Shared()) menu->setStyle(RuvMenuStyle::Shared());
  // The property marks a menu already connected, so aboutToShow is connected only once per menu.
  if (menu->property("ruvStyled").toBool()) return;
  menu->setProperty("ruvStyled", true);
  // Items and sub-menus may come after the window is shown: each opening styles what is
  // there before Qt measures it.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    if (menu->style() != RuvMenuStyle::Shared()) menu->setStyle(RuvMenuStyle::Shared());
    for (QAction* action : menu->actions())
      if (action->menu()) StyleDropdown(action->menu());
  });
}

TRuvMainMenu::TRuvMainMenu(QWidget* owner) : QObject(owner), owner_(owner) {
  // Only a window may own the menu; anything else throws std::invalid_argument.
  if (!owner || !owner->isWindow())
    throw std::invalid_argument("Owner must be a form\rOwner должен быть формой");
  FormActive = true;
  FormEnabled = true;
  AcceleratorsShown = false;
  bar_ = new RuvMainMenuBar(this, owner);
  // The bar becomes the window's menu bar only on a QMainWindow; on any other window it is just a
  // child widget.
  if (auto* main = qobject_cast<QMainWindow*>(owner)) main->setMenuBar(bar_);
  FItemCustomize.SetParentItem(nullptr);
  SetReadySetsOptionsMenu(roSilver);
  owner->installEventFilter(this);
  connect(bar_, &QMenuBar::triggered, this, [this] { SetAcceleratorsShown(false); });
  // The underlines show while the keyboard is at the bar (Alt or F10) and go when it leaves.
  keys_ = new MenuBarKeys(bar_);
  keys_->OnKeyboardMode = [this](bool atBar) { SetAcceleratorsShown(atBar); };
}

TRuvMainMenu::~TRuvMainMenu() {
  if (owner_) owner_->removeEventFilter(this);
  // The bar draws with this menu's settings: it goes with it.
  delete bar_.data();
}

void TRuvMainMenu::Remeasure() {
  if (!bar_) return;
  // A StyleChange event makes each dropdown measure its items again with the current settings.
  QEvent changed(QEvent::StyleChange);
  for (QMenu* menu : Dropdowns()) QCoreApplication::sendEvent(menu, &changed);
  bar_->update();
}

void TRuvMainMenu::SetItemHeight(int value) {
  if (FItemHeight == value) return;
  FItemHeight = value;
  Remeasure();
}

void TRuvMainMenu::SetHideAccelerator(bool value) {
  if (FHideAccelerator == value) return;
  FHideAccelerator = value;
  if (bar_) bar_->update();
}

void TRuvMainMenu::SetReadySetsOptionsMenu(TReadySetsOptions value) {
  FReadySetsOptionsMenu = value;
  // This runs for every preset: the item height is reset to 26 and the active caption colour is
  // overwritten after ApplyPreset.
  FItemHeight = 26;
  ApplyPreset(value, FItemCustomize, FMenuColors);
  FMenuColors.CaptionActiveColor = 15717318;
  Remeasure();
}

void TRuvMainMenu::ForceXPStyle() {
  for (QMenu* menu : Dropdowns()) RuvMainMenuBar::StyleDropdown(menu);
}

QList<QMenu*> TRuvMainMenu::Dropdowns() const {
  QList<QMenu*> menus;
  if (!bar_) return menus;
  // Menus made as the bar's children and menus made elsewhere and added, with their sub-menus.
  QList<QAction*> pending = bar_->actions();
  // The walk goes breadth-first over the actions. The contains check keeps a menu reached twice
  // from being listed or walked again. Menus the bar owns that no action reaches are added
  // afterwards.
  while (!pending.isEmpty()) {
    QMenu* menu = pending.takeFirst()->menu();
    if (!menu || menus.contains(menu)) continue;
    menus.append(menu);
    pending += menu->actions();
  }
  for (QMenu* menu : bar_->findChildren<QMenu*>())
    if (!menus.contains(menu)) menus.append(menu);
  return menus;
}

void TRuvMainMenu::SetAcceleratorsShown(bool value) {
  // With accelerators not hidden, the underlines always show whatever value asks for, and nothing
  // is repainted.
  if (!FHideAccelerator) {
    AcceleratorsShown = true;
  } else if (AcceleratorsShown != value) {
    AcceleratorsShown = value;
    if (bar_) bar_->update();
  }
}

MenuLook TRuvMainMenu::Look() const {
  MenuLook look;
  look.mainMenu = true;
  look.items = &FItemCustomize;
  look.colors = &FMenuColors;
  look.grayStyle = &FGrayStyle;
  look.hideAccelerator = FHideAccelerator;
  look.font = bar_ ? bar_->font() : QApplication::font("QMenuBar");
  // Without the bar, the application's menu bar font and the owner's palette are used instead.
  look.palette = bar_ ? &bar_->palette() : &owner_->palette();
  return look;
}

BarLook TRuvMainMenu::BarNow() const {
  BarLook bar;
  // A caption background of clNone means the system menu bar colour.
  bar.barColor = FMenuColors.CaptionBackgroundColor == clNone ? clMenuBar : FMenuColors.CaptionBackgroundColor;
  bar.activeColor = FMenuColors.CaptionActiveColor;
  bar.deactiveFontColor = FMenuColors.CaptionFontDeactiveColor;
  bar.formActive = FormActive;
  bar.formEnabled = FormEnabled;
  return bar;
}

bool TRuvMainMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched != owner_ || !bar_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      FormActive = event->type() == QEvent::WindowActivate;
      bar_->update();
      break;
    case QEvent::EnabledChange:
      FormEnabled = owner_->isEnabled();
      bar_->update();
      break;
    case QEvent::ChildAdded:
    case QEvent::Show:
      // Menus added to the window after construction, or before it is shown, get the shared style
      // here.
      ForceXPStyle();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
