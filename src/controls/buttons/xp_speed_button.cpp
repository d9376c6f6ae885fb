#include "controls/buttons/xp_speed_button.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/buttons/xp_glyph_caption.h"
#include "controls/style/drawing.h"
#include "controls/style/image_list.h"

TRuvCustomXPSpeedButton::TRuvCustomXPSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  btnCustomize_.SetColorEnd(13220020);
  btnCustomize_.SetParentItem(this);
  grayStyle_.SetParentItem(this);
  setFocusPolicy(Qt::NoFocus);
  // A click hands the button's result to the dialog it sits in, also when that is none.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
      dialog->setResult(modalResult_);
  });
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

void TRuvCustomXPSpeedButton::SetDown(bool value) {
  if (state_.Down() == value) return;
  state_.SetDown(value);
  update();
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

void TRuvCustomXPSpeedButton::SetAlignment(Qt::Alignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  update();
}

void TRuvCustomXPSpeedButton::SetGlyph(const QImage& glyph, int numGlyphs) {
  glyph_ = glyph;
  numGlyphs_ = std::max(1, numGlyphs);
  update();
}

FaceInput TRuvCustomXPSpeedButton::Face() {
  FaceInput in;
  in.style = styleButton_;
  in.state = state_.State();
  in.hot = state_.Hot();
  in.flat = flat_;
  in.isDefault = default_;
  in.down = state_.Down();
  in.dropped = state_.Dropped();
  in.gradientUse = btnCustomize_.GradientUse();
  in.mode = btnCustomize_.GradientMode();
  in.colorStart = btnCustomize_.ColorStart();
  in.colorEnd = btnCustomize_.ColorEnd();
  in.colors = this;
  in.palette = &palette();
  return in;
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
  const FaceInput face = Face();
  const FaceKind kind = Kind();
  const QPalette* pal = &palette();
  const bool disabled = state_.State() == bsDisabled;
  auto frame = [&](TColor leftTop, TColor rightBottom, int l, int t, int r, int b) {
    bool canPaint = true;
    if (OnPaintFrame) OnPaintFrame(this, canvas, leftTop, rightBottom, l, t, r, b, d, canPaint);
    if (canPaint) XPDrawFrame(canvas, face, kind, leftTop, rightBottom, l, t, r, b, d);
  };
  if (!disabled) {
    if (externalFrame_) frame(ColorExternalFrameLeftTop, ColorExternalFrameRightBottom, 0, 0, w, h);
    frame(ColorFrameLeftTop, ColorFrameRightBottom, 1, 1, w - 1, h - 1);
    bool execute = true;
    if (OnPaintInsideFrame) OnPaintInsideFrame(this, canvas, 2, 2, w - 2, h - 2, d, execute);
    if (execute) XPDrawInsideFrame(canvas, face, kind, 2, 2, w - 2, h - 2, d);
  } else if (!flat_) {
    // Disabled: two shadow and light rings, no face.
    const int inset = externalFrame_ ? 0 : 1;
    XPShape(canvas, styleButton_, inset, inset, w - inset, h - inset, d, clBtnShadow, clBtnShadow, pal);
    XPShape(canvas, styleButton_, inset + 1, inset + 1, w - inset - 1, h - inset - 1, d, cl3DLight, cl3DLight, pal);
  }

  GlyphCaptionInput gc;
  gc.caption = text();
  gc.glyph = glyph_;
  gc.shownGlyph = ShownGlyph(glyph_, disabled, state_.Hot(), grayStyle_);
  gc.numGlyphs = numGlyphs_;
  gc.transparent = transparent_;
  gc.layout = Layout;
  gc.margin = Margin;
  gc.spacing = Spacing;
  gc.captionSpacing = CaptionSpacing;
  gc.wordWrap = wordWrap_;
  gc.endEllipsis = endEllipsis_;
  gc.alignment = alignment_;
  gc.disabled = disabled;
  gc.shift = state_.CaptionShift();
  gc.rightToLeft = layoutDirection() == Qt::RightToLeft;
  gc.palette = pal;
  DrawGlyphAndCaption(canvas, w, h, gc);
  return bitmap;
}

void TRuvCustomXPSpeedButton::paintEvent(QPaintEvent*) {
  bool canPaint = true;
  if (OnPaint) OnPaint(this, canPaint);
  if (!canPaint || styleButton_ == sbClassic) {
    if (canPaint) {
      // The classic look is the toolkit's own button.
      QPainter painter(this);
      QStyleOptionButton option;
      option.initFrom(this);
      option.text = text();
      if (state_.State() == bsDown || state_.Down()) option.state |= QStyle::State_Sunken;
      style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    }
    return;
  }
  // Drawn over the background: the transparent key leaves it showing.
  QPainter(this).drawImage(0, 0, WithoutColor(Render(), PackTransparentColor));
}

void TRuvCustomXPSpeedButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter(this);
  if (state_.PointerEnter()) update();
}

void TRuvCustomXPSpeedButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave(this);
  if (state_.PointerLeave()) update();
}

bool TRuvCustomXPSpeedButton::HasMenu() const { return dropdownMenu_ && !dropdownMenu_->actions().isEmpty(); }

void TRuvCustomXPSpeedButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  if (HasMenu() && !state_.Dropped()) {
    if (!isVisible()) return QAbstractButton::mousePressEvent(event);
    // The menu opens just below the button's left edge; the press makes no click.
    state_.MenuOpened();
    update();
    QPoint origin = mapToGlobal(QPoint(0, 0));
    origin.setX(std::max(0, origin.x()));
    origin.setY(std::max(0, origin.y()));
    const QPointer<TRuvCustomXPSpeedButton> self(this);
    dropdownMenu_->exec(origin + QPoint(1, height() - 2));
    if (!self) return;
    state_.MenuClosed();
    update();
    return;
  }
  if (!state_.Press(true)) return;
  update();
  QAbstractButton::mousePressEvent(event);
}

void TRuvCustomXPSpeedButton::DropDownDM() {
  const QPointF at(1, 1);
  QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  mousePressEvent(&press);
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
