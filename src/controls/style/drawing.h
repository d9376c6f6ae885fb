#pragma once
// The pack's drawing routines: gradient fills line by line or ring by ring, shading, and
// the images of inactive pictures. Each works on a painter over an image, without
// antialiasing, with half-open rectangles (right and bottom are the first column and row
// outside) given as left, top, right, bottom.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <functional>
#include <optional>

#include "controls/style/color.h"
#include "controls/style/style_settings.h"

class QPainter;

// Channel by channel from A to B: position k of n (n > 0).
TColor InterpolateColor(TColor a, TColor b, int k, int n);
// How much line k of n (0..n) is shortened at each end for corners of radius R.
int CornerInset(int k, int n, int radius);

enum class ShapeKind { Rectangle, RoundRect, Ellipse };
// A filled shape inside the half-open rectangle (left, top, right, bottom) and never outside
// it: a rectangle, a rectangle whose corners are cut by a corner ellipse of corner × corner,
// or the ellipse whose pixel centres lie within the inscribed ellipse. Its edge pixels take
// the pen colour and the rest the brush; a 1 × 1 shape is one pixel of the pen.
void PaintShape(QPainter& canvas, ShapeKind kind, int left, int top, int right, int bottom, int corner,
                const QColor& pen, const QColor& brush);
// The pixel columns [x0, x1) of an ellipse inscribed in the half-open rectangle, on row y.
std::pair<int, int> EllipseSpan(int left, int top, int right, int bottom, int y);

void DrawGradientVert(QPainter& canvas, int left, int top, int right, int bottom, int radius, TColor colorFirst,
                      TColor colorLast);
void DrawGradientHorz(QPainter& canvas, int left, int top, int right, int bottom, int radius, TColor colorFirst,
                      TColor colorLast);
void DrawGradientEllipse(QPainter& canvas, int left, int top, int right, int bottom, TColor colorOuter, TColor colorInner);
void DrawGradientOval(QPainter& canvas, int left, int top, int right, int bottom, int radius, TColor colorOuter,
                      TColor colorInner);
void DrawThreeColorsVert(QPainter& canvas, int left, int top, int right, int bottom, int radius, int firstLength,
                         int middleLength, TColor colorFirst, TColor colorMiddle, TColor colorLast);
void DrawThreeColorsHorz(QPainter& canvas, int left, int top, int right, int bottom, int radius, int firstLength,
                         int middleLength, TColor colorFirst, TColor colorMiddle, TColor colorLast);
void DrawThreeColorsEllipse(QPainter& canvas, int left, int top, int right, int bottom, int firstLength,
                            int middleLength, TColor colorOuter, TColor colorMiddle, TColor colorInner);
void DrawThreeColorsOval(QPainter& canvas, int left, int top, int right, int bottom, int radius, int firstLength,
                         int middleLength, TColor colorOuter, TColor colorMiddle, TColor colorInner);

void DrawGradient(QPainter& canvas, int left, int top, int right, int bottom, const TGradientCustom& gradient);
void DrawThreeColorsGradient(QPainter& canvas, int left, int top, int right, int bottom,
                             const TThreeColorsGradientCustom& gradient);

// Each channel moved toward white (lighten) or black by amount of 255.
TColor ShadeColor(TColor color, std::uint8_t amount, bool lighten);

// The image's rectangle without its pixels of that colour; nothing for an empty image.
std::optional<QRegion> BitmapToRegion(const QImage& bitmap, TColor color);

// The figure (what is not the outline colour) engraved: shadow colour, with the highlight
// one pixel down and right beneath it when asked, on the back colour.
QImage CreateEmbossedBitmap(const QImage& image, TColor outlineColor, TColor backColor, TColor highlightColor,
                            TColor shadowColor, bool drawHighlight);
// A disabled glyph: engraved in the button shadow with a highlight, its own top-left pixel
// the transparent colour (returned beside it).
QImage CreateDisabledGlyph(const QImage& image, TColor backColor, TColor outlineColor, bool drawHighlight,
                           TColor* transparentColor = nullptr);
// The inactive look of a picture; nothing without a style, an image or a gray type. The
// transparent colour is the given one, else the bottom-left pixel.
std::optional<QImage> CreateGrayBitmap(const QImage& bitmap, const TCustomRuvGrayStyle* style,
                                       std::optional<TColor> transparentColor = std::nullopt);

// A frame `width` rings thick, top-left in one colour and bottom-right in the other, with
// rounded corners; `rect` comes back as the inside.
void DrawRoundFrame(QPainter& canvas, QRect& rect, TColor colorTopLeft, TColor colorBottomRight, int width, int radius);
// Text drawn engraved: highlight one pixel down and right, shadow on top.
bool DrawEmbossedText(QPainter& canvas, const QString& text, QRect& rect, int flags);

// A finished fill of the given size on the background colour: drawn once, then taken from
// QPixmapCache under a key made of every parameter, so a repaint that changed nothing
// computes no gradient.
QPixmap CachedGradient(const QSize& size, const TGradientCustom& gradient, TColor background = PackTransparentColor);
QPixmap CachedThreeColorsGradient(const QSize& size, const TThreeColorsGradientCustom& gradient,
                                  TColor background = PackTransparentColor);
// Any fill drawn once from (0, 0) on a picture of the given size, the pixels it leaves
// untouched see-through; `key` must name every parameter of the drawing.
QPixmap CachedPicture(const QString& key, const QSize& size, const std::function<void(QPainter&)>& draw);
// How many fills the functions above have drawn rather than found.
int CachedFillsDrawn();
