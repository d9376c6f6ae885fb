// The menu bar panel and the main menu driven from the keyboard and the mouse through the
// window system: every key goes to the window first, as a user's does, then to the widget
// with the focus and on to its parents.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/menus/main_menu.h"
#include "controls/menus/menu_bar_panel.h"
#include "controls/menus/popup_menu.h"
#include "support/wait.h"

namespace {

// Ends the test program when a step hangs, rather than waiting for ever.
struct Watchdog {
  explicit Watchdog(int ms = 20000) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] {
      ADD_FAILURE() << "a step did not come back: a menu stayed open";
      for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
        popup->close();
    });
    timer.start(ms);
  }
  QTimer timer;
};

// A window with a main menu and a menu bar panel mirroring it; "Вид" holds a sub-menu.
struct Bar {
  // With the panel mirroring the menu, or the main menu alone (F10 is then the bar's).
  explicit Bar(bool withPanel = true) {
    // The real pointer far from where the window and its menus open: a menu that opened under
    // it would follow it and not the keys.
    QCursor::setPos(1270, 1010);
    menu = new TRuvMainMenu(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setMenuBar(menu->Bar());
    file = menu->Bar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(QStringLiteral("&Открыть"));
    file->addAction(QStringLiteral("&Выход"));
    menu->Bar()->addAction(QStringLiteral("Без меню"));
    view = menu->Bar()->addMenu(QStringLiteral("В&ид"));
    sets = view->addMenu(QStringLiteral("&Набор цветов"));
    sets->addAction(QStringLiteral("&Серебро"));
    sets->addAction(QStringLiteral("&Золото"));
    view->addAction(QStringLiteral("&Крупно"));
    panel = new TRuvPanelMenuBar(&window);
    panel->setFixedHeight(32);
    layout->addWidget(panel);
    edit = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addStretch();
    panel->Now = [this] { return now; };
    if (withPanel)
      panel->SetMenu(menu);
    else
      panel->hide();
    window.resize(420, 220);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::qWait(150);  // the window system's own events about the new window come in first
  }
  ~Bar() {
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
      popup->close();
  }
  // The window the keyboard reaches now: an open menu's, else the main window's.
  static QWindow* KeyWindow(QWidget& fallback) {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->windowHandle() : fallback.windowHandle();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    now += 1000;
    QTest::keyPress(KeyWindow(window), key, modifiers);
    QCoreApplication::processEvents();
  }
  void Release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyRelease(KeyWindow(window), key, modifiers);
    QCoreApplication::processEvents();
  }
  void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(key, modifiers);
    Release(key, modifiers);
  }
  int Hot() const {
    int dropped, focused;
    panel->MenuHitTest(dropped, focused);
    return focused;
  }
  int Dropped() const {
    int dropped, focused;
    panel->MenuHitTest(dropped, focused);
    return dropped;
  }
  // The panel's copy of "Набор цветов", in the menu of "Вид".
  QMenu* SetsCopy() const { return panel->GetBarButton(2)->DropdownMenu()->actions().at(0)->menu(); }
  // Waits until a bar button's menu is open; its index, or −1.
  int WaitOpen() {
    WaitUntil([this] { return Dropped() >= 0 && QApplication::activePopupWidget(); }, 3000);
    return Dropped();
  }

  Watchdog watchdog;
  QWidget window;
  TRuvMainMenu* menu;
  QMenu* file;
  QMenu* view;
  QMenu* sets;
  TRuvPanelMenuBar* panel;
  QLineEdit* edit;
  qint64 now = 1000;
};

}  // namespace

TEST(MenuBarKeyboard, F10TwiceTakesTheKeyboardToTheBarAndBack) {
  Bar b;
  b.Tap(Qt::Key_F10);
  EXPECT_EQ(b.Hot(), 0);
  EXPECT_TRUE(b.panel->BarAcceleratorShow);
  b.Tap(Qt::Key_F10);
  EXPECT_EQ(b.Hot(), -1);
  EXPECT_FALSE(b.panel->BarAcceleratorShow);
  EXPECT_EQ(b.panel->GetBarButton(0)->text(), QStringLiteral("Файл"));
  // And once more: the bar again.
  b.Tap(Qt::Key_F10);
  EXPECT_EQ(b.Hot(), 0);
}

TEST(MenuBarKeyboard, EachKeystrokeIsOfferedOnce) {
  Bar b;
  int offered = 0;
  TKeyboardHook counter;
  counter.OnHookProc = [&](TBaseHook*, QObject*, QEvent* event) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) ++offered;
    return 0;
  };
  counter.SetHooked(true);
  b.Press(Qt::Key_F5);  // the line edit and its parents see it in turn
  EXPECT_EQ(offered, 1);
  b.Release(Qt::Key_F5);
  EXPECT_EQ(offered, 2);
  counter.SetHooked(false);
}

TEST(MenuBarKeyboard, RightInsideASubMenuStepsToTheNextMenu) {
  Bar b;
  b.Tap(Qt::Key_F10);
  b.Tap(Qt::Key_Right);  // "Без меню"
  b.Tap(Qt::Key_Right);  // "Вид"
  ASSERT_EQ(b.Hot(), 2);
  b.Press(Qt::Key_Down);
  ASSERT_EQ(b.WaitOpen(), 2);
  b.Tap(Qt::Key_Down);   // "Набор цветов"
  b.Tap(Qt::Key_Right);  // its sub-menu opens
  ASSERT_TRUE(WaitUntil([&] { return b.SetsCopy()->isVisible(); }, 3000));
  b.Tap(Qt::Key_Right);  // inside it: on to the next menu, wrapping to "Файл"
  EXPECT_TRUE(WaitUntil([&] { return b.Dropped() == 0; }, 3000));
  EXPECT_FALSE(b.SetsCopy()->isVisible());
}

TEST(MenuBarKeyboard, AnAcceleratorLetterOpensItsMenuInEitherCase) {
  Bar b;
  b.Tap(Qt::Key_F10);
  ASSERT_EQ(b.Hot(), 0);
  b.Tap(Qt::Key_Shift, Qt::ShiftModifier);  // Shift alone opens nothing
  EXPECT_EQ(b.Dropped(), -1);
  // A capital letter, as Shift with the key gives it.
  QTest::sendKeyEvent(QTest::Press, Bar::KeyWindow(b.window), Qt::Key(0x0418), QStringLiteral("И"), Qt::ShiftModifier);
  QTest::sendKeyEvent(QTest::Release, Bar::KeyWindow(b.window), Qt::Key(0x0418), QStringLiteral("И"), Qt::ShiftModifier);
  EXPECT_EQ(b.WaitOpen(), 2);
}

TEST(MenuBarKeyboard, EscLeavesEveryState) {
  Bar b;
  // The bar hot from F10.
  b.Tap(Qt::Key_F10);
  b.Tap(Qt::Key_Escape);
  EXPECT_EQ(b.Hot(), -1);
  EXPECT_FALSE(b.panel->BarAcceleratorShow);
  // A menu open.
  b.Tap(Qt::Key_F10);
  b.Press(Qt::Key_Down);
  ASSERT_EQ(b.WaitOpen(), 0);
  b.Tap(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return b.Dropped() < 0 && !QApplication::activePopupWidget(); }, 3000));
  // A sub-menu open: Esc closes the menu whole.
  b.Tap(Qt::Key_F10);
  b.Tap(Qt::Key_Left);  // wraps to "Вид"
  b.Press(Qt::Key_Down);
  ASSERT_EQ(b.WaitOpen(), 2);
  b.Tap(Qt::Key_Down);
  b.Tap(Qt::Key_Right);
  ASSERT_TRUE(WaitUntil([&] { return b.SetsCopy()->isVisible(); }, 3000));
  b.Tap(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return b.Dropped() < 0 && !QApplication::activePopupWidget(); }, 3000));
  EXPECT_FALSE(b.SetsCopy()->isVisible());
  EXPECT_FALSE(b.panel->BarAcceleratorShow);
  // The keyboard is back with the box.
  b.Tap(Qt::Key_A);
  EXPECT_EQ(b.edit->text(), QStringLiteral("a"));
}

TEST(MainMenuKeyboard, UnderlinesShowWhileTheKeyboardIsAtTheBarAndGoAfter) {
  Bar b(/*withPanel=*/false);
  QMenuBar* bar = b.menu->Bar();
  // Alt takes the keyboard to the bar; a click elsewhere ends it, and the underlines.
  b.Press(Qt::Key_Alt, Qt::AltModifier);
  b.Release(Qt::Key_Alt);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 3000));
  EXPECT_TRUE(AcceleratorsShown);
  QTest::mouseClick(b.edit, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !AcceleratorsShown; }, 3000));
  // A dropdown opened with the mouse afterwards shows none.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(b.file->menuAction()).center());
  ASSERT_TRUE(WaitUntil([&] { return b.file->isVisible(); }, 3000));
  EXPECT_FALSE(AcceleratorsShown);
  b.file->close();
  // F10 too, with the first item lit; Esc leaves, and the underlines go.
  b.edit->setFocus();
  QTest::qWait(50);
  b.Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 3000));
  EXPECT_EQ(bar->activeAction(), b.file->menuAction());
  EXPECT_TRUE(AcceleratorsShown);
  b.Tap(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !bar->hasFocus() && !AcceleratorsShown; }, 3000));
  EXPECT_TRUE(b.edit->hasFocus());
}

TEST(MainMenuKeyboard, ALetterOfNoItemLeavesTheBarAndIsTyped) {
  Bar b(/*withPanel=*/false);
  QTest::keyClicks(b.edit, "ab");
  b.Press(Qt::Key_Alt, Qt::AltModifier);
  b.Release(Qt::Key_Alt);
  ASSERT_TRUE(WaitUntil([&] { return b.menu->Bar()->hasFocus(); }, 3000));
  QTest::keyClick(Bar::KeyWindow(b.window), Qt::Key_C);
  QTest::keyClick(Bar::KeyWindow(b.window), Qt::Key_D);
  EXPECT_EQ(b.edit->text(), QStringLiteral("abcd"));
  EXPECT_TRUE(WaitUntil([&] { return !AcceleratorsShown; }, 3000));
  // An item's own letter still opens its menu.
  b.Press(Qt::Key_Alt, Qt::AltModifier);
  b.Release(Qt::Key_Alt);
  ASSERT_TRUE(WaitUntil([&] { return b.menu->Bar()->hasFocus(); }, 3000));
  QTest::sendKeyEvent(QTest::Press, Bar::KeyWindow(b.window), Qt::Key(0x0424), QStringLiteral("ф"), Qt::NoModifier);
  EXPECT_TRUE(WaitUntil([&] { return b.file->isVisible(); }, 3000));
  b.file->close();
}

TEST(MenuBarKeyboard, RightReopensTheSubMenuThatLeftClosed) {
  Bar b;
  b.Tap(Qt::Key_F10);
  b.Tap(Qt::Key_Left);  // wraps to "Вид"
  b.Press(Qt::Key_Down);
  ASSERT_EQ(b.WaitOpen(), 2);
  b.Tap(Qt::Key_Down);   // "Набор цветов"
  b.Tap(Qt::Key_Right);  // its sub-menu opens
  ASSERT_TRUE(WaitUntil([&] { return b.SetsCopy()->isVisible(); }, 3000));
  b.Tap(Qt::Key_Left);  // and closes; the keyboard is on its item again
  ASSERT_TRUE(WaitUntil([&] { return !b.SetsCopy()->isVisible(); }, 3000));
  EXPECT_EQ(b.Dropped(), 2);
  b.Tap(Qt::Key_Right);
  EXPECT_TRUE(WaitUntil([&] { return b.SetsCopy()->isVisible(); }, 3000));
  EXPECT_EQ(b.Dropped(), 2);
}

// Keys that come faster than the menu paints: Right acts on the item the keyboard is on when
// it comes, not on the one last painted lit. The window system gets both keys while the
// program is busy, so they come in one batch, with no paint between them.
TEST(MenuBarKeyboard, RightOpensTheSubMenuOfTheItemStillUnpainted) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  for (int round = 0; round < 8; ++round) {
    Bar b;
    b.Tap(Qt::Key_F10);
    b.Tap(Qt::Key_Left);
    b.Press(Qt::Key_Down);
    ASSERT_EQ(b.WaitOpen(), 2);
    QTest::qWait(100);
    b.now += 1000;
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "--delay", "0", "Down", "Right"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return b.SetsCopy()->isVisible(); }, 3000)) << round;
    EXPECT_EQ(b.Dropped(), 2) << round;
  }
}

// The underlined letters show while the keyboard is at the bar; a command chosen from a menu
// by keyboard ends that, as the pointer or Esc would.
TEST(MenuBarKeyboard, ACommandChosenByKeyboardTakesTheUnderlinesAway) {
  Bar b;
  TRuvToolsSpeedButton* fileButton = b.panel->GetBarButton(0);
  const QImage plain = fileButton->grab().toImage();
  b.Tap(Qt::Key_F10);
  b.Tap(Qt::Key_F10);
  ASSERT_EQ(fileButton->grab().toImage(), plain);
  int chosen = 0;
  QObject::connect(b.file->actions().at(0), &QAction::triggered, [&] { ++chosen; });
  b.Tap(Qt::Key_F10);
  b.Press(Qt::Key_Down);
  ASSERT_EQ(b.WaitOpen(), 0);
  b.Tap(Qt::Key_Down);
  b.Tap(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return chosen == 1 && b.Dropped() < 0 && !QApplication::activePopupWidget(); }, 3000));
  EXPECT_FALSE(b.panel->BarAcceleratorShow);
  EXPECT_TRUE(WaitUntil([&] { return b.Hot() < 0 && fileButton->grab().toImage() == plain; }, 3000));
  // The keyboard is back with the box.
  b.Tap(Qt::Key_A);
  EXPECT_EQ(b.edit->text(), QStringLiteral("a"));
}
