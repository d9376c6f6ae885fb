/*
 * Two button classes that set a tool size and frame colours and take over the inside-frame stage.
 * Their handler tells the base class not to draw its own face. It then lets the owner's RTSB or
 * RTBB handler claim the inside, and otherwise draws the tool face. Owners hook those handlers,
 * because this class assigns OnPaintInsideFrame itself.
 */
#include "controls/buttons/tool_buttons.h"

namespace {
constexpr TColor kToolFrameLeftTop = 14143698;
constexpr TColor kToolFrameRightBottom = 9271937;
}  // namespace

TRuvToolsSpeedButton::TRuvToolsSpeedButton(QWidget* parent) : TRuvCustomXPSpeedButton(parent) {
  resize(27, 28);
  SetColorFrameLeftTop(kToolFrameLeftTop);
  SetColorFrameRightBottom(kToolFrameRightBottom);
  // The tool face replaces the standard one: it answers false so that one is not drawn.
  OnPaintInsideFrame = [this](TRuvCustomXPSpeedButton* sender, QPainter& canvas, int l, int t, int r, int b, int rad,
                              bool& execute) {
    execute = false;
    // own starts as true; an owner handler that sets it to false leaves the inside unpainted by
    // this class.
    bool own = true;
    if (OnPaintInsideFrameRTSB) OnPaintInsideFrameRTSB(sender, canvas, l, t, r, b, rad, own);
    if (own) XPDrawInsideFrame(canvas, Face(), FaceKind::ToolSpeed, l, t, r, b, rad);
  };
}

TRuvToolsBitBtn::TRuvToolsBitBtn(QWidget* parent) : TRuvXPBitBtn(parent) {
  resize(27, 28);
  SetColorFrameLeftTop(kToolFrameLeftTop);
  SetColorFrameRightBottom(kToolFrameRightBottom);
  OnPaintInsideFrame = [this](TRuvXPBitBtn* sender, QPainter& canvas, int l, int t, int r, int b, int rad,
                              TButtonState state, bool& canPaint) {
    canPaint = false;
    bool own = true;
    if (OnPaintInsideFrameRTBB) OnPaintInsideFrameRTBB(sender, canvas, l, t, r, b, rad, state, own);
    if (own) XPDrawInsideFrame(canvas, Face(state), FaceKind::ToolBit, l, t, r, b, rad);
  };
}
