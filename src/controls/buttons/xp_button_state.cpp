/*
 * Keeps the speed button's look flags and their transitions without painting; each event call
 * updates them and returns whether the caller should repaint or count a click.
 */
#include "controls/buttons/xp_button_state.h"

bool XPButtonState::PointerEnter() {
  if (hot_) return false;
  hot_ = true;
  return enabled_;
}

bool XPButtonState::PointerLeave() {
  if (!hot_) return false;
  hot_ = false;
  return enabled_;
}

bool XPButtonState::Press(bool leftButton) {
  if (!leftButton || !enabled_) return false;
  hot_ = true;
  if (!down_) state_ = bsDown;
  return true;
}

bool XPButtonState::Release(bool inside) {
  const bool wasPressed = state_ == bsDown;
  if (state_ == bsDown) state_ = bsUp;
  return wasPressed && inside && enabled_;
}

void XPButtonState::MenuOpened() {
  dropped_ = true;
  down_ = !down_;
  hot_ = false;
}

void XPButtonState::MenuClosed() {
  dropped_ = false;
  down_ = !down_;
}

// On re-enabling, a latched button with a nonzero group index returns as bsExclusive, any other as
// bsUp.
void XPButtonState::FixUp() {
  if (!enabled_)
    state_ = bsDisabled;
  else if (state_ == bsDisabled)
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
}

int XPButtonState::CaptionShift() const { return state_ == bsDown || state_ == bsExclusive || down_ ? 1 : 0; }
