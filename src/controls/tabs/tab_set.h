#pragma once
// The pack's tab strip: a row or column of gradient tabs along one side of a framed page
// area, with one object per tab for its user, hidden and disabled tabs, pictures, hot
// tracking, keyboard navigation and a scroller when the tabs do not all fit. The widget
// routes events; the model, the layout, the painter and the scroller live beside it.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "controls/style/image_list.h"
#include "controls/style/style_settings.h"
#include "controls/tabs/tab_layout.h"
#include "controls/tabs/tab_model.h"
#include "controls/tabs/tab_painter.h"

class TRuvTabSetScroller;

// A tab caption's font with its colour, as the draw-title event may change them.
struct TabTitleFont {
  QFont Font;
  QColor Color;
};

// The gradient of the selected or the other tabs; its corner stays square.
class TRuvTabSetGradientCustom : public TGradientCustom {
 public:
  TRuvTabSetGradientCustom(TColor start, TColor end) {
    SetColorStart(start);
    SetColorEnd(end);
    SetRadius(0);
  }
};

class TRuvCustomTabSet : public QWidget {
 public:
  explicit TRuvCustomTabSet(QWidget* parent = nullptr);
  ~TRuvCustomTabSet() override;

  // Shared by every tab set of the program.
  static int HotTabIndex;
  static int HotImageIndex;
  static bool KeyNavigation;

  TRuvTabsList& TabsList() { return FTabsList; }
  const TRuvTabsList& TabsList() const { return FTabsList; }
  int TabsCount() const { return FTabsList.Count(); }
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int value);
  int IndexOfName(const QString& s) const;
  int NextTabVisibleAndEnabled(int aIndex) const;
  bool GetTabVisible(int index) const;
  bool GetTabEnabled(int index) const;
  void SetTabVisible(int index, bool value);
  void SetTabEnabled(int index, bool value);
  QString GetTabData(int index) const;
  void SetTabData(int index, const QString& value);

  TRuvTabSetGradientCustom& TabsSelectCustomize() { return FTabsSelectCustomize; }
  TRuvTabSetGradientCustom& TabsNoSelectCustomize() { return FTabsNoSelectCustomize; }
  TCustomRuvGrayStyle& GrayStyle() { return FGrayStyle; }
  TRuvTabsPosition TabsPosition() const { return FSettings.position; }
  void SetTabsPosition(TRuvTabsPosition value);
  TRuvTabsStyle TabsStyle() const { return FSettings.style; }
  void SetTabsStyle(TRuvTabsStyle value);
  int TabsSpacing() const { return FSettings.tabsSpacing; }
  void SetTabsSpacing(int value);
  int TabsBorderWidth() const { return FTabsBorderWidth; }
  void SetTabsBorderWidth(int value);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment value);
  int SpacingH() const { return FSettings.spacingH; }
  void SetSpacingH(int value);
  int SpacingV() const { return FSettings.spacingV; }
  void SetSpacingV(int value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor value);
  int EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(int value);
  int FirstShift() const { return FSettings.firstShift; }
  void SetFirstShift(int value);
  int ScrollerSfH() const { return FSettings.scrollerSfH; }
  void SetScrollerSfH(int value);
  int ScrollerSfV() const { return FSettings.scrollerSfV; }
  void SetScrollerSfV(int value);
  int ScrollerBtnSize() const;
  void SetScrollerBtnSize(int value);
  void SetScrollerBtnsImages(const TImageList* images);
  const TImageList* Images() const { return FImages; }
  void SetImages(const TImageList* images);
  TRuvImagesPosition ImagesPosition() const { return FSettings.imagesPosition; }
  void SetImagesPosition(TRuvImagesPosition value);
  int ImagesSpacing() const { return FSettings.imagesSpacing; }
  void SetImagesSpacing(int value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool on) { FHotTrack = on; }
  TColor HotTrackColor() const { return FHotTrackColor; }
  void SetHotTrackColor(TColor value) { FHotTrackColor = value; }
  bool MarkTabFocused() const { return FMarkTabFocused; }
  void SetMarkTabFocused(bool value) { FMarkTabFocused = value; }
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);

  // The text measure the layout uses; by default the control's font.
  void SetTextMetrics(std::function<int(const QString&)> width, int height);

  bool ScrollerVisible() const { return ScrllVisible; }
  TRuvTabSetScroller* Scroller() const { return FScroller; }
  // The tabs the strip shows now, first to last, and its depth.
  StripRange Shown() const { return range_; }

  // The area beside the tabs that holds the user's controls.
  QWidget* PageArea() const { return page_; }
  // Where tab i is drawn now; empty when it is hidden or not displayed.
  QRect TabRect(int index) const;
  // The tab under a point of the control, −1 for none.
  int TabAt(const QPoint& pos) const;
  // The strip's depth from its side, the tabs measured for the first tab.
  int StripDepth();
  // Lays the strip out: the displayed range, every shown tab's place, the scroller and the
  // page area. Runs on every change of size, list or settings; painting only reads it.
  void UpdateStrip();

  std::function<void(TRuvCustomTabSet*, int curIndex, int newIndex, bool& CanChange)> OnChanging;
  std::function<void(TRuvCustomTabSet*, int Index)> OnChanged;
  std::function<void(TRuvCustomTabSet*, int Index)> OnTabVisibleChange;
  std::function<void(TRuvCustomTabSet*, int Index)> OnTabEnabledChange;
  std::function<void(TRuvCustomTabSet*, std::array<QPoint, 8>& RgnPoits)> OnTabGetRgn;
  std::function<void(TRuvCustomTabSet*, int pageIndex, int& imageIndex, bool hotImage)> OnTabGetImage;
  std::function<void(TRuvCustomTabSet*, int pageIndex, bool& aTabSelect)> OnTabImageMouseDown;
  std::function<void(TRuvCustomTabSet*, QRect& aRect, bool aFocused, bool aSelected, TabTitleFont& aFont,
                     QString& aText, int aFlags, bool CanDraw)>
      OnDrawTitle;
  std::function<void(TRuvCustomTabSet*)> OnPaint;
  std::function<void(TRuvCustomTabSet*, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
  std::function<void(TRuvCustomTabSet*, int& NewWidth, int& NewHeight, bool& Resize)> OnCanResize;

  // The tab control of the page model selects differently when tabs are added.
  virtual bool IsTabControl() const { return false; }
  virtual void ChangeTab(int index);

  // The accelerator test: a tab whose "&"-marked character is key gets selected.
  bool DialogChar(QChar key);
  // The strip as painted, without the scroller.
  QImage RenderStrip() const;
  void PaintStrip(QPainter& canvas) const;
  // The tab's outline as painted and hit-tested, with the owner's changes.
  TabPoints Outline(const QRect& rect, bool absolute) const;
  // The picture index of a tab, −1 for none.
  int GetTabImageIndex(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QSize minimumSizeHint() const override;

 private:
  StripSettings Settings() const;
  TabMetrics Metrics() const;
  // The place the last layout gave tab i; empty when it is not shown.
  QRect Measure(int index) const;
  void DrawTab(QPainter& canvas, int index, const QRect& rect, bool selected) const;
  void DrawTabTitle(QPainter& canvas, const QRect& rect, int index, bool hot) const;
  void DrawTabImage(QPainter& canvas, const QRect& rect, int index) const;
  bool OnPicture(int index, const QRect& rect, const QPoint& pos) const;
  int ShownCaptionWidth(int index) const;
  // The caption with the mark after it, as the layout gave it room.
  int ShownTitleWidth(int index) const;
  void DrawTabMark(QPainter& canvas, const QRect& mark, int count, bool enabled) const;
  // The list told of a change: the selection kept in step, the strip laid out anew.
  void ListChangedBy(const TabsListChange& change);
  // Hot tracking applies: enabled, with tabs, hot tracking on and a measured strip.
  bool Tracking() const;
  void ClearHotTab();
  void Restart();  // the displayed range starts again at the first tab
  void ListChanged();
  void SetTabFlag(int index, bool TTabProps::*flag, bool value,
                  const std::function<void(TRuvCustomTabSet*, int)>& changed);
  void ForgetWidths();

  TRuvTabSetGradientCustom FTabsSelectCustomize{clBtnShadow, clBtnFace};
  TRuvTabSetGradientCustom FTabsNoSelectCustomize{clBtnHighlight, clBtnFace};
  TRuvTabsList FTabsList;
  int FTabIndex = -1;
  StripSettings FSettings;
  int FTabsBorderWidth = 4;
  Qt::Alignment FAlignment = Qt::AlignHCenter;
  TColor FBorderColor = clWindowFrame;
  int FEdgeBorders = kAllEdges;
  const TImageList* FImages = nullptr;
  TCustomRuvGrayStyle FGrayStyle;
  bool FHotTrack = false;
  TColor FHotTrackColor = clHotLight;
  bool FMarkTabFocused = true;
  bool FCtl3D = true;
  bool ScrllVisible = false;
  StripRange range_;          // the tabs shown, as the last layout found them
  std::vector<QRect> rects_;  // each tab's place by that layout; empty when not shown
  QRect frameAfter_;          // the tab the page frame starts beside
  TRuvTabSetScroller* FScroller;
  std::function<int(const QString&)> textWidth_;
  int textHeight_ = -1;
  bool destroying_ = false;
  QWidget* page_;
  QWidget* watchedWindow_ = nullptr;
};

class TRuvTabSet : public TRuvCustomTabSet {
 public:
  using TRuvCustomTabSet::TRuvCustomTabSet;
};
