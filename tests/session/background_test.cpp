#include <gtest/gtest.h>

#include <QTcpServer>

#include "feeds/downloader.h"
#include "platform/app_timer.h"
#include "session/session_fixture.h"
#include "support/http_test_server.h"

namespace {

QByteArray Feed(const QString& title, int items, const QString& prefix = "item") {
  QByteArray xml = "<rss version=\"2.0\"><channel><title>" + title.toUtf8() + "</title><link>http://t/</link>";
  for (int i = 1; i <= items; ++i) {
    const QByteArray name = (prefix + QString::number(i)).toUtf8();
    xml += "<item><title>" + name + "</title><link>http://t/" + name + "</link><description>" + name +
           " php</description></item>";
  }
  return xml + "</channel></rss>";
}


// A site of two categories on a loopback server, the first one shown.
class Background : public SessionTest {
 protected:
  void SetUp() override {
    env.clock.fixed = {};
    server.Route("/a.xml", TestResponse::Body(Feed("A", 3, "a")));
    server.Route("/b.xml", TestResponse::Body(Feed("B", 2, "b")));
    UseSites({Site("Сайт", {{"A", server.Url("/a.xml")}, {"B", server.Url("/b.xml")}})});
    Open(1);
    ASSERT_EQ(Title(), QStringLiteral("a1"));
    Forget();
  }
  QString File(const char* name) const { return env.Path(QStringLiteral("xml/1") + QLatin1String(name)); }
  // The shown feed's next update, served `delayMs` late.
  void SlowUpdate(int delayMs = 10000) {
    server.Route("/a.xml", TestResponse::After(delayMs, Feed("A", 4, "new")));
    ASSERT_TRUE(SetAge(File("a.xml")));
    session->UpdateTick();
    ASSERT_TRUE(session->Loading());
  }
  HttpTestServer server;
};

}  // namespace

TEST_F(Background, TheShownFeedAnswersEveryCommandWhileItsUpdateRuns) {
  SlowUpdate();
  session->Step(1);
  EXPECT_EQ(Title(), QStringLiteral("a2"));
  session->Jump(2);
  EXPECT_EQ(Title(), QStringLiteral("a3"));
  session->ArchiveCommand();
  EXPECT_EQ(LastBalloon(), QStringLiteral("Элемент добавлен в архив."));
  EXPECT_TRUE(ReadBytes(env.Path("xml/0qv_arhive.xml")).contains("<link>http://t/a3</link>"));
  // The filter at once on what is shown: its box, then the words after their pause.
  session->SetFilterText("a2");
  session->FilterKeyUp(false);
  EXPECT_TRUE(View().filterEnabled);
  session->FilterBoxClicked(true);
  EXPECT_EQ(session->ItemCount(), 1);
  EXPECT_EQ(Title(), QStringLiteral("a2"));
  EXPECT_TRUE(session->Loading());  // the update still comes
  EXPECT_EQ(session->Downloader().Running(), 1);
}

TEST_F(Background, ANewChoiceTakesTheRunningDownloadsPlace) {
  SlowUpdate();
  const QByteArray copy = ReadBytes(File("a.xml"));
  session->ChooseCategory(1);
  ASSERT_TRUE(WaitIdle(5000));
  EXPECT_EQ(Title(), QStringLiteral("b1"));
  EXPECT_EQ(View().header.title, QStringLiteral("B"));
  EXPECT_EQ(ReadBytes(File("a.xml")), copy);
  EXPECT_EQ(session->Downloader().Running(), 0);
  // Nothing of the dropped one is said.
  for (const QString& said : Balloons()) EXPECT_FALSE(said.contains(QStringLiteral("прервана"))) << said.toStdString();

  // Another site does the same.
  server.Route("/b.xml", TestResponse::After(10000, Feed("B", 1)));
  ASSERT_TRUE(SetAge(File("b.xml")));
  session->UpdateTick();
  ASSERT_TRUE(session->Loading());
  session->ChooseSite(0);
  EXPECT_FALSE(session->Loading());
  EXPECT_EQ(View().header.title, QStringLiteral("Quorvane архив"));
}

TEST_F(Background, CancellingKeepsTheCopyAndShowsIt) {
  SlowUpdate();
  session->Step(1);
  session->Cancel();
  EXPECT_EQ(session->Downloader().Running(), 0);
  EXPECT_EQ(Balloons().value(1), server.Url("/a.xml") + QStringLiteral("\rЗагрузка прервана."));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Title(), QStringLiteral("a2"));  // the copy, shown again where the user was
  EXPECT_EQ(session->ItemCount(), 3);
  EXPECT_TRUE(Sounds().isEmpty());
}

TEST_F(Background, AFailureWithoutACopyClearsTheViewAndNamesItsCause) {
  const QString refused = HttpTestServer::RefusedUrl();
  const TestResponse stall = TestResponse::Stalled(QByteArray(3000, 'y'), 10);
  server.Route("/stall", stall);
  server.Route("/big", TestResponse::Body(QByteArray(5000, 'z')));
  server.Route("/gone", TestResponse::Body("gone", 404));
  session->Downloader().limits.stallTimeoutMs = 300;
  session->Downloader().limits.maxBytes = 4096;
  const struct {
    QString url;
    QString cause;
  } cases[] = {{server.Url("/gone"), "Сервер ответил ошибкой (HTTP 404)."},
               {refused, "Сервер отказал в соединении."},
               {server.Url("/stall"), "Сервер не ответил вовремя."},
               {server.Url("/big"), "Файл слишком велик."},
               {"ftp://127.0.0.1/feed", "Адрес не может быть загружен."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    session->ChooseCategory(0);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Title(), QStringLiteral("a1"));
    ASSERT_TRUE(View().nextEnabled);
    session->Sites()[1].data->URL[1] = c.url;
    QFile::remove(session->FeedFile(c.url));
    Forget();
    session->ChooseCategory(1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(status, u' ' + c.url + u'\r' + c.cause + QStringLiteral("\rСписок пуст."));
    EXPECT_EQ(Sounds().last(), QStringLiteral("noconnect.wav"));
    EXPECT_EQ(View(), (FeedViewState{{}, {}, false, false, 0, -1, false, false, false, false, {}}));
    // Nothing of the other feed is left to step through.
    session->Step(1);
    EXPECT_EQ(Title(), QString());
  }
}

TEST_F(Background, ALargeCopyIsReadBesideTheViewWhichAnswersMeanwhile) {
  // The other category's fresh copy, large enough to take a while to read.
  ASSERT_TRUE(WriteBytes(File("b.xml"), Feed("B", 20000, "b")));
  session->ChooseCategory(1);
  EXPECT_TRUE(session->Loading());  // not read yet: the program's thread went on
  EXPECT_TRUE(server.Requests().size() == 1u);  // the copy was fresh: nothing fetched
  session->Step(1);
  EXPECT_EQ(Title(), QStringLiteral("a2"));  // the old feed still answers until the new one is in
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Title(), QStringLiteral("b1"));
  EXPECT_EQ(session->ItemCount(), 20000);
  EXPECT_EQ(session->Shown().Parses(), 0);  // neither feed was read on the program's thread
}

TEST_F(Background, TheArchiveTabsTicksDoNothing) {
  session->ChooseSite(0);
  Forget();
  const size_t requests = server.Requests().size();
  session->UpdateTick();
  EXPECT_FALSE(session->Loading());
  EXPECT_TRUE(env.tray.balloons.empty());
  EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(Background, TheShownItemIsFoundAgainInTheUpdate) {
  session->OptionsChanged({"30", true, false});
  session->Step(1);
  ASSERT_EQ(Title(), QStringLiteral("a2"));
  server.Route("/a.xml", TestResponse::Body(Feed("A", 3, "a").replace("<item>", "<item><title>n</title></item><item>")));
  ASSERT_TRUE(SetAge(File("a.xml")));
  session->UpdateTick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Title(), QStringLiteral("a2"));
  EXPECT_EQ(session->CurrentItemIndex(), 3);

  // Gone from the feed: said, and the first item shown.
  server.Route("/a.xml", TestResponse::Body(Feed("A", 1, "z")));
  ASSERT_TRUE(SetAge(File("a.xml")));
  Forget();
  session->UpdateTick();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(session->CurrentItemIndex(), 0);
  EXPECT_TRUE(Balloons().contains(QStringLiteral("Элемент не найден.")));
  EXPECT_EQ(Title(), QStringLiteral("z1"));
}
