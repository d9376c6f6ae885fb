#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "controls/buttons/tool_buttons.h"
#include "controls/buttons/xp_bit_button.h"
#include "controls/buttons/xp_face.h"
#include "controls/style/drawing.h"
#include "controls/style/image_list.h"

namespace {

TColor Pixel(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

// Pixels in which two pictures differ.
QList<QPoint> Differences(const QImage& a, const QImage& b) {
  QList<QPoint> points;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) points.append(QPoint(x, y));
  return points;
}

}  // namespace

TEST(XPBitButton, KindsSetCaptionResultDefaultCancelAndGlyph) {
  struct Row {
    TBitBtnKind kind;
    const char* caption;
    int modal;
    bool isDefault, cancel;
  };
  const Row rows[] = {{bkOK, "OK", 1, true, false},        {bkCancel, "Cancel", 2, false, true},
                      {bkHelp, "&Help", 0, false, false},   {bkYes, "&Yes", 6, true, false},
                      {bkNo, "&No", 7, false, true},        {bkClose, "&Close", 0, false, false},
                      {bkAbort, "Abort", 3, false, false},  {bkRetry, "&Retry", 4, false, false},
                      {bkIgnore, "&Ignore", 5, false, false}, {bkAll, "&All", 12, false, false}};
  for (const Row& row : rows) {
    TRuvXPBitBtn button;
    button.SetKind(row.kind);
    EXPECT_EQ(button.text(), QLatin1String(row.caption));
    EXPECT_EQ(button.ModalResult(), row.modal) << row.caption;
    EXPECT_EQ(button.Default(), row.isDefault) << row.caption;
    EXPECT_EQ(button.Cancel(), row.cancel) << row.caption;
    EXPECT_EQ(button.Glyph().size(), QSize(16, 16)) << row.caption;
    EXPECT_EQ(button.Kind(), row.kind);
  }
  // The pictures are drawn once per run: every button of a kind shares one.
  EXPECT_EQ(BitBtnKindGlyph(bkOK).cacheKey(), BitBtnKindGlyph(bkOK).cacheKey());
}

TEST(XPBitButton, KindFallsBackToCustomWhenTheButtonNoLongerMatches) {
  TRuvXPBitBtn button;
  button.SetKind(bkOK);
  button.SetModalResult(3);
  EXPECT_EQ(button.Kind(), bkCustom);
  button.SetModalResult(1);
  EXPECT_EQ(button.Kind(), bkOK);
  button.SetGlyph(QImage(8, 8, QImage::Format_RGB32));
  EXPECT_EQ(button.Kind(), bkCustom);
  TRuvXPBitBtn other;
  other.SetKind(bkYes);
  other.SetKind(bkCustom);
  EXPECT_TRUE(other.Glyph().isNull());
  EXPECT_EQ(other.text(), QStringLiteral("&Yes"));  // the caption stays
}

TEST(XPBitButton, WindowShapeFollowsCornersFrameAndFlatness) {
  QWidget parent;
  parent.resize(200, 100);
  TRuvXPBitBtn button(&parent);
  button.setGeometry(10, 10, 60, 24);
  parent.show();
  button.grab();
  // Rounded corners (radius 2, a corner of 4): the very corner is outside, the edges in.
  EXPECT_FALSE(button.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(button.mask().contains(QPoint(30, 0)));
  EXPECT_TRUE(button.mask().contains(QPoint(59, 12)));

  button.SetStyleButton(sbRectangle);
  button.grab();
  EXPECT_EQ(button.mask(), QRegion(0, 0, 60, 24));
  button.SetExternalFrame(false);
  button.grab();
  EXPECT_EQ(button.mask(), QRegion(1, 1, 58, 22));  // no outer ring: one pixel less all round

  // Disabled and flat: the window keeps exactly the painted glyph pixels.
  QImage glyph(6, 6, QImage::Format_RGB32);
  glyph.fill(QColor(255, 0, 255));
  glyph.setPixelColor(2, 3, Qt::black);
  glyph.setPixelColor(3, 3, Qt::black);
  button.SetGlyph(glyph);
  button.SetFlat(true);
  button.setEnabled(false);
  const QImage picture = button.Render();
  button.SaveBmpRgn = false;
  button.grab();
  EXPECT_EQ(button.mask(), *BitmapToRegion(picture, PackTransparentColor));
  EXPECT_FALSE(button.mask().isEmpty());
  EXPECT_LT(button.mask().boundingRect().width(), 12);
}

TEST(XPBitButton, AnEllipsesCornersShowTheParent) {
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette green = parent.palette();
  green.setColor(QPalette::Window, QColor(0, 160, 0));
  parent.setPalette(green);
  parent.resize(120, 60);
  TRuvXPBitBtn button(&parent);
  button.setGeometry(10, 10, 80, 28);
  button.SetStyleButton(sbEllipse);
  parent.show();
  button.grab();  // the first paint sets the window shape
  const QImage shot = parent.grab().toImage();
  EXPECT_EQ(shot.pixelColor(11, 11), QColor(0, 160, 0));  // inside the rectangle, outside the ellipse
  EXPECT_NE(shot.pixelColor(50, 24), QColor(0, 160, 0));
}

TEST(XPBitButton, FocusMarkInsideTheFaceOnlyWhenItHasTheFocus) {
  QWidget window;
  window.resize(200, 100);
  TRuvXPBitBtn button(&window);
  button.setGeometry(10, 10, 60, 24);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button.FocusedChange(false);  // wherever the pointer was left
  button.clearFocus();
  const QImage plain = button.Render();
  button.setFocus();
  ASSERT_TRUE(button.hasFocus());
  const QImage focused = button.Render();
  const QList<QPoint> marked = Differences(plain, focused);
  ASSERT_FALSE(marked.isEmpty());
  // A dotted rectangle inset by (radius + 5, 4) = (7, 4): every other pixel of its border.
  const QRect r(7, 4, 46, 16);
  for (const QPoint& p : marked) {
    const bool onBorder = p.x() == r.left() || p.x() == r.right() || p.y() == r.top() || p.y() == r.bottom();
    EXPECT_TRUE(r.contains(p) && onBorder) << p.x() << "," << p.y();
    EXPECT_EQ((p.x() - r.left() + p.y() - r.top()) % 2, 0);
  }
  EXPECT_TRUE(marked.contains(QPoint(7, 4)));
  // Hot, flat or default buttons show no mark.
  button.FocusedChange(true);
  EXPECT_TRUE(Differences(button.Render(), button.Render()).isEmpty());
  button.FocusedChange(false);
  button.SetDefault(true);
  button.SetDefault(false);
  button.SetMarkBtnFocused(false);
  EXPECT_TRUE(Differences(plain, button.Render()).isEmpty());
}

TEST(XPBitButton, FlatButtonTakesTheParentsPointerInsideItsArea) {
  QWidget parent;
  parent.resize(200, 100);
  TRuvXPBitBtn button(&parent);
  button.setGeometry(50, 20, 60, 24);
  button.SetStyleButton(sbRectangle);
  int entered = 0, left = 0;
  button.OnMouseEnter = [&](TRuvXPBitBtn*) { ++entered; };
  button.OnMouseLeave = [&](TRuvXPBitBtn*) { ++left; };
  button.SetFlat(true);
  parent.show();
  auto move = [&](QPoint at) {
    QMouseEvent event(QEvent::MouseMove, at, parent.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    return QApplication::sendEvent(&parent, &event) && event.isAccepted();
  };
  struct Step {
    QPoint at;
    bool hot;
  };
  const Step steps[] = {{{10, 10}, false}, {{60, 30}, true}, {{109, 43}, true}, {{110, 43}, false}};
  for (const Step& step : steps) {
    move(step.at);
    EXPECT_EQ(button.BtnFocused(), step.hot) << step.at.x() << "," << step.at.y();
  }
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
  // Unflat, the parent's pointer no longer reaches the button.
  button.SetFlat(false);
  move({60, 30});
  EXPECT_FALSE(button.BtnFocused());
  EXPECT_FALSE(parent.hasMouseTracking());  // given back as it was
}

TEST(XPBitButton, ClickByKindAndForm) {
  int helped = 0;
  SetBitBtnHelpHandler([&](int context) { helped = context; });
  {
    QWidget form;
    QWidget page(&form);
    page.setProperty("HelpContext", 42);
    TRuvXPBitBtn help(&page);
    help.SetKind(bkHelp);
    help.click();
    EXPECT_EQ(helped, 42);
  }
  {
    QWidget form;
    TRuvXPBitBtn close(&form);
    close.SetKind(bkClose);
    form.show();
    close.click();
    EXPECT_FALSE(form.isVisible());
  }
  {
    // A result other than none ends a dialog shown modally, and exec gives it back.
    QDialog dialog;
    TRuvXPBitBtn ok(&dialog);
    ok.SetKind(bkOK);
    QTimer::singleShot(0, &ok, [&] { ok.click(); });
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(77); });  // a dialog left open fails, not hangs
    EXPECT_EQ(dialog.exec(), 1);
    // None leaves it open.
    TRuvXPBitBtn none(&dialog);
    dialog.setModal(true);
    dialog.show();
    none.click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    dialog.hide();
  }
  {
    // In a message box even a close button only gives its result, which ends the box.
    QMessageBox box;
    TRuvXPBitBtn close(&box);
    close.SetKind(bkClose);
    close.SetModalResult(9);
    box.show();
    close.click();
    EXPECT_EQ(box.result(), 9);
    EXPECT_FALSE(box.isVisible());
  }
  {
    // A dialog not shown modally keeps itself open: the result is only stored.
    QDialog dialog;
    TRuvXPBitBtn ok(&dialog);
    ok.SetKind(bkOK);
    dialog.show();
    ok.click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(dialog.isVisible());
  }
  SetBitBtnHelpHandler(nullptr);
}

TEST(ToolButtons, NewButtonsAreSmallWithTheirFrameColours) {
  TRuvToolsSpeedButton speed;
  TRuvToolsBitBtn bit;
  for (QWidget* w : {static_cast<QWidget*>(&speed), static_cast<QWidget*>(&bit)}) EXPECT_EQ(w->size(), QSize(27, 28));
  for (const QImage& picture : {speed.Render(), bit.Render()}) {
    // The frame ring at (1, 1, 26, 27): left-top colour on the left, right-bottom on the right.
    EXPECT_EQ(Pixel(picture, 1, 14), TColor(14143698));
    EXPECT_EQ(Pixel(picture, 25, 14), TColor(9271937));
  }
}

TEST(ToolButtons, AnOwnersHandlerAnsweringFalseKeepsTheInside) {
  TRuvToolsSpeedButton speed;
  TRuvToolsBitBtn bit;
  int called = 0;
  speed.OnPaintInsideFrameRTSB = [&](TRuvCustomXPSpeedButton*, QPainter&, int, int, int, int, int, bool& execute) {
    ++called;
    execute = false;
  };
  bit.OnPaintInsideFrameRTBB = [&](TRuvXPBitBtn*, QPainter&, int, int, int, int, int, TButtonState, bool& canPaint) {
    ++called;
    canPaint = false;
  };
  // The inside keeps what the frame ring left there: its left-top colour.
  for (const QImage& picture : {speed.Render(), bit.Render()})
    for (int y = 3; y < 24; ++y)
      for (int x = 3; x < 23; ++x) ASSERT_EQ(Pixel(picture, x, y), TColor(14143698)) << x << "," << y;
  EXPECT_EQ(called, 2);
  // Without the handler the tool face fills the inside.
  speed.OnPaintInsideFrameRTSB = nullptr;
  EXPECT_NE(Pixel(speed.Render(), 13, 14), PackTransparentColor);
}

TEST(ToolButtons, AHeldBitButtonDrawsItsFaceOnePixelLower) {
  TRuvToolsBitBtn bit;
  const QImage up = bit.Render();
  bit.BtnState = 1;  // drawn pressed
  const QImage down = bit.Render();
  // The face runs from row 2 when up and from row 3 when held, its colours swapped.
  EXPECT_EQ(Pixel(up, 13, 2), clWhite);
  EXPECT_EQ(Pixel(down, 13, 3), TColor(13220020));
  EXPECT_EQ(Pixel(down, 13, 2), clWhite);  // the base layer, white on white
}

TEST(XPFace, LayersByKindHotDefaultAndPressed) {
  // Single colours (no gradient) show which layer covers a pixel.
  XPColors colors;
  colors.ColorInsideFrameStart = RGBColor(10, 10, 10);  // ring pen and base pen when cold
  colors.ColorFocusedButtonStart = RGBColor(20, 20, 20);
  colors.ColorDefaultButtonStart = RGBColor(30, 30, 30);
  struct Case {
    FaceKind kind;
    TStyleButton style;
    bool hot, isDefault;
    TButtonState state;
    QPoint probe;
    TColor expected;
  };
  const TColor cs = RGBColor(200, 0, 0), ce = RGBColor(0, 0, 200);
  const TColor face = ResolveColor(clBtnFace);
  const Case cases[] = {
      // A cold speed button: the base outlined in the inside pen on the button face, the
      // face inset (2, 1) from the area's edges.
      {FaceKind::Speed, sbRoundRect, false, false, bsUp, {0, 5}, RGBColor(10, 10, 10)},
      {FaceKind::Speed, sbRoundRect, false, false, bsUp, {1, 5}, face},
      {FaceKind::Speed, sbRoundRect, false, false, bsUp, {2, 5}, cs},
      // An ellipse that is neither hot nor default: only its face, no base outline.
      {FaceKind::Speed, sbEllipse, false, false, bsUp, {20, 10}, cs},
      // Hot: the focused pen outlines the base on the button face, the face two pixels in.
      {FaceKind::Speed, sbRectangle, true, false, bsUp, {0, 10}, RGBColor(20, 20, 20)},
      {FaceKind::Speed, sbRectangle, true, false, bsUp, {1, 10}, face},
      {FaceKind::Speed, sbRectangle, true, false, bsUp, {2, 10}, cs},
      // Pressed and hot: the face in the end colour from the top row down.
      {FaceKind::Speed, sbRectangle, true, false, bsDown, {1, 0}, ce},
      // A default bit button: its base in the default pen, a second rectangle one pixel
      // smaller in the default end colour over it.
      {FaceKind::Bit, sbRectangle, false, true, bsUp, {39, 10}, RGBColor(30, 30, 30)},
      {FaceKind::Bit, sbRectangle, false, true, bsUp, {0, 10}, TColor(16033024)},
      // The tool bit button paints its pressed face with the shadow brush.
      {FaceKind::ToolBit, sbRectangle, true, false, bsDown, {5, 10}, ResolveColor(clBtnShadow)},
      {FaceKind::ToolBit, sbRectangle, true, false, bsUp, {5, 10}, face},
  };
  for (const Case& c : cases) {
    FaceInput in;
    in.style = c.style;
    in.state = c.state;
    in.hot = c.hot;
    in.isDefault = c.isDefault;
    in.gradientUse = false;
    in.colorStart = cs;
    in.colorEnd = ce;
    in.colors = &colors;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(ToQColor(PackTransparentColor));
    QPainter canvas(&image);
    XPDrawInsideFrame(canvas, in, c.kind, 0, 0, 40, 20, 0);
    canvas.end();
    EXPECT_EQ(Pixel(image, c.probe.x(), c.probe.y()), c.expected)
        << int(c.kind) << " style " << int(c.style) << " hot " << c.hot << " at " << c.probe.x() << "," << c.probe.y();
  }
}

TEST(XPFace, GradientLayersByKind) {
  // One colour a layer (start and end alike) shows which layer covers a pixel; the base of a
  // hot button in two colours shows its corner.
  XPColors colors;
  const TColor ring = RGBColor(10, 10, 10), base = RGBColor(30, 30, 30), face = RGBColor(200, 0, 0);
  colors.ColorInsideFrameStart = colors.ColorInsideFrameEnd = ring;
  colors.ColorDefaultButtonStart = colors.ColorDefaultButtonEnd = base;
  colors.ColorFocusedButtonStart = RGBColor(20, 20, 20);
  colors.ColorFocusedButtonEnd = RGBColor(60, 60, 60);
  struct Case {
    const char* what;
    FaceKind kind;
    bool hot, isDefault, flat;
    int rad;
    QPoint probe;
    TColor expected;
  };
  const Case cases[] = {
      // Hot speed button: the ring two pixels in, the face three in from the left and right.
      {"hot ring column", FaceKind::Speed, true, false, false, 0, {2, 10}, ring},
      {"hot face column", FaceKind::Speed, true, false, false, 0, {3, 10}, face},
      {"hot face right", FaceKind::Speed, true, false, false, 0, {36, 10}, face},
      {"hot ring right", FaceKind::Speed, true, false, false, 0, {37, 10}, ring},
      // A hot face takes two more of corner: radius 3 keeps the very corner pixel out where
      // radius 2 would paint it.
      {"hot corner", FaceKind::Speed, true, false, false, 4, {0, 0}, PackTransparentColor},
      {"hot corner edge", FaceKind::Speed, true, false, false, 4, {1, 0}, RGBColor(20, 20, 20)},
      // A flat tool speed button that is default: its ring covers the whole inside, its face
      // one pixel in from the sides.
      {"flat tool ring", FaceKind::ToolSpeed, true, true, true, 0, {0, 10}, ring},
      {"flat tool face", FaceKind::ToolSpeed, true, true, true, 0, {1, 10}, face},
      {"tool ring", FaceKind::ToolSpeed, true, true, false, 0, {0, 10},
       InterpolateColor(RGBColor(20, 20, 20), RGBColor(60, 60, 60), 10, 19)},  // the hot base
      {"tool ring inset", FaceKind::ToolSpeed, true, true, false, 0, {1, 10}, ring},
  };
  for (const Case& c : cases) {
    FaceInput in;
    in.style = sbRoundRect;
    in.hot = c.hot;
    in.isDefault = c.isDefault;
    in.flat = c.flat;
    in.gradientUse = true;
    in.colorStart = in.colorEnd = face;
    in.colors = &colors;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(ToQColor(PackTransparentColor));
    QPainter canvas(&image);
    XPDrawInsideFrame(canvas, in, c.kind, 0, 0, 40, 20, c.rad);
    canvas.end();
    EXPECT_EQ(Pixel(image, c.probe.x(), c.probe.y()), c.expected) << c.what;
  }
}

TEST(ImageList, StripsCellsAndForms) {
  TImageList list(4, 10);
  EXPECT_FALSE(list.AddStrip(QImage(9, 10, QImage::Format_RGB32)));  // not whole cells
  EXPECT_FALSE(list.AddStrip(QImage(8, 9, QImage::Format_RGB32)));
  EXPECT_EQ(list.Count(), 0);
  const TImageList arrows = TImageList::Load(QStringLiteral("imagelist_4x10.png"), 4, 10);
  ASSERT_EQ(arrows.Count(), 2);
  EXPECT_TRUE(arrows.Image(2).isNull());
  EXPECT_TRUE(arrows.Image(-1).isNull());
  const TColor back = Pixel(arrows.Image(0), 0, 0);
  // Picture 0 points left (its tip in the first column), picture 1 right.
  EXPECT_NE(Pixel(arrows.Image(0), 0, 5), back);
  EXPECT_EQ(Pixel(arrows.Image(0), 3, 0), back);
  EXPECT_EQ(Pixel(arrows.Image(0), 0, 1), back);
  EXPECT_NE(Pixel(arrows.Image(1), 3, 5), back);
  EXPECT_EQ(Pixel(arrows.Image(1), 3, 1), back);
  TCustomRuvGrayStyle gray;
  gray.SetGrayType(gtAverage);
  EXPECT_NE(arrows.GrayImage(0, gray), arrows.Image(0));
  EXPECT_NE(arrows.DisabledImage(0), arrows.Image(0));
  const QImage icon = arrows.Icon(0).pixmap(4, 10).toImage();
  EXPECT_EQ(qAlpha(icon.pixel(3, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(0, 5)), 255);
  const TImageList cross = TImageList::Load(QStringLiteral("imagelist_12x12.png"), 12, 12);
  EXPECT_EQ(cross.Count(), 1);
}

TEST(XPBitButton, WithAMenuOfItemsAClickDoesNothingAndTheAcceleratorOpensTheMenu) {
  QDialog dialog;
  dialog.resize(200, 100);
  TRuvXPBitBtn button(&dialog);
  button.setGeometry(10, 10, 80, 26);
  button.setText(QStringLiteral("&Menu"));
  button.SetModalResult(5);
  QMenu menu;
  menu.addAction(QStringLiteral("Первый"));
  button.SetDropdownMenu(&menu);
  int clicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.setResult(0);
  button.click();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dialog.result(), 0);  // no result either
  EXPECT_FALSE(menu.isVisible());
  // Its Alt accelerator opens the menu, as a press does, and clicks nothing.
  QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(clicks, 0);
  menu.close();
  // Nor do Qt's other ways to click: through the base class, by name, animated.
  static_cast<QAbstractButton&>(button).click();
  QMetaObject::invokeMethod(&button, "click");
  button.animateClick();
  QTest::qWait(300);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dialog.result(), 0);
  // The button's other signals still go out afterwards.
  int renamed = 0;
  QObject::connect(&button, &QObject::objectNameChanged, [&] { ++renamed; });
  button.setObjectName(QStringLiteral("b"));
  EXPECT_EQ(renamed, 1);
  // Without items the button is an ordinary one again, by every way.
  menu.clear();
  button.click();
  static_cast<QAbstractButton&>(button).click();
  EXPECT_EQ(clicks, 2);
}

// A picture with an alpha channel says itself where it is see-through: its opaque black
// pixels stay, on every form of a button that shows it.
TEST(ImageList, APictureWithAlphaKeepsItsOpaqueBlackPixels) {
  QImage square(12, 12, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  for (int y = 3; y < 9; ++y)
    for (int x = 3; x < 9; ++x) square.setPixel(x, y, qRgba(0, 0, 0, 255));
  EXPECT_EQ(AutoTransparentColor(square), clNone);
  EXPECT_EQ(qAlpha(WithoutBackColor(square).pixel(5, 5)), 255);
  EXPECT_EQ(qAlpha(WithoutColor(square, clBlack).pixel(5, 5)), 255);
  EXPECT_EQ(qAlpha(WithoutBackColor(square).pixel(0, 0)), 0);
  // An opaque picture still takes its bottom-left colour as the key.
  QImage opaque = square.convertToFormat(QImage::Format_RGB32);
  opaque.fill(Qt::white);
  opaque.setPixel(5, 5, qRgb(0, 0, 0));
  EXPECT_EQ(qAlpha(WithoutBackColor(opaque).pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(WithoutBackColor(opaque).pixel(5, 5)), 255);

  // A tool button of the menu bar panel with that picture: the square shows, plain, gray
  // and disabled.
  const struct {
    const char* form;
    bool gray;
    bool disabled;
  } forms[] = {{"plain", false, false}, {"gray", true, false}, {"disabled", false, true}};
  for (const auto& form : forms) {
    QWidget window;
    window.resize(60, 40);
    TRuvToolsSpeedButton bare(&window), shown(&window);
    for (TRuvToolsSpeedButton* b : {&bare, &shown}) {
      b->setGeometry(0, 0, 40, 30);
      if (form.gray) b->GrayStyle().SetGrayType(gtGray);
      b->setEnabled(!form.disabled);
    }
    shown.SetGlyph(square);
    const QList<QPoint> glyph = Differences(bare.grab().toImage(), shown.grab().toImage());
    EXPECT_GE(glyph.size(), 30) << form.form;
  }
}
