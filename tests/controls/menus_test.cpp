#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <stdexcept>
#include <QTest>
#include <QTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

#include "controls/menus/hooks.h"
#include "controls/menus/main_menu.h"
#include "controls/menus/menu_bar_panel.h"
#include "controls/menus/menu_painter.h"
#include "controls/menus/popup_menu.h"
#include "controls/style/drawing.h"
#include "support/wait.h"

namespace {

TColor Pixel(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

// An item drawn on a white picture with the given menu's settings.
QImage Drawn(TRuvPopupMenu& menu, const MenuItemLook& item, bool selected, QSize size = {120, 26}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter canvas(&image);
  DrawMenuItem(canvas, QRect(QPoint(0, 0), size), item, selected, 0, menu.Look());
  return image;
}

}  // namespace

TEST(MenuPresets, EachSetGivesItsColours) {
  struct Row {
    TReadySetsOptions preset;
    bool graspSelected, graspNoSelected;
    TColor background, frame, iconStart, selectedStart, normalEnd;
    int checkRadiusSelected, selectedRadius;
  };
  const Row rows[] = {
      {roSilver, true, false, 16251129, clNavy, 14142406, 15920878, 16249584, 0, 2},
      {roBlueLists, true, true, 15591390, 15591390, 14537407, 13483427, 15591390, 8, 5},
      {roGold, false, false, clWhite, 9677477, 12506060, 13364203, 12179159, 5, 11},
      {roClassic, true, false, clMenu, clNavy, 13221572, 15717318, clMenu, 0, 0},
  };
  for (const Row& r : rows) {
    TRuvPopupMenu menu;
    menu.SetItemHeight(30);
    menu.SetReadySetsOptionsMenu(r.preset);
    EXPECT_EQ(menu.ItemHeight(), 26);
    EXPECT_EQ(menu.ItemCustomize().GraspBitmapSelected, r.graspSelected);
    EXPECT_EQ(menu.ItemCustomize().GraspBitmapNoSelected, r.graspNoSelected);
    EXPECT_EQ(menu.BarColors().BackgroundColor, r.background);
    EXPECT_EQ(menu.BarColors().FrameColor, r.frame);
    EXPECT_EQ(menu.BarColors().IconBackgroundGradient.ColorStart(), r.iconStart);
    EXPECT_EQ(menu.BarColors().IconBackgroundGradient.GradientMode(), fdLeftToRight);
    EXPECT_EQ(menu.ItemCustomize().SelectedItemGradient.ColorStart(), r.selectedStart);
    EXPECT_EQ(menu.ItemCustomize().NoSelectedItemGradient.ColorEnd(), r.normalEnd);
    EXPECT_EQ(menu.ItemCustomize().CheckRadiusSelected, r.checkRadiusSelected);
    EXPECT_EQ(menu.ItemCustomize().SelectedItemGradient.Radius(), r.selectedRadius);
    EXPECT_EQ(menu.BarColors().XPBorderWidth, 24);  // presets leave the strip's width alone
  }
}


TEST(MenuPresets, EachSetPaintsItsMiddleColours) {
  // The middle colour of each three-colour fill shows in a painted item, exactly.
  struct Row {
    TReadySetsOptions preset;
    TColor selectedMiddle, unselectedMiddle;  // the icon strip's, or the normal item's when grasped
  };
  const Row rows[] = {
      {roSilver, 16777215, 15790062},
      {roBlueLists, 14932426, 15196115},
      {roGold, 14679548, 15003114},
      {roClassic, 15717318, 15657708},
  };
  for (const Row& r : rows) {
    TRuvPopupMenu menu;
    menu.SetReadySetsOptionsMenu(r.preset);
    MenuItemLook item;
    item.caption = QStringLiteral(".");
    for (bool selected : {true, false}) {
      const QImage image = Drawn(menu, item, selected, {120, 26});
      const QColor middle = ToQColor(selected ? r.selectedMiddle : r.unselectedMiddle);
      int found = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) found += image.pixelColor(x, y) == middle;
      EXPECT_GT(found, 0) << int(r.preset) << (selected ? " selected" : " not selected");
    }
  }
}
TEST(MenuItems, MeasuredForTheTitleBarAndTheIconStrip) {
  EXPECT_EQ(MeasureTopItemWidth(100, 0, 24), 108);  // no title bar: 8 wider at a strip of 24
  EXPECT_EQ(MeasureTopItemWidth(100, 31, 24), 139);
  EXPECT_EQ(MeasureSubItemWidth(100, 24), 106);
  EXPECT_EQ(MeasureItemHeight(true, 26), 3);
  EXPECT_EQ(MeasureItemHeight(false, 26), 26);

  // A real menu takes those sizes: a separator 3 high, an item the item height.
  TRuvPopupMenu menu;
  menu.addAction(QStringLiteral("Показать"));
  menu.addSeparator();
  menu.addAction(QStringLiteral("Выход"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  menu.addMenu(QStringLiteral("Сайт"))->addAction(QStringLiteral("Один"));
  menu.MenuTitle().TitleBarWidth = 0;
  menu.adjustSize();
  const QList<QAction*> actions = menu.actions();
  EXPECT_EQ(menu.actionGeometry(actions[0]).height(), 26);
  EXPECT_EQ(menu.actionGeometry(actions[1]).height(), 3);
  menu.SetItemHeight(30);
  menu.adjustSize();
  EXPECT_EQ(menu.actionGeometry(actions[2]).height(), 30);

  // A longer shortcut makes the menu wider, by the text's width.
  const int before = menu.sizeHint().width();
  actions[2]->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+Q")));
  QEvent changed(QEvent::StyleChange);
  QApplication::sendEvent(&menu, &changed);
  const QFontMetrics fm(menu.font());
  EXPECT_GE(menu.sizeHint().width() - before,
            fm.horizontalAdvance(QStringLiteral("Ctrl+Shift+Alt+Q")) - fm.horizontalAdvance(QStringLiteral("Ctrl+Q")) - 2);
}

TEST(MenuItems, ASubMenuShowsItsArrowAndAShortcutItsText) {
  TRuvPopupMenu menu;
  MenuItemLook plain;
  plain.caption = QStringLiteral("Сайт");
  MenuItemLook sub = plain;
  sub.hasSubmenu = true;
  auto differ = [&](const MenuItemLook& a, const MenuItemLook& b, int x0, int x1) {
    QImage ia(160, 26, QImage::Format_RGB32), ib(160, 26, QImage::Format_RGB32);
    ia.fill(Qt::white);
    ib.fill(Qt::white);
    {
      QPainter pa(&ia), pb(&ib);
      DrawMenuItem(pa, ia.rect(), a, false, 0, menu.Look());
      DrawMenuItem(pb, ib.rect(), b, false, 0, menu.Look());
    }
    int count = 0;
    for (int y = 0; y < 26; ++y)
      for (int x = x0; x < x1; ++x) count += ia.pixel(x, y) != ib.pixel(x, y);
    return count;
  };
  EXPECT_GT(differ(plain, sub, 140, 160), 4);  // the arrow at the right end
  EXPECT_EQ(differ(plain, sub, 0, 130), 0);
  MenuItemLook shortcut = plain;
  shortcut.shortcut = QStringLiteral("Ctrl+Q");
  EXPECT_GT(differ(plain, shortcut, 80, 160), 10);
}

TEST(MenuItems, CheckBoxAndTickByTheDrawCheckedChoice) {
  TRuvPopupMenu menu;
  menu.GrayStyle().SetGrayType(gtNone);  // black ticks
  MenuItemLook item;
  item.caption = QStringLiteral("Пункт");
  item.checked = true;
  // Box (2, 3) to (22, 23): its frame on the left edge, the tick's corner at (8, 12).
  const TColor frame = ResolveColor(clNavy);
  struct Case {
    TDrawChecked choice;
    bool box, tick;
  };
  const Case cases[] = {{dcAll, true, true}, {dcCheckOnly, true, false}, {dcTickOnly, false, true}, {dcNone, false, false}};
  for (const Case& c : cases) {
    menu.BarColors().DrawChecked = c.choice;
    const QImage image = Drawn(menu, item, false);
    EXPECT_EQ(Pixel(image, 2, 12) == frame, c.box) << int(c.choice);
    // The tick: cx = 2 + 20 div 2 − 1 = 11, cy = 3 + 20 div 2 − 1 = 12; its low corner at (11, 15).
    EXPECT_EQ(Pixel(image, 11, 15) == clBlack, c.tick) << int(c.choice);
  }
  // No box when its colour is none; a picture of its own stands for the tick.
  menu.BarColors().DrawChecked = dcAll;
  menu.BarColors().CheckBoxBackgroundColor = clNone;
  EXPECT_NE(Pixel(Drawn(menu, item, false), 2, 12), frame);
  menu.BarColors().CheckBoxBackgroundColor = 10475007;
  item.image = QImage(16, 16, QImage::Format_RGB32);
  item.image.fill(QColor(0, 200, 0));
  const QImage withPicture = Drawn(menu, item, true);
  EXPECT_NE(Pixel(withPicture, 11, 15), clBlack);
}

TEST(MenuItems, SeparatorLineAndHighlightedDisabledFrame) {
  TRuvPopupMenu menu;
  MenuItemLook separator;
  separator.separator = true;
  QImage image = Drawn(menu, separator, false, {120, 3});
  // The line starts 22 − 24 = 2 pixels left of the item, so it covers the whole row 1.
  const TColor line = ResolveColor(clBtnShadow);
  EXPECT_EQ(Pixel(image, 0, 1), line);
  EXPECT_EQ(Pixel(image, 119, 1), line);
  EXPECT_NE(Pixel(image, 60, 0), line);

  MenuItemLook disabled;
  disabled.caption = QStringLiteral("Недоступен");
  disabled.enabled = false;
  image = Drawn(menu, disabled, true);
  // The frame in the shadow colour and, inside it, no gradient: the plain background.
  EXPECT_EQ(Pixel(image, 60, 0), line);
  EXPECT_EQ(Pixel(image, 116, 13), menu.BarColors().BackgroundColor);
}

TEST(MenuTitleBar, ARotatedCaptionOnlyWithAWidth) {
  TRuvPopupMenu menu;
  menu.MenuTitle().VerticalText = QStringLiteral("Quorvane");
  menu.MenuTitle().VerticalFontColor = RGBColor(255, 255, 0);
  menu.MenuTitle().TitleBarWidth = 24;
  QImage image(40, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter canvas(&image);
    DrawTitleBar(canvas, 200, menu.MenuTitle());
  }
  // The bar fills 0..21; the caption's pixels run upward from the bottom within the bar.
  QRect yellow;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 40; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() < 100) yellow |= QRect(x, y, 1, 1);
    }
  ASSERT_FALSE(yellow.isEmpty());
  EXPECT_GT(yellow.height(), 2 * yellow.width());  // the text stands upright
  EXPECT_LT(yellow.right(), 22);
  EXPECT_LE(yellow.bottom(), 200 - 6);  // from the offset −6 upward
  EXPECT_EQ(Pixel(image, 30, 100), clWhite);

  menu.MenuTitle().TitleBarWidth = 0;
  image.fill(Qt::white);
  {
    QPainter canvas(&image);
    DrawTitleBar(canvas, 200, menu.MenuTitle());
  }
  EXPECT_EQ(Pixel(image, 5, 100), clWhite);
  // Banker's rounding of (24 − 15) / 2 − 0.5 = 4, less one.
  EXPECT_EQ(TitleTextOrigin(200, 15, menu.MenuTitle()).x(), int(std::nearbyint((0 - 15) / 2.0 - 0.5)) - 1);
}

TEST(MenuText, AcceleratorsHiddenUntilTheKeyboardShowsThem) {
  TRuvPopupMenu menu;
  menu.GrayStyle().SetGrayType(gtNone);
  MenuItemLook item;
  item.caption = QStringLiteral("&Выход");
  AcceleratorsShown = false;
  const QImage hidden = Drawn(menu, item, false);
  AcceleratorsShown = true;
  const QImage shown = Drawn(menu, item, false);
  AcceleratorsShown = false;
  EXPECT_NE(hidden, shown);  // the underline
  menu.SetHideAccelerator(false);
  EXPECT_EQ(Drawn(menu, item, false), shown);
}

TEST(MenuText, ADoubledAmpersandIsOneAmpersandWithUnderlinesShownOrNot) {
  struct Case {
    const char* caption;
    const char* shown;     // as drawn
    const char* stripped;  // without its accelerator, still to be drawn with marks understood
  };
  const Case cases[] = {
      {"&Файл", "Файл", "Файл"},
      {"Альфа && Co", "Альфа & Co", "Альфа && Co"},
      {"&Альфа && Co", "Альфа & Co", "Альфа && Co"},
      {"A&&&B", "A&B", "A&&B"},
      {"конец&", "конец", "конец"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown)) << c.caption;
    EXPECT_EQ(StripAccelerators(QString::fromUtf8(c.caption)), QString::fromUtf8(c.stripped)) << c.caption;
  }
  // A title with "&" reads the same in a menu whether underlines show or not.
  TRuvPopupMenu menu;
  menu.GrayStyle().SetGrayType(gtNone);
  MenuItemLook item;
  item.caption = QStringLiteral("Альфа && Co");
  AcceleratorsShown = false;
  const QImage hidden = Drawn(menu, item, false);
  AcceleratorsShown = true;
  const QImage shown = Drawn(menu, item, false);
  AcceleratorsShown = false;
  EXPECT_EQ(hidden, shown);
  item.caption = QStringLiteral("Альфа  Co");
  EXPECT_NE(Drawn(menu, item, false), shown);
}

TEST(Hooks, CountedAndOfferedInTurn) {
  QWidget target;
  auto press = [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    return QApplication::sendEvent(&target, &key);
  };
  QList<QString> asked;
  auto first = std::make_unique<TKeyboardHook>();
  TKeyboardHook second;
  first->OnHookProc = [&](TBaseHook*, QObject*, QEvent*) { asked << "first"; return 0; };
  second.OnHookProc = [&](TBaseHook*, QObject*, QEvent*) { asked << "second"; return 0; };
  EXPECT_FALSE(TKeyboardHook::Installed());
  first->SetHooked(true);
  second.SetHooked(true);
  EXPECT_TRUE(TKeyboardHook::Installed());
  press();
  EXPECT_EQ(asked, (QList<QString>{"first", "second"}));

  // A non-zero answer hides the event from the ones after it.
  asked.clear();
  first->OnHookProc = [&](TBaseHook*, QObject*, QEvent*) { asked << "first"; return 1; };
  press();
  EXPECT_EQ(asked, QList<QString>{"first"});

  // Unhooking the first keeps the filter for the second.
  asked.clear();
  first->SetHooked(false);
  EXPECT_TRUE(TKeyboardHook::Installed());
  press();
  EXPECT_EQ(asked, QList<QString>{"second"});

  // Destroying one while hooked: the other still hears; the last one takes the filter away.
  first->SetHooked(true);
  first.reset();
  asked.clear();
  press();
  EXPECT_EQ(asked, QList<QString>{"second"});
  second.SetHooked(false);
  EXPECT_FALSE(TKeyboardHook::Installed());
  asked.clear();
  press();
  EXPECT_TRUE(asked.isEmpty());

  // Mouse hooks keep the pointer's place; key events are not theirs.
  TMouseHook mouse;
  int mouseCalls = 0;
  mouse.OnHookProc = [&](TBaseHook*, QObject*, QEvent*) { ++mouseCalls; return 0; };
  mouse.SetHooked(true);
  press();
  QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), QPointF(103, 104), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &move);
  EXPECT_EQ(mouseCalls, 1);
  EXPECT_EQ(mouse.MouseHookStruct.pt, QPoint(103, 104));
  mouse.SetHooked(false);
}

namespace {

// A window with a main menu of three items and a menu bar panel mirroring it.
struct MenuWindow {
  MenuWindow() {
    menu = new TRuvMainMenu(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setMenuBar(menu->Bar());
    file = menu->Bar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("&Открыть"));
    open = file->addAction(QStringLiteral("&Выход"));
    menu->Bar()->addAction(QStringLiteral("Без меню"));
    view = menu->Bar()->addMenu(QStringLiteral("В&ид"));
    view->addAction(QStringLiteral("&Крупно"));
    panel = new TRuvPanelMenuBar(&window);
    panel->setFixedHeight(32);
    layout->addWidget(panel);
    layout->addStretch();
    panel->Now = [this] { return now; };
    panel->SetMenu(menu);
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void Key(int key, bool release, const QString& text = {}) {
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &window, &event);
  }
  void Tap(int key, const QString& text = {}) {
    Key(key, false, text);
    Key(key, true, text);
  }
  int Hot() const {
    int dropped, focused;
    panel->MenuHitTest(dropped, focused);
    return focused;
  }
  // Runs the event loop until a menu opens, then reports which and closes it.
  int OpenedMenu() {
    int opened = -1;
    QList<QMetaObject::Connection> watching;
    for (TRuvToolsSpeedButton* b : panel->Buttons())
      if (auto* m = b->DropdownMenu())
        watching << QObject::connect(m, &QMenu::aboutToShow, m, [&opened, b, m] {
          opened = b->ButtonIndex;
          QTimer::singleShot(0, m, [m] { m->close(); });
        });
    WaitUntil([&] { return opened >= 0 && !QApplication::activePopupWidget(); }, 3000);
    for (const auto& c : watching) QObject::disconnect(c);
    return opened;
  }

  QWidget window;
  TRuvMainMenu* menu;
  QMenu* file;
  QMenu* view;
  QAction* open;
  TRuvPanelMenuBar* panel;
  qint64 now = 1000;
};

}  // namespace

TEST(MenuBarPanel, ButtonsFollowTheBarItemsAndTheirTags) {
  MenuWindow w;
  ASSERT_EQ(w.panel->ButtonCount(), 3);
  EXPECT_EQ(w.panel->GetBarButton(0)->text(), QStringLiteral("Файл"));  // underlines hidden
  EXPECT_EQ(w.panel->GetBarButton(0)->DropdownMenu()->actions().size(), 2);
  EXPECT_EQ(w.panel->GetBarButton(1)->DropdownMenu(), nullptr);
  // Without an outer frame neighbours overlap by one pixel.
  const TRuvToolsSpeedButton* first = w.panel->GetBarButton(0);
  EXPECT_EQ(w.panel->GetBarButton(1)->x(), first->x() + first->width() - 1);

  QAction* never = w.menu->Bar()->addAction(QStringLiteral("Служебный"));
  never->setProperty("Tag", 1500);
  QAction* always = w.menu->Bar()->addAction(QStringLiteral("Всегда"));
  always->setProperty("Tag", 2500);
  always->setVisible(false);
  w.panel->UpdateMenu(w.menu);
  EXPECT_EQ(w.panel->ButtonCount(), 4);
  EXPECT_EQ(w.panel->GetBarButton(3), nullptr);
  EXPECT_NE(w.panel->GetBarButton(4), nullptr);

  // A copy runs the original item.
  int ran = 0;
  QObject::connect(w.open, &QAction::triggered, [&] { ++ran; });
  w.panel->GetBarButton(0)->DropdownMenu()->actions().at(1)->trigger();
  EXPECT_EQ(ran, 1);
}

TEST(MenuBarPanel, KeyboardWalk) {
  MenuWindow w;
  // F10 makes the first button with a menu hot and shows the underlines.
  w.Tap(Qt::Key_F10);
  EXPECT_EQ(w.Hot(), 0);
  EXPECT_TRUE(w.panel->BarAcceleratorShow);
  EXPECT_EQ(w.panel->GetBarButton(0)->text(), QStringLiteral("&Файл"));
  // Left from the first button wraps to the last; Right comes back.
  w.Tap(Qt::Key_Left);
  EXPECT_EQ(w.Hot(), 2);
  w.Tap(Qt::Key_Right);
  EXPECT_EQ(w.Hot(), 0);
  w.Tap(Qt::Key_Right);
  EXPECT_EQ(w.Hot(), 1);
  // Down opens the hot button's menu, when it has one.
  w.Tap(Qt::Key_Right);
  w.Key(Qt::Key_Down, false);
  EXPECT_EQ(w.OpenedMenu(), 2);
  // A hot button's bar takes accelerator letters: "и" opens "В&ид".
  w.Tap(Qt::Key_F10);
  ASSERT_EQ(w.Hot(), 0);
  w.Key(Qt::Key_unknown, false, QStringLiteral("И"));
  EXPECT_EQ(w.OpenedMenu(), 2);
  // Alt's release ends the keyboard's walk.
  w.Tap(Qt::Key_F10);
  w.Tap(Qt::Key_Alt);
  EXPECT_EQ(w.Hot(), -1);
  EXPECT_FALSE(w.panel->BarAcceleratorShow);
  EXPECT_EQ(w.panel->GetBarButton(0)->text(), QStringLiteral("Файл"));
}

TEST(MenuBarPanel, EscClosesAndThePointerSwitchesOpenMenus) {
  MenuWindow w;
  TRuvToolsSpeedButton* file = w.panel->GetBarButton(0);
  TRuvToolsSpeedButton* view = w.panel->GetBarButton(2);
  QList<int> opened;
  bool escaped = false, escSent = false;
  QObject::connect(file->DropdownMenu(), &QMenu::aboutToShow, [&] {
    opened << 0;
    // While "Файл" is open the pointer moves onto "Вид": its menu opens instead.
    QTimer::singleShot(0, [&] {
      const QPoint over = view->mapToGlobal(view->rect().center());
      QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), over, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(file->DropdownMenu(), &move);
    });
  });
  QObject::connect(view->DropdownMenu(), &QMenu::aboutToShow, [&] {
    opened << 2;
    QTimer::singleShot(0, [&] {
      // Esc closes the open menu through the bar.
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(view->DropdownMenu(), &esc);
      escaped = !view->DropdownMenu()->isVisible();
      escSent = true;
    });
  });
  file->DropDownDM();
  WaitUntil([&] { return escSent; }, 3000);
  EXPECT_EQ(opened, (QList<int>{0, 2}));
  EXPECT_TRUE(escaped);
  int dropped, focused;
  w.panel->MenuHitTest(dropped, focused);
  EXPECT_EQ(dropped, -1);

  // Within the pause after a keyboard step the pointer is ignored.
  w.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  w.Tap(Qt::Key_F10);
  w.now += 10;
  const QPoint over = w.panel->GetBarButton(1)->mapToGlobal(QPoint(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), over, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w.panel->GetBarButton(1), &move);
  EXPECT_EQ(w.Hot(), 0);
  w.now += 1000;
  QApplication::sendEvent(w.panel->GetBarButton(1), &move);
  EXPECT_EQ(w.Hot(), 1);
}

TEST(MainMenu, OwnedByAWindowAndFollowingItsStates) {
  QWidget window;
  QWidget child(&window);
  EXPECT_THROW(TRuvMainMenu{&child}, std::invalid_argument);
  auto* menu = new TRuvMainMenu(&window);
  menu->Bar()->addMenu(QStringLiteral("&Файл"))->addAction(QStringLiteral("Открыть"));
  window.show();
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&window, &deactivate);
  EXPECT_FALSE(TRuvMainMenu::FormActive);
  // An inactive window's bar captions in the grey of the inactive caption.
  menu->BarColors().CaptionFontDeactiveColor = RGBColor(200, 0, 0);
  menu->Bar()->resize(200, 30);
  const QImage bar = menu->Bar()->grab().toImage();
  bool red = false;
  for (int y = 0; y < bar.height(); ++y)
    for (int x = 0; x < bar.width(); ++x) {
      const QColor c = bar.pixelColor(x, y);
      red = red || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
    }
  EXPECT_TRUE(red);
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  EXPECT_TRUE(TRuvMainMenu::FormActive);
  window.setEnabled(false);
  EXPECT_FALSE(TRuvMainMenu::FormEnabled);
  window.setEnabled(true);
  EXPECT_TRUE(TRuvMainMenu::FormEnabled);
  // With underlines never hidden, entering the menu always shows them.
  menu->SetHideAccelerator(false);
  menu->SetAcceleratorsShown(false);
  EXPECT_TRUE(AcceleratorsShown);
  AcceleratorsShown = false;
  delete menu;
  QApplication::sendEvent(&window, &deactivate);  // the window's own handling again: nothing listens
  EXPECT_TRUE(TRuvMainMenu::FormActive);
}

TEST(MainMenu, TheBarGoesWithTheMenuAndAWindowMayDropItFirst) {
  QWidget window;
  auto* menu = new TRuvMainMenu(&window);
  menu->Bar()->addMenu(QStringLiteral("&Файл"))->addAction(QStringLiteral("Открыть"));
  window.resize(200, 100);
  window.show();
  QPointer<QMenuBar> bar = menu->Bar();
  delete menu;
  EXPECT_TRUE(bar.isNull());
  // The window goes on without it: painting and new actions touch nothing freed.
  window.addAction(new QAction(QStringLiteral("Ещё"), &window));
  EXPECT_FALSE(window.grab().isNull());

  // A window that replaces the bar drops the old one first; the menu then lives on without it.
  QMainWindow main;
  auto* second = new TRuvMainMenu(&main);
  main.setMenuBar(new QMenuBar);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  main.show();
  second->SetItemHeight(30);
  second->SetHideAccelerator(false);
  second->SetAcceleratorsShown(true);
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&main, &deactivate);
  EXPECT_EQ(second->Look().font, QApplication::font("QMenuBar"));
  delete second;
  AcceleratorsShown = false;
  TRuvMainMenu::FormActive = true;
}

TEST(MainMenu, EveryDropdownIsDrawnByThePackAlsoWhenAddedLater) {
  QWidget window;
  auto* menu = new TRuvMainMenu(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setMenuBar(menu->Bar());
  QMenu* file = menu->Bar()->addMenu(QStringLiteral("&Файл"));
  file->addAction(QStringLiteral("Открыть"));
  window.resize(300, 200);
  window.show();
  // After the window is shown: a new dropdown made elsewhere, and a sub-menu in an old one.
  QMenu late(QStringLiteral("&Позже"));
  QAction* lateItem = late.addAction(QStringLiteral("Пункт"));
  menu->Bar()->addMenu(&late);
  QMenu* sub = file->addMenu(QStringLiteral("Ещё"));
  QAction* subItem = sub->addAction(QStringLiteral("Вложенный"));
  QMenu* lateSub = late.addMenu(QStringLiteral("Глубже"));
  QAction* lateSubItem = lateSub->addAction(QStringLiteral("Вложенный"));
  // Each opens as a user opens it: a dropdown, then the sub-menu inside it.
  const QPoint at = window.mapToGlobal(QPoint(10, 10));
  for (auto [outer, inner, item] : {std::tuple{file, sub, subItem}, std::tuple{&late, lateSub, lateSubItem}}) {
    outer->popup(at);
    inner->popup(at + QPoint(50, 0));
    ASSERT_TRUE(inner->isVisible());
    EXPECT_EQ(outer->actionGeometry(inner->menuAction()).height(), menu->ItemHeight()) << outer->title().toStdString();
    EXPECT_EQ(inner->actionGeometry(item).height(), menu->ItemHeight()) << inner->title().toStdString();
    inner->close();
    outer->close();
  }
  EXPECT_EQ(late.actionGeometry(lateItem).height(), menu->ItemHeight());
}

TEST(MenuBarPanel, CopiesKeepTheStateOfTheirItems) {
  MenuWindow w;
  QMenu* sub = w.file->addMenu(QStringLiteral("Недавние"));
  sub->addAction(QStringLiteral("Первый"));
  sub->setEnabled(false);
  w.file->setDefaultAction(w.open);
  QImage picture(12, 10, QImage::Format_RGB32);
  picture.fill(Qt::white);  // the bottom-left pixel: see-through
  for (int y = 2; y < 8; ++y)
    for (int x = 3; x < 9; ++x) picture.setPixelColor(x, y, Qt::blue);
  QAction* view = w.view->menuAction();
  view->setIcon(QIcon(QPixmap::fromImage(picture)));
  QAction* plain = w.menu->Bar()->actions().at(1);
  plain->setCheckable(true);
  plain->setChecked(true);
  w.panel->UpdateMenu(w.menu);

  QMenu* fileCopy = w.panel->GetBarButton(0)->DropdownMenu();
  ASSERT_EQ(fileCopy->actions().size(), 3);
  EXPECT_FALSE(fileCopy->actions().at(2)->isEnabled());  // the disabled sub-menu
  EXPECT_EQ(fileCopy->defaultAction(), fileCopy->actions().at(1));
  EXPECT_TRUE(w.panel->GetBarButton(1)->Down());
  // The icon becomes the button's glyph, and the button grows by it and the spacing.
  TRuvToolsSpeedButton* viewButton = w.panel->GetBarButton(2);
  EXPECT_EQ(viewButton->Glyph().size(), QSize(12, 10));
  const QFontMetrics fm(w.panel->font());
  const int text = fm.horizontalAdvance(QStringLiteral("Вид")) + w.panel->BarBtnCustomize().CaptionSpacing;
  EXPECT_EQ(viewButton->width(), int(std::nearbyint(text * w.panel->font().pointSizeF() / 8.0)) + 12 +
                                     w.panel->BarBtnCustomize().Spacing);
  viewButton->MouseEntered();  // hot: the glyph in its own colours, not gray
  const QImage face = viewButton->Render();
  int blue = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) blue += face.pixelColor(x, y) == QColor(Qt::blue);
  EXPECT_EQ(blue, 6 * 6);
}

TEST(PopupMenu, OnCloseTellsOfEveryClosingHoweverTheMenuWasOpened) {
  QWidget window;
  window.resize(200, 100);
  TRuvXPSpeedButton button(&window);
  button.setGeometry(10, 10, 60, 24);
  window.show();
  TRuvPopupMenu menu;
  menu.addAction(QStringLiteral("Первый"));
  int closed = 0;
  menu.OnClose = [&](TRuvPopupMenu*) { ++closed; };
  // Popup and popup: shown at once, told when gone.
  menu.Popup(20, 20);
  ASSERT_TRUE(menu.isVisible());
  EXPECT_EQ(closed, 0);
  menu.close();
  EXPECT_EQ(closed, 1);
  menu.popup(QPoint(20, 20));
  menu.close();
  EXPECT_EQ(closed, 2);
  // exec, ended by a choice.
  QTimer::singleShot(0, &menu, [&] { menu.actions().first()->trigger(); menu.close(); });
  QTimer::singleShot(5000, &menu, [&] { menu.close(); });  // a menu left open fails, not hangs
  menu.exec(QPoint(20, 20));
  EXPECT_EQ(closed, 3);
  // A button's dropdown.
  button.SetDropdownMenu(&menu);
  button.DropDownDM();
  ASSERT_TRUE(WaitUntil([&] { return menu.isVisible(); }, 3000));
  menu.close();
  EXPECT_EQ(closed, 4);
}

namespace {

// The leftmost dark (text) pixel of a picture between two columns, or −1.
int FirstInk(const QImage& image, int from, int to) {
  for (int x = from; x < to; ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 90 && c.green() < 90 && c.blue() < 90) return x;
    }
  return -1;
}

}  // namespace

TEST(MenuItems, CaptionAndShortcutPlacesInPopupAndMainMenuDropdowns) {
  QWidget window;
  TRuvMainMenu mainMenu(&window);
  TRuvPopupMenu popup;
  popup.GrayStyle().SetGrayType(gtNone);
  MenuItemLook item;
  item.caption = QStringLiteral("Ш");
  item.shortcut = QStringLiteral("Ctrl+Q");
  const QFontMetrics fm(popup.Look().font);
  const int shortcutX = 160 - fm.horizontalAdvance(QStringLiteral("Ctrl+QX")) - 8;
  struct Case {
    const char* what;
    MenuLook look;
    int captionX;  // where the caption's box starts: the strip 24 plus 8
  };
  const Case cases[] = {{"popup", popup.Look(), 24 - 10 + 18}, {"main menu dropdown", mainMenu.Look(), 24 + 4 + 4}};
  for (const Case& c : cases) {
    QImage image(160, 26, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter canvas(&image);
      DrawMenuItem(canvas, image.rect(), item, false, 0, c.look);
    }
    const int caption = FirstInk(image, 0, 80);
    EXPECT_GE(caption, c.captionX) << c.what;
    EXPECT_LE(caption, c.captionX + 2) << c.what;  // the letter's own side bearing
    const int shortcut = FirstInk(image, 80, 160);
    EXPECT_GE(shortcut, shortcutX) << c.what;
    EXPECT_LE(shortcut, shortcutX + 2) << c.what;
  }
}

TEST(MenuBar, TheItemUnderTheKeyboardOrPointerIsFilledWithTheActiveColour) {
  QWidget window;
  TRuvMainMenu mainMenu(&window);
  MenuItemLook item;
  item.caption = QStringLiteral("Файл");
  const BarLook bar = mainMenu.BarNow();
  for (bool selected : {false, true}) {
    QImage image(60, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter canvas(&image);
      DrawMainMenuBarItem(canvas, QRect(0, 0, 60, 20), item, selected, mainMenu.Look(), bar);
    }
    // Inside the frame, clear of the caption: the active colour when selected, the bar's when not.
    EXPECT_EQ(Pixel(image, 2, 10), ResolveColor(selected ? bar.activeColor : bar.barColor)) << selected;
    if (selected) {
      EXPECT_EQ(Pixel(image, 0, 10), ResolveColor(mainMenu.BarColors().FrameColor));
    }
  }
}

TEST(PopupMenu, ItsTitleBarIsDrawnDownItsLeftSide) {
  TRuvPopupMenu menu;
  menu.addAction(QStringLiteral("Показать"));
  menu.addAction(QStringLiteral("Выход"));
  menu.MenuTitle().TitleBarWidth = 24;
  menu.MenuTitle().TitleGradient.SetColorStart(RGBColor(0, 0, 200));
  menu.MenuTitle().TitleGradient.SetColorEnd(RGBColor(0, 0, 200));
  menu.MenuTitle().VerticalText.clear();
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(menu.isVisible());
  const QImage picture = menu.grab().toImage();
  menu.close();
  // The whole bar's width, from top to bottom inside the frame.
  int blue = 0;
  for (int y = 2; y < picture.height() - 2; ++y) blue += picture.pixelColor(12, y) == QColor(0, 0, 200);
  EXPECT_GE(blue, picture.height() - 8);
}
