/*
 * Exercises the style helpers: colour interpolation and shading, corner insets, plain and
 * three-colour gradient fills, gradient settings that ask for a repaint only on real changes,
 * gray, embossed and region conversions of images, round frames, a fill cache, packed pictures and
 * the menu bar's overflow icon. Most checks paint into a small white Canvas with a QPainter and
 * read single pixels back as TColor, so each expected value is traced from row or column counts
 * and radius insets. The message handler and the application style are global, and the tests that
 * change them set them back before returning.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include <QPainter>
#include <QWidget>
#include <functional>

#include "controls/style/application_style.h"
#include "controls/style/drawing.h"
#include "controls/style/pack_pictures.h"
#include "controls/style/style_settings.h"

namespace {

// A white image the routines draw on, and the colour of one of its pixels as a TColor.
struct Canvas {
  // Format_RGB32 has no alpha, so any pixel a routine leaves alone reads back as exactly clWhite;
  // the fill tests rely on this to tell painted from unpainted pixels.
  Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) { image.fill(Qt::white); }
  // Going through FromQColor lets results compare directly with RGBColor values and the cl
  // constants.
  TColor At(int x, int y) const { return FromQColor(image.pixelColor(x, y)); }
  template <typename Draw>
  void Paint(Draw draw) {
    // The painter is destroyed when Paint returns, which ends painting, so At always reads a
    // finished image.
    QPainter painter(&image);
    // With antialiasing off, an edge pixel is either painted in the full colour or left white, so
    // exact checks at corners and boundaries hold.
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter);
  }
  QImage image;
};

}  // namespace

TEST(StyleColours, InterpolationAndShading) {
  EXPECT_EQ(InterpolateColor(RGBColor(10, 20, 30), RGBColor(110, 220, 30), 0, 4), RGBColor(10, 20, 30));
  EXPECT_EQ(InterpolateColor(RGBColor(10, 20, 30), RGBColor(110, 220, 30), 4, 4), RGBColor(110, 220, 30));
  // Each channel moves a quarter of the way: 10 + 100 / 4 = 35, 20 + 200 / 4 = 70, and blue stays
  // at 30 because both ends agree.
  EXPECT_EQ(InterpolateColor(RGBColor(10, 20, 30), RGBColor(110, 220, 30), 1, 4), RGBColor(35, 70, 30));
  // Truncation toward zero when falling: 255 + (-255 / 2) = 128.
  EXPECT_EQ(InterpolateColor(clWhite, clBlack, 1, 2), RGBColor(128, 128, 128));

  EXPECT_EQ(ShadeColor(clSilver, 16, false), TColor(0xB4B4B4));
  EXPECT_EQ(ShadeColor(clGray, 16, true), TColor(0x888888));
  // A shade of 255 saturates: lightening reaches white and darkening reaches black, whatever the
  // starting colour.
  EXPECT_EQ(ShadeColor(RGBColor(12, 200, 77), 255, true), clWhite);
  EXPECT_EQ(ShadeColor(RGBColor(12, 200, 77), 255, false), clBlack);
}

TEST(StyleColours, CornerInsetsOfTheFirstLines) {
  const struct {
    int radius;
    std::vector<int> first;  // then zeros
  } table[] = {{2, {0}}, {3, {1, 0}}, {4, {2, 0}}, {5, {3, 1, 1, 0}}, {6, {4, 1, 1, 0}},
               {7, {5, 2, 2, 1, 0}}, {8, {6, 3, 2, 1, 1, 0}}, {9, {7, 3, 3, 2, 1, 0}}, {10, {8, 4, 4, 2, 2, 1, 0}}};
  const int n = 40;
  for (const auto& row : table) {
    for (int k = 0; k < int(row.first.size()); ++k) {
      EXPECT_EQ(CornerInset(k, n, row.radius), row.first[k]) << row.radius << " line " << k;
      // Insets are symmetric, so line n − k is inset like line k and both ends of the span are
      // rounded alike.
      EXPECT_EQ(CornerInset(n - k, n, row.radius), row.first[k]) << row.radius << " mirrored line " << k;
    }
    EXPECT_EQ(CornerInset(n / 2, n, row.radius), 0);
  }
  // A zero or negative radius gives no inset at all.
  EXPECT_EQ(CornerInset(0, n, 0), 0);
  EXPECT_EQ(CornerInset(0, n, -3), 0);
}

TEST(StyleFills, TwoColourLinesWithCorners) {
  Canvas c(10, 5);
  c.Paint([](QPainter& p) { DrawGradientVert(p, 0, 0, 10, 5, 4, RGBColor(0, 0, 0), RGBColor(0, 0, 200)); });
  // Rows 0..4 of n = 4: blue 0, 50, 100, 150, 200; radius 4 shortens rows 0 and 4 by 2.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(c.At(5, y), RGBColor(0, 0, 50 * y)) << y;
  // Radius 4 insets row 0 by 2 on each side, so x = 0..1 and 8..9 stay white while x = 2..7 are
  // painted.
  EXPECT_EQ(c.At(1, 0), clWhite);
  EXPECT_EQ(c.At(2, 0), RGBColor(0, 0, 0));
  EXPECT_EQ(c.At(7, 0), RGBColor(0, 0, 0));
  EXPECT_EQ(c.At(8, 0), clWhite);
  EXPECT_EQ(c.At(0, 1), RGBColor(0, 0, 50));  // the inner rows reach the edges
  EXPECT_EQ(c.At(9, 3), RGBColor(0, 0, 150));
  EXPECT_EQ(c.At(1, 4), clWhite);

  Canvas h(5, 3);
  // Radius 2 insets every line by 0, so all pixels are painted; red drops by 200 / 4 = 50 per
  // column over the w − 1 = 4 steps.
  h.Paint([](QPainter& p) { DrawGradientHorz(p, 0, 0, 5, 3, 2, RGBColor(200, 0, 0), RGBColor(0, 0, 0)); });
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(h.At(x, y), RGBColor(200 - 50 * x, 0, 0)) << x << "," << y;
}

TEST(StyleFills, WhatIsTooSmallDrawsNothingAndOneThreeColourLineDrawsTheFirstColour) {
  // Each case sits at the degenerate size of one routine and states whether any pixel at all
  // should change.
  const struct {
    const char* what;
    int w, h;
    std::function<void(QPainter&)> draw;
    bool drawn;
  } cases[] = {
      {"vertical, one row", 8, 1, [](QPainter& p) { DrawGradientVert(p, 0, 0, 8, 1, 0, clBlack, clBlue); }, false},
      {"horizontal, one column", 1, 8, [](QPainter& p) { DrawGradientHorz(p, 0, 0, 1, 8, 0, clBlack, clBlue); }, false},
      {"ellipse, 2 wide", 2, 9, [](QPainter& p) { DrawGradientEllipse(p, 0, 0, 2, 9, clBlack, clBlue); }, false},
      {"oval, 2 high", 9, 2, [](QPainter& p) { DrawGradientOval(p, 0, 0, 9, 2, 2, clBlack, clBlue); }, false},
      {"three colours, one row", 8, 1,
       [](QPainter& p) { DrawThreeColorsVert(p, 0, 0, 8, 1, 0, 0, 0, clBlack, clRed, clBlue); }, true},
  };
  // Every pixel is scanned, so a single non-white pixel makes a case count as drawn.
  for (const auto& c : cases) {
    Canvas canvas(c.w, c.h);
    canvas.Paint(c.draw);
    bool any = false;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) any |= canvas.At(x, y) != clWhite;
    EXPECT_EQ(any, c.drawn) << c.what;
    if (c.drawn) {
      // A one-row three-colour fill paints only its first colour, black.
      EXPECT_EQ(canvas.At(3, 0), clBlack) << c.what;
    }
  }
}

TEST(StyleFills, ThreeColourBands) {
  TThreeColorsGradientCustom g;
  g.SetColorStart(RGBColor(0, 0, 0));
  g.SetColorMiddle(RGBColor(0, 100, 0));
  g.SetColorEnd(RGBColor(0, 100, 200));
  // Radius 0 leaves every row full width, so column 1 samples the pure band colours.
  g.SetRadius(0);
  // 21 rows: MiddleTop 0.25 → F = 5 (black to green), MiddleWidth 0.2 → M = trunc(15.75 × 0.2) = 3 rows of green,
  // then green to blue over L = 20 − 8 = 12 rows.
  g.SetMiddleWidth(0.2);
  Canvas c(3, 21);
  c.Paint([&](QPainter& p) { DrawThreeColorsGradient(p, 0, 0, 3, 21, g); });
  EXPECT_EQ(c.At(1, 0), RGBColor(0, 0, 0));
  // Row F = 5 ends the first segment on the middle colour, which rows 6..8 then hold.
  EXPECT_EQ(c.At(1, 5), RGBColor(0, 100, 0));
  EXPECT_EQ(c.At(1, 7), RGBColor(0, 100, 0));
  EXPECT_EQ(c.At(1, 8), RGBColor(0, 100, 0));
  // Row 14 is 6 of the L = 12 steps after row 8: blue 200 × 6 / 12 = 100.
  EXPECT_EQ(c.At(1, 14), RGBColor(0, 100, 100));
  EXPECT_EQ(c.At(1, 20), RGBColor(0, 100, 200));

  // MiddleTop 0: the first row has the first colour, held through the band.
  g.SetMiddleTop(0);
  Canvas z(3, 21);
  z.Paint([&](QPainter& p) { DrawThreeColorsGradient(p, 0, 0, 3, 21, g); });
  EXPECT_EQ(z.At(1, 0), RGBColor(0, 0, 0));
  EXPECT_EQ(z.At(1, 3), RGBColor(0, 0, 0));  // M = trunc(21 × 0.2) = 4: rows 1..3 keep it
  // Row 4 starts the green-to-blue segment on green.
  EXPECT_EQ(z.At(1, 4), RGBColor(0, 100, 0));
  EXPECT_EQ(z.At(1, 20), RGBColor(0, 100, 200));

  // MiddleTop 1: the first segment covers everything; the last colour is never reached.
  g.SetMiddleTop(1);
  Canvas o(3, 21);
  o.Paint([&](QPainter& p) { DrawThreeColorsGradient(p, 0, 0, 3, 21, g); });
  EXPECT_EQ(o.At(1, 0), RGBColor(0, 0, 0));
  EXPECT_EQ(o.At(1, 20), RGBColor(0, 95, 0));  // 20 of F = 21
}

namespace {
// Counts calls of SetParentItemProperty, which the setters are expected to make only when a value
// really changes, so the test can see which setters asked for a repaint.
struct CountingGradient : TThreeColorsGradientCustom {
  int repaints = 0;
  void SetParentItemProperty(QWidget*) override { ++repaints; }
};
}  // namespace

TEST(StyleSettings, UnchangedValuesDoNotRepaintAndOutOfRangeValuesAreReplaced) {
  QStringList said;
  // The lambda holds said by reference, so the handler is cleared at the end of the test before
  // said goes out of scope.
  SetStyleMessageHandler([&](const QString& text) { said << text; });
  CountingGradient g;
  g.SetColorStart(clSilver);  // as it was
  // Radius 2 is already held, so this still asks for no repaint.
  g.SetRadius(2);
  EXPECT_EQ(g.repaints, 0);
  g.SetRadius(5);
  // Setting 5 a second time does not repaint again, so the count stays at 1.
  g.SetRadius(5);
  EXPECT_EQ(g.repaints, 1);

  g.SetMiddleTop(1.5);
  EXPECT_EQ(said, QStringList{"Значение MiddleTop может быть от 0 до 1"});
  EXPECT_EQ(g.MiddleTop(), 0.25);
  EXPECT_EQ(g.repaints, 1);  // 0.25 already
  // The bad value is replaced by 0.0, which differs from the width held, so this call repaints.
  g.SetMiddleWidth(-0.1);
  EXPECT_EQ(said.last(), QStringLiteral("Значение MiddleWidth может быть от 0 до 1"));
  EXPECT_EQ(g.MiddleWidth(), 0.0);
  EXPECT_EQ(g.repaints, 2);
  g.SetMiddleTop(0);
  g.SetMiddleTop(1);
  EXPECT_EQ(said.size(), 2);  // 0 and 1 themselves are fine

  CountingGradient copy;
  QWidget owner;
  // The parent item stays with the copy; Assign carries the values across but not the parent.
  copy.SetParentItem(&owner);
  const int before = copy.repaints;
  copy.Assign(g);
  EXPECT_EQ(copy.repaints, before);  // no repaint asked
  EXPECT_EQ(copy.Radius(), 5);
  EXPECT_EQ(copy.ParentItem(), &owner);
  SetStyleMessageHandler(nullptr);
}

TEST(StyleImages, GrayAverageAndTranslucentLooks) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixelColor(0, 0, QColor(255, 0, 0));
  picture.setPixelColor(1, 0, QColor(10, 10, 10));
  picture.setPixelColor(0, 1, QColor(255, 255, 255));  // bottom-left: the transparent colour
  picture.setPixelColor(1, 1, QColor(0, 0, 255));
  TCustomRuvGrayStyle style;
  // The result is empty when nothing can be produced (gtNone, a null image or a null style, as
  // checked at the end), so it is dereferenced only where a result is expected.
  const QImage gray = *CreateGrayBitmap(picture, &style);
  EXPECT_EQ(gray.pixelColor(0, 0), QColor(100, 100, 100));  // (77 × 255) >> 8 = 76, raised to GrayMin
  // 10, 10, 10 grays to about 9 and is raised to the GrayMin of 100 as well.
  EXPECT_EQ(gray.pixelColor(1, 0), QColor(100, 100, 100));
  EXPECT_EQ(gray.pixelColor(0, 1), QColor(255, 255, 255));  // transparent stays
  EXPECT_EQ(gray.pixelColor(1, 1), QColor(100, 100, 100));

  style.SetGrayMin(200);
  style.SetGrayMax(150);  // min above max: every pixel the gray of the max
  EXPECT_EQ(CreateGrayBitmap(picture, &style)->pixelColor(0, 0), QColor(150, 150, 150));

  // A transparent colour that is a gray level is never produced.
  style.SetGrayMin(0);
  style.SetGrayMax(255);
  QImage grayKey = picture;
  grayKey.setPixelColor(0, 1, QColor(29, 29, 29));  // blue 255 → (29 × 255) >> 8 = 28; 10,10,10 → 9
  grayKey.setPixelColor(1, 1, QColor(0, 0, 255));
  grayKey.setPixelColor(1, 0, QColor(30, 30, 29));  // → 29: the key, so 28
  const QImage avoided = *CreateGrayBitmap(grayKey, &style);
  EXPECT_EQ(avoided.pixelColor(1, 0), QColor(28, 28, 28));

  style.SetGrayType(gtTranslucent);
  const QImage see = *CreateGrayBitmap(picture, &style);
  EXPECT_EQ(see.pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_EQ(see.pixelColor(1, 0), QColor(10, 10, 10));
  EXPECT_EQ(see.pixelColor(1, 1), QColor(255, 255, 255));

  style.SetGrayType(gtAverage);
  const QImage average = *CreateGrayBitmap(picture, &style);
  EXPECT_EQ(average.pixelColor(0, 0), QColor(250, 100, 100));  // 100 + 150 × c / 255
  // Channel 10 maps to 100 + 1500 / 255 = 105 after truncation; in the pixel above, 255 maps to
  // 250 and 0 to 100.
  EXPECT_EQ(average.pixelColor(1, 0), QColor(105, 105, 105));
  // An average that comes out as the transparent colour is moved off it by its blue.
  QImage averageKey = picture;
  averageKey.setPixelColor(0, 1, QColor(250, 100, 100));  // what red (255, 0, 0) averages to
  const QImage movedOff = *CreateGrayBitmap(averageKey, &style);
  EXPECT_EQ(movedOff.pixelColor(0, 0), QColor(250, 100, 99));
  EXPECT_EQ(movedOff.pixelColor(0, 1), QColor(250, 100, 100));  // the transparent pixel itself stays

  style.SetGrayType(gtNone);
  EXPECT_FALSE(CreateGrayBitmap(picture, &style));
  const TCustomRuvGrayStyle fresh;
  EXPECT_FALSE(CreateGrayBitmap(QImage(), &fresh));
  EXPECT_FALSE(CreateGrayBitmap(picture, nullptr));
}

TEST(StyleImages, EmbossedGlyphAndRegion) {
  QImage glyph(3, 3, QImage::Format_RGB32);
  glyph.fill(QColor(255, 0, 255));  // the outline (back) colour
  glyph.setPixelColor(1, 1, Qt::black);
  const QImage embossed = CreateEmbossedBitmap(glyph, RGBColor(255, 0, 255), clSilver, clWhite, clGray, true);
  // The glyph pixel takes clGray, and with the last argument true the pixel one down and to the
  // right takes clWhite; outline-coloured pixels elsewhere become clSilver.
  EXPECT_EQ(FromQColor(embossed.pixelColor(1, 1)), clGray);
  EXPECT_EQ(FromQColor(embossed.pixelColor(2, 2)), clWhite);
  EXPECT_EQ(FromQColor(embossed.pixelColor(0, 0)), clSilver);
  // With the last argument false no clWhite copy is drawn, so (2, 2) stays clSilver.
  EXPECT_EQ(FromQColor(CreateEmbossedBitmap(glyph, RGBColor(255, 0, 255), clSilver, clWhite, clGray, false).pixelColor(2, 2)),
            clSilver);

  // The region covers only the pixels that differ from the given colour, here the single black
  // one.
  const QRegion region = *BitmapToRegion(glyph, RGBColor(255, 0, 255));
  EXPECT_EQ(region, QRegion(1, 1, 1, 1));
  // A null image gives no region.
  EXPECT_FALSE(BitmapToRegion(QImage(), clBlack));
}

TEST(StyleFrames, ARoundFrameReturnsTheInside) {
  Canvas c(20, 20);
  QRect rect(0, 0, 20, 20);
  c.Paint([&](QPainter& p) { DrawRoundFrame(p, rect, clWhite, clGray, 3, 0); });
  // A fifth argument of 3 shrinks the rectangle by 3 on every side: 20 − 2 × 3 = 14.
  EXPECT_EQ(rect, QRect(3, 3, 14, 14));
  QRect untouched(0, 0, 20, 20);
  c.Paint([&](QPainter& p) { DrawRoundFrame(p, untouched, clWhite, clGray, 0, 2); });
  // A fifth argument of 0 leaves the rectangle as it was.
  EXPECT_EQ(untouched, QRect(0, 0, 20, 20));
}

TEST(StyleFills, AFillIsDrawnOnceForTheSameParameters) {
  TGradientCustom g;
  g.SetColorEnd(RGBColor(1, 2, 3));
  // The counter is global and grows across tests, so only its difference from before is checked.
  const int before = CachedFillsDrawn();
  const QPixmap first = CachedGradient(QSize(40, 20), g);
  const QPixmap again = CachedGradient(QSize(40, 20), g);
  EXPECT_EQ(CachedFillsDrawn(), before + 1);
  EXPECT_EQ(first.toImage(), again.toImage());
  // The bottom row, y = 19, carries the end colour.
  EXPECT_EQ(FromQColor(first.toImage().pixelColor(10, 19)), RGBColor(1, 2, 3));
  g.SetColorEnd(RGBColor(1, 2, 4));  // another colour: another fill
  CachedGradient(QSize(40, 20), g);
  CachedGradient(QSize(40, 21), g);  // another size too
  // A new colour and then a new size each miss the cache, giving two more draws.
  EXPECT_EQ(CachedFillsDrawn(), before + 3);

  TThreeColorsGradientCustom three;
  const int drawn = CachedFillsDrawn();
  CachedThreeColorsGradient(QSize(10, 30), three);
  CachedThreeColorsGradient(QSize(10, 30), three);
  three.SetMiddleTop(0.5);
  CachedThreeColorsGradient(QSize(10, 30), three);
  // The repeated call reuses the first fill, and changing MiddleTop forces one more draw: two in
  // all.
  EXPECT_EQ(CachedFillsDrawn(), drawn + 2);
}

TEST(StylePictures, EveryPictureInTheLibraryHasThePixelsOfItsFileInAssets) {
  const QDir assets(QStringLiteral(QUORVANE_ASSETS));
  QStringList names = assets.entryList({QStringLiteral("*.png")}, QDir::Files);
  for (const QString& glyph : QDir(assets.filePath(QStringLiteral("kinds"))).entryList({QStringLiteral("*.png")}, QDir::Files))
    names << QStringLiteral("kinds/") + glyph;
  // Asserting the count stops the test if a picture is added or removed without the expectation
  // being updated.
  ASSERT_EQ(names.size(), 13);
  for (const QString& name : names) {
    // Both sides are brought to Format_RGB32 so that only pixel values are compared, not storage
    // formats.
    const QImage file = QImage(assets.filePath(name)).convertToFormat(QImage::Format_RGB32);
    const QImage held = PackPicture(name);
    ASSERT_FALSE(held.isNull()) << qPrintable(name);
    EXPECT_EQ(held, file) << qPrintable(name);
  }
  // An unknown name gives a null image.
  EXPECT_TRUE(PackPicture(u"missing.png").isNull());
}

TEST(StyleApplication, TheMenuBarsOverflowButtonShowsThePacksChevronAndOtherPicturesStayTheDesktops) {
  // The overflow button takes its picture when the bar is made, from the application's style.
  const QString before = QApplication::style()->name();
  auto* style = new PackApplicationStyle;  // the application owns it from here
  QApplication::setStyle(style);
  QImage shown;
  {
    QMenuBar made;
    // findChild returns the bar's first QToolButton child, which the test takes to be the overflow
    // button.
    auto* overflow = made.findChild<QToolButton*>();
    ASSERT_NE(overflow, nullptr);
    // Converted to ARGB32 so that its alpha can be compared with the chevron rendered the same
    // way.
    shown = overflow->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  }
  // Other standard icons still come back non-null from the pack style.
  EXPECT_FALSE(style->standardIcon(QStyle::SP_MessageBoxWarning).isNull());
  QApplication::setStyle(QStyleFactory::create(before));
  // The chevron is rendered at the same 16 × 16 size as the captured icon so the two images can be
  // equal.
  const QImage chevron = PackChevronIcon(false).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown, chevron);
  // Ink in both arrows, nothing in the corners; the vertical one turned a quarter.
  EXPECT_GT(qAlpha(chevron.pixel(4, 8)), 0);
  EXPECT_GT(qAlpha(chevron.pixel(9, 8)), 0);
  EXPECT_EQ(qAlpha(chevron.pixel(0, 0)), 0);
  // The vertical chevron has fully opaque ink at (8, 4), the quarter-turned counterpart of (4, 8).
  EXPECT_EQ(qAlpha(PackChevronIcon(true).pixmap(16, 16).toImage().pixel(8, 4)), 255);
}
