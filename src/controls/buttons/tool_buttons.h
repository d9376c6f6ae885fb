#pragma once
// The pack's two tool buttons: the XP speed and bit buttons with a flatter face, drawn by
// their own handler of the inside-frame stage. An owner's handler runs first and may keep
// the inside for itself.

#include "controls/buttons/xp_bit_button.h"
#include "controls/buttons/xp_speed_button.h"

class TRuvToolsSpeedButton : public TRuvCustomXPSpeedButton {
 public:
  explicit TRuvToolsSpeedButton(QWidget* parent = nullptr);

  bool AutoDropdown = false;
  QPointer<QAction> MenuItem;  // the bar item it stands for; not owned
  int ButtonIndex = -1;
  std::function<void(TRuvCustomXPSpeedButton*, QPainter&, int left, int top, int right, int bottom, int radius,
                     bool& Execute)>
      OnPaintInsideFrameRTSB;

 protected:
  FaceKind Kind() const override { return FaceKind::ToolSpeed; }
};

class TRuvToolsBitBtn : public TRuvXPBitBtn {
 public:
  explicit TRuvToolsBitBtn(QWidget* parent = nullptr);

  std::function<void(TRuvXPBitBtn*, QPainter&, int left, int top, int right, int bottom, int radius,
                     TButtonState state, bool& CanPaint)>
      OnPaintInsideFrameRTBB;

 protected:
  FaceKind FaceKindOf() const override { return FaceKind::ToolBit; }
};
