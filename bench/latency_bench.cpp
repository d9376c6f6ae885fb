// How long a key waits for the program while it works: a thread posts a key press to the
// filter box every 2 ms and the box notes when each one reaches it. The largest wait while a
// 20 MiB feed downloads and is read, and while the news page renders 5,000 lines, against
// the same figure with nothing running, measured in the same run.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/feed_view.h"
#include "app/form1.h"
#include "app/program.h"
#include "bench_feed.h"
#include "controls/tabs/tab_set.h"
#include "news/news_panel.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "key_waits.h"

namespace {

struct Figure {
  double largest = 0;
  double p99 = 0;
  size_t keys = 0;
};

// Keys are posted while `work` runs and until `done` holds.
Figure Measure(QObject* box, const std::function<void()>& work, const std::function<bool()>& done, int atLeastMs) {
  Recorder recorder;
  box->installEventFilter(&recorder);
  Poster poster(box);
  poster.start();
  QElapsedTimer phase;
  phase.start();
  work();
  RunUntil([&] { return done() && phase.elapsed() >= atLeastMs; }, 120000);
  poster.stop = true;
  poster.wait();
  QCoreApplication::sendPostedEvents(box);
  box->removeEventFilter(&recorder);
  std::vector<double> waits = recorder.waits;
  std::sort(waits.begin(), waits.end());
  Figure f;
  f.keys = waits.size();
  if (!waits.empty()) {
    f.largest = waits.back();
    f.p99 = waits[std::min(waits.size() - 1, size_t(double(waits.size()) * 0.99))];
  }
  return f;
}

// The median of a few rounds, each its largest wait.
Figure Median(std::vector<Figure> rounds) {
  std::sort(rounds.begin(), rounds.end(), [](const Figure& a, const Figure& b) { return a.largest < b.largest; });
  return rounds[rounds.size() / 2];
}

void Print(const char* what, const Figure& f, const Figure& idle) {
  std::printf("  %-44s %7.2f (%6.2f)  %6.2f x\n", what, f.largest, f.p99, f.largest / std::max(idle.largest, 0.001));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QUORVANE_NEWS_URL", "http://127.0.0.1:9/news", 1);
  QApplication app(argc, argv);
  QInputDevice::primaryKeyboard();  // made here, on the program's thread, before any key is posted
  since.start();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  HttpTestServer server;
  const QByteArray feed = MakeBenchFeed(9300);  // about 20 MiB
  server.Route(QStringLiteral("/big.xml"), TestResponse::Body(feed));
  QString page = QStringLiteral("<html><body>");
  for (int i = 0; i < 5000; ++i)
    page += QStringLiteral("<a href=\"https://example.org/%1\" color=navy>Новость номер %1</a>\n").arg(i);
  page += QStringLiteral("</body></html>");

  // The event loop alone, as a floor: a bare object takes the keys.
  QObject bare;
  std::vector<Figure> floorRounds;
  for (int r = 0; r < rounds; ++r) floorRounds.push_back(Measure(&bare, [] {}, [] { return true; }, 1000));

  FakeEnvironment env;
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  FeedSession& session = form.Session();
  // Start-up done: the first news cycle over (its page falls back to the shipped one).
  RunUntil([&] { return !session.Loading() && !form.News().InCycle() && !form.News().ImageLoader->isVisible(); }, 20000);
  RunUntil([] { return false; }, 500);
  SiteList sites = session.Sites();
  auto record = std::make_shared<TRSSItemData>();
  record->Append(QStringLiteral("Лента"), server.Url(QStringLiteral("/big.xml")));
  sites.push_back({QStringLiteral("Bench"), record});
  form.ShowSites(sites, 0);
  QLineEdit* box = form.View().EditFilter();

  std::vector<Figure> idleRounds, feedRounds, newsRounds;
  bool shown = true, rendered = true;
  for (int r = 0; r < rounds; ++r) {
    idleRounds.push_back(Measure(box, [] {}, [] { return true; }, 1000));
    QFile::remove(env.Path(QStringLiteral("xml/1big.xml")));  // never fresh
    feedRounds.push_back(Measure(
        box, [&] { form.Tabs().SetTabIndex(1); }, [&] { return !session.Loading(); }, 0));
    shown = shown && session.ItemCount() == 9300;
    form.Tabs().SetTabIndex(0);
    newsRounds.push_back(Measure(
        box, [&] { form.News().RenderNewsPage(page); }, [&] { return !form.News().Rendering(); }, 0));
    rendered = rendered && form.News().Lines().size() == 5001;
  }
  const Figure idle = Median(idleRounds);
  std::printf("largest wait of a key press, milliseconds (99th percentile), median of %d rounds; x nothing running:\n",
              rounds);
  Print("the event loop alone", Median(floorRounds), idle);
  Print("the window, nothing running", idle, idle);
  Print(qPrintable(QStringLiteral("a %1 MiB feed downloaded and read%2")
                       .arg(double(feed.size()) / (1024 * 1024), 0, 'f', 1)
                       .arg(shown ? "" : " [NOT shown]")),
        Median(feedRounds), idle);
  Print(rendered ? "the news page's 5,000 lines rendered" : "the news page [NOT all rendered]", Median(newsRounds), idle);
  program.reset();
  return 0;
}
