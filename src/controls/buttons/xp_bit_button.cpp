#include "controls/buttons/xp_bit_button.h"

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

namespace {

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

std::function<void(int)>& HelpHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

const BitBtnKindEntry& BitBtnKindTable(TBitBtnKind kind) { return kKinds[kind]; }

QImage BitBtnKindGlyph(TBitBtnKind kind) {
  if (kind == bkCustom) return {};
  static QHash<int, QImage> loaded;  // one picture per kind for the whole run
  auto found = loaded.find(kind);
  if (found == loaded.end())
    found = loaded.insert(kind, QImage(QStringLiteral(":/pack/kinds/%1.png").arg(QLatin1String(kKinds[kind].glyph))));
  return *found;
}

void SetBitBtnHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }

void TBBRuvGradientCustom::SetParentItemProperty(QWidget* AParentItem) {
  if (auto* button = dynamic_cast<TRuvXPBitBtn*>(AParentItem)) {
    button->SaveBmpRgn = false;
    button->update();
  } else {
    TGradientCustom::SetParentItemProperty(AParentItem);
  }
}

TRuvXPBitBtn::TRuvXPBitBtn(QWidget* parent) : QAbstractButton(parent) {
  btnCustomize_.SetColorEnd(13220020);
  btnCustomize_.SetParentItem(this);
  grayStyle_.SetParentItem(this);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

TRuvXPBitBtn::~TRuvXPBitBtn() {
  WatchParent(false);
  btnCustomize_.SetParentItem(nullptr);
  grayStyle_.SetParentItem(nullptr);
}

void TRuvXPBitBtn::SetFlag(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  update();
}

void TRuvXPBitBtn::Stale() {
  SaveBmpRgn = false;
  update();
}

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

void TRuvXPBitBtn::SetEndEllipsis(bool value) {
  if (endEllipsis_ == value) return;
  endEllipsis_ = value;
  if (value) wordWrap_ = false;
  update();
}

void TRuvXPBitBtn::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  update();
}

void TRuvXPBitBtn::SetAlignment(Qt::Alignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  update();
}

void TRuvXPBitBtn::SetDefault(bool value) {
  if (default_ == value) return;
  default_ = value;
  update();
}

void TRuvXPBitBtn::SetCancel(bool value) {
  if (cancel_ == value) return;
  cancel_ = value;
  update();
}

TBitBtnKind TRuvXPBitBtn::Kind() const {
  if (kind_ == bkCustom) return bkCustom;
  const BitBtnKindEntry& row = kKinds[kind_];
  if (default_ != row.isDefault || cancel_ != row.cancel || modalResult_ != row.modalResult || glyphModified_)
    return bkCustom;
  return kind_;
}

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

void TRuvXPBitBtn::SetGlyph(const QImage& glyph, int numGlyphs) {
  glyph_ = glyph;
  numGlyphs_ = std::max(1, numGlyphs);
  glyphModified_ = true;
  update();
}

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

TButtonState TRuvXPBitBtn::DrawnState() const {
  TButtonState state = !isEnabled() ? bsDisabled : isDown() ? bsDown : bsUp;
  if (state != bsDisabled && BtnState == 1) state = bsDown;
  if (state != bsDisabled && BtnState == 2) state = bsUp;
  return state;
}

FaceInput TRuvXPBitBtn::Face(TButtonState state) {
  FaceInput in;
  in.style = styleButton_;
  in.state = state;
  in.hot = hot_;
  in.flat = flat_;
  in.isDefault = default_;
  in.down = down_;
  in.gradientUse = btnCustomize_.GradientUse();
  in.mode = btnCustomize_.GradientMode();
  in.colorStart = btnCustomize_.ColorStart();
  in.colorEnd = btnCustomize_.ColorEnd();
  in.colors = this;
  in.palette = &palette();
  return in;
}

QImage TRuvXPBitBtn::Render() {
  const int w = width(), h = height();
  if (wordWrap_) endEllipsis_ = false;
  if (styleButton_ == sbRectangle || styleButton_ == sbEllipse) btnCustomize_.SetRadius(0);
  if (h > 0 && btnCustomize_.Radius() > h / 2 - 2) btnCustomize_.SetRadius(std::uint16_t(std::max(0, h / 2 - 2)));
  const int radius = btnCustomize_.Radius();
  const int d = 2 * radius;
  const TButtonState state = DrawnState();
  const bool disabled = state == bsDisabled;

  QImage bitmap(w, h, QImage::Format_RGB32);
  bitmap.fill(ToQColor(PackTransparentColor));
  QPainter canvas(&bitmap);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setFont(font());
  const FaceInput face = Face(state);
  const FaceKind kind = FaceKindOf();
  const QPalette* pal = &palette();
  auto frame = [&](TColor leftTop, TColor rightBottom, int l, int t, int r, int b) {
    bool canPaint = true;
    if (OnPaintFrame) OnPaintFrame(this, canvas, leftTop, rightBottom, l, t, r, b, d, canPaint);
    if (canPaint) XPDrawFrame(canvas, face, kind, leftTop, rightBottom, l, t, r, b, d);
  };
  if (!disabled) {
    if (externalFrame_) frame(ColorExternalFrameLeftTop, ColorExternalFrameRightBottom, 0, 0, w, h);
    frame(ColorFrameLeftTop, ColorFrameRightBottom, 1, 1, w - 1, h - 1);
    bool canPaint = true;
    if (OnPaintInsideFrame) OnPaintInsideFrame(this, canvas, 2, 2, w - 2, h - 2, d, state, canPaint);
    if (canPaint) XPDrawInsideFrame(canvas, face, kind, 2, 2, w - 2, h - 2, d);
  } else if (!flat_) {
    const int inset = externalFrame_ ? 0 : 1;
    XPShape(canvas, styleButton_, inset, inset, w - inset, h - inset, d, clBtnShadow, clBtnShadow, pal);
    XPShape(canvas, styleButton_, inset + 1, inset + 1, w - inset - 1, h - inset - 1, d, cl3DLight, cl3DLight, pal);
  }

  GlyphCaptionInput gc;
  gc.caption = text();
  gc.glyph = glyph_;
  gc.shownGlyph = ShownGlyph(glyph_, disabled, hot_, grayStyle_);
  gc.numGlyphs = numGlyphs_;
  gc.transparent = glyphTransparent_;
  gc.layout = Layout;
  gc.margin = Margin;
  gc.spacing = Spacing;
  gc.captionSpacing = CaptionSpacing;
  gc.wordWrap = wordWrap_;
  gc.endEllipsis = endEllipsis_;
  gc.alignment = alignment_;
  gc.disabled = disabled;
  gc.shift = state == bsDown || state == bsExclusive || down_ ? 1 : 0;
  gc.rightToLeft = layoutDirection() == Qt::RightToLeft;
  gc.palette = pal;
  DrawGlyphAndCaption(canvas, w, h, gc);
  canvas.end();

  // The keyboard focus: a dotted rectangle of inverted pixels inside the face.
  if (!flat_ && !hot_ && !default_ && !disabled && markBtnFocused_ && hasFocus()) {
    const QRect r = styleButton_ == sbEllipse ? QRect(0, 0, w, h).adjusted(5 + w / 6, 4 + h / 6, -(5 + w / 6), -(4 + h / 6))
                                              : QRect(0, 0, w, h).adjusted(radius + 5, 4, -(radius + 5), -4);
    if (r.width() > 0 && r.height() > 0) {
      auto invert = [&](int x, int y) {
        if ((x - r.left() + y - r.top()) % 2 == 0) bitmap.setPixel(x, y, ~bitmap.pixel(x, y) | 0xFF000000);
      };
      for (int x = r.left(); x < r.left() + r.width(); ++x) {
        invert(x, r.top());
        if (r.height() > 1) invert(x, r.top() + r.height() - 1);
      }
      for (int y = r.top() + 1; y < r.top() + r.height() - 1; ++y) {
        invert(r.left(), y);
        if (r.width() > 1) invert(r.left() + r.width() - 1, y);
      }
    }
  }

  if (!SaveBmpRgn && styleButton_ != sbClassic) {
    if (flat_) {
      // A flat button's window is exactly its painted pixels.
      shape_ = BitmapToRegion(bitmap, PackTransparentColor).value_or(QRegion());
    } else {
      const QRect r = externalFrame_ ? QRect(0, 0, w, h) : QRect(1, 1, w - 2, h - 2);
      if (radius != 0) {
        QImage mask(w + 1, h + 1, QImage::Format_RGB32);
        mask.fill(ToQColor(PackTransparentColor));
        QPainter m(&mask);
        XPShape(m, sbRoundRect, r.left(), r.top(), r.right() + 2, r.bottom() + 2, d, clBlack, clBlack, pal);
        m.end();
        shape_ = BitmapToRegion(mask, PackTransparentColor).value_or(QRegion()) & QRegion(0, 0, w, h);
      } else {
        shape_ = QRegion(r);
      }
    }
    SaveBmpRgn = true;
  }
  return bitmap;
}

void TRuvXPBitBtn::paintEvent(QPaintEvent*) {
  bool canPaint = true;
  if (OnPaint) OnPaint(this, canPaint);
  if (!canPaint || !isVisible()) return;
  const bool stale = !SaveBmpRgn;
  const QImage picture = Render();
  if (styleButton_ != sbClassic && stale && mask() != shape_) setMask(shape_);
  // What the shape keeps but nothing painted (an ellipse's corners) shows the parent.
  QPainter(this).drawImage(0, 0, WithoutColor(picture, PackTransparentColor));
}

bool TRuvXPBitBtn::HasMenu() const { return dropdownMenu_ && !dropdownMenu_->actions().isEmpty(); }

void TRuvXPBitBtn::OpenMenu() {
  if (flat_) SaveBmpRgn = false;
  down_ = !down_;
  BtnState = 1;
  hot_ = false;
  update();
  QPoint origin = mapToGlobal(QPoint(0, 0));
  origin.setX(std::max(0, origin.x()));
  origin.setY(std::max(0, origin.y()));
  const QPointer<TRuvXPBitBtn> self(this);
  dropdownMenu_->exec(origin + QPoint(1, height() - 2));
  if (!self) return;
  down_ = !down_;
  BtnState = 0;
  if (flat_) SaveBmpRgn = false;
  update();
}

void TRuvXPBitBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && HasMenu()) {
    if (isVisible() && isEnabled()) return OpenMenu();
    return QAbstractButton::mousePressEvent(event);
  }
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

void TRuvXPBitBtn::DropDownDM() {
  const QPointF at(1, 1);
  QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  mousePressEvent(&press);
}

void TRuvXPBitBtn::Clicked() {
  QWidget* form = window();
  if (form == this) return;
  if (auto* box = qobject_cast<QMessageBox*>(form)) {
    box->setResult(modalResult_);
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
      if (auto* dialog = qobject_cast<QDialog*>(form)) dialog->setResult(modalResult_);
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
  if (!hot_) FocusedChange(true);
  QAbstractButton::mouseMoveEvent(event);
}

void TRuvXPBitBtn::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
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
  const QRect r = externalFrame_ ? rect() : rect().adjusted(1, 1, -1, -1);
  const int radius = btnCustomize_.Radius();
  if (radius == 0) return QRegion(r);
  QImage mask(r.size(), QImage::Format_RGB32);
  mask.fill(ToQColor(PackTransparentColor));
  QPainter m(&mask);
  XPShape(m, sbRoundRect, 0, 0, r.width() + 1, r.height() + 1, 2 * radius, clBlack, clBlack, nullptr);
  m.end();
  return BitmapToRegion(mask, PackTransparentColor).value_or(QRegion()).translated(r.topLeft());
}

void TRuvXPBitBtn::WatchParent(bool on) {
  if (watchedParent_) {
    watchedParent_->removeEventFilter(this);
    if (!parentTracked_) watchedParent_->setMouseTracking(false);
    watchedParent_ = nullptr;
  }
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
