#pragma once
// The pack's gradient push button: a rectangle, rounded rectangle or ellipse with up to two
// two-coloured frame rings and a gradient face, its glyph grayed until the pointer is over
// it, and every painting stage offered to the owner through events. Its look follows
// XPButtonState; the painting only draws what that state and the settings give.

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <functional>

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/xp_button_state.h"
#include "controls/buttons/xp_face.h"
#include "controls/style/style_settings.h"

class TRuvCustomXPSpeedButton : public QAbstractButton, public XPColors {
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
  void SetModalResult(int value) { modalResult_ = value; }
  bool ExternalFrame() const { return externalFrame_; }
  void SetExternalFrame(bool value) { SetFlag(externalFrame_, value); }
  bool Flat() const { return flat_; }
  void SetFlat(bool value) { SetFlag(flat_, value); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { SetFlag(transparent_, value); }
  bool Down() const { return state_.Down(); }
  void SetDown(bool value);
  bool Focused() const { return state_.Hot(); }
  bool DroppedDM() const { return state_.Dropped(); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment value);
  QMenu* DropdownMenu() const { return dropdownMenu_; }
  // Not owned; a menu destroyed elsewhere is forgotten.
  void SetDropdownMenu(QMenu* menu) { dropdownMenu_ = menu; }
  void SetGlyph(const QImage& glyph, int numGlyphs = 1);
  const QImage& Glyph() const { return glyph_; }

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
  std::function<void(TRuvCustomXPSpeedButton*)> OnMouseEnter;
  std::function<void(TRuvCustomXPSpeedButton*)> OnMouseLeave;

  // The button's picture, with PackTransparentColor where nothing was painted.
  QImage Render();
  // Acts as a left press at the button's top-left corner: opens the dropdown menu when it
  // has items, else starts an ordinary press.
  void DropDownDM();
  // What the face routines need of this button now.
  FaceInput Face();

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
  void SetFlag(bool& flag, bool value);
  bool HasMenu() const;

  TGradientCustom btnCustomize_;
  TCustomRuvGrayStyle grayStyle_;
  XPButtonState state_;
  TStyleButton styleButton_ = sbRoundRect;
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
  bool externalFrame_ = true;
  bool flat_ = false;
  bool transparent_ = true;
  bool wordWrap_ = false;
  bool endEllipsis_ = true;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
  QPointer<QMenu> dropdownMenu_;
  QImage glyph_;
  int numGlyphs_ = 1;
};

// The published button; the main window's panel switch is one.
class TRuvXPSpeedButton : public TRuvCustomXPSpeedButton {
 public:
  using TRuvCustomXPSpeedButton::TRuvCustomXPSpeedButton;
};
