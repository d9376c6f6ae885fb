#pragma once
// The pack's gradient push button without a window of its own: it never takes the focus,
// shows its frames only while hot when flat, and drops down a menu on press. Its look
// follows XPButtonState; the painting only draws what that state and the settings give.

#include "controls/buttons/xp_button_base.h"
#include "controls/buttons/xp_button_state.h"

class TRuvCustomXPSpeedButton : public XPButtonBase {
 public:
  explicit TRuvCustomXPSpeedButton(QWidget* parent = nullptr);

  XPButtonState& ButtonState() { return state_; }
  void SetStyleButton(TStyleButton value);
  void SetDefault(bool value);
  void SetCancel(bool value);
  void SetExternalFrame(bool value) { SetFlag(externalFrame_, value); }
  void SetFlat(bool value) { SetFlag(flat_, value); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { SetFlag(transparent_, value); }
  bool Down() const { return state_.Down(); }
  void SetDown(bool value);
  bool Focused() const { return state_.Hot(); }
  bool DroppedDM() const { return state_.Dropped(); }

  std::function<void(TRuvCustomXPSpeedButton*, bool& CanPaint)> OnPaint;
  std::function<void(TRuvCustomXPSpeedButton*, QPainter&, TColor leftTop, TColor rightBottom, int left, int top,
                     int right, int bottom, int radius, bool& CanPaint)>
      OnPaintFrame;
  std::function<void(TRuvCustomXPSpeedButton*, QPainter&, int left, int top, int right, int bottom, int radius,
                     bool& Execute)>
      OnPaintInsideFrame;
  std::function<void(TRuvCustomXPSpeedButton*)> OnMouseEnter;
  std::function<void(TRuvCustomXPSpeedButton*)> OnMouseLeave;

  // The button's picture, with PackTransparentColor where nothing was painted.
  QImage Render();
  // What the face routines need of this button now.
  FaceInput Face();
  // The pointer entering and leaving, also when something else moves the hot state (a
  // menu bar walked with the keyboard): the event first, then the hot flag.
  void MouseEntered();
  void MouseLeft();

 protected:
  // The kind whose face rectangles this button takes.
  virtual FaceKind Kind() const { return FaceKind::Speed; }
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  PaintState Current() const;

  XPButtonState state_;
  bool transparent_ = true;
};

// The published button; the main window's panel switch is one.
class TRuvXPSpeedButton : public TRuvCustomXPSpeedButton {
 public:
  using TRuvCustomXPSpeedButton::TRuvCustomXPSpeedButton;
};
