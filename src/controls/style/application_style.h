#pragma once
// The program's application style: the desktop's own, except for the few standard pictures
// the pack draws itself, and a menu bar item lit while the keyboard walks the bar. The menu
// bar's overflow chevron is one of those pictures: taking it from the desktop's icon theme
// reads the whole theme index while the main window is being built.

#include <QProxyStyle>

class PackApplicationStyle : public QProxyStyle {
 public:
  PackApplicationStyle();
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  // The bar item the keyboard is on is drawn lit, as one whose menu is open, so the user sees
  // where the keyboard is.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// The pack's overflow chevron: two arrows pointing right, or down when vertical.
QIcon PackChevronIcon(bool vertical);
