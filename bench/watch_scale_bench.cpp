// The watch at scale, in the running program: 10,000 sites of three feeds each on loopback
// (two host names, so four fetches run at once), against 100 sites in the same run. Measured:
// the largest wait of a key press in the window while every feed is fetched once (and with
// nothing running), the program thread's time per fetch, the time for every feed to be
// fetched once, and the resident memory above the start with 100 sites.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "app/feed_view.h"
#include "app/form1.h"
#include "app/program.h"
#include "news/news_panel.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "key_waits.h"
#include "resident.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ResidentMiB() { return double(ResidentKiB()) / 1024.0; }

struct Phase {
  double largest = 0, p99 = 0;
  double seconds = 0;          // from the command to the last fetch
  double measuredSeconds = 0;  // while keys were posted
  double cpuPerFetchMs = 0;
  size_t fetched = 0;
};

// Keys are posted to `box` after `work` until `done`.
Phase Measure(QObject* box, const std::function<void()>& work, const std::function<bool()>& done, int timeoutMs) {
  // The command itself (the new site list laid out) is not the watch's work: measured after it.
  QElapsedTimer phase;
  phase.start();
  work();
  Recorder recorder;
  box->installEventFilter(&recorder);
  Poster poster(box);
  poster.start();
  const double cpu = ThreadCpuMs();
  QElapsedTimer measured;
  measured.start();
  RunUntil(done, timeoutMs);
  Phase p;
  p.seconds = double(phase.elapsed()) / 1000.0;
  p.measuredSeconds = double(measured.elapsed()) / 1000.0;
  p.cpuPerFetchMs = ThreadCpuMs() - cpu;
  poster.stop = true;
  poster.wait();
  QCoreApplication::sendPostedEvents(box);
  box->removeEventFilter(&recorder);
  std::sort(recorder.waits.begin(), recorder.waits.end());
  if (!recorder.waits.empty()) {
    p.largest = recorder.waits.back();
    p.p99 = recorder.waits[std::min(recorder.waits.size() - 1, size_t(double(recorder.waits.size()) * 0.99))];
  }
  return p;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QUORVANE_NEWS_URL", "http://127.0.0.1:9/news", 1);
  QApplication app(argc, argv);
  QInputDevice::primaryKeyboard();
  since.start();
  const int manySites = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
  HttpTestServer server;
  for (int f = 0; f < manySites * 3; ++f) {
    const QString path = QStringLiteral("/s%1/c%2.xml").arg(f / 3).arg(f % 3);
    QByteArray body = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>S" + QByteArray::number(f) + "</title>";
    for (int i = 0; i < 10; ++i)
      body += "<item><title>Новость " + QByteArray::number(i) + "</title><link>http://example.org/" + QByteArray::number(f) +
              "/" + QByteArray::number(i) + "</link><description>Текст новости.</description></item>";
    TestResponse response = TestResponse::Body(body + "</channel></rss>");
    response.headers = {{"ETag", "\"" + QByteArray::number(f) + "\""}};
    server.Route(path, response);
  }
  auto sitesOf = [&](int count) {
    SiteList sites{MakeArchiveSite()};
    for (int s = 0; s < count; ++s) {
      auto record = std::make_shared<TRSSItemData>();
      // Two names of this machine: two hosts, two fetches at once each.
      const QString host = s % 2 ? QStringLiteral("[::ffff:127.0.0.1]") : QStringLiteral("127.0.0.1");
      for (int c = 0; c < 3; ++c)
        record->Append(QStringLiteral("Категория %1").arg(c),
                       QStringLiteral("http://%1:%2/s%3/c%4.xml").arg(host).arg(server.Port()).arg(s).arg(c));
      sites.push_back({QStringLiteral("Сайт %1").arg(s), record});
    }
    return sites;
  };

  FakeEnvironment env;
  // Without the watch (QUORVANE_BENCH_NO_WATCH), what the site list alone takes.
  const bool watching = !std::getenv("QUORVANE_BENCH_NO_WATCH");
  QFile watch(env.Path("qvwatch.ini"));
  watch.open(QIODevice::WriteOnly);
  watch.write(watching ? "[Watch]\r\nAllSites=1\r\n" : "[Watch]\r\nAllSites=0\r\n");
  watch.close();
  auto program = StartProgram(env.services);
  TForm1& form = *program->form;
  FeedSession& session = form.Session();
  RunUntil([&] { return !session.Loading() && !form.News().InCycle(); }, 20000);
  QLineEdit* box = form.View().EditFilter();

  // Each feed is asked once in a phase (none is due again within it): the count of requests
  // is the count of feeds fetched.
  auto fetchedOnce = [&](size_t feeds) {
    return [&server, feeds, watching, last = qint64(0), began = since.elapsed()]() mutable {
      if (!watching) return since.elapsed() - began > 5000;
      const size_t fetched = server.RequestCount();
      if (std::getenv("QUORVANE_BENCH_PROGRESS") && since.elapsed() - last > 5000) {
        last = since.elapsed();
        std::fprintf(stderr, "%zu of %zu feeds fetched\n", fetched, feeds);
      }
      return fetched >= feeds;
    };
  };
  QElapsedTimer second;
  const Phase idle = Measure(box, [&] { second.start(); }, [&] { return second.elapsed() >= 1000; }, 5000);

  std::printf("watch at scale, %d sites of three feeds against 100 sites:\n", manySites);
  // 100 sites: every feed fetched once.
  server.ClearRequests();
  Phase few = Measure(box, [&] { form.ShowSites(sitesOf(100), 0); }, fetchedOnce(300), 600000);
  RunUntil([&] { return !session.Watch().Busy(); }, 60000);
  RunUntil([] { return false; }, 1000);
  few.fetched = server.RequestCount();
  // The server's record of requests is the benchmark's, not the program's: let go before measuring.
  server.ClearRequests();
  malloc_trim(0);
  const double residentFew = ResidentMiB();

  server.ClearRequests();
  // The first hundred are not due again: the others are fetched once each.
  Phase many = Measure(box, [&] { form.ShowSites(sitesOf(manySites), 0); }, fetchedOnce(size_t(manySites - 100) * 3), 3600000);
  RunUntil([&] { return !session.Watch().Busy(); }, 60000);
  RunUntil([] { return false; }, 1000);
  many.fetched = server.RequestCount();
  server.ClearRequests();
  malloc_trim(0);
  const double residentMany = ResidentMiB();

  // The keys' own handling is the idle phase's: taken off each phase's time on the program thread.
  const double idleCpuPerSecond = idle.cpuPerFetchMs / std::max(0.001, idle.measuredSeconds);
  for (Phase* p : {&few, &many}) p->cpuPerFetchMs = std::max(0.0, p->cpuPerFetchMs - idleCpuPerSecond * p->measuredSeconds);
  auto print = [&](const char* what, const Phase& p) {
    std::printf("  %-34s largest key wait %7.2f ms (99th %6.2f), %5.2f x idle; %zu fetches in %.1f s; program thread "
                "%.3f ms a fetch\n",
                what, p.largest, p.p99, p.largest / std::max(idle.largest, 0.001), p.fetched, p.seconds,
                p.fetched ? p.cpuPerFetchMs / double(p.fetched) : 0.0);
  };
  std::printf("  %-34s largest key wait %7.2f ms (99th %6.2f)\n", "nothing running", idle.largest, idle.p99);
  print("100 sites, every feed once", few);
  print(qPrintable(QStringLiteral("%1 sites, each new feed once").arg(manySites)), many);
  std::printf("  program thread per fetch, %d sites against 100: %.2f x\n", manySites,
              (many.cpuPerFetchMs / double(std::max<size_t>(1, many.fetched))) /
                  std::max(0.001, few.cpuPerFetchMs / double(std::max<size_t>(1, few.fetched))));
  std::printf("  resident memory: %.1f MiB with 100 sites, %.1f MiB with %d (%.1f MiB more)\n", residentFew, residentMany,
              manySites, residentMany - residentFew);
  program.reset();
  return 0;
}
