/*
 * Connects the XP speed button's events to its XPButtonState and turns that state into a picture.
 * Pointer and mouse events move the state and ask for a repaint. Render brings the state up to
 * date, then hands a PaintState snapshot and the user's paint hooks to PaintPicture. paintEvent
 * draws the toolkit's push button for the classic style, else that picture with the pack's
 * transparent colour keyed out.
 */
#include "controls/buttons/xp_speed_button.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/menus/menu_owner.h"
#include "controls/style/image_list.h"

TRuvCustomXPSpeedButton::TRuvCustomXPSpeedButton(QWidget* parent) : XPButtonBase(parent) {
  setFocusPolicy(Qt::NoFocus);
  // A click hands the button's result to the dialog it sits in, also when that is none.
  connect(this, &QAbstractButton::clicked, this, [this] {
    // A button that is its own top-level window has no enclosing window to answer.
    if (window() != this) GiveModalResult(window(), modalResult_);
  });
}

void TRuvCustomXPSpeedButton::SetStyleButton(TStyleButton value) {
  if (styleButton_ == value) return;
  styleButton_ = value;
  // Square styles and ellipses drop the corner radius; a rounded style coming from radius 0 gets
  // 2. Every style change also resets the gradient mode.
  if (value == sbRectangle || value == sbEllipse)
    btnCustomize_.SetRadius(0);
  else if (btnCustomize_.Radius() == 0)
    btnCustomize_.SetRadius(2);
  btnCustomize_.SetGradientMode(value == sbEllipse ? fdEllipse : fdTopToBottom);
  update();
}

// There is no early return: setting the same value again still clears cancel and repaints.
void TRuvCustomXPSpeedButton::SetDefault(bool value) {
  default_ = value;
  if (value) cancel_ = false;
  update();
}

void TRuvCustomXPSpeedButton::SetCancel(bool value) {
  if (cancel_ == value) return;
  cancel_ = value;
  // Only turning cancel on touches default and the modal result; turning it off leaves the result
  // as it was.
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

XPButtonBase::PaintState TRuvCustomXPSpeedButton::Current() const {
  PaintState paint;
  paint.state = state_.State();
  paint.hot = state_.Hot();
  paint.down = state_.Down();
  paint.dropped = state_.Dropped();
  paint.transparentGlyph = transparent_;
  return paint;
}

FaceInput TRuvCustomXPSpeedButton::Face() { return XPButtonBase::Face(Current()); }

QImage TRuvCustomXPSpeedButton::Render() {
  state_.SetEnabled(isEnabled());
  // The enabled flag and FixUp are applied before Current() is read, so the snapshot matches the
  // widget now.
  state_.FixUp();
  const FrameHook frameHook = FrameHookOf(this, OnPaintFrame);
  InsideHook insideHook;
  // The user's Execute flag becomes the hook's return value; it starts true, so a handler that
  // leaves it alone answers true.
  if (OnPaintInsideFrame)
    insideHook = [this](QPainter& canvas, int l, int t, int r, int b, int d) {
      bool execute = true;
      OnPaintInsideFrame(this, canvas, l, t, r, b, d, execute);
      return execute;
    };
  return PaintPicture(Current(), Kind(), frameHook, insideHook);
}

void TRuvCustomXPSpeedButton::paintEvent(QPaintEvent*) {
  bool canPaint = true;
  if (OnPaint) OnPaint(this, canPaint);
  if (!canPaint) return;
  if (styleButton_ == sbClassic) {
    // The classic look is the toolkit's own button.
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    if (state_.State() == bsDown || state_.Down()) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    return;
  }
  // Drawn over the background: the transparent key leaves it showing.
  QPainter(this).drawImage(0, 0, WithoutColor(Render(), PackTransparentColor));
}

void TRuvCustomXPSpeedButton::MouseEntered() {
  if (OnMouseEnter) OnMouseEnter(this);
  if (state_.PointerEnter()) update();
}

void TRuvCustomXPSpeedButton::MouseLeft() {
  if (OnMouseLeave) OnMouseLeave(this);
  if (state_.PointerLeave()) update();
}

void TRuvCustomXPSpeedButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  MouseEntered();
}

void TRuvCustomXPSpeedButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  MouseLeft();
}

void TRuvCustomXPSpeedButton::mousePressEvent(QMouseEvent* event) {
  // Only a left press on an enabled button counts; other presses do not reach the base class
  // either, so they make no click.
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  if (HasMenu() && !state_.Dropped()) {
    if (!isVisible()) return QAbstractButton::mousePressEvent(event);
    // The menu opens just below the button's left edge; the press makes no click. The button
    // stays down while it is open; the program goes on meanwhile.
    state_.MenuOpened();
    update();
    ShowMenu([this] {
      // The pack's menu forgets the item last lit; the next opening starts afresh.
      if (auto* owner = dynamic_cast<MenuOwner*>(dropdownMenu_.data())) owner->ItemSelected(nullptr);
      state_.MenuClosed();
      update();
    });
    return;
  }
  // When Press answers false, there is neither a repaint nor the base class's click handling.
  if (!state_.Press(true)) return;
  update();
  QAbstractButton::mousePressEvent(event);
}

void TRuvCustomXPSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  // The state is told whether the release happened inside the button's rectangle.
  state_.Release(rect().contains(event->position().toPoint()));
  update();
  QAbstractButton::mouseReleaseEvent(event);
}

void TRuvCustomXPSpeedButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}
