// The watch over a simulated day, on a manual clock, against a loopback server whose 100 feeds
// publish on the same clock (rates log-uniform from one a day to 30 an hour, ten-item windows;
// half answer with validators, some ask for max-age, a ttl, or answer 429 with Retry-After for
// a while). Measured: requests and body bytes against a naive poller at the same interval and
// against the least possible (one packed fetch per change), items missed (left the window before any
// fetch saw them), and requests made inside a window the server asked for.
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "bench_main.h"
#include "feeds/site_list.h"
#include "platform/app_timer.h"
#include "platform/reporter.h"
#include "session/feed_session.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/wait.h"

namespace {

constexpr int kFeeds = 100;
constexpr qint64 kMinute = 60000;
constexpr int kDayMinutes = 24 * 60;
constexpr int kWindow = 10;

enum class Hint { None, MaxAge, Ttl, Busy };

struct SimFeed {
  QString path;
  std::vector<int> published;  // minutes of the day, in order
  bool validators = false;
  Hint hint = Hint::None;
  // What the server said, for the windows: requests before this minute break one.
  qint64 windowUntil = 0;
  std::vector<qint64> fetchedAt;  // successful answers (200 or 304), ms from the start
  int requests = 0, inWindow = 0;
  qint64 bytes = 0;
};

// An item's text: some fifty words drawn for it, as a news item's summary reads.
QByteArray Summary(const QString& path, int item) {
  static const char* const words[] = {"новости", "города", "сегодня", "совет", "решил", "открыть", "новый", "мост",
                                      "через", "реку", "жители", "просили", "об", "этом", "давно", "работы",
                                      "начнутся", "весной", "стоимость", "проекта", "составит", "миллионов", "рублей",
                                      "the", "council", "said", "on", "monday", "that", "work", "will", "start"};
  std::mt19937 random(uint32_t(qHash(path)) ^ uint32_t(item * 2654435761u));
  QByteArray text;
  for (int i = 0; i < 50; ++i) text += QByteArray(words[random() % (sizeof(words) / sizeof(*words))]) + ' ';
  return text;
}

// The newest ten items published by `minute`, each with its date.
QByteArray Body(const SimFeed& feed, int minute, qint64 start) {
  const auto end = std::upper_bound(feed.published.begin(), feed.published.end(), minute);
  const int count = int(end - feed.published.begin());
  QByteArray out = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + feed.path.toUtf8() + "</title>";
  if (feed.hint == Hint::Ttl) out += "<ttl>60</ttl>";
  for (int i = count - 1; i >= std::max(0, count - kWindow); --i) {
    const QByteArray id = feed.path.toUtf8() + "/" + QByteArray::number(i);
    const QByteArray date =
        QDateTime::fromMSecsSinceEpoch(start + qint64(feed.published[i]) * kMinute, Qt::UTC).toString(Qt::RFC2822Date).toUtf8();
    out += "<item><title>Item " + QByteArray::number(i) + "</title><link>http://example.org" + id + "</link><guid>" + id +
           "</guid><pubDate>" + date + "</pubDate><description>" + Summary(feed.path, i) + "</description></item>";
  }
  return out + "</channel></rss>";
}

// The bytes a body takes on the wire to a client that asks for it packed.
qint64 Packed(const QByteArray& body) { return qCompress(body, 9).size() - 4; }

// Items that left the window before any of `fetches` (ms) saw them.
int Missed(const SimFeed& feed, const std::vector<qint64>& fetches, qint64 start) {
  int missed = 0;
  for (size_t i = 0; i + kWindow < feed.published.size(); ++i) {
    if (feed.published[i + kWindow] <= 0) continue;  // gone before the day began
    const qint64 in = start + feed.published[i] * kMinute, out = start + feed.published[i + kWindow] * kMinute;
    const bool seen = std::any_of(fetches.begin(), fetches.end(), [&](qint64 at) { return at >= in && at < out; });
    if (!seen) ++missed;
  }
  return missed;
}

// The fewest items any client that honours the server's windows misses: for a feed that asks
// for an hour between reads (max-age, ttl), the best reads at least an hour apart, found by
// trying every minute; for a busy one, nothing read while it turns everyone away.
int Forced(const SimFeed& feed) {
  struct Life {
    int in, out;  // seen by a read at minute t when in <= t < out
  };
  std::vector<Life> lives;
  for (size_t i = 0; i + kWindow < feed.published.size(); ++i)
    if (feed.published[i + kWindow] > 0) lives.push_back({feed.published[i], feed.published[i + kWindow]});
  if (feed.hint == Hint::Busy)
    return int(std::count_if(lives.begin(), lives.end(), [](const Life& l) { return l.in >= 6 * 60 && l.out <= 9 * 60; }));
  if (feed.hint == Hint::None) return 0;
  // Lives that fall wholly between a read at `s` and one at `t` (s = -1: before any read), from
  // a table of lives by first minute (from s + 1 on) and last (up to t).
  const int n = kDayMinutes + 2;
  std::vector<int> table(size_t(n + 1) * size_t(n + 1), 0);
  auto at = [&](int a, int b) -> int& { return table[size_t(a) * size_t(n + 1) + size_t(b)]; };
  for (const Life& l : lives) ++at(std::max(l.in, -1) + 1, std::min(l.out, n));
  for (int a = n - 1; a >= 0; --a)
    for (int b = 0; b <= n; ++b) at(a, b) += at(a + 1, b) + (b > 0 ? at(a, b - 1) : 0) - (b > 0 ? at(a + 1, b - 1) : 0);
  auto between = [&](int s, int t) { return at(s < 0 ? 0 : s + 2, std::min(t, n)); };
  constexpr int kGap = 60;
  std::vector<int> best(kDayMinutes + 1);  // fewest missed up to a read at minute t
  int fewest = between(-1, kDayMinutes + 1);
  for (int t = 0; t <= kDayMinutes; ++t) {
    best[t] = between(-1, t);
    for (int s = 0; s + kGap <= t; ++s) best[t] = std::min(best[t], best[s] + between(s, t));
    fewest = std::min(fewest, best[t] + between(t, kDayMinutes + 1));
  }
  return fewest;
}

void BM_SimulatedDay(benchmark::State& state) {
  for (auto _ : state) {
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<SimFeed> feeds(kFeeds);
    for (int f = 0; f < kFeeds; ++f) {
      SimFeed& feed = feeds[f];
      feed.path = QStringLiteral("/feed%1.xml").arg(f);
      // Log-uniform: from one a day to 30 an hour, per minute.
      const double perMinute = std::exp(std::log(1.0 / kDayMinutes) + unit(random) * (std::log(0.5) - std::log(1.0 / kDayMinutes)));
      std::exponential_distribution<double> gap(perMinute);
      // Feeds have a past: what was published in the ten hours before the day is in their windows.
      for (double at = -600 + gap(random); at < kDayMinutes; at += gap(random)) feed.published.push_back(int(std::floor(at)));
      feed.validators = f % 2 == 0;
      feed.hint = f % 10 == 1 ? Hint::MaxAge : f % 10 == 3 ? Hint::Ttl : f % 10 == 5 ? Hint::Busy : Hint::None;
    }

    FakeEnvironment env;
    QDir().mkpath(env.Path("xml"));
    env.clock.fixed = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);
    const qint64 start = env.clock.fixed.toMSecsSinceEpoch();
    ManualTimerClock clock;
    HttpTestServer server;
    QObject owner;
    Reporter reporter(&env.tray, &env.sound, env.Path("sounds"), &owner);
    SessionEnvironment e;
    e.programFolder = env.dir.path();
    e.reporter = &reporter;
    e.clock = &env.clock;
    e.connection = &env.connection;
    auto session = std::make_unique<FeedSession>(e);
    WaitUntil([&] { return session->Store().IsReady(); }, 10000);

    auto serve = [&, start](SimFeed& feed, int minute) {
      const bool busy = feed.hint == Hint::Busy && minute >= 6 * 60 && minute < 9 * 60;
      TestResponse response = busy ? TestResponse::Body("busy", 429) : TestResponse::Body(Body(feed, minute, start));
      if (busy) response.headers << qMakePair(QByteArray("Retry-After"), QByteArray("3600"));
      if (!busy && feed.validators)
        response.headers << qMakePair(QByteArray("ETag"), '"' + QByteArray::number(qHash(response.body)) + '"');
      if (!busy && feed.hint == Hint::MaxAge) response.headers << qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600"));
      response.packed = true;
      server.Route(feed.path, response);
    };
    SiteList sites{MakeArchiveSite()};
    for (int f = 0; f < kFeeds; f += 3) {
      auto record = std::make_shared<TRSSItemData>();
      for (int k = f; k < std::min(kFeeds, f + 3); ++k) record->Append(QStringLiteral("К%1").arg(k), server.Url(feeds[k].path));
      sites.push_back({QStringLiteral("Сайт %1").arg(f / 3), record});
    }
    for (SimFeed& feed : feeds) serve(feed, 0);
    session->SetSites(sites);
    session->SetStarting(false);
    SessionOptions options;
    options.timeOut = QStringLiteral("30");
    options.watchAll = true;
    session->ApplyOptions(options);
    session->ChooseSite(0);

    auto collect = [&](int minute) {
      for (const RecordedRequest& request : server.Requests()) {
        const QString path = QString::fromUtf8(request.target);
        auto feed = std::find_if(feeds.begin(), feeds.end(), [&](const SimFeed& f) { return f.path == path; });
        if (feed == feeds.end()) continue;
        const qint64 at = start + qint64(minute) * kMinute;
        ++feed->requests;
        if (at < feed->windowUntil) ++feed->inWindow;
        const bool busy = feed->hint == Hint::Busy && minute >= 6 * 60 && minute < 9 * 60;
        if (busy) {
          feed->windowUntil = at + 3600000;
          continue;
        }
        const QByteArray body = Body(*feed, minute, start);
        const QByteArray tag = '"' + QByteArray::number(qHash(body)) + '"';
        if (!(feed->validators && request.headers.value("if-none-match") == tag))
          feed->bytes += request.headers.value("accept-encoding").contains("deflate") ? Packed(body) : body.size();
        feed->fetchedAt.push_back(at);
        if (feed->hint == Hint::MaxAge || feed->hint == Hint::Ttl) feed->windowUntil = at + 3600000;
      }
      server.ClearRequests();
    };
    for (int minute = 1; minute <= kDayMinutes; ++minute) {
      for (SimFeed& feed : feeds) {
        const bool published = std::binary_search(feed.published.begin(), feed.published.end(), minute);
        const bool edge = feed.hint == Hint::Busy && (minute == 6 * 60 || minute == 9 * 60);
        if (published || edge) serve(feed, minute);
      }
      env.clock.fixed = env.clock.fixed.addMSecs(kMinute);
      clock.Advance(int(kMinute));
      WaitUntil([&] { return !session->Watch().Busy() && !session->Loading(); }, 30000);
      collect(minute);
    }
    session.reset();

    // The naive poller: every feed at every interval, whole; the least: one fetch per change.
    qint64 ourRequests = 0, ourBytes = 0, naiveRequests = 0, naiveBytes = 0, leastRequests = 0, leastBytes = 0, floorBytes = 0;
    int ourMissed = 0, naiveMissed = 0, inWindow = 0, published = 0, freeMissed = 0, forced = 0;
    for (const SimFeed& feed : feeds) published -= int(std::count_if(feed.published.begin(), feed.published.end(), [](int m) { return m <= 0; }));
    for (const SimFeed& feed : feeds) {
      ourRequests += feed.requests;
      ourBytes += feed.bytes;
      inWindow += feed.inWindow;
      published += int(feed.published.size());
      const int missed = Missed(feed, feed.fetchedAt, start);
      ourMissed += missed;
      if (feed.hint == Hint::None) freeMissed += missed;
      const int forcedHere = Forced(feed);
      forced += forcedHere;
      if (std::getenv("QUORVANE_BENCH_PROGRESS") && missed > 0)
        std::fprintf(stderr, "%s: hint %d, %zu published, %d requests, %d missed, %d forced\n", qPrintable(feed.path),
                     int(feed.hint), feed.published.size(), feed.requests, missed, forcedHere);
      std::vector<qint64> naive;
      for (int minute = 30; minute <= kDayMinutes; minute += 30) {
        ++naiveRequests;
        // A busy server turns the naive poller away too.
        if (feed.hint == Hint::Busy && minute >= 6 * 60 && minute < 9 * 60) continue;
        naive.push_back(start + qint64(minute) * kMinute);
        naiveBytes += Body(feed, minute, start).size();
      }
      naiveMissed += Missed(feed, naive, start);
      // The floor at the interval: a client that reads at the interval (or the hour a window asks
      // for), packed, and is told "unchanged" wherever the server can say so.
      int lastSeen = std::numeric_limits<int>::min();
      for (int minute = feed.hint == Hint::MaxAge || feed.hint == Hint::Ttl ? 60 : 30; minute <= kDayMinutes;
           minute += feed.hint == Hint::MaxAge || feed.hint == Hint::Ttl ? 60 : 30) {
        if (feed.hint == Hint::Busy && minute >= 6 * 60 && minute < 9 * 60) continue;
        const auto upTo = std::upper_bound(feed.published.begin(), feed.published.end(), minute);
        const int newest = upTo == feed.published.begin() ? std::numeric_limits<int>::min() + 1 : *(upTo - 1);
        if (!feed.validators || newest != lastSeen) floorBytes += Packed(Body(feed, minute, start));
        lastSeen = newest;
      }
      const auto today = std::count_if(feed.published.begin(), feed.published.end(), [](int m) { return m > 0; });
      leastRequests += std::max<qint64>(1, qint64(today));
      for (int minute : feed.published)
        if (minute > 0) leastBytes += Packed(Body(feed, minute, start));
      if (today == 0) leastBytes += Packed(Body(feed, 0, start));
    }
    state.counters["requests_vs_naive"] = double(ourRequests) / double(naiveRequests);
    state.counters["bytes_vs_naive"] = double(ourBytes) / double(naiveBytes);
    std::printf("simulated day, %d feeds, %d items published, 30-minute interval\n", kFeeds, published);
    std::printf("  requests: ours %lld, naive %lld (ratio %.2f), least %lld (ratio %.2f)\n", (long long)ourRequests,
                (long long)naiveRequests, double(ourRequests) / double(naiveRequests), (long long)leastRequests,
                double(ourRequests) / double(leastRequests));
    std::printf("  body bytes: ours %lld, naive %lld (ratio %.3f), least %lld (ratio %.2f)\n", (long long)ourBytes,
                (long long)naiveBytes, double(ourBytes) / double(naiveBytes), (long long)leastBytes,
                double(ourBytes) / double(leastBytes));
    std::printf("  body bytes of a client reading at the interval, packed, with every validator offered: %lld (%.3f of naive)\n",
                (long long)floorBytes, double(floorBytes) / double(naiveBytes));
    std::printf("  items missed: ours %d (%d on feeds whose server asks for no wait), naive %d; the servers' windows force %d\n",
                ourMissed, freeMissed, naiveMissed, forced);
    std::printf("  items missed beyond the fewest a client honouring the windows misses: %d\n", ourMissed - forced);
    std::printf("  requests inside a server's window (max-age, ttl, Retry-After): %d\n", inWindow);
  }
}
BENCHMARK(BM_SimulatedDay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char* argv[]) { return RunBenchmarks(argc, argv, {}, [] {}); }
