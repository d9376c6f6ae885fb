// The main window's menu bar and the filter box driven through the window system: every key
// goes to the window first, as a user's does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/program_fixture.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "platform/ansi_text.h"
#include "support/fake_notifications.h"
#include "support/files.h"
#include "support/http_test_server.h"
#include "controls/style/application_style.h"

namespace {

class MainWindowKeys : public ProgramTest {
 protected:
  void StartShown() {
    QCursor::setPos(0, 0);  // the real pointer away from the window (it opens bottom right) and its menus
    // The program's own style, as its entry sets it: it lights the bar item the keyboard is on.
    if (!dynamic_cast<PackApplicationStyle*>(QApplication::style())) QApplication::setStyle(new PackApplicationStyle);
    Start();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::qWait(150);
    bar = form->menuBar();
    edit = View().EditFilter();
    edit->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  }
  // The window the keyboard reaches now: an open menu's, else the main window's.
  QWindow* KeyWindow() const {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->windowHandle() : form->windowHandle();
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(KeyWindow(), *c);
  }
  void Tap(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyPress(KeyWindow(), key, modifiers);
    QTest::keyRelease(KeyWindow(), key, key == Qt::Key_Alt ? Qt::NoModifier : modifiers);
  }
  // Pixels of the selection colour on the bar's first item.
  int LitPixels() const {
    const QImage picture = bar->grab().toImage();
    const QRect first = bar->actionGeometry(bar->actions().at(0));
    const QColor lit = bar->palette().color(QPalette::Highlight);
    int n = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
      for (int x = first.left(); x <= first.right(); ++x) n += picture.pixelColor(x, y) == lit;
    return n;
  }

  QMenuBar* bar = nullptr;
  QLineEdit* edit = nullptr;
};

}  // namespace

TEST_F(MainWindowKeys, AltAndF10ShowWhereTheKeyboardIsAndLetTypingGoOn) {
  StartShown();
  Type("ab");
  EXPECT_EQ(LitPixels(), 0);
  // Alt: the keyboard is at the bar, its first item lit.
  Tap(Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  EXPECT_GT(LitPixels(), 20);
  // Letters of no item go on into the box; nothing typed is lost.
  Type("cd");
  EXPECT_EQ(edit->text(), QStringLiteral("abcd"));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(LitPixels(), 0);
  // F10 does what Alt does; Esc gives the keyboard back where it was.
  Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  EXPECT_EQ(bar->activeAction(), bar->actions().at(0));
  EXPECT_GT(LitPixels(), 20);
  Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("ef");
  EXPECT_EQ(edit->text(), QStringLiteral("abcdef"));
  // F10 twice: in and out again.
  Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  Tap(Qt::Key_F10);
  EXPECT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
}

TEST_F(MainWindowKeys, AMenuLeavesTheFilterBoxsCaretWhereItWas) {
  StartShown();
  Type("ab");
  // A menu opened with the mouse and closed with Esc.
  QMenu* file = bar->actions().at(0)->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
  ASSERT_TRUE(WaitUntil([&] { return file->isVisible(); }, 3000));
  Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return !file->isVisible(); }, 3000));
  // Qt's bar may keep the keyboard after its menu closes: Esc once more gives it back.
  if (!edit->hasFocus()) Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("ef");
  EXPECT_EQ(edit->text(), QStringLiteral("abef"));
  // Alt and Esc, the same.
  Tap(Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(WaitUntil([&] { return bar->hasFocus(); }, 2000));
  Tap(Qt::Key_Escape);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("gh");
  EXPECT_EQ(edit->text(), QStringLiteral("abefgh"));
  // Moving on to another control is leaving the box: the words show from their start.
  Tap(Qt::Key_Tab);
  ASSERT_TRUE(WaitUntil([&] { return !edit->hasFocus(); }, 2000));
  EXPECT_EQ(edit->cursorPosition(), 0);
}

namespace {

class FeedKeys : public MainWindowKeys {
 protected:
  void StartWithAFeed() {
    server.Route("/news.xml", TestResponse::Body(
                                  "<rss version=\"2.0\"><channel><title>Лента</title>"
                                  "<item><title>Первая</title><link>http://n.example/1</link></item>"
                                  "<item><title>Вторая</title><link>http://n.example/2</link></item>"
                                  "<item><title>Третья</title><link>http://n.example/3</link></item></channel></rss>"));
    QFile sites(env.Path("qvs.ini"));
    ASSERT_TRUE(sites.open(QIODevice::WriteOnly));
    sites.write(ansi::Encode(QStringLiteral("[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                                            "[item_1]\r\ntitle=Новости\r\n10_name=Все\r\n10_url=%1\r\n")
                                 .arg(server.Url("/news.xml"))));
    sites.close();
    StartShown();
    ShowTab(1);
    ASSERT_EQ(Title(), QStringLiteral("Первая"));
  }
  QString Title() const { return View().ItemView()->ViRSSTitle()->Caption(); }
  size_t Requests() const { return server.Requests().size(); }

  HttpTestServer server;
};

}  // namespace

TEST_F(FeedKeys, TheWindowsKeysActOnTheShownFeedAndTheFilterBoxKeepsItsOwn) {
  StartWithAFeed();
  View().Button1()->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return View().Button1()->hasFocus(); }, 2000));
  // → and ← step.
  Tap(Qt::Key_Right);
  EXPECT_TRUE(WaitUntil([&] { return Title() == QStringLiteral("Вторая"); }, 2000)) << Title().toStdString();
  Tap(Qt::Key_Right);
  Tap(Qt::Key_Left);
  EXPECT_TRUE(WaitUntil([&] { return Title() == QStringLiteral("Вторая"); }, 2000)) << Title().toStdString();
  // Enter opens the shown item's link; Ctrl+S archives it.
  Tap(Qt::Key_Return);
  EXPECT_TRUE(WaitUntil([&] { return env.urls.asked == QStringList{"http://n.example/2"}; }, 2000));
  Tap(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(env.Path("xml/0qv_arhive.xml")).contains("http://n.example/2"); }, 2000));
  // F5 fetches the feed now, though its copy is fresh.
  const size_t before = Requests();
  Tap(Qt::Key_F5);
  EXPECT_TRUE(WaitUntil([&] { return Requests() == before + 1; }, 5000));
  WaitIdle(*form);
  // Ctrl+F goes to the filter box, which keeps the arrows and Enter for its text.
  Tap(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("ab");
  Tap(Qt::Key_Left);
  Tap(Qt::Key_Return);
  QTest::qWait(100);
  EXPECT_EQ(edit->cursorPosition(), 1);
  EXPECT_EQ(env.urls.asked.size(), 1);
  EXPECT_EQ(View().CBFastTransition()->currentIndex(), 1);  // still the second item
  // F10 takes the keyboard to the menu bar, where → walks the bar and steps nothing.
  View().Button1()->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return View().Button1()->hasFocus(); }, 2000));
  Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == bar; }, 2000));
  Tap(Qt::Key_Right);
  Tap(Qt::Key_Right);
  QTest::qWait(100);
  EXPECT_EQ(Title(), QStringLiteral("Вторая"));
  Tap(Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return View().Button1()->hasFocus(); }, 2000));
  Tap(Qt::Key_Right);
  EXPECT_TRUE(WaitUntil([&] { return Title() == QStringLiteral("Третья"); }, 2000)) << Title().toStdString();
  // Esc gives a running download up; the copy stays on screen.
  server.Route("/news.xml", TestResponse::After(8000, "<rss/>"));
  Tap(Qt::Key_F5);
  ASSERT_TRUE(WaitUntil([&] { return form->Session().Loading(); }, 2000));
  Tap(Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return !form->Session().Loading(); }, 2000));
  EXPECT_TRUE(std::any_of(env.tray.balloons.begin(), env.tray.balloons.end(), [](const ShownBalloon& b) {
    return b.text.contains(QStringLiteral("Загрузка прервана."));
  }));
  EXPECT_EQ(Title(), QStringLiteral("Третья"));
  // The menu shows the keys.
  EXPECT_EQ(Child<QAction>(form, "NUpdateNow")->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(Child<QAction>(form, "NArchiveCommand")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  QMenu* source = Child<QMenu>(form, "N17");
  emit source->aboutToShow();
  EXPECT_TRUE(source->actions().contains(Child<QAction>(form, "NStepNext")));
}

// A reload of the shown feed disables the jump list while it runs; the keyboard stays where
// the user types, and a click on the filter's box right after typing takes.
TEST_F(FeedKeys, AReloadLeavesTheKeyboardInTheFilterBox) {
  StartWithAFeed();
  Tap(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }, 2000));
  Type("a");
  for (int round = 0; round < 3; ++round) {
    const size_t before = Requests();
    Tap(Qt::Key_F5);
    ASSERT_TRUE(WaitUntil([&] { return Requests() == before + 1; }, 5000));
    WaitIdle(*form);
    EXPECT_TRUE(edit->hasFocus()) << round << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  }
  Type("b");
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  // Typing applies the filter after a pause; the box is clicked before that.
  Type("c");
  QTest::mouseClick(View().ChBFiltered(), Qt::LeftButton, {}, QPoint(6, View().ChBFiltered()->height() / 2));
  WaitIdle(*form);
  QTest::qWait(1200);
  WaitIdle(*form);
  EXPECT_TRUE(View().ChBFiltered()->isChecked());
  EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(Child<QWidget>(form, "RuvTabSet1")));
}

// On a desktop that offers a global menu (a registrar on the session bus), the window keeps
// the pack's menu bar. The program runs in a process of its own here, so the bus it asks is
// the test's from the start.
TEST_F(MainWindowKeys, TheMenuBarStaysInTheWindowWhereTheDesktopOffersAGlobalMenu) {
  const char* registrar = "com.canonical.AppMenu.Registrar";
  if (qEnvironmentVariableIsSet("QUORVANE_TEST_GLOBAL_MENU")) {
    ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(registrar)));
    StartShown();
    // The bar is on screen across the top of the window, above the tabs.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->height(), 10);
    EXPECT_EQ(bar->mapTo(form, QPoint(0, 0)).y(), 0);
    EXPECT_GE(form->Tabs().mapTo(form, QPoint(0, 0)).y(), bar->height());
    return;
  }
  PrivateBus bus;
  ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
  QDBusConnection desktop = bus.Connect(QStringLiteral("desktop"));
  ASSERT_TRUE(desktop.registerService(QString::fromLatin1(registrar)));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
  environment.insert(QStringLiteral("QUORVANE_TEST_GLOBAL_MENU"), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=MainWindowKeys.TheMenuBarStaysInTheWindowWhereTheDesktopOffersAGlobalMenu")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
