#include "controls/menus/main_menu.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <stdexcept>

#include "controls/menus/popup_menu.h"

bool TRuvMainMenu::FormActive = true;
bool TRuvMainMenu::FormEnabled = true;

RuvMainMenuBar::RuvMainMenuBar(TRuvMainMenu* menu, QWidget* parent) : QMenuBar(parent), menu_(menu) {
  setStyle(RuvMenuStyle::Shared());
  setNativeMenuBar(false);
}

MenuLook RuvMainMenuBar::Look() const { return menu_->Look(); }
int RuvMainMenuBar::ItemHeight() const { return menu_->ItemHeight(); }
BarLook RuvMainMenuBar::Bar() const { return menu_->BarNow(); }

bool RuvMainMenuBar::DrawItemHook(QPainter& canvas, QAction* action, const QRect& rect, bool selected, bool barItem) {
  bool canDraw = true;
  auto& hook = barItem ? menu_->OnDrawMainMenuItem : menu_->OnDrawMenuItem;
  if (hook) hook(menu_, canvas, action, rect, selected, canDraw);
  return canDraw;
}

void RuvMainMenuBar::actionEvent(QActionEvent* event) {
  QMenuBar::actionEvent(event);
  // A panel mirroring the menu follows every change of its items.
  if (menu_->OnMenuChanged) menu_->OnMenuChanged(menu_);
}

TRuvMainMenu::TRuvMainMenu(QWidget* owner) : QObject(owner), owner_(owner) {
  if (!owner || !owner->isWindow())
    throw std::invalid_argument("Owner must be a form\rOwner должен быть формой");
  FormActive = true;
  FormEnabled = true;
  AcceleratorsShown = false;
  bar_ = new RuvMainMenuBar(this, owner);
  if (auto* main = qobject_cast<QMainWindow*>(owner)) main->setMenuBar(bar_);
  FItemCustomize.SetParentItem(nullptr);
  SetReadySetsOptionsMenu(roSilver);
  owner->installEventFilter(this);
  connect(bar_, &QMenuBar::triggered, this, [this] { SetAcceleratorsShown(false); });
}

TRuvMainMenu::~TRuvMainMenu() {
  if (owner_) owner_->removeEventFilter(this);
}

void TRuvMainMenu::Remeasure() {
  QEvent changed(QEvent::StyleChange);
  for (QMenu* menu : bar_->findChildren<QMenu*>()) QCoreApplication::sendEvent(menu, &changed);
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
  bar_->update();
}

void TRuvMainMenu::SetReadySetsOptionsMenu(TReadySetsOptions value) {
  FReadySetsOptionsMenu = value;
  FItemHeight = 26;
  ApplyPreset(value, FItemCustomize, FMenuColors);
  FMenuColors.CaptionActiveColor = 15717318;
  Remeasure();
}

void TRuvMainMenu::ForceXPStyle() {
  for (QMenu* menu : bar_->findChildren<QMenu*>())
    if (menu->style() != RuvMenuStyle::Shared()) menu->setStyle(RuvMenuStyle::Shared());
}

void TRuvMainMenu::SetAcceleratorsShown(bool value) {
  if (!FHideAccelerator) {
    AcceleratorsShown = true;
  } else if (AcceleratorsShown != value) {
    AcceleratorsShown = value;
    bar_->update();
  }
}

MenuLook TRuvMainMenu::Look() const {
  MenuLook look;
  look.mainMenu = true;
  look.items = &FItemCustomize;
  look.colors = &FMenuColors;
  look.grayStyle = &FGrayStyle;
  look.hideAccelerator = FHideAccelerator;
  look.font = bar_->font();
  look.palette = &bar_->palette();
  return look;
}

BarLook TRuvMainMenu::BarNow() const {
  BarLook bar;
  bar.barColor = FMenuColors.CaptionBackgroundColor == clNone ? clMenuBar : FMenuColors.CaptionBackgroundColor;
  bar.activeColor = FMenuColors.CaptionActiveColor;
  bar.deactiveFontColor = FMenuColors.CaptionFontDeactiveColor;
  bar.formActive = FormActive;
  bar.formEnabled = FormEnabled;
  return bar;
}

bool TRuvMainMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched != owner_) return QObject::eventFilter(watched, event);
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
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
      // Alt or F10 enters the menu from the keyboard: the accelerators show.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Alt || key == Qt::Key_F10) SetAcceleratorsShown(true);
      if (key == Qt::Key_Escape) SetAcceleratorsShown(false);
      break;
    }
    case QEvent::ChildAdded:
    case QEvent::Show:
      ForceXPStyle();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
