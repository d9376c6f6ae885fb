#pragma once
// The windowed twin of the XP speed button: it takes the keyboard focus, marks it with a
// dotted rectangle, shapes its window to its corners (a flat one to its painted pixels),
// knows the standard button kinds with their glyphs, and while flat notices the pointer
// through its parent as well.

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <functional>

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/xp_button_state.h"
#include "controls/buttons/xp_face.h"
#include "controls/style/style_settings.h"

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// One row of the kind table: what a kind sets on the button.
struct BitBtnKindEntry {
  const char* caption;
  const char* glyph;  // the picture's name among the pack's images
  int modalResult;
  bool isDefault;
  bool cancel;
};
const BitBtnKindEntry& BitBtnKindTable(TBitBtnKind kind);
// The kind's glyph, drawn once per run; none for bkCustom.
QImage BitBtnKindGlyph(TBitBtnKind kind);

// Where a help button sends the help context it found (the application's help).
void SetBitBtnHelpHandler(std::function<void(int context)> handler);

class TRuvXPBitBtn;

// The face gradient of a bit button: a change also has the window shape rebuilt.
class TBBRuvGradientCustom : public TGradientCustom {
 public:
  void SetParentItemProperty(QWidget* AParentItem) override;
};

class TRuvXPBitBtn : public QAbstractButton, public XPColors {
 public:
  explicit TRuvXPBitBtn(QWidget* parent = nullptr);
  ~TRuvXPBitBtn() override;

  TBBRuvGradientCustom& BtnCustomize() { return btnCustomize_; }
  TCustomRuvGrayStyle& GrayStyle() { return grayStyle_; }

  TStyleButton StyleButton() const { return styleButton_; }
  void SetStyleButton(TStyleButton value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool Down() const { return down_; }
  void SetDown(bool value);
  bool ExternalFrame() const { return externalFrame_; }
  void SetExternalFrame(bool value);
  bool EndEllipsis() const { return endEllipsis_; }
  void SetEndEllipsis(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool GlyphTransparent() const { return glyphTransparent_; }
  void SetGlyphTransparent(bool value) { SetFlag(glyphTransparent_, value); }
  bool MarkBtnFocused() const { return markBtnFocused_; }
  void SetMarkBtnFocused(bool value) { SetFlag(markBtnFocused_, value); }
  Qt::Alignment Alignment() const { return alignment_; }
  void SetAlignment(Qt::Alignment value);
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value);
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }
  // The kind reads bkCustom as soon as the button no longer matches its row of the table.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind value);
  void SetGlyph(const QImage& glyph, int numGlyphs = 1);
  const QImage& Glyph() const { return glyph_; }
  bool BtnFocused() const { return hot_; }
  QMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(QMenu* menu) { dropdownMenu_ = menu; }

  int Margin = -1;
  int Spacing = 4;
  int CaptionSpacing = 16;
  TButtonLayout Layout = blGlyphLeft;
  // 0: the pressed state as it is; 1: drawn pressed; 2: drawn released.
  int BtnState = 0;
  // The window shape is current; cleared to have it rebuilt at the next paint.
  bool SaveBmpRgn = false;

  std::function<void(TRuvXPBitBtn*, bool& CanPaint)> OnPaint;
  std::function<void(TRuvXPBitBtn*, QPainter&, TColor leftTop, TColor rightBottom, int left, int top, int right,
                     int bottom, int radius, bool& CanPaint)>
      OnPaintFrame;
  std::function<void(TRuvXPBitBtn*, QPainter&, int left, int top, int right, int bottom, int radius,
                     TButtonState state, bool& CanPaint)>
      OnPaintInsideFrame;
  std::function<void(TRuvXPBitBtn*)> OnMouseEnter;
  std::function<void(TRuvXPBitBtn*)> OnMouseLeave;

  // The hot flag changes: events, a new window shape when flat, a repaint.
  void FocusedChange(bool focusedBtn);
  // The state this paint draws.
  TButtonState DrawnState() const;
  // The button's picture (opaque; the window shape clips it) and, when stale, its shape.
  QImage Render();
  void DropDownDM();
  FaceInput Face(TButtonState state);

 protected:
  virtual FaceKind FaceKindOf() const { return FaceKind::Bit; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void SetFlag(bool& flag, bool value);
  void Stale();
  bool HasMenu() const;
  void OpenMenu();
  void Clicked();
  // The parent's hit area of a flat button, in the button's coordinates.
  QRegion HitRegion() const;
  void WatchParent(bool on);

  TBBRuvGradientCustom btnCustomize_;
  TCustomRuvGrayStyle grayStyle_;
  TStyleButton styleButton_ = sbRoundRect;
  bool flat_ = false;
  bool down_ = false;
  bool externalFrame_ = true;
  bool endEllipsis_ = true;
  bool wordWrap_ = false;
  bool glyphTransparent_ = true;
  bool markBtnFocused_ = true;
  bool default_ = false;
  bool cancel_ = false;
  bool hot_ = false;
  int modalResult_ = 0;
  Qt::Alignment alignment_ = Qt::AlignHCenter;
  TBitBtnKind kind_ = bkCustom;
  bool glyphModified_ = false;
  QImage glyph_;
  int numGlyphs_ = 1;
  QPointer<QMenu> dropdownMenu_;
  QPointer<QWidget> watchedParent_;
  bool parentTracked_ = false;
  QRegion shape_;
};
