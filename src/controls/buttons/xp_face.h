#pragma once
// The frame rings and the face of the pack's XP buttons, as free functions over a painter.
// The four buttons share the layers (base, ring, face) and differ only in the rectangles
// of each layer, so one routine draws them all by the button's kind.

#include <QPainter>
#include <QPalette>

#include "controls/buttons/xp_button_state.h"
#include "controls/style/style_settings.h"

// The ten colours every XP button publishes.
struct XPColors {
  TColor ColorExternalFrameLeftTop = clBtnShadow;
  TColor ColorExternalFrameRightBottom = cl3DLight;
  TColor ColorFrameLeftTop = 0x800000;  // navy
  TColor ColorFrameRightBottom = 0x800000;
  TColor ColorInsideFrameStart = clWhite;
  TColor ColorInsideFrameEnd = clWhite;
  TColor ColorDefaultButtonStart = 16771513;
  TColor ColorDefaultButtonEnd = 16033024;
  TColor ColorFocusedButtonStart = 12644862;
  TColor ColorFocusedButtonEnd = 3652095;
};

// Which button's rectangles the face takes.
enum class FaceKind { Speed, Bit, ToolSpeed, ToolBit };

// What the face is drawn from; the gradient fields come from the button's BtnCustomize.
struct FaceInput {
  TStyleButton style = sbRoundRect;
  TButtonState state = bsUp;
  bool hot = false;
  bool flat = false;
  bool isDefault = false;
  bool down = false;     // the button's own latched flag
  bool dropped = false;  // its dropdown menu is open
  bool gradientUse = true;
  TFillDirection mode = fdTopToBottom;
  TColor colorStart = clWhite;
  TColor colorEnd = 13220020;
  const XPColors* colors = nullptr;
  const QPalette* palette = nullptr;
};

// A filled shape on (l, t, r, b), its right and bottom edges excluded: an ellipse for
// sbEllipse, else a rectangle with a corner ellipse of rad × rad.
void XPShape(QPainter& canvas, TStyleButton style, int l, int t, int r, int b, int rad, TColor pen, TColor brush,
             const QPalette* palette);
// A layer in two colours by the fill direction, swapped while pressed; one colour is a
// plain shape.
void XPFillShape(QPainter& canvas, TStyleButton style, int l, int t, int r, int b, TColor start, TColor end,
                 TFillDirection mode, int rad, bool pressed, const QPalette* palette);
// A flat button shows its frames only while hot or pressed (the speed buttons also while
// their menu is dropped).
bool FlatHidesFrames(const FaceInput& in, FaceKind kind);
// One two-coloured ring: the right-bottom colour filled on the whole shape, the left-top
// colour one pixel smaller over it.
void XPDrawFrame(QPainter& canvas, const FaceInput& in, FaceKind kind, TColor leftTop, TColor rightBottom, int l,
                 int t, int r, int b, int rad);
// The inside of the frame: base, ring and face layers by hot, default and pressed.
void XPDrawInsideFrame(QPainter& canvas, const FaceInput& in, FaceKind kind, int l, int t, int r, int b, int rad);
