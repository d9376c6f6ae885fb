#pragma once
// Colours as the control pack stores them: an RGB value with red in the lowest byte, or a
// system colour that takes its value from the palette when something is drawn.

#include <QColor>
#include <QPalette>
#include <cstdint>

using TColor = std::int32_t;

// RGB values.
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clGray = 0x808080;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;

// System colours: the high bit set, the role in the low byte.
constexpr TColor kSystemColor = TColor(0x80000000u);
constexpr TColor clBtnFace = kSystemColor | 15;
constexpr TColor clBtnShadow = kSystemColor | 16;
constexpr TColor clGrayText = kSystemColor | 17;
constexpr TColor clBtnText = kSystemColor | 18;
constexpr TColor clBtnHighlight = kSystemColor | 20;
constexpr TColor cl3DLight = kSystemColor | 22;
constexpr TColor clWindow = kSystemColor | 5;
constexpr TColor clWindowFrame = kSystemColor | 6;
constexpr TColor clWindowText = kSystemColor | 8;
constexpr TColor clHighlight = kSystemColor | 13;
constexpr TColor clHighlightText = kSystemColor | 14;
constexpr TColor clHotLight = kSystemColor | 26;
constexpr TColor clBackground = kSystemColor | 1;
constexpr TColor clMenu = kSystemColor | 4;
constexpr TColor clMenuText = kSystemColor | 7;
constexpr TColor clMenuHighlight = kSystemColor | 29;
constexpr TColor clMenuBar = kSystemColor | 30;
// No colour at all: a box or a bar that is not drawn.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clNavy = 0x800000;

// The pack's transparent key: red 1, green 0, blue 0.
constexpr TColor PackTransparentColor = 0x000001;

constexpr TColor RGBColor(int red, int green, int blue) { return TColor(red | (green << 8) | (blue << 16)); }
constexpr int RedOf(TColor c) { return c & 0xFF; }
constexpr int GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(TColor c) { return (c >> 16) & 0xFF; }

// The RGB value of a colour now: system colours from the palette (the application's when none).
TColor ResolveColor(TColor color, const QPalette* palette = nullptr);
QColor ToQColor(TColor color, const QPalette* palette = nullptr);
TColor FromQColor(const QColor& color);
