/*
 * A single proxy style draws the menus whose chain leads to a MenuOwner, and TRuvPopupMenu is one
 * such owner. For each drawing, sizing or metric request, the style walks from the widget to its
 * owner and takes the owner's MenuLook. It then turns the toolkit's option into a MenuItemLook and
 * calls the painter functions, while other widgets and elements go to the base style. The popup
 * menu keeps the settings and puts the style on itself, and on its submenus before each showing.
 * It draws its title bar after the base paint, and setting changes resend a style change so items
 * are measured again.
 */
#include "controls/menus/popup_menu.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QMenuBar>
#include <QStyleOptionMenuItem>

RuvMenuStyle* RuvMenuStyle::Shared() {
  // One style serves every pack menu; it lives as long as the application.
  static QPointer<RuvMenuStyle> style;
  if (!style) {
    style = new RuvMenuStyle;
    style->setParent(qApp);
  }
  return style;
}

RuvMenuStyle::RuvMenuStyle() : QProxyStyle() {}

MenuOwner* RuvMenuStyle::Owner(const QWidget* widget, bool* topLevel) {
  auto leadsOn = [](const QObject* o) {
    return qobject_cast<const QMenu*>(o) || dynamic_cast<const MenuOwner*>(o);
  };
  // A few steps at most: menus in menus in a bar; a loop of menus ends here too.
  int steps = 0;
  // topLevel is true only when the widget itself is the owner, so a popup's own items get the
  // title bar and its submenus' items do not. ++steps < 64 caps the walk at 63 widgets, and a null
  // widget ends it.
  for (const QWidget* w = widget; w && ++steps < 64;) {
    if (auto* owner = dynamic_cast<MenuOwner*>(const_cast<QWidget*>(w))) {
      if (topLevel) *topLevel = w == widget;
      return owner;
    }
    const auto* menu = qobject_cast<const QMenu*>(w);
    // A widget that is neither an owner nor a menu ends the walk with null.
    if (!menu) return nullptr;
    // A menu made elsewhere and added to a bar or a menu belongs where its item stands.
    const QWidget* next = w->parentWidget();
    if (!leadsOn(next)) {
      next = nullptr;
      // Otherwise the menu's action tells where the menu stands: the first menu or owner, other
      // than this menu, that shows it.
      for (QObject* o : menu->menuAction()->associatedObjects())
        if (leadsOn(o) && o != w) {
          next = static_cast<QWidget*>(o);
          break;
        }
    }
    w = next;
  }
  return nullptr;
}

MenuItemLook RuvMenuStyle::LookOf(const QStyleOptionMenuItem& option) {
  MenuItemLook item;
  // Splits the text at its first tab: &Open, a tab, then Ctrl+O gives caption &Open and shortcut
  // Ctrl+O.
  const qsizetype tab = option.text.indexOf(u'\t');
  item.caption = tab < 0 ? option.text : option.text.left(tab);
  item.shortcut = tab < 0 ? QString() : option.text.mid(tab + 1);
  item.enabled = option.state & QStyle::State_Enabled;
  // An item counts as checked only when it is checkable.
  item.checked = option.checkType != QStyleOptionMenuItem::NotCheckable && option.checked;
  item.separator = option.menuItemType == QStyleOptionMenuItem::Separator;
  item.isDefault = option.menuItemType == QStyleOptionMenuItem::DefaultItem;
  item.hasSubmenu = option.menuItemType == QStyleOptionMenuItem::SubMenu;
  // The icon is taken at 16 by 16 pixels.
  if (!option.icon.isNull()) item.image = option.icon.pixmap(16, 16).toImage();
  return item;
}

void RuvMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  bool top = false;
  MenuOwner* owner =
      element == CE_MenuItem || element == CE_MenuBarItem || element == CE_MenuBarEmptyArea ? Owner(widget, &top) : nullptr;
  if (!owner) return QProxyStyle::drawControl(element, option, painter, widget);
  MenuLook look = owner->Look();
  if (element == CE_MenuBarEmptyArea) {
    painter->fillRect(option->rect, ToQColor(owner->Bar().barColor, look.palette));
    return;
  }
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (!mi) return QProxyStyle::drawControl(element, option, painter, widget);
  const bool barItem = element == CE_MenuBarItem;
  // A bar item also counts as selected while pressed (Sunken).
  const bool selected = mi->state & (barItem ? (State_Selected | State_Sunken) : State_Selected);
  const int w = top && !barItem ? owner->TitleBarWidth() : 0;
  // A top-level item starts past the title bar.
  const QRect A = mi->rect.translated(w, 0);
  QAction* action = nullptr;
  // The action is found by hit-testing the item's centre in its menu or bar, and stays null for
  // any other widget.
  if (auto* menu = qobject_cast<const QMenu*>(widget)) action = menu->actionAt(mi->rect.center());
  if (auto* bar = qobject_cast<const QMenuBar*>(widget)) action = bar->actionAt(mi->rect.center());
  // The owner's hook runs first; when it returns false the pack draws nothing and ItemSelected is
  // not called.
  if (!owner->DrawItemHook(*painter, action, A, selected, barItem)) return;
  if (selected && !barItem) owner->ItemSelected(action);
  look.font = mi->font;
  painter->save();
  // Bar items are clipped 6 pixels wider, matching the strip that DrawMainMenuBarItem adds on the
  // right.
  painter->setClipRect(barItem ? mi->rect.adjusted(0, 0, 6, 0) : mi->rect);
  if (barItem)
    DrawMainMenuBarItem(*painter, mi->rect, LookOf(*mi), selected, look, owner->Bar());
  else
    DrawMenuItem(*painter, A, LookOf(*mi), selected, w, look);
  painter->restore();
}

void RuvMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  // Owner returns null for a null widget, so widget is set for the lines below.
  MenuOwner* owner = element == PE_PanelMenu || element == PE_FrameMenu || element == PE_PanelMenuBar ? Owner(widget) : nullptr;
  if (!owner) return QProxyStyle::drawPrimitive(element, option, painter, widget);
  const MenuLook look = owner->Look();
  if (element == PE_PanelMenuBar) {
    painter->fillRect(option->rect, ToQColor(owner->Bar().barColor, look.palette));
    return;
  }
  // Only the panel is filled. Both the panel and the frame get a one-pixel shadow outline,
  // matching the panel width pixelMetric reports.
  if (element == PE_PanelMenu) painter->fillRect(option->rect, ToQColor(look.colors->BackgroundColor, &widget->palette()));
  painter->setPen(ToQColor(clBtnShadow, &widget->palette()));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
}

QSize RuvMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
  // The base style's size comes first, and only items of an owned menu change it. A top-level item
  // proposed 100 wide, with a 24-pixel title bar and strip, becomes 132; its height is the owner's
  // item height, or 3 for a separator.
  const QSize proposed = QProxyStyle::sizeFromContents(type, option, size, widget);
  bool top = false;
  MenuOwner* owner = type == CT_MenuItem ? Owner(widget, &top) : nullptr;
  const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (!owner || !mi) return proposed;
  const bool separator = mi->menuItemType == QStyleOptionMenuItem::Separator;
  const int x = owner->Look().colors->XPBorderWidth;
  const int width = top ? MeasureTopItemWidth(proposed.width(), owner->TitleBarWidth(), x)
                        : MeasureSubItemWidth(proposed.width(), x);
  return {width, MeasureItemHeight(separator, owner->ItemHeight())};
}

int RuvMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (Owner(widget)) {
    switch (metric) {
      // A one-pixel frame and no margins, so items run up to the outline drawPrimitive draws;
      // paintEvent insets the title bar by the same width.
      case PM_MenuPanelWidth: return 1;
      case PM_MenuHMargin:
      case PM_MenuVMargin: return 0;
      default: break;
    }
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

TRuvPopupMenu::TRuvPopupMenu(QWidget* parent) : QMenu(parent), style_(RuvMenuStyle::Shared()) {
  FItemCustomize.SetParentItem(nullptr);
  SetReadySetsOptionsMenu(roSilver);
  ApplyPreset(roSilver, FItemCustomize, FMenuColors);
  // The title bar's caption defaults to the application's name.
  FMenuTitle.VerticalText = QCoreApplication::applicationName();
  setStyle(style_);
  // Submenus added since the last showing get the style before this menu shows, then OnPopup runs.
  connect(this, &QMenu::aboutToShow, this, [this] {
    SetCustomDrawn();
    if (OnPopup) OnPopup(this);
  });
}

TRuvPopupMenu::~TRuvPopupMenu() = default;

void TRuvPopupMenu::SetReadySetsOptionsMenu(TReadySetsOptions value) {
  FReadySetsOptionsMenu = value;
  // Every preset change resets the item height to 26 and remeasures.
  FItemHeight = 26;
  ApplyPreset(value, FItemCustomize, FMenuColors);
  Remeasure();
}

void TRuvPopupMenu::SetItemHeight(int value) {
  // An unchanged height skips remeasuring.
  if (FItemHeight == value) return;
  FItemHeight = value;
  Remeasure();
}

void TRuvPopupMenu::Remeasure() {
  // The toolkit measures its items again after a change of style.
  QEvent changed(QEvent::StyleChange);
  QCoreApplication::sendEvent(this, &changed);
  // The same event goes to every descendant menu, so submenus are measured again too.
  for (QMenu* sub : findChildren<QMenu*>()) QCoreApplication::sendEvent(sub, &changed);
  update();
}

bool TRuvPopupMenu::DrawItemHook(QPainter& canvas, QAction* action, const QRect& rect, bool selected, bool) {
  // canDraw starts true; OnDrawMenuItem may clear it to keep the pack from drawing the item.
  bool canDraw = true;
  if (OnDrawMenuItem) OnDrawMenuItem(this, canvas, action, rect, selected, canDraw);
  return canDraw;
}

MenuLook TRuvPopupMenu::Look() const {
  MenuLook look;
  // These are pointers into this menu's members, so the look holds only while the menu lives.
  look.items = &FItemCustomize;
  look.colors = &FMenuColors;
  look.grayStyle = &FGrayStyle;
  look.hideAccelerator = FHideAccelerator;
  look.font = font();
  look.palette = &palette();
  return look;
}

void TRuvPopupMenu::SetCustomDrawn() {
  // Only menus whose style differs are set, so repeated calls leave the rest alone.
  for (QMenu* sub : findChildren<QMenu*>())
    if (sub->style() != style_) sub->setStyle(style_);
}

void TRuvPopupMenu::Popup(int x, int y) {
  SetCustomDrawn();
  popup(QPoint(x, y));
}

void TRuvPopupMenu::showEvent(QShowEvent* event) {
  // DropedMenu is true from the show event to the hide event.
  DropedMenu = true;
  QMenu::showEvent(event);
}

void TRuvPopupMenu::hideEvent(QHideEvent* event) {
  DropedMenu = false;
  QMenu::hideEvent(event);
  // However it was opened (Popup, popup, exec, a button's dropdown) and however it went.
  if (OnClose) OnClose(this);
}

void TRuvPopupMenu::paintEvent(QPaintEvent* event) {
  QMenu::paintEvent(event);
  // The title bar is drawn after the base paint, so it lies over the items. drawControl shifted
  // top-level items right by the same width, leaving it room.
  if (FMenuTitle.TitleBarWidth <= 0) return;
  // The title bar inside the frame, down the whole height.
  QPainter canvas(this);
  const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
  canvas.translate(frame, frame);
  DrawTitleBar(canvas, height() - 2 * frame, FMenuTitle);
}
