/*
 * Paints the pack's fills pixel by pixel without antialiasing. Gradients are built from FillLine
 * strips, one per row or column, shortened at the ends by CornerInset. Ring gradients are
 * concentric PaintShape rings, each one pixel inside the last and drawn outer first. Colours come
 * from InterpolateColor, and for three colours from a ThreeColours object that must be asked in
 * rising order. DrawGradient and DrawThreeColorsGradient turn a gradient's settings into one of
 * these calls. The image helpers recolour pictures, and CachedFill keeps finished fills in
 * QPixmapCache, counting each one it had to draw.
 */
#include "controls/style/drawing.h"

#include "controls/style/image_list.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>

namespace {

// System colours are resolved against the application palette, since no palette is passed.
QColor Q(TColor c) { return ToQColor(c); }

// A half-open rectangle as Qt's position and size; nothing when it is empty.
void FillLine(QPainter& canvas, int left, int top, int right, int bottom, TColor color) {
  // Empty or inverted extents draw nothing.
  if (right <= left || bottom <= top) return;
  canvas.fillRect(QRect(left, top, right - left, bottom - top), Q(color));
}

enum class Ring { Ellipse, RoundRect };

// One filled shape in the half-open rectangle, outline in the fill colour.
void FillRing(QPainter& canvas, Ring shape, int left, int top, int right, int bottom, int radius, TColor color) {
  // Pen and brush share the colour, so each ring is solid; the radius is doubled because
  // PaintShape takes the corner ellipse's diameter.
  if (right - left < 1 || bottom - top < 1) return;
  PaintShape(canvas, shape == Ring::Ellipse ? ShapeKind::Ellipse : ShapeKind::RoundRect, left, top, right, bottom,
             2 * radius, Q(color), Q(color));
}

template <typename Colour>
void Lines(QPainter& canvas, bool vertical, int left, int top, int right, int bottom, int radius, int n, Colour colourOf) {
  // k runs 0..n inclusive; callers pass n as the extent minus one, so each pixel row or column
  // gets exactly one line.
  for (int k = 0; k <= n; ++k) {
    const std::optional<TColor> colour = colourOf(k);
    if (!colour) continue;
    // With vertical set the gradient runs downward: line k is the row top + k, and the inset trims
    // its left and right ends. Otherwise line k is the column left + k, trimmed at top and bottom.
    const int inset = CornerInset(k, n, radius);
    if (vertical)
      FillLine(canvas, left + inset, top + k, right - inset, top + k + 1, *colour);
    else
      FillLine(canvas, left + k, top + inset, left + k + 1, bottom - inset, *colour);
  }
}

// The three segments of a three-colour fill: first to middle over F lines, the middle band
// held over M lines, middle to last over what is left.
struct ThreeColours {
  // n is the last line index; f and m are the lengths of the first segment and of the held middle
  // band.
  int n, f, m;
  TColor first, middle, last;
  TColor brush;
  TColor At(int k) {
    if (k <= f) {
      brush = f <= 0 ? first : InterpolateColor(first, middle, k, f);
    } else if (k >= f + m) {
      const int l = n - f - m;
      // When f + m reaches n, brush keeps the middle colour to the end.
      if (l > 0) brush = InterpolateColor(middle, last, k - f - m, l);
    }
    return brush;
  }
};

void ThreeColorLines(QPainter& canvas, bool vertical, int left, int top, int right, int bottom, int radius, int f,
                     int m, TColor first, TColor middle, TColor last) {
  const int n = (vertical ? bottom - top : right - left) - 1;
  if (n < 0) return;
  ThreeColours colours{n, f, m, first, middle, last, first};
  Lines(canvas, vertical, left, top, right, bottom, radius, n, [&](int k) { return std::optional(colours.At(k)); });
}

void ThreeColorRings(QPainter& canvas, Ring shape, int left, int top, int right, int bottom, int radius, int f, int m,
                     TColor outer, TColor middle, TColor inner) {
  // Rings shrink by one pixel per side, so a 10 × 6 area gives n = 2 and rings at insets 0, 1 and
  // 2. Each later ring covers the inside of the one before, leaving a one-pixel band of each
  // colour.
  const int n = (std::min(bottom - top, right - left) - 1) / 2;
  if (n < 0) return;
  ThreeColours colours{n, f, m, outer, middle, inner, outer};
  for (int i = 0; i <= n; ++i)
    FillRing(canvas, shape, left + i, top + i, right - i, bottom - i, radius, colours.At(i));
}

void TwoColorRings(QPainter& canvas, Ring shape, int left, int top, int right, int bottom, int radius, TColor outer,
                   TColor inner) {
  const int n = (std::min(bottom - top, right - left) - 1) / 2;
  // Integer division makes n 0 for a smaller side of 1 or 2 pixels; no ring is drawn then, and
  // InterpolateColor is never asked to divide by zero.
  if (n <= 0) return;
  for (int i = 0; i <= n; ++i)
    FillRing(canvas, shape, left + i, top + i, right - i, bottom - i, radius, InterpolateColor(outer, inner, i, n));
}

}  // namespace

std::pair<int, int> EllipseSpan(int left, int top, int right, int bottom, int y) {
  const double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
  const double cx = left + a, cy = top + b;
  if (a <= 0 || b <= 0) return {left, left};
  // The row is sampled at its pixel centre y + 0.5, scaled so the ellipse spans −1..1. In a 4 × 4
  // box at the origin, row 0 has dy = −0.75 and half ≈ 1.32, giving columns [1, 3).
  const double dy = (y + 0.5 - cy) / b;
  if (dy * dy > 1) return {left, left};
  const double half = a * std::sqrt(1 - dy * dy);
  // The pixels whose centres lie within: cx − half ≤ x + 0.5 ≤ cx + half.
  const int x0 = std::max(left, int(std::ceil(cx - half - 0.5 - 1e-9)));
  const int x1 = std::min(right, int(std::floor(cx + half - 0.5 + 1e-9)) + 1);
  // max keeps the span from being negative.
  return {x0, std::max(x0, x1)};
}

void PaintShape(QPainter& canvas, ShapeKind kind, int left, int top, int right, int bottom, int corner,
                const QColor& pen, const QColor& brush) {
  if (right <= left || bottom <= top) return;
  // Ellipses never take this branch; a round rectangle falls back to square corners when either
  // side is under 2 pixels or corner is not positive.
  if (kind != ShapeKind::Ellipse && (right - left < 2 || bottom - top < 2 || kind == ShapeKind::Rectangle ||
                                     corner <= 0)) {
    // Square corners: the edge in the pen, the inside in the brush.
    canvas.fillRect(QRect(left, top, right - left, bottom - top), pen);
    // At 2 pixels or less in either direction there is no inside, so the whole shape is pen.
    if (right - left > 2 && bottom - top > 2 && brush != pen)
      canvas.fillRect(QRect(left + 1, top + 1, right - left - 2, bottom - top - 2), brush);
    return;
  }
  if (kind == ShapeKind::RoundRect) {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(pen);
    canvas.setBrush(brush);
    // Qt's unantialiased outline of a rectangle covers one more pixel in each direction, hence the
    // width and height one short. The radii are half the corner diameter, and save and restore
    // keep the pen, brush and hint from reaching the caller.
    canvas.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), corner / 2.0, corner / 2.0);
    canvas.restore();
    return;
  }
  // The ellipse row by row: its span in the brush, then the pixels of the span that have no
  // neighbour of the shape above, below or beside them in the pen, so the edge is one
  // unbroken line of pixels.
  auto span = [&](int y) {
    // Rows outside the box count as empty, so the top and bottom rows are edge throughout.
    return y < top || y >= bottom ? std::pair{0, 0} : EllipseSpan(left, top, right, bottom, y);
  };
  for (int y = top; y < bottom; ++y) {
    const auto [x0, x1] = span(y);
    if (x1 <= x0) continue;
    // The brush goes down first; the edge pixels are painted over it.
    if (brush != pen) canvas.fillRect(QRect(x0, y, x1 - x0, 1), brush);
    const auto [u0, u1] = span(y - 1);
    const auto [d0, d1] = span(y + 1);
    // Covered above and below: [max(u0, d0), min(u1, d1)); the rest of the row is edge.
    const bool inner = u1 > u0 && d1 > d0;
    // Without rows on both sides the interior is empty (i0 = i1 = x1) and the whole row is edge;
    // x0 + 1 and x1 − 1 keep each row's end pixels in the pen.
    const int i0 = inner ? std::max({u0, d0, x0 + 1}) : x1;
    const int i1 = inner ? std::min({u1, d1, x1 - 1}) : x1;
    if (brush == pen || i1 <= i0) {
      canvas.fillRect(QRect(x0, y, x1 - x0, 1), pen);
    } else {
      // Left edge [x0, i0), right edge [i1, x1).
      canvas.fillRect(QRect(x0, y, i0 - x0, 1), pen);
      canvas.fillRect(QRect(i1, y, x1 - i1, 1), pen);
    }
  }
}

TColor InterpolateColor(TColor a, TColor b, int k, int n) {
  // System colours are resolved first so their channels can be mixed.
  a = ResolveColor(a);
  b = ResolveColor(b);
  // Integer division truncates toward ca: from 0 to 255, k = 1 of n = 3 gives 85, while from 255
  // to 0 it gives 170.
  auto channel = [&](int ca, int cb) { return ca + ((cb - ca) * k) / n; };
  return RGBColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)), channel(BlueOf(a), BlueOf(b)));
}

int CornerInset(int k, int n, int radius) {
  if (radius <= 0) return 0;
  auto inset = [radius](int j) {
    int v = int(std::trunc(radius - std::sqrt(double(radius * radius - (radius - j) * (radius - j)))));
    if (j == 1) v -= 1;
    if (j == 0) v -= 2;
    return v;
  };
  int value = 0;
  if (k < radius) value = inset(k);
  if (n - k < radius) value = inset(n - k);
  // The subtractions can go below 0, hence the clamp.
  return std::clamp(value, 0, radius);
}

void DrawGradientVert(QPainter& canvas, int left, int top, int right, int bottom, int radius, TColor colorFirst,
                      TColor colorLast) {
  const int n = bottom - top - 1;
  // An area one pixel deep draws nothing, keeping n non-zero for InterpolateColor.
  if (n <= 0) return;
  Lines(canvas, true, left, top, right, bottom, radius, n,
        [&](int k) { return std::optional(InterpolateColor(colorFirst, colorLast, k, n)); });
}

void DrawGradientHorz(QPainter& canvas, int left, int top, int right, int bottom, int radius, TColor colorFirst,
                      TColor colorLast) {
  const int n = right - left - 1;
  if (n <= 0) return;
  Lines(canvas, false, left, top, right, bottom, radius, n,
        [&](int k) { return std::optional(InterpolateColor(colorFirst, colorLast, k, n)); });
}

void DrawGradientEllipse(QPainter& canvas, int left, int top, int right, int bottom, TColor colorOuter, TColor colorInner) {
  TwoColorRings(canvas, Ring::Ellipse, left, top, right, bottom, 0, colorOuter, colorInner);
}

void DrawGradientOval(QPainter& canvas, int left, int top, int right, int bottom, int radius, TColor colorOuter,
                      TColor colorInner) {
  TwoColorRings(canvas, Ring::RoundRect, left, top, right, bottom, radius, colorOuter, colorInner);
}

void DrawThreeColorsVert(QPainter& canvas, int left, int top, int right, int bottom, int radius, int firstLength,
                         int middleLength, TColor colorFirst, TColor colorMiddle, TColor colorLast) {
  ThreeColorLines(canvas, true, left, top, right, bottom, radius, firstLength, middleLength, colorFirst, colorMiddle,
                  colorLast);
}

void DrawThreeColorsHorz(QPainter& canvas, int left, int top, int right, int bottom, int radius, int firstLength,
                         int middleLength, TColor colorFirst, TColor colorMiddle, TColor colorLast) {
  ThreeColorLines(canvas, false, left, top, right, bottom, radius, firstLength, middleLength, colorFirst, colorMiddle,
                  colorLast);
}

void DrawThreeColorsEllipse(QPainter& canvas, int left, int top, int right, int bottom, int firstLength,
                            int middleLength, TColor colorOuter, TColor colorMiddle, TColor colorInner) {
  ThreeColorRings(canvas, Ring::Ellipse, left, top, right, bottom, 0, firstLength, middleLength, colorOuter, colorMiddle,
                  colorInner);
}

void DrawThreeColorsOval(QPainter& canvas, int left, int top, int right, int bottom, int radius, int firstLength,
                         int middleLength, TColor colorOuter, TColor colorMiddle, TColor colorInner) {
  ThreeColorRings(canvas, Ring::RoundRect, left, top, right, bottom, radius, firstLength, middleLength, colorOuter,
                  colorMiddle, colorInner);
}

void DrawGradient(QPainter& canvas, int left, int top, int right, int bottom, const TGradientCustom& g) {
  const int r = g.Radius();
  // Without gradient use the area is one solid start colour.
  if (!g.GradientUse()) return DrawGradientVert(canvas, left, top, right, bottom, r, g.ColorStart(), g.ColorStart());
  switch (g.GradientMode()) {
    case fdTopToBottom: return DrawGradientVert(canvas, left, top, right, bottom, r, g.ColorStart(), g.ColorEnd());
    case fdBottomToTop: return DrawGradientVert(canvas, left, top, right, bottom, r, g.ColorEnd(), g.ColorStart());
    case fdLeftToRight: return DrawGradientHorz(canvas, left, top, right, bottom, r, g.ColorStart(), g.ColorEnd());
    case fdRightToLeft: return DrawGradientHorz(canvas, left, top, right, bottom, r, g.ColorEnd(), g.ColorStart());
    // Ring fills take the end colour outside and the start colour at the centre.
    case fdEllipse: return DrawGradientEllipse(canvas, left, top, right, bottom, g.ColorEnd(), g.ColorStart());
    case fdOval: return DrawGradientOval(canvas, left, top, right, bottom, r, g.ColorEnd(), g.ColorStart());
  }
}

void DrawThreeColorsGradient(QPainter& canvas, int left, int top, int right, int bottom,
                             const TThreeColorsGradientCustom& g) {
  const int r = g.Radius();
  // A solid start colour: zero-length segments and all three colours the same.
  if (!g.GradientUse())
    return DrawThreeColorsVert(canvas, left, top, right, bottom, r, 0, 0, g.ColorStart(), g.ColorStart(),
                               g.ColorStart());
  const TFillDirection mode = g.GradientMode();
  const bool horizontal = mode == fdLeftToRight || mode == fdRightToLeft;
  // Ring modes measure along the height.
  const double extent = horizontal ? right - left : bottom - top;
  const double t = extent * g.MiddleTop();
  const bool rings = mode == fdEllipse || mode == fdOval;
  // Rings run from the edge to the centre, half the extent, so their lengths are halved. Example:
  // top to bottom, height 100, MiddleTop 0.25, MiddleWidth 0.5 gives f = 25 and m = 37. Rows 0–25
  // then blend to the middle, 26–61 hold it, and 62–99 blend to the end.
  const int f = int(std::trunc(rings ? t / 2 : t));
  const int m = int(std::trunc(rings ? (extent - t) * g.MiddleWidth() / 2 : (extent - t) * g.MiddleWidth()));
  switch (mode) {
    case fdTopToBottom:
      return DrawThreeColorsVert(canvas, left, top, right, bottom, r, f, m, g.ColorStart(), g.ColorMiddle(), g.ColorEnd());
    case fdBottomToTop:
      return DrawThreeColorsVert(canvas, left, top, right, bottom, r, f, m, g.ColorEnd(), g.ColorMiddle(), g.ColorStart());
    case fdLeftToRight:
      return DrawThreeColorsHorz(canvas, left, top, right, bottom, r, f, m, g.ColorStart(), g.ColorMiddle(), g.ColorEnd());
    case fdRightToLeft:
      return DrawThreeColorsHorz(canvas, left, top, right, bottom, r, f, m, g.ColorEnd(), g.ColorMiddle(), g.ColorStart());
    case fdEllipse:
      return DrawThreeColorsEllipse(canvas, left, top, right, bottom, f, m, g.ColorEnd(), g.ColorMiddle(), g.ColorStart());
    case fdOval:
      return DrawThreeColorsOval(canvas, left, top, right, bottom, r, f, m, g.ColorEnd(), g.ColorMiddle(), g.ColorStart());
  }
}

TColor ShadeColor(TColor color, std::uint8_t amount, bool lighten) {
  const TColor rgb = ResolveColor(color);
  auto shade = [&](int c) {
    // Lightening moves each channel by amount scaled to its distance from 255, darkening by amount
    // scaled to the value itself: with amount 51, 55 lightens to 95 and 200 darkens to 160.
    const long double step = lighten ? (1.0L - c / 255.0L) * amount : c * static_cast<long double>(amount) / 255.0L;
    const int rounded = int(std::nearbyint(step));  // halves to even
    return std::clamp(lighten ? c + rounded : c - rounded, 0, 255);
  };
  return RGBColor(shade(RedOf(rgb)), shade(GreenOf(rgb)), shade(BlueOf(rgb)));
}

std::optional<QRegion> BitmapToRegion(const QImage& bitmap, TColor color) {
  // A null or zero-sized image gives nothing, unlike an image made wholly of the key colour, which
  // gives an empty region.
  if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0) return std::nullopt;
  // Only RGB is compared; alpha is ignored.
  const QRgb key = Q(color).rgb() & 0xFFFFFF;
  // Runs of kept pixels, row by row, joined once: cheap even for a whole window.
  QList<QRect> runs;
  for (int y = 0; y < bitmap.height(); ++y) {
    int start = -1;
    // x runs one past the last column, which counts as not kept, so a run reaching the right edge
    // is closed.
    for (int x = 0; x <= bitmap.width(); ++x) {
      const bool kept = x < bitmap.width() && (bitmap.pixel(x, y) & 0xFFFFFF) != key;
      if (kept && start < 0) start = x;
      if (!kept && start >= 0) {
        runs.append(QRect(start, y, x - start, 1));
        start = -1;
      }
    }
  }
  QRegion region;
  // The runs come top to bottom and left to right within a row, and never overlap, so they are
  // handed over in one call.
  region.setRects(runs.constData(), int(runs.size()));
  return region;
}

QImage CreateEmbossedBitmap(const QImage& image, TColor outlineColor, TColor backColor, TColor highlightColor,
                            TColor shadowColor, bool drawHighlight) {
  QImage result(image.size(), QImage::Format_RGB32);
  result.fill(Q(backColor));
  const QRgb outline = Q(outlineColor).rgb() & 0xFFFFFF;
  // A picture with see-through pixels marks what it covers; an opaque one what is not the
  // outline colour.
  const bool alpha = HasSeeThroughPixels(image);
  auto marked = [&](int x, int y) {
    // Half opacity or more counts as covered.
    return alpha ? qAlpha(image.pixel(x, y)) >= 128 : (image.pixel(x, y) & 0xFFFFFF) != outline;
  };
  // The highlight, offset one pixel down and right, is laid first. The shadow then covers it
  // wherever the figure itself lies, so only the lower-right fringe stays highlighted.
  if (drawHighlight) {
    const QRgb highlight = Q(highlightColor).rgb();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (marked(x, y) && x + 1 < result.width() && y + 1 < result.height()) result.setPixel(x + 1, y + 1, highlight);
  }
  const QRgb shadow = Q(shadowColor).rgb();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (marked(x, y)) result.setPixel(x, y, shadow);
  return result;
}

QImage CreateDisabledGlyph(const QImage& image, TColor backColor, TColor outlineColor, bool drawHighlight,
                           TColor* transparentColor) {
  // The emboss colours are fixed to the button highlight and shadow roles.
  QImage glyph = CreateEmbossedBitmap(image, outlineColor, backColor, clBtnHighlight, clBtnShadow, drawHighlight);
  // That corner is the back colour, or the shadow colour when the figure covers it; it is written
  // only when a pointer is given.
  if (transparentColor && !glyph.isNull()) *transparentColor = FromQColor(glyph.pixelColor(0, 0));
  return glyph;
}

std::optional<QImage> CreateGrayBitmap(const QImage& bitmap, const TCustomRuvGrayStyle* style,
                                       std::optional<TColor> transparentColor) {
  if (!style || bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0 || style->GrayType() == gtNone)
    return std::nullopt;
  // A picture with see-through pixels keeps them, and its pixels their opacity; an opaque
  // one keeps its key colour.
  if (HasSeeThroughPixels(bitmap)) {
    QImage copy = bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y) {
      for (int x = 0; x < copy.width(); ++x) {
        const QRgb px = copy.pixel(x, y);
        const int a = qAlpha(px);
        // Fully clear pixels stay as they are.
        if (a == 0) continue;
        switch (style->GrayType()) {
          case gtGray: {
            // hi is raised to lo when below it, so the clamp range stays valid.
            const int lo = style->GrayMin(), hi = std::max(lo, int(style->GrayMax()));
            // The weights 77, 150 and 29 add to 256, so the shift gives a weighted mean of the
            // channels, and white stays 255.
            const int g = std::clamp((77 * qRed(px) + 150 * qGreen(px) + 29 * qBlue(px)) >> 8, lo, hi);
            copy.setPixel(x, y, qRgba(g, g, g, a));
            break;
          }
          case gtTranslucent:
            // A checkerboard: pixels with x + y even become fully clear, leaving half the figure.
            if ((x + y) % 2 == 0) copy.setPixel(x, y, 0);
            break;
          case gtAverage: {
            const double lo = style->AverageDepthMin(), hi = style->AverageDepthMax();
            // Each channel is mapped linearly from 0..255 onto lo..hi and truncated: with lo 64
            // and hi 192, 255 gives 192 and 128 gives 128.
            auto avg = [&](int c) { return int(std::trunc(lo + (hi - lo) * c / 255.0)); };
            copy.setPixel(x, y, qRgba(avg(qRed(px)), avg(qGreen(px)), avg(qBlue(px)), a));
            break;
          }
          case gtNone:
            break;
        }
      }
    }
    return copy;
  }
  QImage copy = bitmap.convertToFormat(QImage::Format_RGB32);
  // Without a given colour, the bottom-left pixel is taken as the key.
  const TColor key = transparentColor ? ResolveColor(*transparentColor) : FromQColor(copy.pixelColor(0, copy.height() - 1));
  const QRgb keyRgb = Q(key).rgb() & 0xFFFFFF;
  for (int y = 0; y < copy.height(); ++y) {
    for (int x = 0; x < copy.width(); ++x) {
      const QRgb px = copy.pixel(x, y) & 0xFFFFFF;
      switch (style->GrayType()) {
        case gtGray: {
          // Key pixels keep the key colour.
          if (px == keyRgb) break;
          int g = (77 * qRed(px) + 150 * qGreen(px) + 29 * qBlue(px)) >> 8;
          // Applied in this order, GrayMax wins when it lies below GrayMin.
          if (g < style->GrayMin()) g = style->GrayMin();
          if (g > style->GrayMax()) g = style->GrayMax();
          // A gray that would equal the key is moved by one, so no figure pixel turns into a key
          // pixel: a key of (128, 128, 128) turns 128 into 127, and a black key turns 0 into 1.
          if (qRgb(g, g, g) == qRgb(qRed(keyRgb), qGreen(keyRgb), qBlue(keyRgb))) g = g == 0 ? 1 : g - 1;
          copy.setPixel(x, y, qRgb(g, g, g));
          break;
        }
        case gtTranslucent:
          // The checkerboard squares take the key colour, since this image has no alpha to clear.
          if ((x + y) % 2 == 0) copy.setPixel(x, y, qRgb(qRed(keyRgb), qGreen(keyRgb), qBlue(keyRgb)));
          break;
        case gtAverage: {
          if (px == keyRgb) break;
          const double lo = style->AverageDepthMin(), hi = style->AverageDepthMax();
          auto avg = [&](int c) { return int(std::trunc(lo + (hi - lo) * c / 255.0)); };
          int r = avg(qRed(px)), g = avg(qGreen(px)), b = avg(qBlue(px));
          // Only blue is nudged, which is enough to differ from the key.
          if (qRgb(r, g, b) == qRgb(qRed(keyRgb), qGreen(keyRgb), qBlue(keyRgb))) b = b == 0 ? 1 : b - 1;
          copy.setPixel(x, y, qRgb(r, g, b));
          break;
        }
        case gtNone:
          break;
      }
    }
  }
  return copy;
}

void DrawRoundFrame(QPainter& canvas, QRect& rect, TColor colorTopLeft, TColor colorBottomRight, int width, int radius) {
  if (width <= 0) return;
  // Half-open edges, the far ones one short while the rings are drawn.
  int left = rect.x(), top = rect.y(), right = rect.x() + rect.width() - 1, bottom = rect.y() + rect.height() - 1;
  canvas.save();
  // Each ring first lays the top-left colour over its box. It then lays the bottom-right colour
  // over the same box shifted one pixel down and right, so only the box's top row and left column
  // keep the first colour. Rect (0, 0, 10, 10) with width 2 comes back as (2, 2, 6, 6), filled
  // with the bottom-right colour.
  for (int i = 0; i < width; ++i) {
    for (const auto& [colour, dx] : {std::pair{colorTopLeft, 0}, {colorBottomRight, 1}}) {
      PaintShape(canvas, ShapeKind::RoundRect, left + dx, top + dx, right, bottom, 2 * radius, Q(colour), Q(colour));
    }
    ++left;
    ++top;
    --right;
    --bottom;
  }
  canvas.restore();
  rect = QRect(left, top, right + 1 - left, bottom + 1 - top);
}

bool DrawEmbossedText(QPainter& canvas, const QString& text, QRect& rect, int flags) {
  // Transparent background mode keeps each pass from filling its box.
  canvas.setBackgroundMode(Qt::TransparentMode);
  rect.translate(1, 1);
  canvas.setPen(Q(clBtnHighlight));
  canvas.drawText(rect, flags, text);
  // The rectangle is moved back, so the caller gets it unchanged; the shadow pass is drawn last,
  // on top.
  rect.translate(-1, -1);
  canvas.setPen(Q(clBtnShadow));
  canvas.drawText(rect, flags, text);
  return true;
}

namespace {

// Counts cache misses only, for CachedFillsDrawn.
int fillsDrawn = 0;

template <typename Draw>
QPixmap CachedFill(const QString& key, const QSize& size, TColor background, Draw draw, bool seeThrough = false) {
  QPixmap pixmap;
  // A hit returns at once, with no drawing and no count.
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  QImage image(size, QImage::Format_RGB32);
  // The background is laid first; whatever draw leaves untouched keeps it.
  image.fill(Q(background));
  {
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    draw(canvas);
  }
  if (seeThrough) {
    // What the fill left untouched shows what lies under it when the picture is drawn.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // RGB32 pixels carry full alpha, which the conversion keeps, so they match rgb() exactly; any
    // pixel drawn in that very colour turns see-through too.
    const QRgb clear = Q(background).rgb();
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (line[x] == clear) line[x] = 0;
    }
  }
  ++fillsDrawn;
  pixmap = QPixmap::fromImage(image);
  // The drawn pixmap is returned whether or not the cache keeps it.
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

}  // namespace

namespace {

// The parameters both kinds of fill share, for the cache key.
QString CommonKey(const char* kind, const QSize& size, const TGradientCommon& g, TColor background) {
  // Colours go in resolved, so a system colour's key follows the palette and a palette change
  // gives a fresh entry; the kind prefix keeps two- and three-colour fills apart.
  return QStringLiteral("%1:%2x%3:%4:%5:%6:%7:%8:%9")
      .arg(QLatin1String(kind))
      .arg(size.width())
      .arg(size.height())
      .arg(g.Radius())
      .arg(int(g.GradientUse()))
      .arg(int(g.GradientMode()))
      .arg(ResolveColor(g.ColorStart()))
      .arg(ResolveColor(g.ColorEnd()))
      .arg(ResolveColor(background));
}

}  // namespace

QPixmap CachedGradient(const QSize& size, const TGradientCustom& g, TColor background) {
  return CachedFill(CommonKey("ruv-gradient", size, g, background), size, background,
                    [&](QPainter& canvas) { DrawGradient(canvas, 0, 0, size.width(), size.height(), g); });
}

QPixmap CachedThreeColorsGradient(const QSize& size, const TThreeColorsGradientCustom& g, TColor background) {
  // 17 significant digits tell any two distinct doubles apart, so fills whose middle settings
  // differ at all never share an entry.
  const QString key = CommonKey("ruv-gradient3", size, g, background) +
                      QStringLiteral(":%1:%2:%3")
                          .arg(ResolveColor(g.ColorMiddle()))
                          .arg(g.MiddleTop(), 0, 'g', 17)
                          .arg(g.MiddleWidth(), 0, 'g', 17);
  return CachedFill(key, size, background,
                    [&](QPainter& canvas) { DrawThreeColorsGradient(canvas, 0, 0, size.width(), size.height(), g); });
}

QPixmap CachedPicture(const QString& key, const QSize& size, const std::function<void(QPainter&)>& draw) {
  // The size goes into the key, so one caller key at two sizes gives two entries; the background
  // is the pack's transparent key, which the see-through pass then clears.
  return CachedFill(QStringLiteral("ruv-picture:%1x%2:").arg(size.width()).arg(size.height()) + key, size,
                    PackTransparentColor, draw, true);
}

// Lets a caller tell whether a repaint drew its fills or found them all cached.
int CachedFillsDrawn() { return fillsDrawn; }
