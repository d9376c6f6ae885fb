/*
 * Draws the XP button frame and face in layers on a QPainter. XPShape draws one filled outline,
 * and XPFillShape draws a gradient that is cached by mode, radius and colours. XPDrawFrame and
 * XPDrawInsideFrame build the frame rings, then the base, ring and face layers, from a FaceInput.
 * The face kind picks the box each layer covers, so the speed, bit and tool variants share one
 * routine and differ only in their offsets.
 */
#include "controls/buttons/xp_face.h"

#include "controls/style/drawing.h"

namespace {

struct Box {
  int l, t, r, b;
};

}  // namespace

void XPShape(QPainter& canvas, TStyleButton style, int l, int t, int r, int b, int rad, TColor pen, TColor brush,
             const QPalette* palette) {
  // Every style but sbEllipse takes the rounded-rectangle path, rectangles included, so their
  // corners depend on the radius passed in.
  PaintShape(canvas, style == sbEllipse ? ShapeKind::Ellipse : ShapeKind::RoundRect, l, t, r, b, rad,
             ToQColor(pen, palette), ToQColor(brush, palette));
}

void XPFillShape(QPainter& canvas, TStyleButton style, int l, int t, int r, int b, TColor start, TColor end,
                 TFillDirection mode, int rad, bool pressed, const QPalette* palette) {
  // An empty or inverted box draws nothing. A pressed face swaps the two colours, so the gradient
  // runs the other way.
  if (r <= l || b <= t) return;
  if (pressed) std::swap(start, end);
  // Colours are compared after resolving against the palette, so two names for one colour give a
  // plain shape rather than a gradient.
  if (ResolveColor(start, palette) == ResolveColor(end, palette)) {
    XPShape(canvas, style, l, t, r, b, rad, start, start, palette);
    return;
  }
  const int radius = rad / 2;
  const TColor first = ResolveColor(start, palette), second = ResolveColor(end, palette);
  // A repaint that changed nothing finds the finished fill in the cache.
  const QSize size(r - l, b - t);
  // The key holds the resolved colours, so a palette change gives a new key rather than an old
  // picture.
  const QString key = QStringLiteral("xp-fill:%1:%2:%3:%4").arg(int(mode)).arg(radius).arg(first).arg(second);
  const QPixmap fill = CachedPicture(key, size, [&](QPainter& p) {
    const int w = size.width(), h = size.height();
    switch (mode) {
      case fdTopToBottom: return DrawGradientVert(p, 0, 0, w, h, radius, first, second);
      case fdBottomToTop: return DrawGradientVert(p, 0, 0, w, h, radius, second, first);
      case fdLeftToRight: return DrawGradientHorz(p, 0, 0, w, h, radius, first, second);
      case fdRightToLeft: return DrawGradientHorz(p, 0, 0, w, h, radius, second, first);
      case fdEllipse: return DrawGradientEllipse(p, 0, 0, w, h, first, second);
      case fdOval: return DrawGradientOval(p, 0, 0, w, h, radius, first, second);
    }
  });
  canvas.drawPixmap(l, t, fill);
}

bool FlatHidesFrames(const FaceInput& in, FaceKind kind) {
  const bool speed = kind == FaceKind::Speed || kind == FaceKind::ToolSpeed;
  // A flat face hides unless it is hot or pushed; speed kinds also show it while their menu is
  // dropped. Example: flat, not hot, bsUp and dropped: a Speed face draws, a Bit face does not.
  return in.flat && !in.hot && in.state != bsDown && !(speed && in.dropped);
}

void XPDrawFrame(QPainter& canvas, const FaceInput& in, FaceKind kind, TColor leftTop, TColor rightBottom, int l,
                 int t, int r, int b, int rad) {
  if (FlatHidesFrames(in, kind)) return;
  // The right-bottom colour fills the whole box. The left-top colour then covers it one pixel
  // short on the right and bottom, which leaves a one-pixel lower-right edge.
  XPShape(canvas, in.style, l, t, r, b, rad, rightBottom, rightBottom, in.palette);
  XPShape(canvas, in.style, l, t, r - 1, b - 1, rad, leftTop, leftTop, in.palette);
}

void XPDrawInsideFrame(QPainter& canvas, const FaceInput& in, FaceKind kind, int l, int t, int r, int b, int rad) {
  const bool bit = kind == FaceKind::Bit || kind == FaceKind::ToolBit;
  if (FlatHidesFrames(in, kind)) return;
  // A disabled bit button keeps only the rings PaintPicture draws.
  if (bit && in.state == bsDisabled) return;
  const XPColors& c = *in.colors;
  const QPalette* pal = in.palette;
  const TStyleButton style = in.style;
  const bool ellipse = style == sbEllipse;
  const bool down = in.state == bsDown;
  const bool pressed = down || in.down;
  const bool hot = in.hot && !in.flat;  // a flat button never shows the hot face
  const bool def = in.isDefault;
  const bool g = in.gradientUse;
  const TFillDirection mode = in.mode;
  const TColor cs = in.colorStart, ce = in.colorEnd;
  // A released hot or default gradient face widens its corner diameter by 2, and only while the
  // diameter is 35 or less.
  if (g && !pressed && (hot || def) && rad <= 35) rad += 2;
  auto shape = [&](Box x, TColor pen, TColor brush) { XPShape(canvas, style, x.l, x.t, x.r, x.b, rad, pen, brush, pal); };
  auto fill = [&](Box x, TColor s, TColor e) { XPFillShape(canvas, style, x.l, x.t, x.r, x.b, s, e, mode, rad, pressed, pal); };
  const Box all{l, t, r, b};

  // Base layer.
  TColor s = c.ColorInsideFrameStart, e = c.ColorInsideFrameEnd;
  // Base colours: the focused pair when hot and not pushed, the default pair for a default button
  // that is not hot, otherwise the inside-frame pair.
  if (hot && !down) {
    s = c.ColorFocusedButtonStart;
    e = c.ColorFocusedButtonEnd;
  } else if (!hot && def) {
    s = c.ColorDefaultButtonStart;
    e = c.ColorDefaultButtonEnd;
  }
  // A bit ellipse gets a base only when hot or default. A plain bit rectangle also gets the end
  // colour one pixel short on the right and bottom.
  if (bit) {
    if (ellipse) {
      if (hot || def) shape(g ? Box{l, t - 1, r, b + 1} : all, s, clBtnFace);
    } else if (g) {
      fill(all, s, e);
    } else {
      shape(all, s, clBtnFace);
      shape({l, t, r - 1, b - 1}, e, e);
    }
  } else if (g) {
    fill(all, s, e);
  } else if (!ellipse || hot || def) {
    shape(all, s, clBtnFace);
  }

  // The face's own colours without a gradient.
  const TColor plain = pressed ? ce : cs;
  const TColor toolBitBrush = pressed ? clBtnShadow : clBtnFace;

  // Hot or default faces add a ring and a face over the base. Both paths return, so the code after
  // this block draws only faces that are neither.
  if (hot || def) {
    // Ring layer.
    if (g) {
      Box ring{};
      bool drawn = true;
      switch (kind) {
        case FaceKind::Speed:
          // A hot ring is inset two pixels all round; a ring that is only default is inset one
          // pixel at the sides and two at top and bottom.
          ring = hot ? Box{l + 2, t + 2, r - 2, b - 2} : Box{l + 1, t + 2, r - 1, b - 2};
          break;
        case FaceKind::Bit:
          drawn = !ellipse;
          ring = hot ? Box{l + 2, t + 2, r - 2, b - 2} : Box{l + 1, t + 2, r - 1, b - 2};
          break;
        case FaceKind::ToolSpeed:
          ring = in.flat ? all : Box{l + 1, t + 1, r - 1, b - 1};
          break;
        case FaceKind::ToolBit:
          drawn = !ellipse;
          ring = hot ? Box{l + 1, t + 1, r - 1, b - 1} : Box{l + 1, t + 2, r - 1, b - 2};
          break;
      }
      if (drawn) fill(ring, c.ColorInsideFrameStart, c.ColorInsideFrameEnd);

      // Face layer.
      Box face{};
      if (kind == FaceKind::ToolSpeed) {
        if (ellipse) face = {l + 1, t + 1, r - 1, b - 1};
        else if (down) face = {l + 1, t + 1, r - 1, b};
        else if (in.flat) face = {l + 1, t, r - 1, b};
        else face = {l + 2, t + 1, r - 2, b - 1};
      } else if (kind == FaceKind::ToolBit) {
        if (ellipse) face = {l + 1, t, r - 1, b};
        else if (hot && !down) face = {l + 2, t + 1, r - 2, b - 1};
        else if (hot) face = {l + 1, t + 1, r - 1, b};
        else face = {l + 2, t + 2, r - 2, b - 2};
      } else if (ellipse) {
        face = kind == FaceKind::Bit ? Box{l + 1, t, r - 1, b} : hot ? Box{l + 2, t + 1, r - 2, b - 1} : ring;
      } else if (hot && !down) {
        face = {l + 3, t + 2, r - 3, b - 2};
      } else if (hot) {
        face = {l + 1, t + 1, r - 1, b};
      } else {
        face = {l + 2, t + 2, r - 2, b - 2};
      }
      // The face takes the gradient's own start and end colours, so the ten colours only reach the
      // base and the ring.
      fill(face, cs, ce);
      return;
    }

    // Ring layer without a gradient.
    if (kind == FaceKind::ToolSpeed)
      shape({l + 1, t + 1, r - 1, b - 1}, c.ColorInsideFrameStart, clBtnFace);
    else if (ellipse)
      shape(def ? Box{l + 2, t + 2, r - 2, b - 2} : Box{l + 1, t + 1, r - 1, b - 1}, c.ColorInsideFrameStart,
            clBtnFace);
    else if (def && !hot)
      shape({l + 1, t + 2, r - 1, b - 2}, c.ColorInsideFrameStart, clBtnFace);
    else
      shape({l + 2, t + 2, r - 2, b - 2}, c.ColorInsideFrameStart, clBtnFace);

    // Face layer without a gradient.
    Box face{};
    if (ellipse) face = {l + 1, t + 1, r - 1, b - 1};
    else if (kind == FaceKind::ToolSpeed) face = pressed ? Box{l + 1, t, r - 1, b} : Box{l + 1, t + 1, r - 1, b - 1};
    else if (pressed) face = {l + 1, t, r - 1, b};
    else if (def && !hot) face = {l + 1, t + 2, r - 1, b - 2};
    else face = {l + 2, t + 2, r - 2, b - 2};
    // Without a gradient, only ToolBit keeps a start-colour pen and switches its brush to shadow
    // while pressed. Other kinds fill with the end colour while pressed and the start colour
    // otherwise.
    if (kind == FaceKind::ToolBit)
      shape(face, cs, toolBitBrush);
    else
      shape(face, plain, plain);
    return;
  }

  // Neither hot nor default: the face layer alone.
  if (g) {
    // A bit face drops one pixel only while pushed; a speed face also drops while it is latched
    // down with its menu dropped.
    const bool lower = kind == FaceKind::Bit || kind == FaceKind::ToolBit ? down : down || (in.down && in.dropped);
    fill({l + 1, lower ? t + 1 : t, r - 1, b}, cs, ce);
    return;
  }
  const Box face = ellipse ? all : Box{l + 2, t + 1, r - 2, b - 1};
  if (kind == FaceKind::ToolBit)
    shape(face, cs, toolBitBrush);
  else
    shape(face, plain, plain);
}
