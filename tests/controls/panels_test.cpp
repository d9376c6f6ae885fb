/*
 * Pixel and geometry checks for the group box and the panel. Each check builds a widget and grabs
 * or renders it to an image, then probes single pixels against the button shadow, highlight or
 * window-frame colours, or reads back the rectangles and settings the widget derives. NewsBox
 * fixes a flat, square-cornered box of 160 by 100 inside a shown parent, so the frame and caption
 * land on known pixels. The panel checks call Render before reading derived values such as the
 * clamped radius, and make their settings before that call.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "controls/panels/ruv_groupbox.h"
#include "controls/panels/ruv_panel.h"

namespace {

struct NewsBox {
  // The flat look, zero radius and shadow frame colour make every frame pixel one known colour.
  // The parent is shown so that the box paints at its real geometry.
  NewsBox() : box(QStringLiteral(" Тарвел "), &parent) {
    parent.resize(200, 120);
    box.setGeometry(0, 0, 160, 100);
    box.SetCtl3D(false);
    box.SetRadius(0);
    box.SetColorSimpleFrame(clBtnShadow);
    parent.show();
  }
  // Only the box is grabbed, so image coordinates are the box's own, 0 to 159 across and 0 to 99
  // down.
  QImage Grab() { return box.grab().toImage(); }
  // Declared before box because members are built in declaration order, so parent exists when box
  // takes its address. Box is also destroyed first.
  QWidget parent;
  TRuvGroupBox box;
};

}  // namespace

TEST(GroupBox, ASquareOneLineFrameCutByTheCaption) {
  NewsBox news;
  const QImage image = news.Grab();
  const QColor frame = ToQColor(clBtnShadow);
  // With a 16-pixel font line, for example, the top edge is row 16 / 2 - 1 = 7.
  const int top = news.box.FrameRect().top();
  EXPECT_EQ(top, news.box.fontMetrics().height() / 2 - 1);  // through the middle of the caption's height
  // These four probes are the corners of the frame line, from the caption row down to row 99 and
  // across to column 159.
  EXPECT_EQ(image.pixelColor(0, top), frame);
  EXPECT_EQ(image.pixelColor(0, 99), frame);
  EXPECT_EQ(image.pixelColor(159, 99), frame);
  EXPECT_EQ(image.pixelColor(159, top), frame);
  EXPECT_EQ(image.pixelColor(4, top), frame);  // square corners: the line reaches them
  // The caption 8 pixels from the left edge, the frame line interrupted behind it.
  const QRect caption = news.box.CaptionRect();
  EXPECT_EQ(caption.left(), 8);
  // Every column under the caption must differ from the frame colour, so the line is really broken
  // there and not overdrawn.
  for (int x = caption.left(); x < caption.left() + caption.width(); ++x)
    EXPECT_NE(image.pixelColor(x, top), frame) << x;
  // Just outside the gap on each side, the line resumes.
  EXPECT_EQ(image.pixelColor(caption.left() - 1, top), frame);
  EXPECT_EQ(image.pixelColor(caption.left() + caption.width() + 1, top), frame);
  // Children sit inside the frame, below the caption.
  EXPECT_GE(news.box.contentsRect().top(), news.box.fontMetrics().height());
}

TEST(GroupBox, WithoutACaptionTheFrameStartsAtTheTop) {
  NewsBox news;
  news.box.SetCaption(QString());
  // An empty caption reserves no height, so the line sits on row 0 and children start on row 1,
  // just below it.
  EXPECT_EQ(news.box.FrameRect().top(), 0);
  EXPECT_EQ(news.Grab().pixelColor(80, 0), ToQColor(clBtnShadow));
  EXPECT_EQ(news.box.contentsRect().top(), 1);
}

TEST(GroupBox, DisabledItsCaptionIsEngravedAndItsChildrenOff) {
  NewsBox news;
  auto* child = new QLabel("x", &news.box);
  // Read before disabling, so the comparison uses the enabled text colour.
  const QColor enabledInk = news.box.palette().color(QPalette::WindowText);
  news.box.setEnabled(false);
  // The child is disabled through the box alone, never directly.
  EXPECT_FALSE(child->isEnabled());
  const QImage image = news.Grab();
  const QRect caption = news.box.CaptionRect();
  bool shadow = false, highlight = false, plainInk = false;
  // The scan reaches one pixel right of and below the caption rectangle, where an offset copy of
  // engraved text falls.
  for (int y = caption.top(); y <= caption.bottom() + 1; ++y)
    for (int x = caption.left(); x <= caption.right() + 1; ++x) {
      const QColor c = image.pixelColor(x, y);
      shadow |= c == ToQColor(clBtnShadow);
      highlight |= c == ToQColor(clBtnHighlight);
      plainInk |= c == enabledInk;
    }
  EXPECT_TRUE(shadow);
  EXPECT_TRUE(highlight);
  EXPECT_FALSE(plainInk);
}

// Only the radius is set, so the default 3-D look and an empty caption are what get drawn.
TEST(GroupBox, TheEtchedRingsAndTheSimpleFrameColour) {
  QWidget parent;
  parent.resize(200, 120);
  TRuvGroupBox box(QString(), &parent);
  box.setGeometry(0, 0, 160, 100);
  box.SetRadius(0);
  parent.show();
  // The 3-D look: shadow then highlight on the left and top, highlight outside shadow on the
  // right and bottom.
  const QImage etched = box.grab().toImage();
  const QColor shadow = ToQColor(clBtnShadow), highlight = ToQColor(clBtnHighlight);
  const QColor face = box.palette().color(QPalette::Window);
  struct Probe {
    int x, y;
    QColor colour;
  };
  // Columns 0 and 1 and rows 0 and 1 carry the two rings and column 2 is already face, so the
  // etched frame is two pixels thick on every side.
  for (const Probe& p : {Probe{0, 50, shadow}, Probe{1, 50, highlight}, Probe{2, 50, face}, Probe{159, 50, highlight},
                         Probe{158, 50, shadow}, Probe{80, 0, shadow}, Probe{80, 1, highlight}, Probe{80, 99, highlight},
                         Probe{80, 98, shadow}})
    EXPECT_EQ(etched.pixelColor(p.x, p.y), p.colour) << p.x << "," << p.y;
  // Without it, one line in the simple frame colour: the window frame's unless set.
  box.SetCtl3D(false);
  // Column 1 shows face here, so the simple frame is a single pixel wide.
  const QImage simple = box.grab().toImage();
  EXPECT_EQ(simple.pixelColor(0, 50), ToQColor(clWindowFrame));
  EXPECT_EQ(simple.pixelColor(1, 50), face);
}

TEST(GroupBox, CaptionPlaces) {
  NewsBox news;
  news.box.SetRadius(4);
  // Caption width in pixels, used to predict the right and centred positions.
  const int width = news.box.fontMetrics().horizontalAdvance(news.box.Caption());
  // With radius 4 the left caption starts 4 + 8 = 12 pixels in.
  EXPECT_EQ(news.box.CaptionRect().left(), 4 + 8);
  news.box.SetAlignment(Qt::AlignRight);
  // Mirrors the left case: a 50-pixel caption would start at 160 - 50 - 4 - 8 = 98.
  EXPECT_EQ(news.box.CaptionRect().left(), 160 - width - 4 - 8);
  news.box.SetAlignment(Qt::AlignHCenter);
  // Centring ignores the radius: a 50-pixel caption starts at (160 - 50) / 2 = 55.
  EXPECT_EQ(news.box.CaptionRect().left(), (160 - width) / 2);
}

TEST(Panel, CornersAreLimitedByTheHeightAndASingleBorderIsSquare) {
  TRuvPanel panel;
  panel.resize(100, 20);
  panel.PanelCustomize().SetRadius(12);
  // The clamp against the height is applied during Render, so Radius is read only after it.
  panel.Render();
  EXPECT_EQ(panel.PanelCustomize().Radius(), 8);  // 20 div 2 − 2
  panel.SetBorderStyle(bsSingle);
  // A single border forces square corners whatever radius was requested.
  panel.Render();
  EXPECT_EQ(panel.PanelCustomize().Radius(), 0);
}

TEST(Panel, TheFaceBeginsInsideTheBevel) {
  TRuvPanel panel;
  panel.resize(60, 41);
  // A height of 41 minus a 2-pixel bevel top and bottom leaves 37 face rows.
  const QImage image = panel.Render();
  // The raised outer bevel, 2 wide: highlight on top, shadow at the bottom.
  EXPECT_EQ(FromQColor(image.pixelColor(30, 0)), ResolveColor(clBtnHighlight));
  EXPECT_EQ(FromQColor(image.pixelColor(30, 40)), ResolveColor(clBtnShadow));
  // The face starts 2 pixels in, in its first colour; 0.75 of 37 rows down it turns to the middle colour.
  EXPECT_EQ(FromQColor(image.pixelColor(30, 2)), RGBColor(162, 167, 187));
  // 0.75 × 37 = 27.75, and the middle colour is expected at row 2 + 27, so the fraction is
  // dropped.
  EXPECT_EQ(FromQColor(image.pixelColor(30, 2 + 27)), RGBColor(243, 247, 248));
  // Children keep clear of the border and the bevel.
  EXPECT_EQ(panel.contentsMargins(), QMargins(3, 3, 3, 3));
}

TEST(Panel, CaptionPlacedByHandAndDrawnUnlessTakenOver) {
  TRuvPanel panel;
  panel.resize(120, 41);
  // Without the bevel, the only dark pixels left are the caption's.
  panel.SetBevelOuter(bvNone);
  panel.SetCaption("Панель");
  // Pixels with lightness under 90 count as caption ink. The first and last columns holding any
  // are returned, or -1 and -1 when there are none.
  auto inkColumns = [](const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y).lightness() < 90) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair{first, last};
  };
  const auto [left, right] = inkColumns(panel.Render());
  ASSERT_GE(left, 0);
  // The middle of the ink must lie within 3 columns of 60, half of the width of 120.
  EXPECT_LE(std::abs((left + right) / 2 - 60), 3);  // centred
  panel.SetAlignment(Qt::AlignLeft);
  // Left-aligned ink starts no further in than twice the border width plus 2.
  EXPECT_LE(inkColumns(panel.Render()).first, 2 * panel.BorderWidth() + 2);

  int asked = 0;
  // Clearing can takes the drawing over, so the render must show no ink and the handler must be
  // asked exactly once.
  panel.OnDrawCaption = [&](TCustomRuvPanel*, const QString& text, QPainter&, const QFont&, const QRect&, bool& can) {
    ++asked;
    EXPECT_EQ(text, QStringLiteral("Панель"));
    can = false;
  };
  EXPECT_EQ(inkColumns(panel.Render()).first, -1);
  EXPECT_EQ(asked, 1);
}

TEST(Panel, AChangedSettingTakesTheShapeAnew) {
  TRuvPanel panel;
  panel.resize(80, 30);
  panel.show();
  // Grabbing paints the panel, which sets its shape.
  panel.grab();
  EXPECT_TRUE(panel.ShapeSet());
  panel.PanelCustomize().SetColorEnd(clWhite);
  // Any customisation change must drop the shape, so the next paint rebuilds it.
  EXPECT_FALSE(panel.ShapeSet());
}
