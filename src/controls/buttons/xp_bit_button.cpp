/*
 * A Qt button painted as one picture by XPButtonBase::PaintPicture, with standard kinds that
 * preset its caption, glyph and dialog flags. paintEvent calls Render, which builds the picture
 * and, while SaveBmpRgn is false, the window shape; paintEvent then sets that shape as the mask.
 * SaveBmpRgn is the shared cache flag: changes to style, size, position or enabled state clear it,
 * as do hover and down changes on a flat button. A button with a menu opens it on press, on keys
 * or by accelerator, and holds back clicked. Flat buttons filter their parent's events to follow
 * hover over their outline.
 */
#include "controls/buttons/xp_bit_button.h"

#include <QTimer>

#include <QDialog>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include "controls/buttons/xp_glyph_caption.h"
#include "controls/style/drawing.h"
#include "controls/style/image_list.h"
#include "controls/style/pack_pictures.h"

namespace {

// The table is indexed by TBitBtnKind, so its rows keep the enum's order. SetKind copies a row's
// caption, modal result and flags, BitBtnKindGlyph loads its picture, and Kind() compares the
// flags back against it.
const BitBtnKindEntry kKinds[] = {
    {"", "", 0, false, false},                  // bkCustom
    {"OK", "XBOK", 1, true, false},             // bkOK
    {"Cancel", "XBCANCEL", 2, false, true},     // bkCancel
    {"&Help", "XBHELP", 0, false, false},       // bkHelp
    {"&Yes", "XBYES", 6, true, false},          // bkYes
    {"&No", "XBNO", 7, false, true},            // bkNo
    {"&Close", "XBCLOSE", 0, false, false},     // bkClose
    {"Abort", "XBABORT", 3, false, false},      // bkAbort
    {"&Retry", "XBRETRY", 4, false, false},     // bkRetry
    {"&Ignore", "XBIGNORE", 5, false, false},   // bkIgnore
    {"&All", "XBALL", 12, false, false},        // bkAll
};

// The region of a rounded rectangle on r with corners of 2 × radius, as the button draws it.
QRegion RoundedRegion(const QRect& r, int radius) {
  // The mask is one pixel wider and taller than r, and so is the shape drawn on it. The mask is
  // drawn at the origin and the region is then moved to r's corner.
  QImage mask(r.width() + 1, r.height() + 1, QImage::Format_RGB32);
  mask.fill(ToQColor(PackTransparentColor));
  QPainter m(&mask);
  XPShape(m, sbRoundRect, 0, 0, r.width() + 1, r.height() + 1, 2 * radius, clBlack, clBlack, nullptr);
  m.end();
  return BitmapToRegion(mask, PackTransparentColor).value_or(QRegion()).translated(r.topLeft());
}

// One handler is shared by every button and set through SetBitBtnHelpHandler. While it is empty, a
// help click finds the context and does nothing.
std::function<void(int)>& HelpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

// There is no range check, so kind must be one of the enum's values.
const BitBtnKindEntry& BitBtnKindTable(TBitBtnKind kind) { return kKinds[kind]; }

QImage BitBtnKindGlyph(TBitBtnKind kind) {
  if (kind == bkCustom) return {};
  // A picture is loaded on the first request for its kind and kept, and every button shares it
  // afterwards. bkCustom gives a null image.
  static QHash<int, QImage> loaded;  // one picture per kind for the whole run
  auto found = loaded.find(kind);
  if (found == loaded.end())
    found = loaded.insert(kind, PackPicture(QStringLiteral("kinds/%1.png").arg(QLatin1String(kKinds[kind].glyph))));
  return *found;
}

void SetBitBtnHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

// Mouse tracking delivers pointer moves while no button is held, so mouseMoveEvent can set the hot
// state.
TRuvXPBitBtn::TRuvXPBitBtn(QWidget* parent) : XPButtonBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

TRuvXPBitBtn::~TRuvXPBitBtn() { WatchParent(false); }

void TRuvXPBitBtn::Stale() {
  SaveBmpRgn = false;
  update();
}

// An ellipse keeps the current radius. Classic drops the mask at once, and Render builds no shape
// for it.
void TRuvXPBitBtn::SetStyleButton(TStyleButton value) {
  if (styleButton_ == value) return;
  styleButton_ = value;
  switch (value) {
    case sbRectangle:
      btnCustomize_.SetGradientMode(fdTopToBottom);
      btnCustomize_.SetRadius(0);
      break;
    case sbRoundRect:
      btnCustomize_.SetGradientMode(fdTopToBottom);
      btnCustomize_.SetRadius(2);
      break;
    case sbEllipse:
      btnCustomize_.SetGradientMode(fdEllipse);
      break;
    case sbClassic:
      clearMask();  // the classic look keeps the whole rectangle
      break;
  }
  Stale();
}

void TRuvXPBitBtn::SetFlat(bool value) {
  if (flat_ == value) return;
  SaveBmpRgn = false;
  flat_ = value;
  WatchParent(value);
  update();
}

void TRuvXPBitBtn::SetDown(bool value) {
  if (down_ == value) return;
  down_ = value;
  if (flat_) SaveBmpRgn = false;
  update();
}

void TRuvXPBitBtn::SetExternalFrame(bool value) {
  if (externalFrame_ == value) return;
  externalFrame_ = value;
  Stale();
}

// A standard kind counts only while it stays as the table set it. For example, bkClose given its
// own glyph reads as bkCustom, so Clicked gives its modal result instead of closing the window.
TBitBtnKind TRuvXPBitBtn::Kind() const {
  if (kind_ == bkCustom) return bkCustom;
  const BitBtnKindEntry& row = kKinds[kind_];
  if (default_ != row.isDefault || cancel_ != row.cancel || modalResult_ != row.modalResult || glyphModified_)
    return bkCustom;
  return kind_;
}

// A standard kind overwrites the caption, the flags, the modal result and the glyph count.
// bkCustom keeps them, but its glyph becomes the null image. Either way the glyph counts as
// unmodified again.
void TRuvXPBitBtn::SetKind(TBitBtnKind value) {
  if (value == kind_) return;
  if (value != bkCustom) {
    const BitBtnKindEntry& row = kKinds[value];
    default_ = row.isDefault;
    cancel_ = row.cancel;
    setText(QString::fromLatin1(row.caption));
    modalResult_ = row.modalResult;
    numGlyphs_ = 1;
  }
  glyph_ = BitBtnKindGlyph(value);
  glyphModified_ = false;
  kind_ = value;
  update();
}

// From here on Kind() reports bkCustom, until SetKind switches to a different kind.
void TRuvXPBitBtn::SetGlyph(const QImage& glyph, int numGlyphs) {
  XPButtonBase::SetGlyph(glyph, numGlyphs);
  glyphModified_ = true;
}

// The enter and leave callbacks fire only on a real change; a flat button also rebuilds its shape,
// since its shape is its painted pixels.
void TRuvXPBitBtn::FocusedChange(bool focusedBtn) {
  if (hot_ == focusedBtn) return;
  hot_ = focusedBtn;
  if (focusedBtn) {
    if (OnMouseEnter) OnMouseEnter(this);
  } else if (OnMouseLeave) {
    OnMouseLeave(this);
  }
  if (flat_) SaveBmpRgn = false;
  update();
}

// BtnState overrides the pressed look: 1 forces down, as while a menu is open, and 2 forces up. A
// disabled button stays disabled.
TButtonState TRuvXPBitBtn::DrawnState() const {
  TButtonState state = !isEnabled() ? bsDisabled : isDown() ? bsDown : bsUp;
  if (state != bsDisabled && BtnState == 1) state = bsDown;
  if (state != bsDisabled && BtnState == 2) state = bsUp;
  return state;
}

XPButtonBase::PaintState TRuvXPBitBtn::Current(TButtonState state) const {
  PaintState paint;
  paint.state = state;
  paint.hot = hot_;
  paint.down = down_;
  paint.transparentGlyph = glyphTransparent_;
  return paint;
}

FaceInput TRuvXPBitBtn::Face(TButtonState state) { return XPButtonBase::Face(Current(state)); }

QImage TRuvXPBitBtn::Render() {
  if (wordWrap_) endEllipsis_ = false;
  const TButtonState state = DrawnState();
  const FrameHook frameHook = FrameHookOf(this, OnPaintFrame);
  InsideHook insideHook;
  if (OnPaintInsideFrame)
    insideHook = [this, state](QPainter& canvas, int l, int t, int r, int b, int d) {
      bool canPaint = true;
      OnPaintInsideFrame(this, canvas, l, t, r, b, d, state, canPaint);
      return canPaint;
    };
  QImage bitmap = PaintPicture(Current(state), FaceKindOf(), frameHook, insideHook);
  const int radius = btnCustomize_.Radius();
  // The focus mark shows only on a raised button that is not hovered, not default and enabled, has
  // focus, and has markBtnFocused_ set.
  if (!flat_ && !hot_ && !default_ && state != bsDisabled && markBtnFocused_ && hasFocus()) MarkFocus(bitmap, radius);
  if (!SaveBmpRgn && styleButton_ != sbClassic) {
    shape_ = Shape(bitmap, radius);
    SaveBmpRgn = true;
  }
  return bitmap;
}

void TRuvXPBitBtn::MarkFocus(QImage& bitmap, int radius) const {
  // A dotted rectangle of inverted pixels inside the face.
  const int w = width(), h = height();
  // An ellipse's inset grows with its size: at 90 by 30, the mark lies 20 in from each side and 9
  // from the top and bottom. Other styles step in past the corner radius.
  const QRect r = styleButton_ == sbEllipse ? QRect(0, 0, w, h).adjusted(5 + w / 6, 4 + h / 6, -(5 + w / 6), -(4 + h / 6))
                                            : QRect(0, 0, w, h).adjusted(radius + 5, 4, -(radius + 5), -4);
  if (r.width() <= 0 || r.height() <= 0) return;
  auto invert = [&](int x, int y) {
    // The parity of the distance from the corner inverts every second pixel, and alpha is kept
    // opaque. A one-row or one-column rectangle is walked once, since inverting a pixel twice
    // would undo it.
    if ((x - r.left() + y - r.top()) % 2 == 0) bitmap.setPixel(x, y, ~bitmap.pixel(x, y) | 0xFF000000);
  };
  for (int x = r.left(); x <= r.right(); ++x) {
    invert(x, r.top());
    if (r.height() > 1) invert(x, r.bottom());
  }
  for (int y = r.top() + 1; y < r.bottom(); ++y) {
    invert(r.left(), y);
    if (r.width() > 1) invert(r.right(), y);
  }
}

QRegion TRuvXPBitBtn::Shape(const QImage& bitmap, int radius) const {
  // A flat button's window is exactly its painted pixels.
  if (flat_) return BitmapToRegion(bitmap, PackTransparentColor).value_or(QRegion());
  const int w = width(), h = height();
  const QRect r = externalFrame_ ? QRect(0, 0, w, h) : QRect(1, 1, w - 2, h - 2);
  // A raised button sits one pixel in unless it has an external frame; a rounded shape is clipped
  // to the widget.
  if (radius == 0) return QRegion(r);
  return RoundedRegion(r, radius) & QRegion(0, 0, w, h);
}

void TRuvXPBitBtn::paintEvent(QPaintEvent*) {
  bool canPaint = true;
  if (OnPaint) OnPaint(this, canPaint);
  if (!canPaint || !isVisible()) return;
  // This is read before Render, which sets SaveBmpRgn. So the mask is replaced only on paints that
  // rebuilt the shape, and only when the shape differs.
  const bool stale = !SaveBmpRgn;
  const QImage picture = Render();
  if (styleButton_ != sbClassic && stale && mask() != shape_) setMask(shape_);
  // What the shape keeps but nothing painted (an ellipse's corners) shows the parent.
  QPainter(this).drawImage(0, 0, WithoutColor(picture, PackTransparentColor));
}

void TRuvXPBitBtn::OpenMenu() {
  if (flat_) SaveBmpRgn = false;
  // down_ is toggled, not set, and toggled back once the menu is gone, so a button that was
  // already down stays down. Meanwhile BtnState 1 keeps it drawn down.
  down_ = !down_;
  BtnState = 1;
  hot_ = false;
  update();
  // Down while the menu is open; up again once it has gone.
  ShowMenu([this] {
    down_ = !down_;
    BtnState = 0;
    if (flat_) SaveBmpRgn = false;
    update();
  });
}

void TRuvXPBitBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && HasMenu()) {
    if (isVisible() && isEnabled()) return OpenMenu();
    return QAbstractButton::mousePressEvent(event);
  }
  // hot_ is set directly, so OnMouseEnter does not fire and the shape is not rebuilt.
  hot_ = true;  // straight, without the events
  QAbstractButton::mousePressEvent(event);
}

void TRuvXPBitBtn::keyPressEvent(QKeyEvent* event) {
  // With a menu the keys that would click open it instead.
  if (HasMenu() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (isEnabled()) OpenMenu();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void TRuvXPBitBtn::click() {
  if (!HasMenu()) QAbstractButton::click();
}

void TRuvXPBitBtn::nextCheckState() {
  // Every way Qt clicks a button comes here between pressed and released: with a menu of
  // items, released and clicked stay unsent, until the event loop turns again.
  if (HasMenu() && !signalsBlocked()) {
    // The zero-time timer unblocks signals once the event loop turns. If signals were already
    // blocked, the base class handles the click as usual.
    blockSignals(true);
    QTimer::singleShot(0, this, [this] { blockSignals(false); });
    return;
  }
  XPButtonBase::nextCheckState();
}

bool TRuvXPBitBtn::event(QEvent* event) {
  // The accelerator of a button with a menu opens the menu instead of clicking.
  if (event->type() == QEvent::Shortcut && HasMenu()) {
    if (isEnabled() && isVisible()) OpenMenu();
    return true;
  }
  return XPButtonBase::event(event);
}

void TRuvXPBitBtn::Clicked() {
  QWidget* form = window();
  if (form == this) return;
  // A message box gets the modal result whatever the kind, even help or close.
  if (auto* box = qobject_cast<QMessageBox*>(form)) {
    GiveModalResult(box, modalResult_);
    return;
  }
  switch (Kind()) {
    case bkHelp:
      // The nearest control that names a help context.
      for (QWidget* w = this; w; w = w->parentWidget()) {
        const int context = w->property("HelpContext").toInt();
        if (context != 0) {
          if (HelpHandler()) HelpHandler()(context);
          break;
        }
      }
      break;
    case bkClose:
      form->close();
      break;
    default:
      // This covers bkCustom and any standard kind changed by hand, which give whatever modal
      // result they hold.
      GiveModalResult(form, modalResult_);
      break;
  }
}

void TRuvXPBitBtn::enterEvent(QEnterEvent* event) {
  FocusedChange(true);
  QAbstractButton::enterEvent(event);
}

void TRuvXPBitBtn::leaveEvent(QEvent* event) {
  FocusedChange(false);
  QAbstractButton::leaveEvent(event);
}

void TRuvXPBitBtn::mouseMoveEvent(QMouseEvent* event) {
  // This sets hot again when it was cleared without a leave event, as the parent filter can do.
  if (!hot_) FocusedChange(true);
  QAbstractButton::mouseMoveEvent(event);
}

void TRuvXPBitBtn::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // A disabled button gives focus to the next control; Stale rebuilds the shape for the new
    // face.
    if (!isEnabled() && hasFocus()) focusNextChild();
    Stale();
  }
}

void TRuvXPBitBtn::resizeEvent(QResizeEvent* event) {
  SaveBmpRgn = false;
  QAbstractButton::resizeEvent(event);
}

void TRuvXPBitBtn::moveEvent(QMoveEvent* event) {
  SaveBmpRgn = false;
  QAbstractButton::moveEvent(event);
}

QRegion TRuvXPBitBtn::HitRegion() const {
  // This is the rounded outline of the raised shape, used even for a flat button, so the parent
  // filter tests the pointer against the outline rather than the painted pixels.
  const QRect r = externalFrame_ ? rect() : rect().adjusted(1, 1, -1, -1);
  const int radius = btnCustomize_.Radius();
  return radius == 0 ? QRegion(r) : RoundedRegion(r, radius);
}

void TRuvXPBitBtn::WatchParent(bool on) {
  if (watchedParent_) {
    watchedParent_->removeEventFilter(this);
    if (!parentTracked_) watchedParent_->setMouseTracking(false);
    watchedParent_ = nullptr;
  }
  // Calling this again first undoes the earlier watch, so filters never stack. A button with no
  // parent at that moment watches nothing, even when flat.
  if (!on || !parentWidget()) return;
  // The parent hears of pointer moves too, so the flat button can tell when the pointer
  // crosses its unpainted corners.
  watchedParent_ = parentWidget();
  parentTracked_ = watchedParent_->hasMouseTracking();
  watchedParent_->setMouseTracking(true);
  watchedParent_->installEventFilter(this);
}

bool TRuvXPBitBtn::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watchedParent_ || !flat_) return QAbstractButton::eventFilter(watched, event);
  if (!watchedParent_->isVisible() || !watchedParent_->isEnabled() || !isVisible() || !isEnabled()) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn: {
      const auto* pointer = dynamic_cast<QSinglePointEvent*>(event);
      // Focus events carry no position, so the cursor's current place is used, mapped into the
      // button's coordinates.
      const QPoint at = mapFromGlobal(pointer ? pointer->globalPosition().toPoint() : QCursor::pos());
      if (HitRegion().contains(at)) {
        if (!hot_) FocusedChange(true);
        return true;  // the button's own area: the parent does not get it
      }
      if (hot_) FocusedChange(false);
      return false;
    }
    case QEvent::FocusOut:
    case QEvent::Leave:
      if (hot_) FocusedChange(false);
      return false;
    default:
      return false;
  }
}
