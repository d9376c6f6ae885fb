#pragma once
// Where the tab set's tabs go: pure functions from the tabs, the text measure, the control's
// size and the strip's settings to rectangles, outlines and the displayed range. Nothing
// here paints or keeps state.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "controls/tabs/tab_model.h"

// The text measure of the control's font; tests hand in fixed figures.
struct TabMetrics {
  std::function<int(const QString&)> textWidth;
  int textHeight = 13;
};

// A caption as measured: the width of the text it shows, kept in the tab until the caption or
// the font changes.
int CaptionWidth(Tab& tab, const TabMetrics& metrics);
// A tab's title as laid out: the caption, and after it the mark of its count when it has one.
int TitleWidth(Tab& tab, const TabMetrics& metrics);
// The mark of a count: its text, its width, and the gap before it.
QString MarkText(int mark);
int MarkWidth(int mark, const TabMetrics& metrics);
constexpr int kMarkGap = 4;
// The text a caption shows: a single "&" marks the next letter and is not drawn, "&&" is one "&".
QString StripAmpersands(const QString& caption);

struct StripSettings {
  TRuvTabsPosition position = etpTop;
  TRuvTabsStyle style = etsObliqueRectangular;
  int tabsSpacing = 2;
  int spacingH = 8;
  int spacingV = 4;
  int firstShift = 0;
  QSize imageSize;  // empty without pictures
  TRuvImagesPosition imagesPosition = eipLeft;
  int imagesSpacing = 4;
  QSize inner;      // the painted area
  QSize control;    // the whole control
  QSize scroller{34, 17};
  int scrollerSfH = 0;
  int scrollerSfV = 0;
};

// What the strip shows: the displayed range and its depth.
struct StripRange {
  int firstIndex = 0;
  int lastIndex = 0;
  int tabSize = -1;
};

// The rectangle of a tab (left, top, right, bottom exclusive) for the range's first tab,
// and the strip's depth into range.tabSize. Empty when the range lies outside the tabs.
QRect GetTabRect(std::vector<Tab>& tabs, StripRange& range, int index, const StripSettings& s, const TabMetrics& m);
// The last tab that fits from `from` on.
void CalcLastIndex(std::vector<Tab>& tabs, StripRange& range, int from, const StripSettings& s, const TabMetrics& m);
// Moves the range one tab at a time until `index` is displayed.
void ScrollToTab(std::vector<Tab>& tabs, StripRange& range, int index, const StripSettings& s, const TabMetrics& m);

using TabPoints = std::array<QPoint, 9>;
// The nine outline points of a tab of the rectangle, absolute or from (0, 0).
TabPoints TabOutline(const QRect& rect, bool absolute, TRuvTabsPosition position, TRuvTabsStyle style);
// The polygon of the outline with winding fill.
QRegion TabRegion(const TabPoints& points);
// The region without the slanted corner the next tab covers.
QRegion ExcludeNextTabOverlap(const QRect& rect, const QRegion& region, TRuvTabsPosition position,
                              TRuvTabsStyle style);

// The page frame beside the last tab measured, from the client rectangle.
QRect PageFrameRect(const QRect& client, const QRect& lastTab, TRuvTabsPosition position);
// The area left for child controls.
QRect AdjustClientRect(const QRect& client, int tabsBorderWidth, int tabDepth, TRuvTabsPosition position);
// Where the scroller goes, and which way it points.
QPoint ScrollerPlace(const StripSettings& s);
TScrlOrientation ScrollerOrientation(TRuvTabsPosition position);

// The caption's rectangle inside a tab, and the picture's.
QRect TitleRect(const QRect& tab, int textWidth, int textHeight, Qt::Alignment alignment, const StripSettings& s);
QRect TabImageRect(const QRect& tab, int textWidth, int textHeight, Qt::Alignment alignment, const StripSettings& s);
// A trapeze tab on top or bottom starts its caption and picture past its slant.
QRect TitleArea(const QRect& tab, const StripSettings& s);
