/*
 * Paints a frame and caption straight onto the widget. The frame is drawn by hand as one outline
 * ring or four stacked rings for the 3-D look, with the caption laid over its top line. Contents
 * margins are kept in step with the caption height and the frame thickness, so child layouts stay
 * inside the frame.
 */
#include "controls/panels/ruv_groupbox.h"

#include <QEvent>
#include <QPainter>

#include "controls/style/drawing.h"

TRuvGroupBox::TRuvGroupBox(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {
  // Opaque painting holds because paintEvent fills the whole rect first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  AdjustClientRect();
}

void TRuvGroupBox::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  AdjustClientRect();
  update();
}

void TRuvGroupBox::SetAlignment(Qt::Alignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  update();
}

void TRuvGroupBox::SetRadius(int value) {
  if (FRadius == value) return;
  FRadius = value;
  update();
}

void TRuvGroupBox::SetColorSimpleFrame(TColor value) {
  if (FColorSimpleFrame == value) return;
  FColorSimpleFrame = value;
  update();
}

void TRuvGroupBox::SetCtl3D(bool value) {
  if (ctl3D_ == value) return;
  ctl3D_ = value;
  AdjustClientRect();
  update();
}

int TRuvGroupBox::TextHeight() const { return fontMetrics().height(); }

void TRuvGroupBox::AdjustClientRect() {
  // Inside the frame: below the caption, one pixel in (two with the 3-D look).
  const int inset = ctl3D_ ? 2 : 1;
  // With a caption 16 pixels high and the 3-D look, the margins are 2, 18, 2, 2; without a caption
  // the top margin is just the inset.
  setContentsMargins(inset, (caption_.isEmpty() ? 0 : TextHeight()) + inset, inset, inset);
}

QRect TRuvGroupBox::FrameRect() const {
  // Half the text height, less one, puts the frame's top line through the middle of the caption; a
  // 16-pixel font gives 7.
  const int top = caption_.isEmpty() ? 0 : TextHeight() / 2 - 1;
  return QRect(QPoint(0, top), QPoint(width(), height()));  // right and bottom: the first outside
}

QRect TRuvGroupBox::CaptionRect() const {
  if (caption_.isEmpty()) return {};
  const int captionWidth = fontMetrics().horizontalAdvance(caption_);
  const int frameRight = width();
  // Radius plus 8 keeps the caption clear of the rounded corner. Right alignment and right-to-left
  // layout both place it at the right and take precedence over centring; width 200, caption 60 and
  // radius 4 give x = 128 at the right, 70 centred and 12 at the left.
  int x = FRadius + 8;
  if (FAlignment & Qt::AlignRight || layoutDirection() == Qt::RightToLeft)
    x = frameRight - captionWidth - FRadius - 8;
  else if (FAlignment & Qt::AlignHCenter)
    x = (frameRight - captionWidth) / 2;
  return QRect(x, 0, captionWidth, TextHeight());
}

void TRuvGroupBox::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  // Corners and the strip above the frame line show the parent's window colour, so the rounded
  // frame blends into its surroundings.
  const QColor parentColour = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : palette().color(QPalette::Window);
  canvas.fillRect(rect(), parentColour);
  const QColor colour = palette().color(QPalette::Window);
  const QRect f = FrameRect();
  // A rounded rectangle with the outline on its first and last pixels of the half-open frame.
  auto ring = [&](int l, int t, int r, int b, const QColor& outline) {
    canvas.setPen(outline);
    canvas.setBrush(colour);
    const QRect shape(l, t, r - l - 1, b - t - 1);
    if (FRadius > 0)
      canvas.drawRoundedRect(shape, FRadius, FRadius);
    else
      canvas.drawRect(shape);
  };
  // Right and bottom here are the first coordinates outside, as FrameRect returns them.
  const int l = f.left(), t = f.top(), r = f.left() + f.width() - 1, b = f.top() + f.height() - 1;
  if (!ctl3D_) {
    ring(l, t, r, b, ToQColor(FColorSimpleFrame, &palette()));
  } else {
    // Later rings overwrite parts of earlier ones: the second ring starts one pixel in and shares
    // the first ring's right and bottom, so the first ring's shadow stays only on the top and
    // left.
    ring(l, t, r, b, ToQColor(clBtnShadow, &palette()));
    ring(l + 1, t + 1, r, b, ToQColor(clBtnHighlight, &palette()));
    ring(l + 2, t + 2, r - 1, b - 1, ToQColor(clBtnShadow, &palette()));
    // This ring in the face colour covers the third ring's top and left, leaving its shadow only
    // on the bottom and right.
    ring(l + 2, t + 2, r - 2, b - 2, colour);
  }
  if (caption_.isEmpty()) return;
  // The caption cuts the frame line behind it.
  QRect caption = CaptionRect();
  // Filling the caption's rectangle erases the frame line behind the text.
  canvas.fillRect(caption, colour);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  if (isEnabled()) {
    canvas.setPen(palette().color(QPalette::WindowText));
    canvas.drawText(caption, flags, caption_);
  } else {
    DrawEmbossedText(canvas, caption_, caption, flags);
  }
}

void TRuvGroupBox::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A font change alters the caption height, so the top margin is recomputed before repainting.
  if (event->type() == QEvent::FontChange) AdjustClientRect();
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}
