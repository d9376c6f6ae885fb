#pragma once
// What the XP speed and bit buttons share: the ten colours, the face gradient and the gray
// style they own, the shape, caption and glyph settings, the dropdown menu, and the paint
// of frames, face, glyph and caption on a picture. Each button keeps its own states,
// events and window behaviour.

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <functional>

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/xp_face.h"
#include "controls/style/style_settings.h"

class TRuvXPBitBtn;

// The face gradient of an XP button; a bit button also has its window shape rebuilt when
// it changes.
class TBBRuvGradientCustom : public TGradientCustom {
 public:
  void SetParentItemProperty(QWidget* AParentItem) override;
};

class XPButtonBase : public QAbstractButton {
 public:
  explicit XPButtonBase(QWidget* parent);
  ~XPButtonBase() override;

  TBBRuvGradientCustom& BtnCustomize() { return btnCustomize_; }
  TCustomRuvGrayStyle& GrayStyle() { return grayStyle_; }
  TStyleButton StyleButton() const { return styleButton_; }
  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }
  bool Flat() const { return flat_; }
  bool ExternalFrame() const { return externalFrame_; }
  bool WordWrap() const { return wordWrap_; }
  // Wrapping and shortening exclude each other: turning one on turns the other off.
  void SetWordWrap(bool value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment value);
  const QImage& Glyph() const { return glyph_; }
  virtual void SetGlyph(const QImage& glyph, int numGlyphs = 1);
  QMenu* DropdownMenu() const { return dropdownMenu_; }
  // Not owned; a menu destroyed elsewhere is forgotten.
  void SetDropdownMenu(QMenu* menu) { dropdownMenu_ = menu; }

  // Acts as a left press at the button's top-left corner: opens the dropdown menu when it
  // has items, else starts an ordinary press.
  void DropDownDM();

  // The glyph's see-through colour: the one set, else (clNone) its bottom-left pixel.
  TColor GlyphTransparentColor() const { return glyphTransparentColor_; }
  void SetGlyphTransparentColor(TColor value) { SetValue(glyphTransparentColor_, value); }

  int Margin() const { return margin_; }
  void SetMargin(int value) { SetValue(margin_, value); }
  int Spacing() const { return spacing_; }
  void SetSpacing(int value) { SetValue(spacing_, value); }
  int CaptionSpacing() const { return captionSpacing_; }
  void SetCaptionSpacing(int value) { SetValue(captionSpacing_, value); }
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value) { SetValue(layout_, value); }

  // The ten colours; a change repaints (the outer ring's only while it is drawn).
  const XPColors& Colors() const { return colors_; }
  TColor ColorExternalFrameLeftTop() const { return colors_.ColorExternalFrameLeftTop; }
  void SetColorExternalFrameLeftTop(TColor v) { SetOuterColor(colors_.ColorExternalFrameLeftTop, v); }
  TColor ColorExternalFrameRightBottom() const { return colors_.ColorExternalFrameRightBottom; }
  void SetColorExternalFrameRightBottom(TColor v) { SetOuterColor(colors_.ColorExternalFrameRightBottom, v); }
  TColor ColorFrameLeftTop() const { return colors_.ColorFrameLeftTop; }
  void SetColorFrameLeftTop(TColor v) { SetValue(colors_.ColorFrameLeftTop, v); }
  TColor ColorFrameRightBottom() const { return colors_.ColorFrameRightBottom; }
  void SetColorFrameRightBottom(TColor v) { SetValue(colors_.ColorFrameRightBottom, v); }
  TColor ColorInsideFrameStart() const { return colors_.ColorInsideFrameStart; }
  void SetColorInsideFrameStart(TColor v) { SetValue(colors_.ColorInsideFrameStart, v); }
  TColor ColorInsideFrameEnd() const { return colors_.ColorInsideFrameEnd; }
  void SetColorInsideFrameEnd(TColor v) { SetValue(colors_.ColorInsideFrameEnd, v); }
  TColor ColorDefaultButtonStart() const { return colors_.ColorDefaultButtonStart; }
  void SetColorDefaultButtonStart(TColor v) { SetValue(colors_.ColorDefaultButtonStart, v); }
  TColor ColorDefaultButtonEnd() const { return colors_.ColorDefaultButtonEnd; }
  void SetColorDefaultButtonEnd(TColor v) { SetValue(colors_.ColorDefaultButtonEnd, v); }
  TColor ColorFocusedButtonStart() const { return colors_.ColorFocusedButtonStart; }
  void SetColorFocusedButtonStart(TColor v) { SetValue(colors_.ColorFocusedButtonStart, v); }
  TColor ColorFocusedButtonEnd() const { return colors_.ColorFocusedButtonEnd; }
  void SetColorFocusedButtonEnd(TColor v) { SetValue(colors_.ColorFocusedButtonEnd, v); }

 protected:
  // The paint's inputs besides the settings.
  struct PaintState {
    TButtonState state = bsUp;
    bool hot = false;
    bool down = false;
    bool dropped = false;
    bool transparentGlyph = true;
  };
  // Hooks offered each frame ring and the face; false keeps the routine from drawing.
  using FrameHook = std::function<bool(QPainter&, TColor, TColor, int, int, int, int, int)>;
  using InsideHook = std::function<bool(QPainter&, int, int, int, int, int)>;

  // An owner's frame event as a hook of the paint.
  template <typename Sender>
  static FrameHook FrameHookOf(
      Sender* sender,
      const std::function<void(Sender*, QPainter&, TColor, TColor, int, int, int, int, int, bool&)>& event) {
    if (!event) return {};
    return [sender, event](QPainter& canvas, TColor leftTop, TColor rightBottom, int l, int t, int r, int b, int d) {
      bool canPaint = true;
      event(sender, canvas, leftTop, rightBottom, l, t, r, b, d, canPaint);
      return canPaint;
    };
  }

  void SetFlag(bool& flag, bool value);
  // A dialog takes the result; a dialog being shown modally ends with a result other than none.
  static void GiveModalResult(QWidget* form, int result);
  template <typename T>
  void SetValue(T& field, T value) {
    if (field == value) return;
    field = value;
    update();
  }
  void SetOuterColor(TColor& field, TColor value) {
    if (field == value) return;
    field = value;
    if (externalFrame_) update();
  }
  bool HasMenu() const;
  // The corner radius after the shape and the height had their say.
  int FitRadius();
  FaceInput Face(const PaintState& paint) const;
  // Frames (or the disabled rings), face, glyph and caption on a picture of the button's
  // size, PackTransparentColor where nothing was painted.
  QImage PaintPicture(const PaintState& paint, FaceKind kind, const FrameHook& frameHook,
                      const InsideHook& insideHook);
  // Where the dropdown menu opens: just below the left edge, never off the top-left.
  QPoint MenuPoint() const;
  // Opens the dropdown menu there and returns at once; `closed` runs when it has gone, however
  // it went (a choice, Esc, a click elsewhere, another menu taking its place).
  void ShowMenu(std::function<void()> closed);

  TBBRuvGradientCustom btnCustomize_;
  TCustomRuvGrayStyle grayStyle_;
  TStyleButton styleButton_ = sbRoundRect;
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
  bool externalFrame_ = true;
  bool flat_ = false;
  bool wordWrap_ = false;
  bool endEllipsis_ = true;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
  QPointer<QMenu> dropdownMenu_;
  QImage glyph_;
  int numGlyphs_ = 1;
  TColor glyphTransparentColor_ = clNone;
  XPColors colors_;
  int margin_ = -1;
  int spacing_ = 4;
  int captionSpacing_ = 16;
  TButtonLayout layout_ = blGlyphLeft;
};
