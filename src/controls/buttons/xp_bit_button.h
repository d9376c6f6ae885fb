#pragma once
// The windowed twin of the XP speed button: it takes the keyboard focus, marks it with a
// dotted rectangle, shapes its window to its corners (a flat one to its painted pixels),
// knows the standard button kinds with their glyphs, and while flat notices the pointer
// through its parent as well.

#include "controls/buttons/xp_button_base.h"
#include "controls/buttons/xp_button_state.h"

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

class TRuvXPBitBtn : public XPButtonBase {
 public:
  explicit TRuvXPBitBtn(QWidget* parent = nullptr);
  ~TRuvXPBitBtn() override;

  void SetStyleButton(TStyleButton value);
  void SetFlat(bool value);
  bool Down() const { return down_; }
  void SetDown(bool value);
  void SetExternalFrame(bool value);
  bool GlyphTransparent() const { return glyphTransparent_; }
  void SetGlyphTransparent(bool value) { SetFlag(glyphTransparent_, value); }
  bool MarkBtnFocused() const { return markBtnFocused_; }
  void SetMarkBtnFocused(bool value) { SetFlag(markBtnFocused_, value); }
  void SetDefault(bool value) { SetFlag(default_, value); }
  void SetCancel(bool value) { SetFlag(cancel_, value); }
  // The kind reads bkCustom as soon as the button no longer matches its row of the table.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind value);
  void SetGlyph(const QImage& glyph, int numGlyphs = 1) override;
  bool BtnFocused() const { return hot_; }
  // With a dropdown menu that has items a click does nothing at all: no result, no clicked,
  // whichever way it comes (this call, Qt's click through the base class, animateClick).
  void click();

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
  // The button's picture (the window shape clips it) and, when stale, its shape.
  QImage Render();
  FaceInput Face(TButtonState state);

 protected:
  void nextCheckState() override;
  virtual FaceKind FaceKindOf() const { return FaceKind::Bit; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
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
  PaintState Current(TButtonState state) const;
  void Stale();
  void OpenMenu();
  void Clicked();
  void MarkFocus(QImage& bitmap, int radius) const;
  // The shape of the window: its rounded frame, or a flat button's painted pixels.
  QRegion Shape(const QImage& bitmap, int radius) const;
  // The parent's hit area of a flat button, in the button's coordinates.
  QRegion HitRegion() const;
  void WatchParent(bool on);

  bool down_ = false;
  bool glyphTransparent_ = true;
  bool markBtnFocused_ = true;
  bool hot_ = false;
  TBitBtnKind kind_ = bkCustom;
  bool glyphModified_ = false;
  QPointer<QWidget> watchedParent_;
  bool parentTracked_ = false;
  QRegion shape_;
};
