#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/program_fixture.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "platform/ansi_text.h"
#include "support/files.h"
#include "support/feed_bytes.h"
#include "support/http_test_server.h"

namespace {

class Responsive : public ProgramTest {
 protected:
  // One site with two categories served by the loopback server.
  void Sites() {
    const QString ini = QStringLiteral(
                            "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                            "[item_1]\r\ntitle=Новости\r\n10_name=Главное\r\n10_url=%1\r\n11_name=Спорт\r\n11_url=%2\r\n")
                            .arg(server.Url("/main.xml"), server.Url("/sport.xml"));
    ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"), ansi::Encode(ini)));
  }
  QString Title() const { return View().ItemView()->ViRSSTitle()->Caption(); }
  // The program started on the site's first category, served as given, its window active.
  void StartOn(const TestResponse& main, const TestResponse& sport) {
    server.Route("/main.xml", main);
    server.Route("/sport.xml", sport);
    Sites();
    Start();
    ShowTab(1);
    ASSERT_EQ(Title(), QStringLiteral("first"));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }
  void MakeStale(const QString& file) { ASSERT_TRUE(SetAge(env.Path("xml/" + file))); }
  HttpTestServer server;
};

}  // namespace

TEST_F(Responsive, EveryInputActsAtOnceWhileAFeedTakesTenSeconds) {
  StartOn(TestResponse::Body(RssFeed("Главное", {"first", "second", "third"})), TestResponse::Body(RssFeed("Спорт", {"goal"})));

  // The next update of the shown feed takes ten seconds to answer.
  server.Route("/main.xml", TestResponse::After(10000, RssFeed("Главное", {"later"})));
  MakeStale("1main.xml");
  const QByteArray copy = ReadBytes(env.Path("xml/1main.xml"));
  form->Session().UpdateTimer()->OnTimer(form->Session().UpdateTimer());
  ASSERT_TRUE(form->Session().Loading());
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 2; }));
  // A busy pointer says the program works, and still takes input.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

  // The archive button archives the item on screen.
  QTest::mouseClick(View().Button3(), Qt::LeftButton);
  EXPECT_TRUE(ReadBytes(env.Path("xml/0qv_arhive.xml")).contains("<link>http://t/first</link>"));
  // Letters typed into the filter box are in it.
  View().EditFilter()->setFocus();
  QTest::keyClicks(View().EditFilter(), "abc");
  EXPECT_EQ(View().EditFilter()->text(), QStringLiteral("abc"));
  EXPECT_TRUE(View().ChBFiltered()->isEnabled());
  // "Далее>" steps.
  QTest::mouseClick(View().Button1(), Qt::LeftButton);
  EXPECT_EQ(Title(), QStringLiteral("second"));
  EXPECT_TRUE(form->Session().Loading());  // all of it while the feed still comes

  // Another category takes the slow one's place: its transfer ends, its copy stays.
  Child<QMenu>(form, "N3")->actions()[1]->trigger();
  EXPECT_EQ(form->Session().Downloader().Running(), 1);  // the new category's own
  ASSERT_TRUE(WaitIdle(*form, 5000));
  EXPECT_EQ(Title(), QStringLiteral("goal"));
  EXPECT_EQ(View().ChannelTitleLabel()->Caption(), QStringLiteral("Спорт"));
  EXPECT_EQ(ReadBytes(env.Path("xml/1main.xml")), copy);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Responsive, EscGivesUpTheDownloadAndAFailureLeavesNothingOfAnotherFeed) {
  StartOn(TestResponse::Body(RssFeed("Главное", {"first", "second"})), TestResponse::After(10000, RssFeed("Спорт", {"goal"})));

  // A category with no copy, given up with Esc: said last, and the view is empty.
  Child<QMenu>(form, "N3")->actions()[1]->trigger();
  ASSERT_TRUE(form->Session().Loading());
  EXPECT_EQ(Title(), QStringLiteral("first"));  // the item stays until the new feed is read
  View().EditFilter()->setFocus();
  QTest::keyClick(View().EditFilter(), Qt::Key_Escape);  // from the box with the focus, up to the window
  EXPECT_FALSE(form->Session().Loading());
  EXPECT_EQ(form->Status().currentMessage(),
            u' ' + server.Url("/sport.xml") + QStringLiteral("\rЗагрузка прервана.\rСписок пуст."));
  EXPECT_EQ(Title(), QString());
  for (QPushButton* button : {View().Button1(), View().Button2(), View().Button3()}) EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(QFile::exists(env.Path("xml/1sport.xml")));

  // A refused connection with no copy: the same, with the cause named.
  server.Route("/sport.xml", TestResponse::Body("gone", 404));
  Child<QMenu>(form, "N3")->actions()[0]->trigger();
  ASSERT_TRUE(WaitIdle(*form));
  ASSERT_EQ(Title(), QStringLiteral("first"));
  Child<QMenu>(form, "N3")->actions()[1]->trigger();
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_EQ(Title(), QString());
  EXPECT_FALSE(View().Button1()->isEnabled());
  EXPECT_TRUE(form->Status().currentMessage().endsWith(QStringLiteral("(HTTP 404).\rСписок пуст.")));
  // "Далее>" is off: there is no old feed to step through.
  QTest::mouseClick(View().Button1(), Qt::LeftButton);
  EXPECT_EQ(Title(), QString());
}

TEST_F(Responsive, ASlowNewsPageHoldsNoFeedUp) {
  HttpTestServer news;
  TestResponse drip = TestResponse::Body(QByteArray(200, 'n'));
  drip.mode = TestResponse::Mode::Drip;
  drip.dripMs = 1000;  // a byte a second
  news.Route("/news", drip);
  const QByteArray saved = qgetenv("QUORVANE_NEWS_URL");
  qputenv("QUORVANE_NEWS_URL", news.Url("/news").toUtf8());
  server.Route("/main.xml", TestResponse::After(6000, RssFeed("Главное", {"first"})));
  Sites();
  ASSERT_TRUE(WriteBytes(env.Path("qv.ini"), "[Form1]\r\nTForm1_Form1_TLabel_lti_Caption=1\r\n"));
  Start();
  qputenv("QUORVANE_NEWS_URL", saved);
  ASSERT_TRUE(WaitUntil([&] { return !news.Requests().empty(); }, 10000));  // the news page is on its way
  ASSERT_TRUE(WaitUntil([&] { return Title() == QStringLiteral("first"); }, 15000));
  const qint64 shown = QDateTime::currentMSecsSinceEpoch();
  ASSERT_EQ(server.Requests().size(), 1u);
  const qint64 bodyComplete = server.Requests()[0].receivedAt + 6000;
  EXPECT_LT(shown - bodyComplete, 1000);
  EXPECT_EQ(form->News().Downloader().Running(), 1);  // the news page still drips
}

TEST_F(Responsive, ABusyPointerStandsWhileTheFirstFeedComes) {
  server.Route("/main.xml", TestResponse::After(1500, RssFeed("Главное", {"first"})));
  Sites();
  ASSERT_TRUE(WriteBytes(env.Path("qv.ini"), "[Form1]\r\nTForm1_Form1_TLabel_lti_Caption=1\r\n"));
  env.InstallSounds();
  program = StartProgram(env.services);
  form = program->form.get();
  ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; }));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  ASSERT_TRUE(WaitIdle(*form));
  EXPECT_EQ(Title(), QStringLiteral("first"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
