#include <gtest/gtest.h>

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/xp_button_state.h"
#include "controls/buttons/xp_speed_button.h"
#include "controls/style/drawing.h"
#include "support/wait.h"

#include <QDialog>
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
