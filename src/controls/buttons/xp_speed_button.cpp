#include "controls/buttons/xp_speed_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/style/drawing.h"

TRuvCustomXPSpeedButton::TRuvCustomXPSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  btnCustomize_.SetColorEnd(13220020);
  btnCustomize_.SetParentItem(this);
  grayStyle_.SetParentItem(this);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

TRuvCustomXPSpeedButton::~TRuvCustomXPSpeedButton() {
  btnCustomize_.SetParentItem(nullptr);
  grayStyle_.SetParentItem(nullptr);
}

void TRuvCustomXPSpeedButton::SetFlag(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  update();
}

void TRuvCustomXPSpeedButton::SetStyleButton(TStyleButton value) {
  if (styleButton_ == value) return;
  styleButton_ = value;
  if (value == sbRectangle || value == sbEllipse)
    btnCustomize_.SetRadius(0);
  else if (btnCustomize_.Radius() == 0)
    btnCustomize_.SetRadius(2);
  btnCustomize_.SetGradientMode(value == sbEllipse ? fdEllipse : fdTopToBottom);
  update();
}

void TRuvCustomXPSpeedButton::SetDefault(bool value) {
  default_ = value;
  if (value) cancel_ = false;
  update();
}

void TRuvCustomXPSpeedButton::SetCancel(bool value) {
  if (cancel_ == value) return;
  cancel_ = value;
  if (value) {
    SetDefault(false);
    modalResult_ = 2;  // cancel
  }
}

void TRuvCustomXPSpeedButton::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  if (value) endEllipsis_ = false;
  update();
}

void TRuvCustomXPSpeedButton::SetEndEllipsis(bool value) {
  if (endEllipsis_ == value) return;
  endEllipsis_ = value;
  if (value) wordWrap_ = false;
  update();
}

void TRuvCustomXPSpeedButton::SetGlyph(const QImage& glyph, int numGlyphs) {
  glyph_ = glyph;
  numGlyphs_ = std::max(1, numGlyphs);
  update();
}

bool TRuvCustomXPSpeedButton::FlatHidesFrames() const {
  // A flat button shows its frames only while hot, pressed or dropped.
  return !state_.Dropped() && flat_ && !state_.Hot() && state_.State() != bsDown;
}

void TRuvCustomXPSpeedButton::Shape(QPainter& canvas, int l, int t, int r, int b, int rad, TColor pen, TColor brush) {
  if (r - l < 1 || b - t < 1) return;
  canvas.setPen(ToQColor(pen, &palette()));
  canvas.setBrush(ToQColor(brush, &palette()));
  const QRect shape(l, t, r - l - 1, b - t - 1);  // right and bottom edges excluded
  if (styleButton_ == sbEllipse)
    canvas.drawEllipse(shape);
  else if (rad > 0)
    canvas.drawRoundedRect(shape, rad / 2.0, rad / 2.0);
  else
    canvas.drawRect(shape);
}

void TRuvCustomXPSpeedButton::DrawFrame(QPainter& canvas, TColor leftTop, TColor rightBottom, int left, int top,
                                        int right, int bottom, int radius) {
  bool canPaint = true;
  if (OnPaintFrame) OnPaintFrame(this, canvas, leftTop, rightBottom, left, top, right, bottom, radius, canPaint);
  if (!canPaint || FlatHidesFrames()) return;
  Shape(canvas, left, top, right, bottom, radius, rightBottom, rightBottom);
  Shape(canvas, left, top, right - 1, bottom - 1, radius, leftTop, leftTop);
}

void TRuvCustomXPSpeedButton::FillShape(QPainter& canvas, int l, int t, int r, int b, TColor start, TColor end,
                                        TFillDirection mode, int rad, bool pressed) {
  if (r <= l || b <= t) return;
  if (pressed) std::swap(start, end);
  if (ResolveColor(start, &palette()) == ResolveColor(end, &palette())) {
    Shape(canvas, l, t, r, b, rad, start, start);
    return;
  }
  const int radius = rad / 2;
  switch (mode) {
    case fdTopToBottom: return DrawGradientVert(canvas, l, t, r, b, radius, start, end);
    case fdBottomToTop: return DrawGradientVert(canvas, l, t, r, b, radius, end, start);
    case fdLeftToRight: return DrawGradientHorz(canvas, l, t, r, b, radius, start, end);
    case fdRightToLeft: return DrawGradientHorz(canvas, l, t, r, b, radius, end, start);
    case fdEllipse: return DrawGradientEllipse(canvas, l, t, r, b, start, end);
    case fdOval: return DrawGradientOval(canvas, l, t, r, b, radius, start, end);
  }
}

void TRuvCustomXPSpeedButton::DrawInsideFrame(QPainter& canvas, int l, int t, int r, int b, int rad) {
  bool execute = true;
  if (OnPaintInsideFrame) OnPaintInsideFrame(this, canvas, l, t, r, b, rad, execute);
  if (!execute || FlatHidesFrames()) return;
  const bool pressed = state_.State() == bsDown || state_.Down();
  const bool hot = state_.Hot() && !flat_;  // a flat button never shows the hot face
  const bool g = btnCustomize_.GradientUse();
  const TFillDirection mode = btnCustomize_.GradientMode();
  const TColor cs = btnCustomize_.ColorStart(), ce = btnCustomize_.ColorEnd();
  if (g && !pressed && (hot || default_) && rad <= 35) rad += 2;
  const bool ellipse = styleButton_ == sbEllipse;
  const bool down = state_.State() == bsDown;

  // Base layer.
  TColor s = ColorInsideFrameStart, e = ColorInsideFrameEnd;
  if (hot && !down) {
    s = ColorFocusedButtonStart;
    e = ColorFocusedButtonEnd;
  } else if (!hot && default_) {
    s = ColorDefaultButtonStart;
    e = ColorDefaultButtonEnd;
  }
  if (g) {
    FillShape(canvas, l, t, r, b, s, e, mode, rad, pressed);
  } else if (!ellipse || hot || default_) {
    Shape(canvas, l, t, r, b, rad, s, clBtnFace);
  }

  if (hot || default_) {
    // Ring layer.
    QRect ring;  // as left, top, right, bottom
    if (g) {
      ring = hot ? QRect(QPoint(l + 2, t + 2), QPoint(r - 2, b - 2)) : QRect(QPoint(l + 1, t + 2), QPoint(r - 1, b - 2));
      FillShape(canvas, ring.left(), ring.top(), ring.right(), ring.bottom(), ColorInsideFrameStart,
                ColorInsideFrameEnd, mode, rad, pressed);
    } else if (ellipse) {
      if (default_)
        Shape(canvas, l + 2, t + 2, r - 2, b - 2, rad, ColorInsideFrameStart, clBtnFace);
      else
        Shape(canvas, l + 1, t + 1, r - 1, b - 1, rad, ColorInsideFrameStart, clBtnFace);
    } else if (default_ && !hot) {
      Shape(canvas, l + 1, t + 2, r - 1, b - 2, rad, ColorInsideFrameStart, clBtnFace);
    } else {
      Shape(canvas, l + 2, t + 2, r - 2, b - 2, rad, ColorInsideFrameStart, clBtnFace);
    }
    // Face layer.
    if (g) {
      QRect face;
      if (ellipse)
        face = hot ? QRect(QPoint(l + 2, t + 1), QPoint(r - 2, b - 1)) : ring;
      else if (hot && !down)
        face = QRect(QPoint(l + 3, t + 2), QPoint(r - 3, b - 2));
      else if (hot)
        face = QRect(QPoint(l + 1, t + 1), QPoint(r - 1, b));
      else
        face = QRect(QPoint(l + 2, t + 2), QPoint(r - 2, b - 2));
      FillShape(canvas, face.left(), face.top(), face.right(), face.bottom(), cs, ce, mode, rad, pressed);
    } else {
      const TColor c = pressed ? ce : cs;
      if (ellipse)
        Shape(canvas, l + 1, t + 1, r - 1, b - 1, rad, c, c);
      else if (down || state_.Down())
        Shape(canvas, l + 1, t, r - 1, b, rad, c, c);
      else if (default_ && !hot)
        Shape(canvas, l + 1, t + 2, r - 1, b - 2, rad, c, c);
      else
        Shape(canvas, l + 2, t + 2, r - 2, b - 2, rad, c, c);
    }
  } else if (g) {
    // Face layer only.
    if (down || (state_.Down() && state_.Dropped()))
      FillShape(canvas, l + 1, t + 1, r - 1, b, cs, ce, mode, rad, pressed);
    else
      FillShape(canvas, l + 1, t, r - 1, b, cs, ce, mode, rad, pressed);
  } else {
    const TColor c = pressed ? ce : cs;
    if (ellipse)
      Shape(canvas, l, t, r, b, rad, c, c);
    else
      Shape(canvas, l + 2, t + 1, r - 2, b - 1, rad, c, c);
  }
}

QImage TRuvCustomXPSpeedButton::Render() {
  const int w = width(), h = height();
  QImage bitmap(w, h, QImage::Format_RGB32);
  bitmap.fill(ToQColor(PackTransparentColor));
  // The corner never takes more than the height allows; rectangles and ellipses have none.
  if (styleButton_ == sbRectangle || styleButton_ == sbEllipse) btnCustomize_.SetRadius(0);
  if (h > 0 && btnCustomize_.Radius() > h / 2 - 2) btnCustomize_.SetRadius(std::uint16_t(std::max(0, h / 2 - 2)));
  const int d = 2 * btnCustomize_.Radius();
  state_.SetEnabled(isEnabled());
  state_.FixUp();

  QPainter canvas(&bitmap);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setFont(font());
  const bool disabled = state_.State() == bsDisabled;
  if (!disabled) {
    if (externalFrame_) DrawFrame(canvas, ColorExternalFrameLeftTop, ColorExternalFrameRightBottom, 0, 0, w, h, d);
    DrawFrame(canvas, ColorFrameLeftTop, ColorFrameRightBottom, 1, 1, w - 1, h - 1, d);
    DrawInsideFrame(canvas, 2, 2, w - 2, h - 2, d);
  } else if (!flat_) {
    if (externalFrame_) {
      Shape(canvas, 0, 0, w, h, d, clBtnShadow, clBtnShadow);
      Shape(canvas, 1, 1, w - 1, h - 1, d, cl3DLight, cl3DLight);
    } else {
      Shape(canvas, 1, 1, w - 1, h - 1, d, clBtnShadow, clBtnShadow);
      Shape(canvas, 2, 2, w - 2, h - 2, d, cl3DLight, cl3DLight);
    }
  }

  // The glyph: engraved when disabled, in its gray look until the pointer is over it.
  QImage glyph = glyph_;
  if (!glyph.isNull()) {
    if (disabled)
      glyph = CreateDisabledGlyph(glyph_, clBtnFace, FromQColor(glyph_.pixelColor(0, 0)), true);
    else if (!state_.Hot() && grayStyle_.GrayType() != gtNone)
      glyph = CreateGrayBitmap(glyph_, &grayStyle_).value_or(glyph_);
  }
  CaptionFit fit;
  fit.endEllipsis = endEllipsis_;
  fit.captionSpacing = CaptionSpacing;
  fit.layout = Layout;
  fit.glyphWidth = glyph_.width();
  fit.spacing = Spacing;
  fit.enabled = !disabled;
  fit.controlWidth = w;
  const QString caption = DisplayCaption(text(), fit, [&](const QString& s) { return canvas.fontMetrics().horizontalAdvance(s); });
  LayoutInput in;
  in.client = QRect(0, 0, w, h);
  in.glyph = glyph_.isNull() ? QSize() : QSize(glyph_.width() / numGlyphs_, glyph_.height());
  in.glyphBitmapWidth = glyph_.width();
  if (!caption.isEmpty()) {
    const int flags = (wordWrap_ ? Qt::TextWordWrap : 0) | Qt::AlignHCenter | Qt::TextShowMnemonic;
    in.text = canvas.boundingRect(QRect(0, 0, std::max(0, w - CaptionSpacing), h), flags, caption).size();
  }
  in.layout = Layout;
  in.margin = Margin;
  in.spacing = Spacing;
  in.captionSpacing = CaptionSpacing;
  in.shift = state_.CaptionShift();
  in.rightToLeft = layoutDirection() == Qt::RightToLeft;
  const GlyphAndCaption at = LayoutGlyphAndCaption(in);
  if (!glyph.isNull()) {
    // The glyph's own back colour (its top-left pixel) stays see-through.
    QImage shown = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = glyph.pixel(0, 0) | 0xFF000000;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if ((shown.pixel(x, y) | 0xFF000000) == key) shown.setPixel(x, y, 0);
    canvas.drawImage(at.glyph + QPoint(0, 1), shown);
  }
  if (!caption.isEmpty()) {
    const int flags = Qt::TextExpandTabs | Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextShowMnemonic |
                      (wordWrap_ ? Qt::TextWordWrap : 0);
    if (disabled) {
      QRect r = at.caption;
      DrawEmbossedText(canvas, caption, r, flags);
    } else {
      canvas.setPen(palette().color(QPalette::ButtonText));
      canvas.drawText(at.caption, flags, caption);
    }
  }
  return bitmap;
}

void TRuvCustomXPSpeedButton::paintEvent(QPaintEvent*) {
  bool canPaint = true;
  if (OnPaint) OnPaint(this, canPaint);
  if (!canPaint) return;
  // Drawn over the background: the transparent key leaves it showing.
  QImage picture = Render().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(PackTransparentColor).rgb();
  for (int y = 0; y < picture.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      if (line[x] == key) line[x] = 0;
  }
  QPainter(this).drawImage(0, 0, picture);
}

void TRuvCustomXPSpeedButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (state_.PointerEnter()) update();
}

void TRuvCustomXPSpeedButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (state_.PointerLeave()) update();
}

void TRuvCustomXPSpeedButton::mousePressEvent(QMouseEvent* event) {
  if (!state_.Press(event->button() == Qt::LeftButton)) return;
  update();
  QAbstractButton::mousePressEvent(event);
}

void TRuvCustomXPSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  state_.Release(rect().contains(event->position().toPoint()));
  update();
  QAbstractButton::mouseReleaseEvent(event);
}

void TRuvCustomXPSpeedButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}
