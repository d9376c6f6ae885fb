#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "app/program_fixture.h"
#include "controls/view/rss_view_item.h"
#include "controls/view/url_label.h"
#include "platform/ansi_text.h"
#include "platform/app_timer.h"
#include "reading/feed_index.h"
#include "support/files.h"
#include "support/http_test_server.h"

namespace {

qint64 ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

int OpenFiles() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

QByteArray Feed(int tick) {
  QByteArray xml = "<rss version=\"2.0\"><channel><title>День</title><link>http://t/</link><lastBuildDate>" +
                   QByteArray::number(tick) + "</lastBuildDate>";
  for (int i = 0; i < 30; ++i)
    xml += "<item><title>Тик " + QByteArray::number(tick) + " новость " + QByteArray::number(i) +
           "</title><link>http://t/" + QByteArray::number(tick) + "/" + QByteArray::number(i) +
           "</link><description>Текст новости, которая меняется каждую минуту.</description></item>";
  return xml + "</channel></rss>";
}

// Runs events until the condition holds: woken by each event rather than polling.
bool Settle(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(10000);
  QTimer beat;
  beat.start(20);  // a wake-up now and then, should nothing else come
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace

// A simulated day: an update every minute against a feed that changes every time, with the
// news cycle beside it, on the manual clock.
TEST(LongRun, ADayOfUpdatesKeepsMemoryAndOpenFilesSteady) {
  FakeEnvironment env;
  env.InstallSounds();
  HttpTestServer server, news;
  QByteArray page;
  for (int i = 0; i < 40; ++i) page += ansi::Encode(QStringLiteral("<a href=\"http://n/%1\">Новость %1</a>").arg(i));
  news.Route(QStringLiteral("/news"), TestResponse::Body(page));
  server.Route(QStringLiteral("/feed.xml"), TestResponse::Body(Feed(0)));
  ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"),
                         ansi::Encode("[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
                                      "[item_1]\r\ntitle=Лента\r\n10_name=Все\r\n10_url=" +
                                      server.Url(QStringLiteral("/feed.xml")) + "\r\n")));
  ASSERT_TRUE(WriteBytes(env.Path("qv.ini"), "[Form1]\r\nTForm1_Form1_TLabel_lti_Caption=1\r\n"));
  // An update every minute.
  ASSERT_TRUE(WriteBytes(env.Path("qvss.ini"), "[FormSetting]\r\nTFormSetting_FormSetting_TComboBox_CBTimeOut_ItemIndex=0\r\n"));
  const QByteArray savedNews = qgetenv("QUORVANE_NEWS_URL");
  qputenv("QUORVANE_NEWS_URL", news.Url(QStringLiteral("/news")).toUtf8());
  ManualTimerClock clock;
  env.clock.fixed = QDateTime::currentDateTime();
  auto program = StartProgram(env.services);
  qputenv("QUORVANE_NEWS_URL", savedNews);
  TForm1& form = *program->form;
  auto idle = [&] { return !form.Session().Loading() && !form.News().InCycle(); };
  ASSERT_TRUE(WaitUntil(idle));
  const QString file = env.Path(QStringLiteral("xml/1feed.xml"));

  qint64 residentAt100 = 0;
  int filesAt100 = 0;
  int newsCycles = 0;
  size_t feedRequests = server.Requests().size();
  server.ClearRequests();
  for (int tick = 1; tick <= 1440; ++tick) {
    server.Route(QStringLiteral("/feed.xml"), TestResponse::Body(Feed(tick)));
    env.clock.fixed = env.clock.fixed.addSecs(65);  // the copy is past its minute
    clock.Advance(65000);
    ASSERT_TRUE(Settle(idle)) << tick;
    newsCycles += int(news.Requests().size());
    feedRequests += server.Requests().size();
    news.ClearRequests();
    server.ClearRequests();
    ASSERT_FALSE(FeedFileProblem(file).has_value()) << tick;
    ASSERT_EQ(form.View().ItemView()->ViRSSTitle()->Caption(), QStringLiteral("Тик %1 новость 0").arg(tick)) << tick;
    // What the fakes record is the test's, not the program's.
    env.tray.balloons.clear();
    env.sound.played.clear();
    if (tick == 100) {
      residentAt100 = ResidentBytes();
      filesAt100 = OpenFiles();
    }
  }
  EXPECT_EQ(feedRequests, 1441u);  // the first load, then one a tick
  EXPECT_GE(newsCycles, 90);  // every 15 minutes of the day
  EXPECT_EQ(OpenFiles(), filesAt100);
  const qint64 grown = ResidentBytes() - residentAt100;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(grown, 2 * 1024 * 1024) << grown;
#endif  // the address sanitizer keeps freed memory aside, so the resident set grows by design there
  RecordProperty("ResidentGrowthBytes", QString::number(grown).toStdString());
}
