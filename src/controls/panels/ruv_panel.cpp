/*
 * Draws the panel each time into an off-screen image with outer and inner bevels, a three-colour
 * gradient face and a caption placed by hand, then copies it to the widget. The gradient settings
 * object belongs to the panel and holds the corner radius that both drawing and the window mask
 * use. The mask is rebuilt only at a paint that follows ForgetShape, which is called on resize, on
 * enabled-state and border-style changes, and when the gradient's parent item is set.
 */
#include "controls/panels/ruv_panel.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "controls/style/drawing.h"

TRuvPThreeColorsGradientCustom::TRuvPThreeColorsGradientCustom(TCustomRuvPanel* panel) : panel_(panel) {}

void TRuvPThreeColorsGradientCustom::SetParentItemProperty(QWidget* AParentItem) {
  // Marks the panel's mask stale before the base handles the call; with no panel nothing is
  // marked.
  if (panel_) panel_->ForgetShape();
  TThreeColorsGradientCustom::SetParentItemProperty(AParentItem);
}

TCustomRuvPanel::TCustomRuvPanel(QWidget* parent)
    : QWidget(parent), FPanelCustomize(std::make_unique<TRuvPThreeColorsGradientCustom>(this)) {
  // Default face: a darker start colour, a light middle band at three quarters of the height and a
  // tenth wide, and a light end colour.
  TRuvPThreeColorsGradientCustom& g = *FPanelCustomize;
  g.SetColorStart(RGBColor(162, 167, 187));
  g.SetColorMiddle(RGBColor(243, 247, 248));
  g.SetColorEnd(RGBColor(238, 238, 242));
  g.SetMiddleTop(0.75);
  g.SetMiddleWidth(0.1);
  g.SetParentItem(this);
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(185, 41);
  AdjustClientRect();
}

// The gradient is detached from the panel while the widget still exists, since the owned object is
// destroyed only after this body.
TCustomRuvPanel::~TCustomRuvPanel() { FPanelCustomize->SetParentItem(nullptr); }

void TCustomRuvPanel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void TCustomRuvPanel::SetAlignment(Qt::Alignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  update();
}

void TCustomRuvPanel::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  update();
}

void TCustomRuvPanel::SetBevelInner(TPanelBevel value) {
  if (FBevelInner == value) return;
  FBevelInner = value;
  AdjustClientRect();
  update();
}

void TCustomRuvPanel::SetBevelOuter(TPanelBevel value) {
  if (FBevelOuter == value) return;
  FBevelOuter = value;
  AdjustClientRect();
  update();
}

void TCustomRuvPanel::SetBevelWidth(int value) {
  if (FBevelWidth == value) return;
  FBevelWidth = value;
  AdjustClientRect();
  update();
}

void TCustomRuvPanel::SetBorderWidth(int value) {
  if (FBorderWidth == value) return;
  FBorderWidth = value;
  update();
  AdjustClientRect();
}

void TCustomRuvPanel::SetBorderStyle(TPanelBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  // The border style decides whether the corners are square, so the mask must be rebuilt.
  ForgetShape();
  update();
}

int TCustomRuvPanel::BevelsWidth() const {
  // Each bevel that is present adds one bevel width: raised outer plus lowered inner at width 2
  // gives 4.
  return (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TCustomRuvPanel::AdjustClientRect() {
  // Children keep clear of the border and the bevels.
  const int inset = FBorderWidth + BevelsWidth();
  // With border 1 and bevels of 4, children sit 5 pixels in on every side.
  setContentsMargins(inset, inset, inset, inset);
}

QImage TCustomRuvPanel::Render() {
  const QRect r = rect();
  // A single border is square; otherwise the corners never take more than the height allows.
  TRuvPThreeColorsGradientCustom& g = *FPanelCustomize;
  // The capped radius is written back into the gradient settings, so it stays reduced after the
  // panel grows again; a single border sets it to 0 for good. At height 41 the limit is 41 / 2 − 2
  // = 18, so a radius of 20 becomes 18.
  if (FBorderStyle == bsSingle)
    g.SetRadius(0);
  else if (r.height() > 0 && r.height() / 2 - 2 < g.Radius())
    g.SetRadius(std::uint16_t(std::max(0, r.height() / 2 - 2)));
  const int w = BevelsWidth();
  TThreeColorsGradientCustom face;
  face.Assign(g);
  // The face's corners are made smaller by half the bevel width so they fit inside the bevel
  // curves: radius 10 with bevels of 4 gives 8, and the result never goes below 0.
  face.SetRadius(std::uint16_t(std::max(0, int(g.Radius()) - w / 2)));

  // The image is taller than the widget by the bevel width. It is first filled with the pack's
  // transparent colour, and paint copies only the widget-sized top part.
  QImage bitmap(r.width(), r.height() + w, QImage::Format_RGB32);
  bitmap.fill(ToQColor(PackTransparentColor));
  QPainter canvas(&bitmap);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setFont(font());
  QRect d(0, 0, r.width() + 1, r.height() + 1);
  // The outer bevel is drawn first, then the inner one. Lowered swaps the colour pair to shadow
  // then highlight, and both raised and space take highlight then shadow.
  for (TPanelBevel bevel : {FBevelOuter, FBevelInner}) {
    if (bevel == bvNone) continue;
    const bool lowered = bevel == bvLowered;
    DrawRoundFrame(canvas, d, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, FBevelWidth,
                   g.Radius());
  }
  DrawThreeColorsGradient(canvas, w, w, r.width() - w, r.height() - w, face);

  bool canDrawCaption = true;
  // The handler may draw the caption itself and clear canDrawCaption to suppress the default text.
  if (OnDrawCaption) OnDrawCaption(this, caption_, canvas, font(), r, canDrawCaption);
  if (canDrawCaption && !caption_.isEmpty()) {
    // The text area is inset by twice the border width on every side.
    const QRect t = r.adjusted(2 * FBorderWidth, 2 * FBorderWidth, -2 * FBorderWidth, -2 * FBorderWidth);
    Qt::Alignment horizontal = FAlignment & Qt::AlignHorizontal_Mask;
    // Right-to-left mirrors the alignment: right becomes left, anything else but centre becomes
    // right.
    if (layoutDirection() == Qt::RightToLeft && horizontal != Qt::AlignHCenter)
      horizontal = horizontal == Qt::AlignRight ? Qt::AlignLeft : Qt::AlignRight;
    const int flags = int(horizontal) | Qt::AlignVCenter | Qt::TextExpandTabs | (FWordWrap ? Qt::TextWordWrap : 0);
    // Without word wrap, the caption is shortened with an ellipsis to the text area's width.
    const QString text = FWordWrap ? caption_ : canvas.fontMetrics().elidedText(caption_, Qt::ElideRight, t.width());
    // The text is measured top-aligned from a zero-height rect, then centred by hand: an area 37
    // pixels high and text 16 high give a top offset of 10.
    QRect c = canvas.boundingRect(QRect(t.topLeft(), QSize(t.width(), 0)), flags & ~Qt::AlignVCenter, text);
    c.moveTop(t.top() + (t.height() - c.height()) / 2);
    if (horizontal == Qt::AlignRight)
      c.moveLeft(t.left() + (t.width() - c.width()));
    else if (horizontal == Qt::AlignHCenter)
      c.moveLeft(t.left() + (t.width() - c.width()) / 2);
    else
      c.moveLeft(t.left());
    canvas.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    canvas.drawText(c, flags, text);
  }
  return bitmap;
}

void TCustomRuvPanel::paintEvent(QPaintEvent*) {
  // OnPaint can cancel the whole paint, leaving the mask untouched as well.
  bool canPaint = true;
  if (OnPaint) OnPaint(this, canPaint);
  if (!canPaint) return;
  const QImage bitmap = Render();
  // The radius is read after Render has capped it, so the mask matches the drawn corners; a radius
  // of 0 removes any mask.
  if (!shapeSet_) {
    // The window takes the rounded shape of its frame.
    const int radius = FPanelCustomize->Radius();
    if (radius <= 0) {
      clearMask();
    } else {
      QBitmap shape(width(), height());
      shape.fill(Qt::color0);
      QPainter mask(&shape);
      mask.setPen(Qt::color1);
      mask.setBrush(Qt::color1);
      mask.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), radius, radius);
      mask.end();
      setMask(shape);
    }
    shapeSet_ = true;
  }
  // Only the widget-sized part of the taller image is copied.
  QPainter(this).drawImage(0, 0, bitmap, 0, 0, width(), height());
}

void TCustomRuvPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new size changes both the mask and the allowed radius.
  ForgetShape();
  update();
}

void TCustomRuvPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only an enabled change makes the mask stale; a font change just repaints.
  if (event->type() == QEvent::EnabledChange) ForgetShape();
  if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) update();
}

void TCustomRuvPanel::enterEvent(QEnterEvent*) {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCustomRuvPanel::leaveEvent(QEvent*) {
  if (OnMouseLeave) OnMouseLeave(this);
}
