#pragma once
// The pack's gradient push button: a rectangle, rounded rectangle or ellipse with up to two
// two-coloured frame rings and a gradient face, its glyph grayed until the pointer is over
// it, and every painting stage offered to the owner through events. Its look follows
// XPButtonState; the painting only draws what that state and the settings give.

#include <QAbstractButton>
#include <QImage>
#include <functional>

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/xp_button_state.h"
#include "controls/style/style_settings.h"

class TRuvCustomXPSpeedButton : public QAbstractButton {
 public:
  explicit TRuvCustomXPSpeedButton(QWidget* parent = nullptr);
  ~TRuvCustomXPSpeedButton() override;

  TGradientCustom& BtnCustomize() { return btnCustomize_; }
  TCustomRuvGrayStyle& GrayStyle() { return grayStyle_; }
  XPButtonState& ButtonState() { return state_; }

  TStyleButton StyleButton() const { return styleButton_; }
  void SetStyleButton(TStyleButton value);
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value);
  int ModalResult() const { return modalResult_; }
  bool ExternalFrame() const { return externalFrame_; }
  void SetExternalFrame(bool value) { SetFlag(externalFrame_, value); }
  bool Flat() const { return flat_; }
  void SetFlat(bool value) { SetFlag(flat_, value); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  void SetGlyph(const QImage& glyph, int numGlyphs = 1);

  TColor ColorExternalFrameLeftTop = clBtnShadow;
  TColor ColorExternalFrameRightBottom = cl3DLight;
  TColor ColorFrameLeftTop = 0x800000;                    // navy
  TColor ColorFrameRightBottom = 0x800000;
  TColor ColorInsideFrameStart = clWhite;
  TColor ColorInsideFrameEnd = clWhite;
  TColor ColorDefaultButtonStart = 16771513;
  TColor ColorDefaultButtonEnd = 16033024;
  TColor ColorFocusedButtonStart = 12644862;
  TColor ColorFocusedButtonEnd = 3652095;
  int Margin = -1;
  int Spacing = 4;
  int CaptionSpacing = 16;
  TButtonLayout Layout = blGlyphLeft;

  std::function<void(TRuvCustomXPSpeedButton*, bool& CanPaint)> OnPaint;
  std::function<void(TRuvCustomXPSpeedButton*, QPainter&, TColor leftTop, TColor rightBottom, int left, int top,
                     int right, int bottom, int radius, bool& CanPaint)>
      OnPaintFrame;
  std::function<void(TRuvCustomXPSpeedButton*, QPainter&, int left, int top, int right, int bottom, int radius,
                     bool& Execute)>
      OnPaintInsideFrame;

  // The button's picture, with PackTransparentColor where nothing was painted.
  QImage Render();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetFlag(bool& flag, bool value);
  void DrawFrame(QPainter& canvas, TColor leftTop, TColor rightBottom, int left, int top, int right, int bottom,
                 int radius);
  void DrawInsideFrame(QPainter& canvas, int l, int t, int r, int b, int rad);
  void FillShape(QPainter& canvas, int l, int t, int r, int b, TColor start, TColor end, TFillDirection mode, int rad,
                 bool pressed);
  void Shape(QPainter& canvas, int l, int t, int r, int b, int rad, TColor pen, TColor brush);
  bool FlatHidesFrames() const;

  TGradientCustom btnCustomize_;
  TCustomRuvGrayStyle grayStyle_;
  XPButtonState state_;
  TStyleButton styleButton_ = sbRoundRect;
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
  bool externalFrame_ = true;
  bool flat_ = false;
  bool wordWrap_ = false;
  bool endEllipsis_ = true;
  QImage glyph_;
  int numGlyphs_ = 1;
};
