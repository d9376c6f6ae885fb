#include <gtest/gtest.h>

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/xp_button_state.h"
#include "controls/buttons/xp_speed_button.h"
#include "controls/style/drawing.h"
#include "support/wait.h"

#include <QDialog>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <QMenu>
#include <QTest>
#include <QTimer>

TEST(XPButtonState, HotPressAndRelease) {
  XPButtonState button;
  EXPECT_TRUE(button.PointerEnter());
  EXPECT_FALSE(button.PointerEnter());  // already hot
  EXPECT_TRUE(button.Press(true));
  EXPECT_EQ(button.State(), bsDown);
  EXPECT_EQ(button.CaptionShift(), 1);
  EXPECT_TRUE(button.Release(true));  // a click
  EXPECT_EQ(button.State(), bsUp);
  EXPECT_EQ(button.CaptionShift(), 0);
  EXPECT_TRUE(button.Press(true));
  EXPECT_FALSE(button.Release(false));  // released outside: no click
  EXPECT_FALSE(button.Press(false));     // only the left button presses
  EXPECT_TRUE(button.PointerLeave());
  EXPECT_FALSE(button.Hot());
}

TEST(XPButtonState, DisabledLatchedAndDropped) {
  XPButtonState button;
  button.SetEnabled(false);
  EXPECT_FALSE(button.PointerEnter());  // hot, but no repaint while disabled
  EXPECT_TRUE(button.Hot());
  EXPECT_FALSE(button.Press(true));
  button.FixUp();
  EXPECT_EQ(button.State(), bsDisabled);
  button.SetEnabled(true);
  button.FixUp();
  EXPECT_EQ(button.State(), bsUp);
  button.SetEnabled(false);
  button.FixUp();
  button.SetEnabled(true);
  button.SetDown(true);
  button.SetGroupIndex(1);
  button.FixUp();
  EXPECT_EQ(button.State(), bsExclusive);
  EXPECT_EQ(button.CaptionShift(), 1);

  XPButtonState latched;
  latched.SetDown(true);
  latched.Press(true);
  EXPECT_EQ(latched.State(), bsUp);  // a latched button is not pressed again
  EXPECT_EQ(latched.CaptionShift(), 1);

  XPButtonState menu;
  menu.PointerEnter();
  menu.MenuOpened();
  EXPECT_TRUE(menu.Dropped());
  EXPECT_TRUE(menu.Down());
  EXPECT_FALSE(menu.Hot());
  menu.MenuClosed();
  EXPECT_FALSE(menu.Dropped());
  EXPECT_FALSE(menu.Down());
}

TEST(ButtonCaption, ShortenedWithItsAcceleratorWhereItStood) {
  const TextWidth sixEach = [](const QString& s) { return int(s.size()) * 6; };
  const struct {
    const char* caption;
    int controlWidth;
    bool enabled;
    int glyphWidth;
    const char* shown;
  } cases[] = {
      {"&Обновить", 16 + 8 * 6, true, 0, "&Обновить"},      // fits exactly: unchanged, "&" and all
      {"&Обновить", 16 + 8 * 6 - 1, true, 0, "&Обно..."},  // "Обно..." is 7 × 6 = 42 ≤ 63
      {"Обно&вить", 16 + 7 * 6, true, 0, "Обно&..."},      // "&" at 5, still at most 7 − 2
      {"Обнов&ить", 16 + 7 * 6, true, 0, "Обно..."},       // "&" at 6 is past it: dropped
      {"Об&новить", 16 + 7 * 6, true, 0, "Об&но..."},
      {"&Обновить", 16 + 8 * 6 - 1, false, 0, "&Обновить"},  // disabled: 2 pixels more room
      {"&Обновить", 16 + 8 * 6 + 20, true, 16, "&Обновить"},  // a glyph at the side takes its width and the spacing
      {"&Обновить", 16 + 8 * 6 + 19, true, 16, "&Обно..."},
      {"", 10, true, 0, ""},
  };
  for (const auto& c : cases) {
    CaptionFit fit;
    fit.controlWidth = c.controlWidth;
    fit.enabled = c.enabled;
    fit.glyphWidth = c.glyphWidth;
    EXPECT_EQ(DisplayCaption(QString::fromUtf8(c.caption), fit, sixEach), QString::fromUtf8(c.shown))
        << c.caption << " " << c.controlWidth;
  }
  CaptionFit off;
  off.endEllipsis = false;
  off.controlWidth = 1;
  EXPECT_EQ(DisplayCaption("Длинная", off, sixEach), QStringLiteral("Длинная"));
}

TEST(ButtonCaption, GlyphAndCaptionPlaces) {
  LayoutInput in;
  in.client = QRect(0, 0, 100, 30);
  in.glyph = QSize(16, 16);
  in.glyphBitmapWidth = 16;
  in.text = QSize(40, 13);
  GlyphAndCaption at = LayoutGlyphAndCaption(in);
  // Margin −1: (100 − (16 + 4 + 40) + 1) div 2 = 20.
  EXPECT_EQ(at.glyph, QPoint(20, 7));
  EXPECT_EQ(at.caption, QRect(40, 9, 40, 13));

  // Across the layout an odd remainder puts the extra pixel above: (30 − 15 + 1) div 2 = 8.
  in.glyph = QSize(16, 15);
  EXPECT_EQ(LayoutGlyphAndCaption(in).glyph, QPoint(20, 8));
  in.glyph = QSize(16, 16);

  in.shift = 1;  // pressed: the caption moves, the glyph does not
  at = LayoutGlyphAndCaption(in);
  EXPECT_EQ(at.glyph, QPoint(20, 7));
  EXPECT_EQ(at.caption.topLeft(), QPoint(41, 10));

  in.shift = 0;
  in.rightToLeft = true;  // left and right trade places
  at = LayoutGlyphAndCaption(in);
  EXPECT_EQ(at.glyph, QPoint(100 - 20 - 16, 7));
  EXPECT_EQ(at.caption.left(), 64 - 4 - 40);

  in.rightToLeft = false;
  in.layout = blGlyphTop;
  in.margin = -1;
  in.spacing = -1;
  in.client = QRect(0, 0, 60, 60);
  at = LayoutGlyphAndCaption(in);
  // Both −1: margin = spacing = (60 − (16 + 13)) div 3 = 10.
  EXPECT_EQ(at.glyph, QPoint(22, 10));
  EXPECT_EQ(at.caption.topLeft(), QPoint(10, 36));

  in.text = QSize();  // no caption: no spacing
  in.margin = 5;
  in.spacing = 4;
  at = LayoutGlyphAndCaption(in);
  EXPECT_EQ(at.glyph, QPoint(22, 5));

  // A lone glyph centred by the margin, whatever form "no caption" takes.
  for (const QSize none : {QSize(), QSize(0, 0)}) {
    in = LayoutInput();
    in.client = QRect(0, 0, 10, 40);
    in.glyph = QSize(4, 10);
    in.text = none;
    EXPECT_EQ(LayoutGlyphAndCaption(in).glyph, QPoint(3, 15));
  }
}

namespace {
TColor Pixel(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }
}  // namespace

TEST(XPSpeedButton, CornersFollowTheShapeAndTheHeight) {
  TRuvCustomXPSpeedButton button;
  button.resize(40, 3);
  button.BtnCustomize().SetRadius(5);
  button.Render();
  EXPECT_EQ(button.BtnCustomize().Radius(), 0);  // below 4 high: no corner, never a negative one
  button.resize(40, 24);
  button.BtnCustomize().SetRadius(5);
  button.SetStyleButton(sbRectangle);
  EXPECT_EQ(button.BtnCustomize().Radius(), 0);
  button.BtnCustomize().SetRadius(5);
  button.Render();
  EXPECT_EQ(button.BtnCustomize().Radius(), 0);  // reset at every paint
  button.SetStyleButton(sbRoundRect);
  EXPECT_EQ(button.BtnCustomize().Radius(), 2);
}

TEST(XPSpeedButton, DisabledLooks) {
  TRuvCustomXPSpeedButton button;
  button.resize(40, 24);
  button.setEnabled(false);
  const QImage rings = button.Render();
  EXPECT_EQ(Pixel(rings, 0, 12), ResolveColor(clBtnShadow));
  EXPECT_EQ(Pixel(rings, 1, 12), ResolveColor(cl3DLight));
  EXPECT_EQ(Pixel(rings, 20, 12), ResolveColor(cl3DLight));  // no face

  button.SetFlat(true);
  const QImage flat = button.Render();
  for (int y = 0; y < flat.height(); ++y)
    for (int x = 0; x < flat.width(); ++x) ASSERT_EQ(Pixel(flat, x, y), PackTransparentColor) << x << "," << y;
}

TEST(XPSpeedButton, TheHotFaceShowsTheFocusedColoursAroundTheFace) {
  TRuvCustomXPSpeedButton button;
  button.resize(40, 24);
  const QImage cold = button.Render();
  EXPECT_EQ(Pixel(cold, 0, 12), ResolveColor(clBtnShadow));  // the outer ring's left side
  EXPECT_EQ(Pixel(cold, 1, 12), TColor(0x800000));            // the navy inner ring
  button.ButtonState().PointerEnter();
  const QImage hot = button.Render();
  // The base layer runs over rows 2..21 (n = 19): row 12 is 10 of 19 from start to end.
  EXPECT_EQ(Pixel(hot, 2, 12), InterpolateColor(12644862, 3652095, 10, 19));
  EXPECT_EQ(Pixel(hot, 1, 12), TColor(0x800000));
}

TEST(XPSpeedButton, SettingsThatClearEachOther) {
  TRuvCustomXPSpeedButton button;
  button.SetWordWrap(true);
  EXPECT_FALSE(button.EndEllipsis());
  button.SetEndEllipsis(true);
  EXPECT_FALSE(button.WordWrap());
  button.SetCancel(true);
  EXPECT_FALSE(button.Default());
  EXPECT_EQ(button.ModalResult(), 2);
  button.SetDefault(true);
  EXPECT_FALSE(button.Cancel());
}

TEST(XPSpeedButton, ADropdownMenuOpensBelowTheLeftEdgeAndMakesNoClick) {
  QWidget window;
  window.setGeometry(100, 100, 200, 100);
  TRuvXPSpeedButton button(&window);
  button.setGeometry(20, 30, 60, 24);
  QMenu menu;
  menu.addAction(QStringLiteral("Первый"));
  button.SetDropdownMenu(&menu);
  int clicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
  window.show();
  // The press opens the menu and returns at once: the program goes on while it is open.
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(1, 24 - 2)));
  EXPECT_TRUE(button.DroppedDM());
  EXPECT_TRUE(button.Down());
  menu.close();
  EXPECT_TRUE(WaitUntil([&] { return !button.DroppedDM(); }, 3000));  // both given back once it closed
  EXPECT_FALSE(button.Down());
  EXPECT_EQ(clicks, 0);

  // A menu without items counts as none: an ordinary click.
  menu.clear();
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
}

TEST(XPSpeedButton, AClickGivesItsResultToTheDialogEvenWhenItIsNone) {
  QDialog dialog;
  TRuvXPSpeedButton button(&dialog);
  dialog.setResult(5);
  button.click();
  EXPECT_EQ(dialog.result(), 0);
  button.SetCancel(true);
  button.click();
  EXPECT_EQ(dialog.result(), 2);
}

namespace {

// How many pixels of a picture have this colour.
int Count(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  return n;
}

// Paint events a widget receives.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
  int paints = 0;
};

}  // namespace

TEST(XPSpeedButton, AGlyphIsSeeThroughInTheColourSetElseItsBottomLeftPixel) {
  const QColor back(10, 200, 10), figure(0, 0, 255);
  QImage glyph(8, 8, QImage::Format_RGB32);
  glyph.fill(back);
  for (int i = 0; i < 8; ++i) glyph.setPixelColor(i, i, figure);  // the diagonal starts at the top-left
  TRuvCustomXPSpeedButton button;
  button.resize(40, 24);
  button.SetGlyph(glyph);
  button.ButtonState().PointerEnter();  // hot: the glyph in its own colours
  QImage picture = button.Render();
  EXPECT_EQ(Count(picture, figure), 8);  // the whole figure
  EXPECT_EQ(Count(picture, back), 0);    // none of the background
  // A colour set on the glyph wins over its corner.
  button.SetGlyphTransparentColor(RGBColor(0, 0, 255));
  picture = button.Render();
  EXPECT_EQ(Count(picture, figure), 0);
  EXPECT_EQ(Count(picture, back), 56);
  // Gray until hot: the gray copy keeps the same see-through colour.
  button.SetGlyphTransparentColor(clNone);
  button.ButtonState().PointerLeave();
  button.GrayStyle().SetGrayType(gtGray);
  picture = button.Render();
  const int gray = std::clamp((77 * 0 + 150 * 0 + 29 * 255) >> 8, int(button.GrayStyle().GrayMin()),
                              int(button.GrayStyle().GrayMax()));
  EXPECT_EQ(Count(picture, QColor(gray, gray, gray)), 8);
  EXPECT_EQ(Count(picture, back), 0);
}

TEST(XPSpeedButton, ChangedLookSettingsRepaintAndUnchangedOnesDoNot) {
  QWidget window;
  window.resize(120, 60);
  TRuvCustomXPSpeedButton button(&window);
  button.setGeometry(10, 10, 60, 30);
  button.setText(QStringLiteral("Да"));
  QImage glyph(6, 6, QImage::Format_RGB32);
  glyph.fill(Qt::red);
  button.SetGlyph(glyph);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  PaintCounter counter(&button);
  struct Change {
    const char* name;
    std::function<void()> set;
  };
  const Change changes[] = {
      {"ColorExternalFrameLeftTop", [&] { button.SetColorExternalFrameLeftTop(RGBColor(1, 2, 3)); }},
      {"ColorExternalFrameRightBottom", [&] { button.SetColorExternalFrameRightBottom(RGBColor(1, 2, 3)); }},
      {"ColorFrameLeftTop", [&] { button.SetColorFrameLeftTop(RGBColor(1, 2, 3)); }},
      {"ColorFrameRightBottom", [&] { button.SetColorFrameRightBottom(RGBColor(1, 2, 3)); }},
      {"ColorInsideFrameStart", [&] { button.SetColorInsideFrameStart(RGBColor(1, 2, 3)); }},
      {"ColorInsideFrameEnd", [&] { button.SetColorInsideFrameEnd(RGBColor(1, 2, 3)); }},
      {"ColorDefaultButtonStart", [&] { button.SetColorDefaultButtonStart(RGBColor(1, 2, 3)); }},
      {"ColorDefaultButtonEnd", [&] { button.SetColorDefaultButtonEnd(RGBColor(1, 2, 3)); }},
      {"ColorFocusedButtonStart", [&] { button.SetColorFocusedButtonStart(RGBColor(1, 2, 3)); }},
      {"ColorFocusedButtonEnd", [&] { button.SetColorFocusedButtonEnd(RGBColor(1, 2, 3)); }},
      {"Margin", [&] { button.SetMargin(2); }},
      {"Spacing", [&] { button.SetSpacing(9); }},
      {"CaptionSpacing", [&] { button.SetCaptionSpacing(3); }},
      {"Layout", [&] { button.SetLayout(blGlyphTop); }},
      {"GlyphTransparentColor", [&] { button.SetGlyphTransparentColor(RGBColor(255, 0, 0)); }},
  };
  for (const Change& c : changes) {
    QCoreApplication::processEvents();
    counter.paints = 0;
    c.set();
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << c.name;
    counter.paints = 0;
    c.set();  // the same value again
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << c.name << " unchanged";
  }
  // The outer ring's colours repaint only while it is drawn.
  button.SetExternalFrame(false);
  QCoreApplication::processEvents();
  counter.paints = 0;
  button.SetColorExternalFrameLeftTop(RGBColor(9, 9, 9));
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
}

TEST(XPSpeedButton, TheFrameHookIsOfferedTheDisabledRings) {
  TRuvCustomXPSpeedButton button;
  button.resize(40, 24);
  button.setEnabled(false);
  struct Ring {
    TColor leftTop, rightBottom;
    int l, t, r, b;
    bool operator==(const Ring&) const = default;
  };
  QList<Ring> offered;
  bool draw = true;
  button.OnPaintFrame = [&](TRuvCustomXPSpeedButton*, QPainter&, TColor lt, TColor rb, int l, int t, int r, int b, int,
                            bool& canPaint) {
    offered.append({lt, rb, l, t, r, b});
    canPaint = draw;
  };
  button.Render();
  EXPECT_EQ(offered, (QList<Ring>{{clBtnShadow, clBtnShadow, 0, 0, 40, 24}, {cl3DLight, cl3DLight, 1, 1, 39, 23}}));
  offered.clear();
  button.SetExternalFrame(false);
  button.Render();
  EXPECT_EQ(offered, (QList<Ring>{{clBtnShadow, clBtnShadow, 1, 1, 39, 23}, {cl3DLight, cl3DLight, 2, 2, 38, 22}}));
  // A hook that keeps the rings for itself leaves nothing drawn there.
  draw = false;
  const QImage kept = button.Render();
  EXPECT_EQ(Pixel(kept, 1, 12), PackTransparentColor);
  EXPECT_EQ(Pixel(kept, 2, 12), PackTransparentColor);
}

TEST(Shapes, AnEllipseStaysInsideItsRectangleWithAnUnbrokenEdge) {
  // Every size up to 40 × 40, drawn at (3, 2) on a white picture: nothing outside, the edge
  // in the pen and connected, the inside in the brush, a 1 × 1 ellipse one pixel.
  const QColor pen(200, 0, 0), brush(0, 0, 200), paper(Qt::white);
  for (int w = 1; w <= 40; ++w)
    for (int h = 1; h <= 40; ++h) {
      QImage image(w + 6, h + 6, QImage::Format_RGB32);
      image.fill(paper);
      {
        QPainter p(&image);
        PaintShape(p, ShapeKind::Ellipse, 3, 2, 3 + w, 2 + h, 0, pen, brush);
      }
      const QRect inside(3, 2, w, h);
      QList<QPoint> edge;
      int painted = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c == paper) continue;
          ++painted;
          ASSERT_TRUE(inside.contains(x, y)) << w << "x" << h << " at " << x << "," << y;
          auto in = [&](int px, int py) { return image.pixelColor(px, py) != paper; };
          const bool onEdge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
          ASSERT_EQ(c, onEdge ? pen : brush) << w << "x" << h << " at " << x << "," << y;
          if (onEdge) edge.append(QPoint(x, y));
        }
      ASSERT_GT(painted, 0) << w << "x" << h;
      if (w == 1 && h == 1) {
        EXPECT_EQ(painted, 1);
      }
      // The edge hangs together: every edge pixel is reached from the first through edge
      // pixels that touch by a side or a corner.
      QList<QPoint> reached{edge.first()};
      for (qsizetype k = 0; k < reached.size(); ++k)
        for (const QPoint& e : edge)
          if (!reached.contains(e) && std::abs(e.x() - reached[k].x()) <= 1 && std::abs(e.y() - reached[k].y()) <= 1)
            reached.append(e);
      ASSERT_EQ(reached.size(), edge.size()) << w << "x" << h;
    }
  // Rectangles of one pixel are drawn too.
  QImage line(5, 5, QImage::Format_RGB32);
  line.fill(paper);
  {
    QPainter p(&line);
    PaintShape(p, ShapeKind::RoundRect, 1, 1, 2, 2, 4, pen, brush);
    PaintShape(p, ShapeKind::Rectangle, 3, 1, 4, 4, 0, pen, brush);
  }
  EXPECT_EQ(Count(line, pen), 1 + 3);
}

TEST(XPSpeedButton, AHotEllipseKeepsItsRingsInsideTheButton) {
  TRuvCustomXPSpeedButton button;
  button.resize(44, 14);
  button.SetStyleButton(sbEllipse);
  button.ButtonState().PointerEnter();
  const QImage picture = button.Render();
  // The left end is the outer ring's left-top colour, the right end its right-bottom colour;
  // no face colour reaches the edge.
  EXPECT_EQ(Pixel(picture, 0, 7), ResolveColor(clBtnShadow));
  EXPECT_EQ(Pixel(picture, 43, 7), ResolveColor(cl3DLight));
  // Outside the ellipse: nothing painted at the corners.
  for (const QPoint corner : {QPoint(0, 0), QPoint(43, 0), QPoint(0, 13), QPoint(43, 13)})
    EXPECT_EQ(Pixel(picture, corner.x(), corner.y()), PackTransparentColor) << corner.x() << "," << corner.y();
}
