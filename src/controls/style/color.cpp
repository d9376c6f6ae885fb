/*
 * Turns the pack's TColor values into RGB and QColor. Plain RGB values keep their low three bytes
 * and clNone becomes white. System colours are read from a palette role at the moment of the call,
 * from the given palette or else the application's.
 */
#include "controls/style/color.h"

#include <QApplication>

TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

TColor ResolveColor(TColor color, const QPalette* palette) {
  if (color == clNone) return 0xFFFFFF;  // drawn as white where something must be drawn
  // With the high bit clear the top byte is dropped: 0x120000FF gives 0x0000FF, pure red.
  if ((color & kSystemColor) == 0) return color & 0xFFFFFF;
  const QPalette& p = palette ? *palette : QApplication::palette();
  // Button is also the answer for any system colour the switch does not list.
  QPalette::ColorRole role = QPalette::Button;
  switch (color) {
    case clBtnFace: role = QPalette::Button; break;
    case clBtnShadow: role = QPalette::Mid; break;
    // Only gray text reads the Disabled group; every other role comes from the palette's current
    // group.
    case clGrayText: return FromQColor(p.color(QPalette::Disabled, QPalette::WindowText));
    case clBtnText: role = QPalette::ButtonText; break;
    case clBtnHighlight: role = QPalette::Light; break;
    case cl3DLight: role = QPalette::Midlight; break;
    case clWindow: role = QPalette::Base; break;
    case clWindowFrame: role = QPalette::Shadow; break;
    case clHotLight: role = QPalette::Link; break;
    case clBackground: role = QPalette::Dark; break;
    case clMenu: role = QPalette::Window; break;
    case clMenuText: role = QPalette::WindowText; break;
    case clMenuHighlight: role = QPalette::Highlight; break;
    case clMenuBar: role = QPalette::Window; break;
    case clWindowText: role = QPalette::WindowText; break;
    case clHighlight: role = QPalette::Highlight; break;
    case clHighlightText: role = QPalette::HighlightedText; break;
    default: break;
  }
  return FromQColor(p.color(role));
}

QColor ToQColor(TColor color, const QPalette* palette) {
  // Going through ResolveColor means the QColor is always fully opaque.
  const TColor rgb = ResolveColor(color, palette);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}
