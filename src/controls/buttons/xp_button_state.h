#pragma once
// What an XP speed button looks like comes from three sources: the base state of a speed
// button, the hot flag (the pointer over it) and the button's own flags (latched down,
// default, dropped menu). This object keeps them and their transitions, without painting.

#include <functional>

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class XPButtonState {
 public:
  TButtonState State() const { return state_; }
  bool Hot() const { return hot_; }
  bool Down() const { return down_; }
  void SetDown(bool value) { down_ = value; }
  bool Dropped() const { return dropped_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }

  // The pointer entered; true when the button should repaint at once. The flag is set also
  // while the button is disabled, without a repaint.
  bool PointerEnter();
  // The pointer left; true when the button should repaint.
  bool PointerLeave();
  // A left press; false when it is ignored (disabled, or another button).
  bool Press(bool leftButton);
  // The release; true when it makes a click (released inside).
  bool Release(bool inside);
  // With a dropdown menu: the menu opens (dropped, Down inverted, not hot) and closes.
  void MenuOpened();
  void MenuClosed();
  // Before painting: the state follows the enabled flag.
  void FixUp();
  // A pressed look moves the caption one pixel right and down.
  int CaptionShift() const;

 private:
  TButtonState state_ = bsUp;
  bool hot_ = false;
  bool down_ = false;
  bool dropped_ = false;
  bool enabled_ = true;
  int groupIndex_ = 0;
};
