/*
 * Holds what both XP buttons share: setters that repaint only on a real change, the paint of
 * rings, face, glyph and caption onto one picture, and the dropdown menu helpers. PaintPicture
 * calls FitRadius first, which writes the clamped radius back into the gradient settings. Each
 * ring and the face are offered to an owner's hook before the routines in xp_face draw them.
 * ShowMenu pops the menu at MenuPoint and reports its closing once.
 */
#include "controls/buttons/xp_button_base.h"

#include <QDialog>

#include <memory>

#include <QMouseEvent>

#include "controls/buttons/xp_bit_button.h"
#include "controls/buttons/xp_glyph_caption.h"
#include "controls/style/drawing.h"

// A bit button caches its window shape, so clearing SaveBmpRgn makes the next paint rebuild it
// from the changed gradient; any other parent gets the base handling.
void TBBRuvGradientCustom::SetParentItemProperty(QWidget* AParentItem) {
  if (auto* button = dynamic_cast<TRuvXPBitBtn*>(AParentItem)) {
    button->SaveBmpRgn = false;
    button->update();
  } else {
    TGradientCustom::SetParentItemProperty(AParentItem);
  }
}

XPButtonBase::XPButtonBase(QWidget* parent) : QAbstractButton(parent) {
  btnCustomize_.SetColorEnd(13220020);
  btnCustomize_.SetParentItem(this);
  grayStyle_.SetParentItem(this);
}

XPButtonBase::~XPButtonBase() {
  btnCustomize_.SetParentItem(nullptr);
  grayStyle_.SetParentItem(nullptr);
}

void XPButtonBase::SetFlag(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  update();
}

// Turning wrap on clears the ellipsis, and SetEndEllipsis does the reverse, so these setters can
// leave both off but never both on.
void XPButtonBase::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  if (value) endEllipsis_ = false;
  update();
}

void XPButtonBase::SetEndEllipsis(bool value) {
  if (endEllipsis_ == value) return;
  endEllipsis_ = value;
  if (value) wordWrap_ = false;
  update();
}

void XPButtonBase::SetAlignment(Qt::Alignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  update();
}

// The glyph count is kept at least 1, so 0 or -3 become 1.
void XPButtonBase::SetGlyph(const QImage& glyph, int numGlyphs) {
  glyph_ = glyph;
  numGlyphs_ = std::max(1, numGlyphs);
  update();
}

// Only a QDialog form takes part; any other widget or null returns at once. The result is stored
// even when it is 0, but only a nonzero result ends a visible modal dialog.
void XPButtonBase::GiveModalResult(QWidget* form, int result) {
  auto* dialog = qobject_cast<QDialog*>(form);
  if (!dialog) return;
  dialog->setResult(result);
  if (result != 0 && dialog->isModal() && dialog->isVisible()) dialog->done(result);
}

bool XPButtonBase::HasMenu() const { return dropdownMenu_ && !dropdownMenu_->actions().isEmpty(); }

int XPButtonBase::FitRadius() {
  // Rectangles and ellipses have no corner; no corner takes more than the height allows.
  const int h = height();
  if (styleButton_ == sbRectangle || styleButton_ == sbEllipse) btnCustomize_.SetRadius(0);
  // Example: height 30 allows at most 30/2-2 = 13, so a radius of 20 becomes 13. The clamped value
  // is stored, so it stays 13 after the button grows again.
  if (h > 0 && btnCustomize_.Radius() > h / 2 - 2) btnCustomize_.SetRadius(std::uint16_t(std::max(0, h / 2 - 2)));
  return btnCustomize_.Radius();
}

FaceInput XPButtonBase::Face(const PaintState& paint) const {
  FaceInput in;
  in.style = styleButton_;
  in.state = paint.state;
  in.hot = paint.hot;
  in.flat = flat_;
  in.isDefault = default_;
  in.down = paint.down;
  in.dropped = paint.dropped;
  in.gradientUse = btnCustomize_.GradientUse();
  in.mode = btnCustomize_.GradientMode();
  in.colorStart = btnCustomize_.ColorStart();
  in.colorEnd = btnCustomize_.ColorEnd();
  in.colors = &colors_;
  in.palette = &palette();
  return in;
}

QImage XPButtonBase::PaintPicture(const PaintState& paint, FaceKind kind, const FrameHook& frameHook,
                                  const InsideHook& insideHook) {
  const int w = width(), h = height();
  // The routines get the corner's diameter: a fitted radius of 13 is passed as 26.
  const int d = 2 * FitRadius();
  QImage bitmap(w, h, QImage::Format_RGB32);
  bitmap.fill(ToQColor(PackTransparentColor));
  QPainter canvas(&bitmap);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setFont(font());
  const FaceInput face = Face(paint);
  const QPalette* pal = &palette();
  const bool disabled = paint.state == bsDisabled;
  // Drawing goes on when there is no hook, or when the hook left its CanPaint flag true.
  auto frame = [&](TColor leftTop, TColor rightBottom, int l, int t, int r, int b) {
    if (!frameHook || frameHook(canvas, leftTop, rightBottom, l, t, r, b, d))
      XPDrawFrame(canvas, face, kind, leftTop, rightBottom, l, t, r, b, d);
  };
  if (!disabled) {
    if (externalFrame_)
      frame(colors_.ColorExternalFrameLeftTop, colors_.ColorExternalFrameRightBottom, 0, 0, w, h);
    frame(colors_.ColorFrameLeftTop, colors_.ColorFrameRightBottom, 1, 1, w - 1, h - 1);
    if (!insideHook || insideHook(canvas, 2, 2, w - 2, h - 2, d))
      XPDrawInsideFrame(canvas, face, kind, 2, 2, w - 2, h - 2, d);
  } else if (!flat_) {
    // Disabled: two shadow and light rings, no face; an owner's frame hook is offered both.
    const int inset = externalFrame_ ? 0 : 1;
    // With the outer frame on, the shadow ring takes the outer edge (inset 0), else it starts at
    // 1; the light ring sits one pixel inside it. A flat disabled button gets no rings.
    frame(clBtnShadow, clBtnShadow, inset, inset, w - inset, h - inset);
    frame(cl3DLight, cl3DLight, inset + 1, inset + 1, w - inset - 1, h - inset - 1);
  }

  GlyphCaptionInput gc;
  gc.caption = text();
  gc.glyph = glyph_;
  gc.shownGlyph = ShownGlyph(glyph_, disabled, paint.hot, grayStyle_, glyphTransparentColor_, &gc.glyphKey);
  gc.numGlyphs = numGlyphs_;
  gc.transparent = paint.transparentGlyph;
  gc.layout = layout_;
  gc.margin = margin_;
  gc.spacing = spacing_;
  gc.captionSpacing = captionSpacing_;
  gc.wordWrap = wordWrap_;
  gc.endEllipsis = endEllipsis_;
  gc.alignment = alignment_;
  gc.disabled = disabled;
  gc.shift = paint.state == bsDown || paint.state == bsExclusive || paint.down ? 1 : 0;
  gc.rightToLeft = layoutDirection() == Qt::RightToLeft;
  gc.palette = pal;
  DrawGlyphAndCaption(canvas, w, h, gc);
  return bitmap;
}

// The press goes through the virtual mousePressEvent, so the subclass's own handling decides
// between opening the menu and an ordinary press.
void XPButtonBase::DropDownDM() {
  const QPointF at(1, 1);
  QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  mousePressEvent(&press);
}

void XPButtonBase::ShowMenu(std::function<void()> closed) {
  QMenu* menu = dropdownMenu_;
  // The lambda holds its own connection so it can disconnect itself; without that, each later hide
  // of the same menu would run this callback again.
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = connect(menu, &QMenu::aboutToHide, this, [once, closed = std::move(closed)] {
    QObject::disconnect(*once);
    if (closed) closed();
  });
  menu->popup(MenuPoint());
}

QPoint XPButtonBase::MenuPoint() const {
  QPoint origin = mapToGlobal(QPoint(0, 0));
  // Example: a button at global (-5, 40) with height 24 opens its menu at (0+1, 40+22) = (1, 62).
  origin.setX(std::max(0, origin.x()));
  origin.setY(std::max(0, origin.y()));
  return origin + QPoint(1, height() - 2);
}
