#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "controls/style/drawing.h"
#include "controls/tabs/tab_layout.h"
#include "controls/tabs/tab_scroller.h"
#include "controls/tabs/tab_set.h"

namespace {

// Seven pixels a character and 13 a line, whatever font is installed.
int Width(const QString& s) { return 7 * int(s.size()); }
const TabMetrics kMetrics{Width, 13};

QRect Ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

std::vector<Tab> Tabs(std::initializer_list<const char*> captions) {
  std::vector<Tab> tabs;
  for (const char* c : captions) tabs.push_back({QString::fromUtf8(c), {}, {}});
  return tabs;
}

// A tab set measured by the fixed figures.
struct Strip {
  explicit Strip(std::initializer_list<const char*> captions, int width = 400, int height = 120) {
    tabs.SetTextMetrics(Width, 13);
    tabs.resize(width, height);
    for (const char* c : captions) tabs.TabsList().Add(QString::fromUtf8(c));
  }
  void Move(QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, tabs.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&tabs, &event);
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&tabs, &press);
  }
  TRuvTabSet tabs;
};

}  // namespace

TEST(TabLayout, TabRectanglesByPositionAndStyle) {
  // "Один" 28, "Два" 21, "Три" 21 pixels wide; V = 2 × 4 + 13 = 21, H = 2 × 8 = 16.
  struct Case {
    TRuvTabsPosition position;
    TRuvTabsStyle style;
    int index;
    QRect expected;
    int tabSize;
  };
  const Case cases[] = {
      {etpTop, etsObliqueRectangular, 0, Ltrb(0, 0, 44, 21), 21},
      {etpTop, etsObliqueRectangular, 1, Ltrb(54, 0, 91, 21), 21},   // after 44 + 21 div 2
      {etpTop, etsRectangular, 1, Ltrb(46, 0, 83, 21), 21},          // after 44 + the spacing 2
      {etpTop, etsTrapeze, 0, Ltrb(0, 0, 65, 21), 21},               // widened by its height
      {etpTop, etsTrapeze, 1, Ltrb(65, 0, 123, 21), 21},
      {etpBottom, etsObliqueRectangular, 0, Ltrb(0, 99, 44, 120), 21},
      // Side tabs are as wide as the widest caption: 28 + 16 = 44.
      {etpLeft, etsObliqueRectangular, 1, Ltrb(0, 32, 44, 53), 44},  // 21 + 44 div 4
      {etpLeft, etsRectangular, 2, Ltrb(0, 46, 44, 67), 44},
      {etpLeft, etsTrapeze, 1, Ltrb(0, 43, 44, 108), 44},            // 21 + 22, and 21 + 44 high
      {etpRight, etsObliqueRectangular, 0, Ltrb(356, 0, 400, 21), 44},
  };
  for (const Case& c : cases) {
    std::vector<Tab> tabs = Tabs({"Один", "Два", "Три"});
    StripSettings s;
    s.position = c.position;
    s.style = c.style;
    s.inner = s.control = QSize(400, 120);
    StripRange range;
    EXPECT_EQ(GetTabRect(tabs, range, c.index, s, kMetrics), c.expected)
        << int(c.position) << " " << int(c.style) << " tab " << c.index;
    EXPECT_EQ(range.tabSize, c.tabSize);
  }
}

TEST(TabLayout, ATitleWithAnAmpersandIsMeasuredAsItReads) {
  // "&&" is one "&" on the tab and no accelerator: 10 characters wide, not 9 or 11.
  Strip strip({"Альфа && Co", "&Два"});
  EXPECT_EQ(strip.tabs.TabRect(0).width(), Width(QStringLiteral("Альфа & Co")) + 16);
  EXPECT_EQ(strip.tabs.TabRect(1).width(), Width(QStringLiteral("Два")) + 16);
  EXPECT_EQ(StripAmpersands(QStringLiteral("Альфа && Co")), QStringLiteral("Альфа & Co"));
  // Only the marked letter selects: the space after "&&" does not.
  strip.tabs.SetTabIndex(1);
  EXPECT_FALSE(strip.tabs.DialogChar(u' '));
  EXPECT_EQ(strip.tabs.TabIndex(), 1);
  EXPECT_TRUE(strip.tabs.DialogChar(u'д'));
}

TEST(TabLayout, HiddenTabsTakeNoPlaceAndPicturesWidenTabs) {
  std::vector<Tab> tabs = Tabs({"Один", "Два", "Три"});
  tabs[1].props.Visible = false;
  StripSettings s;
  s.inner = s.control = QSize(400, 120);
  StripRange range;
  EXPECT_EQ(GetTabRect(tabs, range, 2, s, kMetrics), Ltrb(54, 0, 91, 21));
  s.position = etpLeft;
  EXPECT_EQ(GetTabRect(tabs, range, 2, s, kMetrics).top(), 32);  // the second slot, not the third

  // A 16 × 16 picture beside the caption: H grows by 16 + 4, V to at least 16 + 8.
  s.position = etpTop;
  s.imageSize = QSize(16, 16);
  EXPECT_EQ(GetTabRect(tabs, range, 0, s, kMetrics), Ltrb(0, 0, 64, 24));
  s.imagesPosition = eipTop;  // above it: V grows by 16 + 4
  EXPECT_EQ(GetTabRect(tabs, range, 0, s, kMetrics), Ltrb(0, 0, 44, 41));
  // Out of the displayed range: nothing measured.
  range.firstIndex = 5;
  EXPECT_TRUE(GetTabRect(tabs, range, 0, s, kMetrics).isEmpty());
}

TEST(TabLayout, LastIndexAndScrollingOneTabAtATime) {
  // At 200 wide a tab fits while its right edge is at most 200 − 34 − 21 = 145.
  std::vector<Tab> tabs = Tabs({"Один", "Два", "Три", "Четыре"});
  StripSettings s;
  s.inner = s.control = QSize(200, 120);
  StripRange range;
  CalcLastIndex(tabs, range, 0, s, kMetrics);
  EXPECT_EQ(range.lastIndex, 2);  // "Четыре" would end at 206

  ScrollToTab(tabs, range, 3, s, kMetrics);
  EXPECT_EQ(range.firstIndex, 2);
  EXPECT_EQ(range.lastIndex, 3);
  ScrollToTab(tabs, range, 0, s, kMetrics);
  EXPECT_EQ(range.firstIndex, 0);
  EXPECT_EQ(range.lastIndex, 2);

  // A hidden tab counts as displayed without being measured.
  tabs[3].props.Visible = false;
  CalcLastIndex(tabs, range, 0, s, kMetrics);
  EXPECT_EQ(range.lastIndex, 3);

  std::vector<Tab> none;
  range = {3, 3, 21};
  ScrollToTab(none, range, 0, s, kMetrics);
  EXPECT_EQ(range.firstIndex, 0);
  EXPECT_EQ(range.lastIndex, 0);
}

TEST(TabLayout, OutlinePointTable) {
  using P = QPoint;
  struct Case {
    TRuvTabsPosition position;
    TRuvTabsStyle style;
    bool absolute;
    TabPoints expected;
  };
  const QRect r = Ltrb(10, 20, 50, 41);  // W 40, H 21, W div 2 = 20
  // Every row of the table, relative (right tabs from x −1, bottom tabs from y −1) and at the
  // rectangle's own place.
  const Case cases[] = {
      {etpTop, etsRectangular, false,
       {P(0, 21), P(0, 2), P(1, 1), P(2, 0), P(38, 0), P(39, 1), P(40, 2), P(40, 21), P(0, 21)}},
      {etpTop, etsRectangular, true,
       {P(10, 41), P(10, 22), P(11, 21), P(12, 20), P(48, 20), P(49, 21), P(50, 22), P(50, 41), P(10, 41)}},
      {etpTop, etsObliqueRectangular, false,
       {P(0, 21), P(0, 2), P(1, 1), P(2, 0), P(40, 0), P(61, 21), P(0, 21), P(0, 21), P(0, 21)}},
      {etpTop, etsObliqueRectangular, true,
       {P(10, 41), P(10, 22), P(11, 21), P(12, 20), P(50, 20), P(71, 41), P(10, 41), P(10, 41), P(10, 41)}},
      {etpTop, etsTrapeze, false,
       {P(0, 21), P(21, 0), P(40, 0), P(40, 0), P(40, 0), P(61, 21), P(0, 21), P(0, 21), P(0, 21)}},
      {etpTop, etsTrapeze, true,
       {P(10, 41), P(31, 20), P(50, 20), P(50, 20), P(50, 20), P(71, 41), P(10, 41), P(10, 41), P(10, 41)}},
      {etpLeft, etsRectangular, false,
       {P(40, 0), P(2, 0), P(1, 1), P(0, 2), P(0, 19), P(1, 20), P(2, 21), P(40, 21), P(40, 0)}},
      {etpLeft, etsRectangular, true,
       {P(50, 20), P(12, 20), P(11, 21), P(10, 22), P(10, 39), P(11, 40), P(12, 41), P(50, 41), P(50, 20)}},
      {etpLeft, etsObliqueRectangular, false,
       {P(40, 0), P(2, 0), P(1, 1), P(0, 2), P(0, 21), P(40, 41), P(40, 0), P(40, 0), P(40, 0)}},
      {etpLeft, etsObliqueRectangular, true,
       {P(50, 20), P(12, 20), P(11, 21), P(10, 22), P(10, 41), P(50, 61), P(50, 20), P(50, 20), P(50, 20)}},
      {etpLeft, etsTrapeze, false,
       {P(40, 0), P(40, 0), P(40, 0), P(0, 20), P(0, 1), P(40, 21), P(40, 0), P(40, 0), P(40, 0)}},
      {etpLeft, etsTrapeze, true,
       {P(50, 20), P(50, 20), P(50, 20), P(10, 40), P(10, 21), P(50, 41), P(50, 20), P(50, 20), P(50, 20)}},
      {etpRight, etsRectangular, false,
       {P(-1, 0), P(37, 0), P(38, 1), P(39, 2), P(39, 19), P(38, 20), P(37, 21), P(-1, 21), P(-1, 0)}},
      {etpRight, etsRectangular, true,
       {P(9, 20), P(47, 20), P(48, 21), P(49, 22), P(49, 39), P(48, 40), P(47, 41), P(9, 41), P(9, 20)}},
      {etpRight, etsObliqueRectangular, false,
       {P(-1, 0), P(37, 0), P(38, 1), P(39, 2), P(39, 21), P(-1, 41), P(-1, 0), P(-1, 0), P(-1, 0)}},
      {etpRight, etsObliqueRectangular, true,
       {P(9, 20), P(47, 20), P(48, 21), P(49, 22), P(49, 41), P(9, 61), P(9, 20), P(9, 20), P(9, 20)}},
      {etpRight, etsTrapeze, false,
       {P(-1, 0), P(39, 20), P(39, 20), P(39, 21), P(39, 1), P(-1, 21), P(-1, 0), P(-1, 0), P(-1, 0)}},
      {etpRight, etsTrapeze, true,
       {P(9, 20), P(49, 40), P(49, 40), P(49, 41), P(49, 21), P(9, 41), P(9, 20), P(9, 20), P(9, 20)}},
      {etpBottom, etsRectangular, false,
       {P(0, -1), P(0, 18), P(1, 19), P(2, 20), P(38, 20), P(39, 19), P(40, 18), P(40, -1), P(0, -1)}},
      {etpBottom, etsRectangular, true,
       {P(10, 19), P(10, 38), P(11, 39), P(12, 40), P(48, 40), P(49, 39), P(50, 38), P(50, 19), P(10, 19)}},
      {etpBottom, etsObliqueRectangular, false,
       {P(0, -1), P(0, 18), P(1, 19), P(2, 20), P(40, 20), P(61, -1), P(0, -1), P(0, -1), P(0, -1)}},
      {etpBottom, etsObliqueRectangular, true,
       {P(10, 19), P(10, 38), P(11, 39), P(12, 40), P(50, 40), P(71, 19), P(10, 19), P(10, 19), P(10, 19)}},
      {etpBottom, etsTrapeze, false,
       {P(0, -1), P(20, 19), P(21, 20), P(22, 20), P(40, 20), P(61, -1), P(0, -1), P(0, -1), P(0, -1)}},
      {etpBottom, etsTrapeze, true,
       {P(10, 19), P(30, 39), P(31, 40), P(32, 40), P(50, 40), P(71, 19), P(10, 19), P(10, 19), P(10, 19)}},
  };

  for (const Case& c : cases) {
    const TabPoints got = TabOutline(r, c.absolute, c.position, c.style);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(got[i], c.expected[i]) << int(c.position) << " " << int(c.style) << " P" << i;
  }
}

TEST(TabLayout, OverlapTriangleTable) {
  using P = QPoint;
  const QRect r = Ltrb(10, 20, 50, 41);  // H 21, W 40: H2 10, W2 20, W4 10
  struct Case {
    TRuvTabsPosition position;
    TRuvTabsStyle style;
    QList<QPoint> triangle;
  };
  // Right tabs counted from one pixel left, bottom tabs from one pixel up; top triangles use
  // H2 itself for their middle point's y.
  const Case cases[] = {
      {etpTop, etsObliqueRectangular, {P(60, 41), P(60, 10), P(71, 41)}},
      {etpTop, etsTrapeze, {P(50, 41), P(60, 10), P(71, 41)}},
      {etpLeft, etsObliqueRectangular, {P(50, 51), P(30, 51), P(50, 61)}},
      {etpLeft, etsTrapeze, {P(50, 21), P(30, 31), P(50, 41)}},
      {etpRight, etsObliqueRectangular, {P(9, 51), P(29, 51), P(9, 61)}},
      {etpRight, etsTrapeze, {P(9, 21), P(29, 31), P(9, 41)}},
      {etpBottom, etsObliqueRectangular, {P(60, 19), P(60, 29), P(71, 19)}},
      {etpBottom, etsTrapeze, {P(50, 19), P(60, 29), P(71, 19)}},
  };
  const QRegion around(0, 0, 120, 120);
  for (const Case& c : cases)
    EXPECT_EQ(ExcludeNextTabOverlap(r, around, c.position, c.style), around.xored(QRegion(QPolygon(c.triangle))))
        << int(c.position) << " " << int(c.style);
  for (TRuvTabsPosition position : {etpTop, etpLeft, etpRight, etpBottom})
    EXPECT_EQ(ExcludeNextTabOverlap(r, around, position, etsRectangular), around) << int(position);
}

TEST(TabLayout, BottomAndRightTabsArePaintedWhereTheyAreHit) {
  // The selected tab's far edge lies on the last row (bottom) or column (right) of its
  // rectangle, inside the area that answers to the pointer.
  for (TRuvTabsPosition position : {etpBottom, etpRight, etpTop, etpLeft}) {
    Strip strip({"Один", "Два"}, 300, 200);
    strip.tabs.SetTabsPosition(position);
    strip.tabs.SetTabsStyle(etsRectangular);
    strip.tabs.SetCtl3D(false);
    strip.tabs.SetBorderColor(RGBColor(0, 0, 200));
    strip.tabs.SetTabIndex(1);
    const QImage painted = strip.tabs.RenderStrip();
    const QRect tab = strip.tabs.TabRect(1);
    ASSERT_FALSE(tab.isEmpty()) << int(position);
    const QColor frame(0, 0, 200);
    const bool across = position == etpTop || position == etpBottom;
    const QPoint mid = tab.center();
    // The outer edge, and the pixel past it that is not the tab's.
    QPoint edge, past;
    switch (position) {
      case etpTop: edge = {mid.x(), tab.top()}; past = {mid.x(), tab.top() - 1}; break;
      case etpLeft: edge = {tab.left(), mid.y()}; past = {tab.left() - 1, mid.y()}; break;
      case etpBottom: edge = {mid.x(), tab.bottom()}; past = {mid.x(), tab.bottom() + 1}; break;
      case etpRight: edge = {tab.right(), mid.y()}; past = {tab.right() + 1, mid.y()}; break;
    }
    EXPECT_EQ(painted.pixelColor(edge), frame) << int(position);
    if (QRect(QPoint(0, 0), painted.size()).contains(past)) {
      EXPECT_NE(painted.pixelColor(past), frame) << int(position);
    }
    // One pixel in from the edge: the tab's face, and the tab answers there.
    const QPoint inside = edge + (across ? QPoint(0, position == etpTop ? 1 : -1) : QPoint(position == etpLeft ? 1 : -1, 0));
    EXPECT_NE(painted.pixelColor(inside), frame) << int(position);
    EXPECT_EQ(strip.tabs.TabAt(inside), 1) << int(position);
  }
}

TEST(TabLayout, TheOverlappedCornerBelongsToTheNextTabUnlessTheEarlierIsSelected) {
  // Oblique top tabs: tab 0 on 0..44 slants to x = 65 at the bottom; tab 1 starts at 54.
  const QRect first = Ltrb(0, 0, 44, 21);
  const QRegion whole = TabRegion(TabOutline(first, true, etpTop, etsObliqueRectangular));
  const QRegion cut = ExcludeNextTabOverlap(first, whole, etpTop, etsObliqueRectangular);
  EXPECT_TRUE(whole.contains(QPoint(58, 19)));
  EXPECT_FALSE(cut.contains(QPoint(58, 19)));
  EXPECT_TRUE(cut.contains(QPoint(50, 19)));  // before the next tab: still this one's
  EXPECT_EQ(ExcludeNextTabOverlap(first, whole, etpTop, etsRectangular), whole);

  Strip strip({"Один", "Два", "Три"});
  strip.tabs.show();
  ASSERT_EQ(strip.tabs.TabIndex(), 2);
  EXPECT_EQ(strip.tabs.TabAt(QPoint(58, 19)), 1);
  EXPECT_EQ(strip.tabs.TabAt(QPoint(50, 19)), 0);
  strip.tabs.SetTabIndex(0);  // selected, it keeps its whole shape
  EXPECT_EQ(strip.tabs.TabAt(QPoint(58, 19)), 0);
  EXPECT_EQ(strip.tabs.TabAt(QPoint(58, 30)), -1);  // below the strip
  QTest::mouseClick(&strip.tabs, Qt::RightButton, Qt::NoModifier, QPoint(120, 10));
  EXPECT_EQ(strip.tabs.TabIndex(), 2);  // any button selects
}

TEST(TabLayout, ClientAreaAndPageFrame) {
  // The main window's strip: no border, one line of captions: the child at (1, 21).
  EXPECT_EQ(AdjustClientRect(QRect(0, 0, 500, 300), 0, 21, etpTop), Ltrb(1, 21, 499, 299));
  EXPECT_EQ(AdjustClientRect(QRect(0, 0, 500, 300), 2, 44, etpLeft), Ltrb(46, 3, 497, 297));
  EXPECT_EQ(AdjustClientRect(QRect(0, 0, 500, 300), 2, 44, etpRight), Ltrb(3, 3, 454, 297));
  EXPECT_EQ(AdjustClientRect(QRect(0, 0, 500, 300), 0, 0, etpBottom), Ltrb(1, 1, 499, 299));
  EXPECT_EQ(PageFrameRect(QRect(0, 0, 500, 300), Ltrb(0, 0, 44, 21), etpTop), Ltrb(0, 20, 499, 299));
  EXPECT_EQ(PageFrameRect(QRect(0, 0, 500, 300), Ltrb(456, 0, 500, 21), etpRight), Ltrb(0, 0, 456, 299));
  EXPECT_EQ(PageFrameRect(QRect(0, 0, 500, 300), Ltrb(0, 279, 44, 300), etpBottom), Ltrb(0, 0, 499, 279));

  Strip strip({"Один"}, 300, 100);
  strip.tabs.SetTabsBorderWidth(0);
  EXPECT_EQ(strip.tabs.PageArea()->geometry().topLeft(), QPoint(1, 21));
}

TEST(TabLayout, PaintedFrameAndSelectedTab) {
  Strip strip({"Один", "Два"}, 300, 100);
  strip.tabs.SetCtl3D(false);
  strip.tabs.SetBorderColor(RGBColor(0, 0, 200));
  strip.tabs.SetTabIndex(0);
  const QImage painted = strip.tabs.RenderStrip();
  const TColor frame = RGBColor(0, 0, 200);
  auto at = [&](int x, int y) { return FromQColor(painted.pixelColor(x, y)); };
  // The frame's top line at y = 20, right and bottom lines on the last pixels.
  EXPECT_EQ(at(200, 20), frame);
  EXPECT_EQ(at(299, 60), frame);
  EXPECT_EQ(at(150, 99), frame);
  // The selected tab lies over the frame line; its outline runs along its top.
  EXPECT_NE(at(20, 20), frame);
  EXPECT_EQ(at(20, 0), frame);

  Strip empty({}, 300, 100);
  empty.tabs.SetCtl3D(false);
  empty.tabs.SetBorderColor(RGBColor(0, 0, 200));
  const QImage bare = empty.tabs.RenderStrip();
  EXPECT_EQ(FromQColor(bare.pixelColor(0, 0)), frame);  // the full frame, no strip
  EXPECT_EQ(FromQColor(bare.pixelColor(150, 0)), frame);
  EXPECT_EQ(empty.tabs.Shown().tabSize, -1);
}

TEST(TabScroller, ShownWhenTabsAreLeftOutInTheCornerOfTheirSide) {
  Strip strip({"Один", "Два", "Три", "Четыре"}, 400, 120);
  EXPECT_FALSE(strip.tabs.ScrollerVisible());
  strip.tabs.show();
  strip.tabs.resize(200, 120);
  QCoreApplication::processEvents();
  ASSERT_TRUE(strip.tabs.ScrollerVisible());
  TRuvTabSetScroller* scroller = strip.tabs.Scroller();
  EXPECT_TRUE(scroller->isVisible());
  EXPECT_EQ(scroller->geometry(), QRect(200 - 34, 0, 34, 17));
  EXPECT_EQ(scroller->Orientation(), soHorizontal);
  // The last tab is selected: the next arrow is off, the prior one steps back.
  EXPECT_FALSE(scroller->NextBtn()->isEnabled());
  EXPECT_TRUE(scroller->PriorBtn()->isEnabled());
  scroller->PriorBtn()->click();
  EXPECT_EQ(strip.tabs.TabIndex(), 2);
  strip.tabs.SetTabIndex(0);
  EXPECT_FALSE(scroller->PriorBtn()->isEnabled());
  scroller->PriorBtn()->click();  // nothing before the first tab
  EXPECT_EQ(strip.tabs.TabIndex(), 0);

  strip.tabs.SetTabsPosition(etpLeft);
  strip.tabs.resize(200, 60);
  QCoreApplication::processEvents();
  ASSERT_TRUE(strip.tabs.ScrollerVisible());
  EXPECT_EQ(scroller->Orientation(), soVertical);
  EXPECT_EQ(scroller->geometry(), QRect(0, 60 - 34, 17, 34));
  strip.tabs.SetTabsPosition(etpBottom);
  strip.tabs.resize(200, 120);
  QCoreApplication::processEvents();
  EXPECT_EQ(scroller->geometry(), QRect(200 - 34, 120 - 17, 34, 17));

  strip.tabs.resize(600, 120);
  QCoreApplication::processEvents();
  EXPECT_FALSE(strip.tabs.ScrollerVisible());
  EXPECT_FALSE(scroller->isVisible());
}

TEST(TabScroller, AShownScrollerAsksForNoEndlessRepaints) {
  Strip strip({"Один", "Два", "Три", "Четыре"}, 200, 120);
  int paints = 0;
  strip.tabs.OnPaint = [&](TRuvCustomTabSet*) { ++paints; };
  strip.tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip.tabs));
  QTest::qWait(50);
  const int settled = paints;
  QTest::qWait(100);
  EXPECT_GT(settled, 0);
  EXPECT_EQ(paints, settled);
}

TEST(TabScroller, OwnPicturesAndItsColour) {
  Strip strip({"Один"});
  TRuvTabSetScroller* scroller = strip.tabs.Scroller();
  const QImage left = scroller->PriorBtn()->Glyph();
  ASSERT_EQ(left.size(), QSize(9, 9));
  TImageList two(4, 10);
  QImage pair(8, 10, QImage::Format_RGB32);
  pair.fill(Qt::blue);
  two.AddStrip(pair);
  strip.tabs.SetScrollerBtnsImages(&two);
  scroller->SetOrientation(soVertical);
  EXPECT_TRUE(scroller->PriorBtn()->Glyph().isNull());  // no up picture in a list of two
  scroller->SetOrientation(soHorizontal);
  EXPECT_EQ(scroller->PriorBtn()->Glyph().size(), QSize(4, 10));
  strip.tabs.SetScrollerBtnsImages(nullptr);
  EXPECT_EQ(scroller->PriorBtn()->Glyph(), left);

  QPalette palette = scroller->palette();
  palette.setColor(QPalette::Window, QColor(100, 150, 200));
  scroller->setPalette(palette);
  EXPECT_EQ(scroller->PriorBtn()->BtnCustomize().ColorEnd(), ShadeColor(RGBColor(100, 150, 200), 16, false));
  EXPECT_EQ(scroller->NextBtn()->BtnCustomize().ColorEnd(), ShadeColor(RGBColor(100, 150, 200), 16, false));
}

TEST(TabHotTracking, KeyboardFirstThenOneMoveToClearAndOneToLight) {
  Strip strip({"Один", "Два", "Три"});
  strip.tabs.SetHotTrack(true);
  strip.tabs.SetHotTrackColor(RGBColor(255, 0, 0));
  strip.tabs.show();
  strip.tabs.SetTabIndex(2);
  strip.tabs.RenderStrip();
  TRuvCustomTabSet::HotTabIndex = -1;
  strip.Key(Qt::Key_Left);
  EXPECT_EQ(strip.tabs.TabIndex(), 1);
  EXPECT_TRUE(TRuvCustomTabSet::KeyNavigation);
  strip.Move({10, 10});  // only ends the keyboard's hold
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, -1);
  EXPECT_FALSE(TRuvCustomTabSet::KeyNavigation);
  strip.Move({10, 10});
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, 0);
  // The hot caption is painted in the hot colour.
  const QImage painted = strip.tabs.RenderStrip();
  bool red = false;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 44; ++x) {
      const QColor c = painted.pixelColor(x, y);
      red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
    }
  EXPECT_TRUE(red);
  // Straight onto the next tab: one move clears, the next lights it.
  strip.Move({110, 10});
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, -1);
  strip.Move({110, 10});
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, 2);
  strip.Move({110, 60});  // out of the strip
  EXPECT_EQ(TRuvCustomTabSet::HotTabIndex, -1);
}

TEST(TabSetEvents, OutlinePicturesAndKeys) {
  Strip strip({"Один", "Два"});
  strip.tabs.show();
  // The owner's outline is what the hit test uses: here a square tab of 0..10.
  strip.tabs.OnTabGetRgn = [](TRuvCustomTabSet*, std::array<QPoint, 8>& points) {
    const QPoint square[] = {{0, 21}, {0, 0}, {0, 0}, {0, 0}, {10, 0}, {10, 21}, {0, 21}, {0, 21}};
    std::copy(std::begin(square), std::end(square), points.begin());
  };
  strip.tabs.SetTabIndex(1);
  EXPECT_EQ(strip.tabs.TabAt(QPoint(5, 10)), 0);
  EXPECT_EQ(strip.tabs.TabAt(QPoint(30, 10)), -1);
  strip.tabs.OnTabGetRgn = nullptr;

  // A press on a tab's picture whose handler keeps the selection.
  TImageList pictures(16, 16);
  QImage strip16(32, 16, QImage::Format_RGB32);
  strip16.fill(Qt::green);
  pictures.AddStrip(strip16);
  strip.tabs.SetImages(&pictures);
  int asked = -1;
  strip.tabs.OnTabImageMouseDown = [&](TRuvCustomTabSet*, int index, bool& select) {
    asked = index;
    select = false;
  };
  const QRect first = strip.tabs.TabRect(0);
  // Centred with the caption: the picture starts at (64 − 28 − 16 − 4) div 2 = 8.
  QTest::mouseClick(&strip.tabs, Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 10, 10));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(strip.tabs.TabIndex(), 1);
  QTest::mouseClick(&strip.tabs, Qt::LeftButton, Qt::NoModifier, QPoint(first.left() + 40, 10));
  EXPECT_EQ(strip.tabs.TabIndex(), 0);  // on the caption: selected
  int mapped = -2;
  strip.tabs.OnTabGetImage = [&](TRuvCustomTabSet*, int, int& image, bool) { image = mapped; };
  mapped = 5;  // past the list: no picture
  EXPECT_EQ(strip.tabs.GetTabImageIndex(0), -1);
  mapped = 1;
  EXPECT_EQ(strip.tabs.GetTabImageIndex(0), 1);

  // Every key reaches OnKeyDown first, Tab included; plain letters are accelerators even
  // without hot tracking.
  QList<int> keys;
  strip.tabs.OnKeyDown = [&](TRuvCustomTabSet*, int& key, Qt::KeyboardModifiers) { keys << key; };
  strip.tabs.TabsList().Put(1, QStringLiteral("&Два"));
  strip.Key(Qt::Key_Tab);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("д"));
  QApplication::sendEvent(&strip.tabs, &letter);
  EXPECT_EQ(keys.first(), int(Qt::Key_Tab));
  EXPECT_EQ(strip.tabs.TabIndex(), 1);
}

TEST(TabSetLayout, ThePlacesAreLaidOutByChangesAndPaintingOnlyReadsThem) {
  Strip strip({"Один", "Два", "Три", "Четыре", "Пять", "Шесть"}, 200, 120);
  // A change lays the strip out at once, before any paint.
  strip.tabs.SetTabIndex(5);
  const StripRange shown = strip.tabs.Shown();
  EXPECT_LE(shown.firstIndex, 5);
  EXPECT_GE(shown.lastIndex, 5);
  EXPECT_FALSE(strip.tabs.TabRect(5).isEmpty());
  EXPECT_TRUE(strip.tabs.TabRect(0).isEmpty());  // scrolled out of the strip

  // Painting leaves the layout as it found it, and paints the same twice.
  const QImage first = strip.tabs.RenderStrip();
  EXPECT_EQ(strip.tabs.Shown().firstIndex, shown.firstIndex);
  EXPECT_EQ(strip.tabs.Shown().lastIndex, shown.lastIndex);
  EXPECT_EQ(strip.tabs.RenderStrip(), first);

  // While a batch of changes runs the strip keeps its last layout; its end lays it out anew.
  strip.tabs.TabsList().BeginUpdate();
  strip.tabs.TabsList().Put(5, QStringLiteral("Шестой длинный"));
  const QRect before = strip.tabs.TabRect(5);
  strip.tabs.RenderStrip();
  EXPECT_EQ(strip.tabs.TabRect(5), before);
  strip.tabs.TabsList().EndUpdate();
  EXPECT_GT(strip.tabs.TabRect(5).width(), before.width());
}

TEST(TabSetLayout, TheListTellsOfItsChangesWithoutKnowingTheStrip) {
  TRuvTabsList list;
  std::vector<TabsListChange::Kind> told;
  list.OnChange = [&](const TabsListChange& change) { told.push_back(change.kind); };
  list.Add(QStringLiteral("a"));
  list.Add(QStringLiteral("b"));
  list.Put(0, QStringLiteral("c"));
  list.Delete(1);
  list.BeginUpdate();
  list.EndUpdate();
  list.Clear();
  EXPECT_EQ(told, (std::vector<TabsListChange::Kind>{TabsListChange::Added, TabsListChange::Added,
                                                      TabsListChange::Renamed, TabsListChange::Deleted,
                                                      TabsListChange::Updated, TabsListChange::Cleared}));
  EXPECT_EQ(list.Count(), 0);
}

TEST(TabLayout, ACountIsDrawnAfterTheCaptionInItsOwnRoom) {
  Strip strip({"Мода", "Спорт", "Кино"});
  const QRect before = strip.tabs.TabRect(1), after = strip.tabs.TabRect(2);
  strip.tabs.TabsList().PutMark(1, 7);
  // Room for the gap and the plate (one digit, 7 px, with 3 px either side, at least as wide
  // as a line is high); the tabs after it move along.
  const int plate = std::max(7 + 6, 13);
  EXPECT_EQ(strip.tabs.TabRect(1).width(), before.width() + kMarkGap + plate);
  EXPECT_EQ(strip.tabs.TabRect(2).left(), after.left() + kMarkGap + plate);
  EXPECT_EQ(MarkText(7), QStringLiteral("7"));
  EXPECT_EQ(MarkText(250), QStringLiteral("99+"));
  // The plate in the selection colour, right of the caption and inside its tab.
  const QImage painted = strip.tabs.RenderStrip();
  const QColor plateColour = strip.tabs.palette().color(QPalette::Highlight);
  const QRect tab = strip.tabs.TabRect(1);
  int lit = 0, leftmost = tab.right();
  for (int y = tab.top(); y <= tab.bottom(); ++y)
    for (int x = tab.left(); x <= tab.right(); ++x)
      if (painted.pixelColor(x, y) == plateColour) {
        ++lit;
        leftmost = std::min(leftmost, x);
      }
  EXPECT_GT(lit, 40);
  EXPECT_GE(leftmost, tab.left() + 8 + Width(QStringLiteral("Спорт")));
  // Taken away, the tab is as before and nothing of the plate is left.
  strip.tabs.TabsList().PutMark(1, 0);
  EXPECT_EQ(strip.tabs.TabRect(1), before);
  const QImage plain = strip.tabs.RenderStrip();
  int left = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) left += plain.pixelColor(x, y) == plateColour;
  EXPECT_EQ(left, 0);
}
