/*
 * Drives the whole program through its site tabs and menus against a loopback HTTP server.
 * SiteTabs routes three feeds, writes a site list of the archive plus two sites that point at
 * them, and starts the program. Tests switch sites and categories through the tab set, the site
 * menu N17, the category menu N3 and the tray's copies N6 and N5. They then check titles, menu
 * ticks, button states, request counts, tray balloons and played sounds. Update ticks are run by
 * hand through the session's timer, and copies in xml/ are aged so that a tick fetches again.
 * Further tests cover the filter's delayed reload, closing during a download, and OPML import and
 * export from both the command line and the File menu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/form1.h"
#include "app/opml_commands.h"
#include "app/program.h"
#include "controls/menus/popup_menu.h"
#include "controls/tabs/tab_layout.h"
#include "feeds/downloader.h"
#include "platform/ansi_text.h"
#include "platform/app_timer.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "settings/form_setting.h"
#include "settings/rss_item.h"
#include "feeds/site_list.h"
#include "support/files.h"
#include "app/program_fixture.h"
#include "support/http_test_server.h"
#include "support/wait.h"

namespace {

QByteArray Feed(const QStringList& titles) {
  QByteArray xml = "<rss version=\"2.0\"><channel><title>T</title><link>http://t/</link>";
  for (const QString& t : titles)
    xml += "<item><title>" + t.toUtf8() + "</title><link>http://t/" + t.toUtf8() + "</link><description>about " +
           t.toUtf8() + "</description></item>";
  return xml + "</channel></rss>";
}

// A menu as it is about to show, its entries made.
template <typename Window>
QMenu* OpenedMenu(Window& window, const char* name) {
  QMenu* menu = Child<QMenu>(window, name);
  // Menus such as N17 build their entries on aboutToShow, so the signal is emitted by hand instead
  // of showing the menu.
  emit menu->aboutToShow();
  return menu;
}

// A menu's entries down to its first separator (in "Источник", the sites; the commands follow).
QStringList Entries(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) {
    // Stops at the first separator, so the command entries after the list are left out.
    if (a->isSeparator()) break;
    // A checked entry gets a trailing *, which is how the tests see the current site or category.
    out << a->text() + (a->isChecked() ? "*" : "");
  }
  return out;
}

class SiteTabs : public ProgramTest {
 protected:
  // These routes are set before any test starts, so the first download of each feed gets these
  // bodies. Tests route a path again to change what the next fetch returns.
  void SetUp() override {
    server.Route("/news/main.xml", TestResponse::Body(Feed({"a", "b", "c", "d"})));
    server.Route("/news/sport.xml", TestResponse::Body(Feed({"Спорт 1", "Спорт 2"})));
    server.Route("/blog/rss", TestResponse::Body(Feed({"qt one", "other", "qt two"})));
  }
  void WriteSites() {
    const QString ini = QStringLiteral(
                            "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                            "[item_1]\r\ntitle=Новости\r\n10_name=Главное\r\n10_url=%1\r\n11_name=Спорт\r\n11_url=%2\r\n"
                            "[item_2]\r\ntitle=Блог\r\n20_name=Записи\r\n20_url=%3\r\n")
                            .arg(server.Url("/news/main.xml"), server.Url("/news/sport.xml"), server.Url("/blog/rss"));
    // Written through QFile, so WriteSites can overwrite the list. The item keys give Новости two
    // categories and Блог one.
    QFile f(env.Path("qvs.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ansi::Encode(ini));
  }
  // Start(false) skips the site list, so the program starts as on a first run.
  void Start(bool withSites = true) {
    if (withSites) WriteSites();
    ProgramTest::Start();
  }
  size_t Requests(const char* target) const {
    size_t n = 0;
    // Counts requests for one exact target path, so repeated fetches of one feed are seen while
    // other feeds are ignored.
    for (const auto& r : server.Requests()) n += r.target == target;
    return n;
  }
  QString Title() const { return form->View().ItemView()->ViRSSTitle()->Caption(); }
  // The update tick as the timer runs it, and what it loads arrived.
  void Tick() {
    // Calls the timer's handler directly, with the timer as the sender; WaitIdle then waits for
    // whatever the tick started.
    form->Session().UpdateTimer()->OnTimer(form->Session().UpdateTimer());
    WaitIdle(*form);
  }
  int Played(const char* sound) const {
    int n = 0;
    // Compares only the file name, since each played entry holds the full path of the installed
    // sound.
    for (const auto& p : env.sound.played) n += QFileInfo(p.file).fileName() == QLatin1String(sound);
    return n;
  }
  // Ages a feed's disk copy so that the next tick counts it as out of date and downloads it.
  void MakeStale(const QString& file) { ASSERT_TRUE(SetAge(env.Path("xml/" + file))); }

  HttpTestServer server;
};

}  // namespace

TEST_F(SiteTabs, FirstRunShowsTheArchiveAlone) {
  // With no qvs.ini, only the archive exists: its file is created and the lti label records tab 0.
  Start(false);
  EXPECT_EQ(form->Tabs().TabsList().ToStringList(), QStringList{"Архив"});
  EXPECT_EQ(Entries(OpenedMenu(form, "N17")), QStringList{"Архив*"});
  EXPECT_EQ(Entries(Child<QMenu>(form, "N3")), QStringList{"Архив сообщений*"});
  EXPECT_EQ(form->View().Button3()->text(), QStringLiteral("Удалить"));
  // The archive starts empty, so its delete button is off.
  EXPECT_FALSE(form->View().Button3()->isEnabled());
  EXPECT_TRUE(QFile::exists(env.Path("xml/0qv_arhive.xml")));
  EXPECT_EQ(form->View().ChannelTitleLabel()->Caption(), QStringLiteral("Quorvane архив"));
  EXPECT_EQ(Child<QLabel>(form, "lti")->text(), QStringLiteral("0"));
}

TEST_F(SiteTabs, AnEmptySiteListGivesOneUnknownTab) {
  Start(false);
  // An empty list still yields one tab, named unknow. The category menu is then empty and its
  // entry in the menu bar disabled.
  form->ShowSites({}, 0);
  EXPECT_EQ(form->Tabs().TabsList().ToStringList(), QStringList{"unknow"});
  EXPECT_EQ(Entries(OpenedMenu(form, "N17")), QStringList{"unknow*"});
  EXPECT_TRUE(Child<QMenu>(form, "N3")->actions().isEmpty());
  EXPECT_FALSE(Child<QMenu>(form, "N3")->menuAction()->isEnabled());
}

TEST_F(SiteTabs, ARemoteTabIsDownloadedAndTheArchiveIsNot) {
  Start();
  EXPECT_EQ(form->Tabs().TabsList().ToStringList(), (QStringList{"Архив", "Новости", "Блог"}));
  // Starting on the archive tab requests nothing from the server.
  EXPECT_TRUE(server.Requests().empty());

  ShowTab(1);
  EXPECT_EQ(Requests("/news/main.xml"), 1u);
  EXPECT_EQ(Title(), QStringLiteral("a"));
  EXPECT_EQ(Entries(Child<QMenu>(form, "N3")), (QStringList{"Главное*", "Спорт"}));
  EXPECT_EQ(Entries(OpenedMenu(form, "N17")), (QStringList{"Архив", "Новости*", "Блог"}));
  // On a remote site, the third button archives the item (В архив) instead of deleting it.
  EXPECT_EQ(form->View().Button3()->text(), QStringLiteral("В архив"));
  EXPECT_TRUE(form->View().Button3()->isEnabled());
  EXPECT_EQ(Child<QLabel>(form, "lti")->text(), QStringLiteral("1"));

  OpenedMenu(form, "N17")->actions()[0]->trigger();  // back to the archive, from the menu

  WaitIdle(*form);
  EXPECT_EQ(form->Tabs().TabIndex(), 0);
  EXPECT_EQ(form->View().Button3()->text(), QStringLiteral("Удалить"));
  EXPECT_FALSE(form->View().Button3()->isEnabled());  // the archive is empty
  EXPECT_EQ(Entries(Child<QMenu>(form, "N3")), QStringList{"Архив сообщений*"});
  EXPECT_EQ(Child<QLabel>(form, "lti")->text(), QStringLiteral("0"));
  // Going back to the archive fetches nothing; the single request is still Новости's first
  // download.
  EXPECT_EQ(server.Requests().size(), 1u);

  // The archive tab's ticks do nothing.
  ForgetReports();
  // ForgetReports cleared the start-up reports first, so an empty balloon list shows that the tick
  // itself reported nothing.
  Tick();
  EXPECT_TRUE(env.tray.balloons.empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(SiteTabs, TheTrayMenuMirrorsBothMenus) {
  Start();
  ShowTab(1);
  // The popup fills N6 and N5 from the main menus; N9's caption tells whether the window is shown.
  form->RuvPopupMenu1Popup();
  EXPECT_EQ(Child<QAction>(form, "N9")->text(), QStringLiteral("Скрыть"));
  EXPECT_EQ(Entries(Child<QMenu>(form, "N6")), (QStringList{"Архив", "Новости*", "Блог"}));
  EXPECT_EQ(Entries(Child<QMenu>(form, "N5")), (QStringList{"Главное*", "Спорт"}));

  // Choosing Спорт from the tray acts like the main category menu: N3 moves its tick and the sport
  // feed is fetched once.
  Child<QMenu>(form, "N5")->actions()[1]->trigger();

  WaitIdle(*form);
  EXPECT_EQ(Entries(Child<QMenu>(form, "N3")), (QStringList{"Главное", "Спорт*"}));
  EXPECT_EQ(Requests("/news/sport.xml"), 1u);
  EXPECT_EQ(Title(), QStringLiteral("Спорт 1"));

  // The current site again changes nothing; a fresh category is read from disk.
  Child<QMenu>(form, "N6")->actions()[1]->trigger();
  WaitIdle(*form);
  OpenedMenu(form, "N17")->actions()[1]->trigger();
  WaitIdle(*form);
  EXPECT_EQ(Entries(OpenedMenu(form, "N17")), (QStringList{"Архив", "Новости*", "Блог"}));  // still ticked
  EXPECT_EQ(Entries(Child<QMenu>(form, "N6")), (QStringList{"Архив", "Новости*", "Блог"}));
  Child<QMenu>(form, "N3")->actions()[0]->trigger();
  WaitIdle(*form);
  EXPECT_EQ(Requests("/news/main.xml"), 1u);
  EXPECT_EQ(Title(), QStringLiteral("a"));

  Child<QMenu>(form, "N6")->actions()[2]->trigger();

  WaitIdle(*form);
  EXPECT_EQ(form->Tabs().TabIndex(), 2);
  EXPECT_EQ(Title(), QStringLiteral("qt one"));

  Child<QAction>(form, "N13")->trigger();  // hidden to the tray
  form->RuvPopupMenu1Popup();
  EXPECT_EQ(Child<QAction>(form, "N9")->text(), QStringLiteral("Показать"));
  // Changing the tab clears the tray's category copy; the next popup rebuilds it from the
  // archive's categories.
  form->Tabs().SetTabIndex(0);  // a tab change drops the tray's copy until it opens again
  EXPECT_TRUE(Child<QMenu>(form, "N5")->actions().isEmpty());
  form->RuvPopupMenu1Popup();
  EXPECT_EQ(Entries(Child<QMenu>(form, "N5")), (QStringList{"Архив сообщений*"}));
}

TEST_F(SiteTabs, AnArchiveCommandDuringAnUpdateActsAtOnceOnTheShownItem) {
  Start();
  ShowTab(1);
  ASSERT_EQ(Title(), QStringLiteral("a"));
  MakeStale("1main.xml");
  // Dripping at 5 ms per byte keeps the fetch running while the button is pressed.
  TestResponse slow = TestResponse::Body(Feed({"a", "b", "c", "d"}));
  slow.mode = TestResponse::Mode::Drip;
  slow.dripMs = 5;
  server.Route("/news/main.xml", slow);
  form->Session().UpdateTimer()->OnTimer(form->Session().UpdateTimer());
  ASSERT_TRUE(form->Session().Loading());
  form->View().Button3()->click();  // while the feed downloads
  // The archive is written at once with the shown item a, before the download ends.
  EXPECT_TRUE(ReadBytes(env.Path("xml/0qv_arhive.xml")).contains("<link>http://t/a</link>"));
  EXPECT_EQ(env.tray.balloons.back().text, QStringLiteral("Элемент добавлен в архив."));
  EXPECT_TRUE(form->Session().Loading());
  EXPECT_TRUE(WaitIdle(*form));
  // When the update arrives, the same item a is still on screen.
  EXPECT_EQ(Title(), QStringLiteral("a"));
}

TEST_F(SiteTabs, TheShownItemIsKeptByItsLink) {
  Start();
  // With this option, the session finds the shown item again by its link after an update.
  settings->ChBStoreXMLItemPos->setChecked(true);
  ShowTab(1);
  form->View().Button1()->click();
  ASSERT_EQ(Title(), QStringLiteral("b"));

  // The new feed puts two items ahead of b, so b moves from index 1 to index 3 and stays on
  // screen, with Button2 enabled at that position.
  server.Route("/news/main.xml", TestResponse::Body(Feed({"new1", "new2", "a", "b", "c"})));
  MakeStale("1main.xml");
  Tick();
  EXPECT_EQ(Title(), QStringLiteral("b"));
  EXPECT_EQ(form->Session().CurrentItemIndex(), 3);
  EXPECT_TRUE(form->View().Button2()->isEnabled());

  // Gone from the feed: reported, and the first item shown.
  server.Route("/news/main.xml", TestResponse::Body(Feed({"x", "y"})));
  MakeStale("1main.xml");
  ForgetReports();
  // b is missing from the x, y feed, so the first item is shown, a balloon reports it, and
  // itemfail.wav plays exactly once.
  Tick();
  EXPECT_EQ(Title(), QStringLiteral("x"));
  bool reported = false;
  // All balloons are searched rather than only the last, since the tick may report more than this
  // one.
  for (const auto& b : env.tray.balloons) reported |= b.text == QStringLiteral("Элемент не найден.");
  EXPECT_TRUE(reported);
  EXPECT_EQ(Played("itemfail.wav"), 1);

  // With the option off the same index is shown, whatever it holds now.
  settings->ChBStoreXMLItemPos->setChecked(false);
  // With the option off, Button1 steps from x (index 0) to y (index 1). After the update, index 1
  // holds q, so q is shown.
  form->View().Button1()->click();
  server.Route("/news/main.xml", TestResponse::Body(Feed({"p", "q", "r"})));
  MakeStale("1main.xml");
  Tick();
  EXPECT_EQ(Title(), QStringLiteral("q"));
}

TEST_F(SiteTabs, AFailedTickNamesItsCauseLast) {
  Start();
  ShowTab(2);
  ForgetReports();
  // No copy, and the server has none to give.
  server.Route("/blog/rss", TestResponse::Body("gone", 404));
  // Removing the copy named 2rss (index 2, file name rss) leaves nothing to fall back to.
  QFile::remove(env.Path("xml/2rss"));
  Tick();
  // The balloon has three lines joined by \r: the URL, the cause with its HTTP code, then the
  // empty-list note. The status bar shows the same text after a leading space.
  ASSERT_FALSE(env.tray.balloons.empty());
  EXPECT_EQ(env.tray.balloons.back().text,
            server.Url("/blog/rss") + QStringLiteral("\rСервер ответил ошибкой (HTTP 404).\rСписок пуст."));
  EXPECT_EQ(form->Status().currentMessage(), u' ' + env.tray.balloons.back().text);
  EXPECT_EQ(Played("noconnect.wav"), 1);
}

TEST_F(SiteTabs, AFeedThatCannotBeShownLeavesAnEmptyView) {
  Start();
  ShowTab(1);
  ASSERT_EQ(Title(), QStringLiteral("a"));
  ASSERT_TRUE(form->View().Button1()->isEnabled());
  server.Route("/blog/rss", TestResponse::Body("gone", 404));
  QFile::remove(env.Path("xml/2rss"));
  // Tab 1 showed a with its buttons on. Switching to the failing tab 2 must clear all of that
  // rather than keep Новости's item.
  ShowTab(2);
  EXPECT_EQ(Title(), QString());
  EXPECT_EQ(form->View().ItemView()->Description(), QString());
  EXPECT_FALSE(form->View().Button1()->isEnabled());
  EXPECT_FALSE(form->View().Button2()->isEnabled());
  EXPECT_FALSE(form->View().Button3()->isEnabled());
  EXPECT_FALSE(form->View().CBFastTransition()->isEnabled());
  EXPECT_EQ(form->View().ChannelTitleLabel()->Caption(), QString());
}

TEST_F(SiteTabs, MenuEntriesShowTitlesAsWritten) {
  Start();
  auto data = std::make_shared<TRSSItemData>();
  data->Append("Q&A лента", "http://127.0.0.1:9/qa.xml");
  // The site made here carries & in both its site title and its category title, and is placed at
  // index 1 after the archive.
  form->ShowSites({MakeArchiveSite(), {"Tom & Jerry", data}}, 1);
  // The popup builds the tray copies, so all four menus can be checked.
  form->RuvPopupMenu1Popup();
  // "&&" is how a menu shows one "&": no entry makes an accelerator of the title.
  for (QMenu* menu : {OpenedMenu(form, "N17"), Child<QMenu>(form, "N6")})
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Tom && Jerry")) << menu->objectName().toStdString();
  for (QMenu* menu : {Child<QMenu>(form, "N3"), Child<QMenu>(form, "N5")})
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Q&&A лента")) << menu->objectName().toStdString();
  // The tab too: its caption reads "Tom & Jerry", with no letter underlined.
  EXPECT_EQ(form->Tabs().TabsList().Strings(1), QStringLiteral("Tom && Jerry"));
  // The stored caption doubles the &; stripping the accelerator marks gives back the title as
  // written.
  EXPECT_EQ(StripAmpersands(form->Tabs().TabsList().Strings(1)), QStringLiteral("Tom & Jerry"));
}

TEST_F(SiteTabs, KeypadDigitsInTheFilterStartTheDelayedReload) {
  Start();
  ShowTab(2);
  // Keypad 7 carries KeypadModifier and must still type a digit and start the filter timer, just
  // as a plain key does.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, "7");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::KeypadModifier, "7");
  QApplication::sendEvent(form->View().EditFilter(), &press);
  QApplication::sendEvent(form->View().EditFilter(), &release);
  EXPECT_EQ(form->View().EditFilter()->text(), QStringLiteral("7"));
  EXPECT_TRUE(form->View().ChBFiltered()->isEnabled());
  EXPECT_TRUE(form->Session().FilterTimer()->Enabled());
}

TEST_F(SiteTabs, QuickTypingReloadsOnce) {
  // Advance moves the timers' time by hand, so the half-second filter delay is stepped through
  // instead of waited for.
  ManualTimerClock clock;
  Start();
  ShowTab(2);
  // The blog feed has three items, two of which contain qt.
  ASSERT_EQ(form->Session().ItemCount(), 3);
  form->View().ChBFiltered()->setEnabled(true);
  // Filtering is switched on by hand, so the reload applies the typed words.
  form->View().ChBFiltered()->setChecked(true);
  ForgetReports();
  // Each key is sent as a press and a release straight to the box, and each one starts the filter
  // delay again.
  for (QChar c : QStringLiteral("qt")) {
    const int key = c == u'q' ? Qt::Key_Q : Qt::Key_T;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(form->View().EditFilter(), &press);
    QApplication::sendEvent(form->View().EditFilter(), &release);
  }
  EXPECT_EQ(form->View().EditFilter()->text(), QStringLiteral("qt"));
  EXPECT_TRUE(form->Session().FilterTimer()->Enabled());
  // At 499 ms after the last key, half a second has not yet passed, so there is no reload yet.
  clock.Advance(499);
  EXPECT_EQ(Played("itemok.wav"), 0);  // not yet: the last key counts the half second anew
  // At 1099 ms in all, the delay has run out and the timer is off.
  clock.Advance(600);
  EXPECT_FALSE(form->Session().FilterTimer()->Enabled());
  clock.Advance(1200);  // room for a second, wrong reload
  EXPECT_EQ(Played("itemok.wav"), 1);
  // One reload keeps qt one and qt two out of the three items, and itemok.wav plays once.
  EXPECT_EQ(form->Session().ItemCount(), 2);
  EXPECT_EQ(Requests("/blog/rss"), 1u);  // the copy was fresh

  // The box switches the filter at once.
  form->View().ChBFiltered()->click();
  // Unchecking the box reloads at once, without the delay, back to all three items.
  EXPECT_EQ(form->Session().ItemCount(), 3);
}

TEST_F(SiteTabs, ATickDuringALoadStartsNoSecondFetch) {
  Start();
  TestResponse slow = TestResponse::Body(Feed({"a"}));
  slow.mode = TestResponse::Mode::Drip;
  slow.dripMs = 20;
  server.Route("/news/main.xml", slow);
  form->Tabs().SetTabIndex(1);
  ASSERT_TRUE(form->Session().Loading());
  // The tick arrives while the first, dripping load is still running.
  form->Session().UpdateTimer()->OnTimer(form->Session().UpdateTimer());
  EXPECT_TRUE(WaitIdle(*form));
  // A single request shows that the tick started no second fetch of the same feed.
  EXPECT_EQ(Requests("/news/main.xml"), 1u);
  EXPECT_EQ(Title(), QStringLiteral("a"));
}

TEST_F(SiteTabs, ClosingEndsARunningDownload) {
  Start();
  TestResponse slow = TestResponse::Body(Feed({"a"}));
  // Stall keeps the response open, so a download is running at the moment of closing.
  slow.mode = TestResponse::Mode::Stall;
  server.Route("/news/main.xml", slow);
  form->Tabs().SetTabIndex(1);
  ASSERT_EQ(form->Session().Downloader().Running(), 1);
  form->close();
  // close puts the window into its destroying state and ends the transfer at once.
  EXPECT_TRUE(form->Destroying());
  EXPECT_EQ(form->Session().Downloader().Running(), 0);
  EXPECT_FALSE(form->Session().Loading());
  form->Session().UpdateTick();  // nothing happens on a closed window
  EXPECT_EQ(form->Session().Downloader().Running(), 0);
}

TEST(OpmlCommands, ImportAddsToTheSiteListAndExportWritesIt) {
  // Runs without a window, on a temporary folder. RunOpmlCommand reads and writes qvs.ini there,
  // reports on out and err, and returns 0 on success and 1 on a bad file.
  QTemporaryDir folder;
  const QString opml = folder.filePath("in.opml");
  WriteBytes(opml, R"(<opml version="2.0"><body><outline text="Новости"><outline text="Главное" xmlUrl="http://news.example/main.xml"/></outline></body></opml>)");
  QString outText, errText;
  QTextStream out(&outText), err(&errText);
  EXPECT_EQ(RunOpmlCommand(QStringLiteral("--import-opml"), folder.path(), opml, out, err), 0);
  EXPECT_EQ(outText.trimmed(), QStringLiteral("Добавлено сайтов: 1, лент: 1; уже были в списке: 0."));
  const SiteList list = LoadSiteListFile(folder.filePath("qvs.ini"));
  // The list holds the archive plus the one imported site.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].title, QStringLiteral("Новости"));
  // Again: nothing new.
  outText.clear();
  // A second import of the same file counts the site as already listed and adds nothing.
  EXPECT_EQ(RunOpmlCommand(QStringLiteral("--import-opml"), folder.path(), opml, out, err), 0);
  EXPECT_EQ(outText.trimmed(), QStringLiteral("Добавлено сайтов: 0, лент: 0; уже были в списке: 1."));
  // Bad OPML: a message, and the list as it was.
  const QByteArray before = ReadBytes(folder.filePath("qvs.ini"));
  WriteBytes(opml, "<html/>");
  // A file that is not OPML returns 1, names the cause on err, and leaves qvs.ini as it was, byte
  // for byte.
  EXPECT_EQ(RunOpmlCommand(QStringLiteral("--import-opml"), folder.path(), opml, out, err), 1);
  EXPECT_EQ(errText.trimmed(), QStringLiteral("Импорт OPML: файл не является документом OPML"));
  EXPECT_EQ(ReadBytes(folder.filePath("qvs.ini")), before);
  // Export.
  outText.clear();
  // Export writes the list to the given path and counts the sites and feeds it wrote.
  EXPECT_EQ(RunOpmlCommand(QStringLiteral("--export-opml"), folder.path(), folder.filePath("out.opml"), out, err), 0);
  EXPECT_EQ(outText.trimmed(), QStringLiteral("Выгружено сайтов: 1, лент: 1."));
  EXPECT_TRUE(ReadBytes(folder.filePath("out.opml")).contains("xmlUrl=\"http://news.example/main.xml\""));
}

TEST_F(SiteTabs, TheFileMenuImportsAndExportsOpml) {
  Start();
  const QString opml = env.Path("in.opml");
  WriteBytes(opml, QStringLiteral(R"(<opml version="2.0"><body><outline type="rss" text="Подкаст" xmlUrl="%1"/>
    <outline type="rss" text="Повтор" xmlUrl="%2"/></body></opml>)")
                       .arg(server.Url("/podcast.xml"), server.Url("/blog/rss"))
                       .toUtf8());
  // The chooser gets save=true for export and false for import, so one lambda serves both menu
  // commands.
  form->SetFileChooser([&](bool save) { return save ? env.Path("out.opml") : opml; });
  const int tabs = form->Tabs().TabsCount();
  Child<QAction>(form, "NImportOpml")->trigger();
  // Of the two outlines, only Подкаст is new; the other points at the blog's existing feed. So one
  // tab is added, at index tabs.
  EXPECT_EQ(form->Tabs().TabsCount(), tabs + 1);  // the blog's feed was there already
  EXPECT_EQ(form->Tabs().TabsList().Strings(tabs), QStringLiteral("Подкаст"));
  // The status line carries the same counts as the command line, after a leading space.
  EXPECT_EQ(form->Status().currentMessage(), QStringLiteral(" Добавлено сайтов: 1, лент: 1; уже были в списке: 1."));
  Child<QAction>(form, "NExportOpml")->trigger();
  EXPECT_TRUE(ReadBytes(env.Path("out.opml")).contains("Подкаст"));
  // A file that is no OPML: the program's box says so.
  WriteBytes(opml, "nothing");
  env.boxes.errors.clear();
  Child<QAction>(form, "NImportOpml")->trigger();
  ASSERT_EQ(env.boxes.errors.size(), 1);
  // Plain text fails before any OPML check: the message says it is not an XML document, unlike the
  // <html/> case above.
  EXPECT_EQ(env.boxes.errors[0], QStringLiteral("Импорт OPML: файл не является документом XML"));
}

// Through the windows: the shown site, the editor's choice and the archive survive an import.
TEST_F(SiteTabs, AfterAnOpmlImportTheEditorShowsItsChoiceAndTheArchiveCannotBeDeleted) {
  Start();
  form->Tabs().SetTabIndex(2);  // "Блог" on screen
  WaitIdle(*form);
  Child<QAction>(form, "N2")->trigger();  // "Настройки"
  ASSERT_TRUE(settings->isVisible());
  QComboBox* sites = settings->CBSites;
  // The editor on "Новости", chosen with the keyboard.
  sites->setFocus();
  // Home then Down picks index 1, Новости, as a user would with the keyboard.
  QTest::keyClick(sites, Qt::Key_Home);
  QTest::keyClick(sites, Qt::Key_Down);
  ASSERT_EQ(sites->currentText(), QStringLiteral("Новости"));
  ASSERT_EQ(settings->LESiteName->text(), QStringLiteral("Новости"));

  const QString opml = env.Path("in.opml");
  WriteBytes(opml, QStringLiteral(R"(<opml version="2.0"><body><outline text="Tech"><outline type="rss" text="Всё" xmlUrl="%1"/>
    </outline></body></opml>)").arg(server.Url("/tech.xml")).toUtf8());
  form->SetFileChooser([&](bool) { return opml; });
  Child<QAction>(form, "NImportOpml")->trigger();
  // Importing Tech adds a fourth site while the editor is open.
  ASSERT_EQ(settings->Sites().size(), 4u);

  // The editor still shows its site, whole: title, rows and buttons agree with the box.
  EXPECT_EQ(sites->currentText(), QStringLiteral("Новости"));
  EXPECT_EQ(settings->LESiteName->text(), QStringLiteral("Новости"));
  QStringList rows;
  for (TRSSItem* row : settings->Rows()) rows << row->RSSURL()->text();
  // The rows are exactly the two category URLs of Новости, so the editor did not switch to another
  // site's rows.
  EXPECT_EQ(rows, (QStringList{server.Url("/news/main.xml"), server.Url("/news/sport.xml")}));
  EXPECT_TRUE(settings->LESiteName->isEnabled());
  EXPECT_TRUE(settings->Button6->isEnabled());
  // The main window stays on the site it showed.
  EXPECT_EQ(form->Tabs().TabIndex(), 2);
  EXPECT_EQ(form->Tabs().TabsList().Strings(2), QStringLiteral("Блог"));
  EXPECT_EQ(form->Tabs().TabsCount(), 4);

  // "Архив" is shown, never edited, and "Удалить" does nothing to it.
  QTest::keyClick(sites, Qt::Key_Home);
  // Index 0 is the archive, whose name box and delete button Button6 are disabled.
  ASSERT_EQ(sites->currentIndex(), 0);
  EXPECT_FALSE(settings->LESiteName->isEnabled());
  EXPECT_FALSE(settings->Button6->isEnabled());
  QTest::mouseClick(settings->Button6, Qt::LeftButton);
  // Button6Click, called directly, must also refuse to delete the archive.
  settings->Button6Click();  // even when asked directly
  EXPECT_EQ(settings->Sites().size(), 4u);
  // The archive stays first both in the saved qvs.ini and on tab 0.
  EXPECT_EQ(LoadSiteListFile(env.Path("qvs.ini")).front().title, QStringLiteral("Архив"));
  EXPECT_EQ(form->Tabs().TabsList().Strings(0), QStringLiteral("Архив"));
  // No copy for the Tech feed appears under index 0, so nothing took the archive's place.
  EXPECT_FALSE(QFileInfo::exists(env.Path("xml/0tech.xml")));
}
