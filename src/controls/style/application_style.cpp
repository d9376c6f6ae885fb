/*
 * Uses the proxied desktop style for everything except two cases. The toolbar extension icons are
 * answered with a chevron painted here into a pixmap. A selected menu bar item whose bar has
 * keyboard focus is drawn as though pressed. PackChevronIcon paints each chevron once and shares
 * it with every later call.
 */
#include "controls/style/application_style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace {

// Two solid arrows 4 wide and 7 high, side by side in the middle of 16 × 16; turned a
// quarter when vertical.
QIcon DrawChevron(bool vertical) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  const QColor ink(0x40, 0x40, 0x40);
  for (int arrow : {4, 9})
    for (int step = 0; step < 7; ++step) {
      // Steps 0 to 6 give lengths 1, 2, 3, 4, 3, 2, 1, so each arrow's tip lies on row (or column)
      // 8, three pixels past its base at 4 or 9.
      const int length = step < 4 ? step + 1 : 7 - step;
      if (vertical)
        p.fillRect(step + 5, arrow, 1, length, ink);
      else
        p.fillRect(arrow, step + 5, length, 1, ink);
    }
  return QIcon(pixmap);
}

}  // namespace

PackApplicationStyle::PackApplicationStyle() = default;

QIcon PackApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                         const QWidget* widget) const {
  if (standardIcon == SP_ToolBarHorizontalExtensionButton) return PackChevronIcon(false);
  if (standardIcon == SP_ToolBarVerticalExtensionButton) return PackChevronIcon(true);
  return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void PackApplicationStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
  // option is read before any check, so it must not be null; without a widget or without focus the
  // item is drawn as the base style gives it.
  if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      // The copy gains State_Sunken while the caller's option stays as it was.
      QStyleOptionMenuItem lit(*item);
      lit.state |= State_Sunken;
      return QProxyStyle::drawControl(element, &lit, painter, widget);
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon PackChevronIcon(bool vertical) {
  // Function-local statics: each chevron is painted on the first call only, and as a QPixmap it
  // needs the application object to exist by then.
  static const QIcon horizontal = DrawChevron(false);
  static const QIcon down = DrawChevron(true);
  return vertical ? down : horizontal;
}
