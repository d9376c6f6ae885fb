// Every subscription watched, with the whole program: the option in its own file, the counts
// on the site tabs, in "Категория" and in the tray's hint, the round's balloon, and the
// counts going as the items are read.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/program_fixture.h"
#include "controls/style/color.h"
#include "controls/tabs/tab_control.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "platform/ansi_text.h"
#include "platform/app_timer.h"
#include "support/files.h"
#include "support/feed_bytes.h"
#include "support/http_test_server.h"

namespace {

class WatchAll : public ProgramTest {
 protected:
  void SetUp() override {
    for (int feed = 0; feed < 7; ++feed) Serve(feed, {QStringLiteral("f%1a").arg(feed), QStringLiteral("f%1b").arg(feed)});
    QString sites = "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n";
    const std::vector<std::pair<QString, QStringList>> layout = {
        {QStringLiteral("Мода"), {"Платья", "Обувь", "Сумки"}},
        {QStringLiteral("Спорт"), {"Футбол", "Теннис"}},
        {QStringLiteral("Кино"), {"Премьеры", "Рецензии"}}};
    int feed = 0;
    for (int site = 0; site < 3; ++site) {
      sites += QStringLiteral("[item_%1]\r\ntitle=%2\r\n").arg(site + 1).arg(layout[site].first);
      for (int k = 0; k < layout[site].second.size(); ++k, ++feed)
        sites += QStringLiteral("%1%2_name=%3\r\n%1%2_url=%4\r\n")
                     .arg(site + 1)
                     .arg(k)
                     .arg(layout[site].second[k], server.Url(QStringLiteral("/f%1.xml").arg(feed)));
    }
    ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"), ansi::Encode(sites)));
    ASSERT_TRUE(WriteBytes(env.Path("qv.ini"), "[Form1]\r\nTForm1_Form1_TLabel_lti_Caption=0\r\n"));
    ASSERT_TRUE(WriteBytes(env.Path("qvss.ini"), kOptions));
    ASSERT_TRUE(WriteBytes(env.Path("qvwatch.ini"), "[Watch]\r\nAllSites=1\r\n"));
  }
  void Serve(int feed, const QStringList& items) {
    const QByteArray body = RssFeed(QStringLiteral("F"), items);
    TestResponse response = TestResponse::Body(body);
    response.headers = {{"ETag", '"' + QByteArray::number(qHash(body)) + '"'}};
    server.Route(QStringLiteral("/f%1.xml").arg(feed), response);
  }
  void Pass(int ms) {
    env.clock.fixed = env.clock.fixed.addMSecs(ms);
    clock.Advance(ms);
    ASSERT_TRUE(WaitUntil([this] { return !form->Session().Loading() && !form->Session().Watch().Busy(); }, 20000));
  }
  // Pixels of the selection colour inside a tab: its mark.
  int MarkPixels(int tab) const {
    TRuvTabSet& tabs = form->Tabs();
    const QImage picture = tabs.grab().toImage();
    const QRect rect = tabs.TabRect(tab);
    const QColor lit = ToQColor(clHighlight, &tabs.palette());
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) n += picture.pixelColor(x, y) == lit;
    return n;
  }
  QString Title() const { return View().ItemView()->ViRSSTitle()->Caption(); }
  // The categories' entries of "Категория", below which its commands follow.
  QStringList Categories() const {
    QStringList out;
    for (QAction* entry : Child<QMenu>(form, "N3")->actions())
      if (entry->isCheckable()) out << entry->text();
    return out;
  }
  // Red badge pixels on the tray icon as a 16-pixel panel shows it.
  int BadgePixels() const {
    const QImage image = env.tray.icon.pixmap(QSize(16, 16), 1.0).toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.alpha() > 200 && c.red() > 150 && c.green() < 90 && c.blue() < 90;
      }
    return n;
  }
  QString CheckedCategory() const {
    for (QAction* entry : Child<QMenu>(form, "N3")->actions())
      if (entry->isCheckable() && entry->isChecked()) return entry->text().section(u'\t', 0, 0);
    return {};
  }
  // A key as the user presses it in the active window.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyPress(form->windowHandle(), key, modifiers);
    QTest::keyRelease(form->windowHandle(), key, modifiers);
    ASSERT_TRUE(WaitIdle(*form));
  }
  // Shown, active, every feed fetched once.
  void StartShownAndRead() {
    env.clock.fixed = QDateTime::currentDateTime();
    Start();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Pass(FeedWatch::kFirstRoundDelayMs);
    Pass(30000);
  }
  // Then new items on three feeds of two sites.
  void StartWithNewItems() {
    StartShownAndRead();
    Serve(1, {"o-new", "f1a", "f1b"});              // Мода · Обувь
    Serve(2, {"s-new", "f2a", "f2b"});              // Мода · Сумки
    Serve(6, {"r-new1", "r-new2", "f6a", "f6b"});  // Кино · Рецензии
    Pass(65000);
    ASSERT_EQ(form->Session().TotalNewCount(), 4);
    EXPECT_GT(BadgePixels(), 30);  // the count on the tray icon
  }

  static constexpr const char* kOptions = "[FormSetting]\r\nTFormSetting_FormSetting_TComboBox_CBTimeOut_ItemIndex=0\r\n";
  ManualTimerClock clock;
  HttpTestServer server;
};

}  // namespace

TEST_F(WatchAll, NewItemsAreCountedOnTheirSitesTabInTheMenuAndTheTrayUntilRead) {
  env.clock.fixed = QDateTime::currentDateTime();
  Start();
  form->show();
  ASSERT_TRUE(settings->ChBWatchAll->isChecked());
  Pass(FeedWatch::kFirstRoundDelayMs);
  Pass(30000);  // every feed fetched once, none due again yet
  EXPECT_EQ(server.Requests().size(), 7u);
  for (int tab = 1; tab <= 3; ++tab) EXPECT_EQ(MarkPixels(tab), 0) << tab;

  // Two items come to the top of "Теннис".
  Serve(4, {"t-new1", "t-new2", "f4a", "f4b"});
  ForgetReports();
  Pass(65000);
  EXPECT_EQ(form->Tabs().TabsList().Mark(2), 2);
  EXPECT_GT(MarkPixels(2), 20);
  EXPECT_EQ(MarkPixels(1), 0);
  EXPECT_EQ(MarkPixels(3), 0);
  ASSERT_NE(env.tray.Current(), nullptr);
  EXPECT_EQ(env.tray.Current()->title, QStringLiteral("Новые элементы"));
  EXPECT_EQ(env.tray.Current()->text, QStringLiteral("Спорт · Теннис: 2 — «t-new1», «t-new2»"));
  EXPECT_EQ(env.tray.toolTip, QStringLiteral("Quorvane: новых элементов 2"));

  // The site's categories name the count; reading the items takes it away.
  ShowTab(2);
  EXPECT_EQ(Title(), QStringLiteral("f3a"));
  EXPECT_EQ(Categories(), (QStringList{"Футбол", "Теннис\t2"}));
  Child<QMenu>(form, "N3")->actions().at(1)->trigger();
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_EQ(Title(), QStringLiteral("t-new1"));
  EXPECT_EQ(Categories(), (QStringList{"Футбол", "Теннис\t1"}));
  EXPECT_EQ(form->Tabs().TabsList().Mark(2), 1);
  // The jump list marks the item still new.
  EXPECT_EQ(View().CBFastTransition()->itemText(0), QStringLiteral("1"));
  EXPECT_EQ(View().CBFastTransition()->itemText(1), QStringLiteral("2 •"));
  View().Button1()->click();  // "Далее>"
  EXPECT_EQ(Title(), QStringLiteral("t-new2"));
  EXPECT_EQ(Categories(), (QStringList{"Футбол", "Теннис"}));
  EXPECT_EQ(View().CBFastTransition()->itemText(1), QStringLiteral("2"));
  EXPECT_EQ(MarkPixels(2), 0);
  EXPECT_EQ(env.tray.toolTip, QStringLiteral("Quorvane"));
  // The options file of the Parts is as it was; the watch keeps its own.
  form->close();
  EXPECT_EQ(ReadBytes(env.Path("qvss.ini")), QByteArray(kOptions));
  EXPECT_EQ(ReadBytes(env.Path("qvwatch.ini")), QByteArray("[Watch]\r\nAllSites=1\r\n"));
}

TEST_F(WatchAll, TheOptionIsStoredInItsOwnFileAndQvssIniIsUntouched) {
  ASSERT_TRUE(QFile::remove(env.Path("qvwatch.ini")));
  Start();
  form->show();
  EXPECT_FALSE(settings->ChBWatchAll->isChecked());
  EXPECT_FALSE(form->Session().Watch().Enabled());
  settings->RuvTabControl1->SetTabIndex(1);  // the "Настройки" page
  settings->ChBWatchAll->click();
  EXPECT_TRUE(form->Session().Watch().Enabled());
  EXPECT_EQ(ReadBytes(env.Path("qvwatch.ini")), QByteArray("[Watch]\r\nAllSites=1\r\n"));
  settings->ChBWatchAll->click();
  EXPECT_FALSE(form->Session().Watch().Enabled());
  EXPECT_EQ(ReadBytes(env.Path("qvwatch.ini")), QByteArray("[Watch]\r\nAllSites=0\r\n"));
  EXPECT_EQ(ReadBytes(env.Path("qvss.ini")), QByteArray(kOptions));
}

TEST_F(WatchAll, NextNewGoesThroughEveryFeedWithNewItemsAcrossCategoriesAndSites) {
  StartWithNewItems();
  ShowTab(2);  // "Спорт": nothing new
  EXPECT_EQ(Title(), QStringLiteral("f3a"));
  // The next sites in tab order, then round to the first.
  const std::vector<std::tuple<int, QString, QString>> walk = {
      {3, QStringLiteral("Рецензии"), QStringLiteral("r-new1")}, {3, QStringLiteral("Рецензии"), QStringLiteral("r-new2")},
      {1, QStringLiteral("Обувь"), QStringLiteral("o-new")},     {1, QStringLiteral("Сумки"), QStringLiteral("s-new")}};
  for (const auto& [tab, category, title] : walk) {
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->Tabs().TabIndex(), tab) << title.toStdString();
    EXPECT_EQ(CheckedCategory(), category) << title.toStdString();
    EXPECT_EQ(Title(), title);
  }
  EXPECT_EQ(form->Session().TotalNewCount(), 0);
  EXPECT_EQ(env.tray.toolTip, QStringLiteral("Quorvane"));
  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Title(), QStringLiteral("s-new"));
  EXPECT_EQ(form->Status().currentMessage(), QStringLiteral(" Новых элементов нет."));
}

TEST_F(WatchAll, MarkingASiteOrEverythingSeenClearsTheCountsAndAnItemCanBeNewAgain) {
  StartWithNewItems();
  ShowTab(1);  // "Мода": two categories with one new item each
  EXPECT_EQ(form->Tabs().TabsList().Mark(1), 2);
  EXPECT_EQ(Categories(), (QStringList{"Платья", "Обувь\t1", "Сумки\t1"}));
  // From "Категория": the whole site.
  QMenu* categories = Child<QMenu>(form, "N3");
  QMetaObject::invokeMethod(categories, "aboutToShow");
  QAction* site = categories->findChild<QAction*>(QStringLiteral("NMarkSiteSeen"));
  ASSERT_NE(site, nullptr);
  ASSERT_TRUE(site->isEnabled());
  site->trigger();
  EXPECT_EQ(form->Tabs().TabsList().Mark(1), 0);
  EXPECT_EQ(MarkPixels(1), 0);
  EXPECT_EQ(Categories(), (QStringList{"Платья", "Обувь", "Сумки"}));
  EXPECT_EQ(form->Tabs().TabsList().Mark(3), 2);
  EXPECT_EQ(form->Status().currentMessage(), QStringLiteral(" Отмечено как просмотренные: 2."));

  // The tray menu names each site's count, and marks everything seen.
  env.tray.OnContextMenu();
  QMenu* tray = Child<QMenu>(form, "RuvPopupMenu1");
  QStringList sites;
  for (QAction* entry : Child<QMenu>(form, "N6")->actions()) sites << entry->text();
  EXPECT_EQ(sites, (QStringList{"Архив", "Мода", "Спорт", "Кино\t2"}));
  QAction* all = tray->findChild<QAction*>(QStringLiteral("NTrayMarkAllSeen"));
  ASSERT_NE(all, nullptr);
  ASSERT_TRUE(all->isEnabled());
  tray->close();
  all->trigger();
  EXPECT_EQ(form->Session().TotalNewCount(), 0);
  EXPECT_EQ(MarkPixels(3), 0);
  EXPECT_EQ(env.tray.toolTip, QStringLiteral("Quorvane"));
  EXPECT_EQ(BadgePixels(), 0);

  // The item on screen is new again (Ctrl+U), counted on its tab and kept so after a restart
  // (where it is not shown at once).
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  Press(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(form->Tabs().TabsList().Mark(1), 1);
  EXPECT_EQ(form->Session().TotalNewCount(), 1);
  EXPECT_EQ(View().CBFastTransition()->itemText(0), QStringLiteral("1 •"));
  ShowTab(2);  // the program opens on this tab again, and leaves the item unshown
  form->close();
  program.reset();
  Start();
  Pass(1000);
  EXPECT_EQ(form->Session().TotalNewCount(), 1);
  EXPECT_EQ(form->Tabs().TabsList().Mark(1), 1);
}

TEST_F(WatchAll, RefreshAllByItsKeyRequestsEveryFeedOnce) {
  StartShownAndRead();
  server.ClearRequests();
  Press(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_TRUE(WaitUntil([this] { return !form->Session().Watch().Busy(); }, 20000));
  std::map<QByteArray, int> asked;
  for (const RecordedRequest& request : server.Requests()) ++asked[request.target];
  EXPECT_EQ(asked.size(), 7u);
  for (const auto& [path, count] : asked) EXPECT_EQ(count, 1) << path.constData();
  EXPECT_EQ(form->Status().currentMessage(), QStringLiteral(" Обновление: 7 из 7"));
}

TEST_F(WatchAll, OnlyNewKeepsTheRoutineWordsOfAnUpdateOnTheStatusLine) {
  env.clock.fixed = QDateTime::currentDateTime();
  Start();
  form->show();
  settings->RuvTabControl1->SetTabIndex(1);  // the "Настройки" page
  settings->ChBOnlyNew->click();
  EXPECT_EQ(ReadBytes(env.Path("qvwatch.ini")), QByteArray("[Watch]\r\nAllSites=1\r\nOnlyNew=1\r\n"));
  ShowTab(1);
  QAction* update = Child<QAction>(form, "NUpdateNow");
  // Unchanged (a 304): nothing but the status line.
  ForgetReports();
  update->trigger();
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_TRUE(env.tray.balloons.empty()) << env.tray.balloons.front().text.toStdString();
  EXPECT_TRUE(env.sound.played.empty());
  // With a new item: its balloon and its sound.
  Serve(0, {"p-new", "f0a", "f0b"});
  ForgetReports();
  update->trigger();
  ASSERT_TRUE(WaitIdle(*form));
  ASSERT_EQ(env.tray.balloons.size(), 1u);
  EXPECT_EQ(env.tray.balloons.back().text, QStringLiteral("Мода · Платья: 1 — «p-new»"));
  EXPECT_EQ(env.sound.played.size(), 1u);
  // Off again: the update's own words are back in the balloon.
  settings->ChBOnlyNew->click();
  ForgetReports();
  update->trigger();
  ASSERT_TRUE(WaitIdle(*form));
  ASSERT_FALSE(env.tray.balloons.empty());
  EXPECT_TRUE(env.tray.balloons.back().text.endsWith(QStringLiteral("Обновление выполнено.")));
  EXPECT_EQ(ReadBytes(env.Path("qvwatch.ini")), QByteArray("[Watch]\r\nAllSites=1\r\nOnlyNew=0\r\n"));
}

TEST_F(WatchAll, AClickOnTheReportOfNewItemsShowsTheWindowAtItsFirstItem) {
  StartWithNewItems();
  const ShownBalloon* report = env.tray.Current();
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->title, QStringLiteral("Новые элементы"));
  // Its first line names the feed and the item: "Кино · Рецензии: 2 — «r-new1», «r-new2»".
  const QString first = report->text.section(u'\r', 0, 0);
  const QString site = first.section(QStringLiteral(" · "), 0, 0);
  const QString category = first.section(QStringLiteral(" · "), 1).section(u':', 0, 0);
  const QString title = first.section(u'«', 1, 1).section(u'»', 0, 0);
  ASSERT_FALSE(title.isEmpty()) << first.toStdString();
  const QString text = report->text;
  form->hide();
  ShowTab(2);  // elsewhere meanwhile
  env.tray.OnBalloonClicked(report->title, text);
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Tabs().TabsList().Strings(form->Tabs().TabIndex()), site);
  EXPECT_EQ(CheckedCategory(), category);
  EXPECT_EQ(Title(), title);
  // Another balloon's click only brings the window.
  ShowTab(2);
  env.tray.OnBalloonClicked(QStringLiteral("Документ"), QStringLiteral("Элемент добавлен в архив."));
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_EQ(form->Tabs().TabIndex(), 2);
}
