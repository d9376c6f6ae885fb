#pragma once
// Keeping every subscription current in the background, by due time: each feed (by its
// address, however many share a copy's file name) is due at its last fetch plus its own
// interval, which the server's hints lengthen, failures back off and a fast feed shortens.
// Due feeds are fetched oldest-due first, at most two at once per host and four overall.
// What each fetch brings goes to the store; an update that found new items says so once,
// naming the sites; a feed that fails says so on the status line once, until it works again.
// The feed on screen is left to the view, whose fetches count as the watch's own.

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/report.h"
#include "session/feed_fetch.h"
#include "session/new_items.h"

class AppTimer;

// One feed to keep current.
struct WatchedFeed {
  QString site;  // the site's title, as the report names it
  QString url;
  QString category;  // its name on the site, as the report names it
  QString file;  // the copy the view shows it from
  QString address;  // its key in the store; worked out from `url` when empty
  bool operator==(const WatchedFeed&) const = default;
};

struct WatchEnvironment {
  FeedDownloader* downloader = nullptr;
  NewItems* newItems = nullptr;  // what each copy brings is read into it; the store keeps each feed's state
  const Clock* clock = nullptr;
  ConnectionProbe* connection = nullptr;
  std::function<void(const ReportRequest&)> report;
  QString scratchFolder;  // where bodies that are only read wait for their check
};

// New items that came with the copies of one feed.
struct Arrival {
  QString site, category, address;
  int count = 0;
  QStringList titles;  // the first ones
  QString firstKey;    // the first one's key, to show it
};

// The report of new items that came, a line a feed: "Наука · Физика: 3 — «…», «…»".
QString NewItemsText(const std::vector<Arrival>& arrivals);
inline const QString kNewItemsTitle = QStringLiteral("Новые элементы");

class FeedWatch {
 public:
  static constexpr int kMaxRunning = 4;
  static constexpr int kMaxPerHost = 2;
  // The first fetches begin this long after the watch is switched on, so the start is left alone.
  static constexpr int kFirstRoundDelayMs = 3000;

  explicit FeedWatch(WatchEnvironment environment);
  ~FeedWatch();
  FeedWatch(const FeedWatch&) = delete;
  FeedWatch& operator=(const FeedWatch&) = delete;

  // The feeds to watch; an address given twice is watched once.
  void SetFeeds(const std::vector<WatchedFeed>& feeds);
  // The update option: every feed's due time follows it at once.
  void SetInterval(const QString& timeoutText);
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // The store has opened: the feeds are due as it says.
  void Reschedule();
  // The view fetched a feed itself: it counts as the watch's fetch of that address.
  void ViewFetched(const QString& url, const FetchEnd& end);
  // Ends every fetch and stops the timer; nothing more is reported.
  void Close();

  // The address the view keeps current itself; it is not fetched here.
  std::function<QString()> ShownAddress;
  // A fetch of the watch ended, with a new copy of `file` or without (the view may have
  // chosen the feed while it was on its way).
  std::function<void(const QString& file, const FetchEnd& end)> OnFetchEnded;
  // New items are reported with `text`; the first feed's are `first`.
  std::function<void(const QString& text, const Arrival& first)> OnNewItemsReported;

  int Running() const { return int(running_.size()); }
  // Fetches under way, or fetched and what they brought not yet stored.
  bool Busy() const { return !running_.empty() || settling_ > 0; }
  // Whether the watch fetches into this file just now.
  bool Fetching(const QString& file) const;
  // Every feed now but the shown one (the view's own), however fresh; a feed a server asked to
  // wait, or one backing off after failures, keeps its time. The status line counts them as
  // they end ("Обновление: 12 из 140"). The count of feeds it fetches.
  int RefreshAll();
  // The view wants `address` in `file` while the watch fetches it into a file of its own: the
  // body goes to `file` too, and OnFetchEnded names `file`. False when that cannot be.
  bool ServeView(const QString& address, const QString& file);

 private:
  struct Entry {
    QString site, url, category;
    QString file;  // the copy's name in the scratch folder, or its whole path when elsewhere
    QString host;
    bool inFolder = false;  // `file` is a name in the scratch folder
    bool sharedFile = false;  // another watched address has the same copy file
    qint64 due = 0;
    bool running = false;
  };
  QString FileOf(const Entry& entry) const;
  void LetViewGo(const QString& address);
  void Stop();
  void Pump();
  void Arm();
  void Queue(const QString& address, Entry& entry, qint64 due);
  void Unqueue(const QString& address, Entry& entry);
  // The host's place among those with a feed due: by its first due, while it has room.
  void Refresh(const QString& host);
  void Start(const QString& address, Entry& entry);
  void Fetched(const QString& address, FetchEnd end);
  void Settled(const QString& address, const FetchEnd& end, const MergeResult& merged);
  void ReportWhenQuiet();
  void Report(const ReportRequest& request);
  qint64 Now() const;
  qint64 IntervalMs() const;
  FeedState State(const QString& address) const;

  WatchEnvironment env_;
  QString timeoutText_ = QStringLiteral("30");
  bool enabled_ = false;
  bool closed_ = false;
  bool pumping_ = false;
  qint64 startAt_ = 0;  // nothing is fetched before this
  QHash<QString, Entry> entries_;                // by address
  // Feeds not running, by host, by due time; and the first due of each host with room.
  std::map<QString, std::set<std::pair<qint64, QString>>> byHost_;
  std::set<std::pair<qint64, QString>> heads_;
  QHash<QString, qint64> headOf_;
  std::map<QString, FeedFetchPtr> running_;      // by address
  QHash<QString, int> hostRunning_;
  int settling_ = 0;                             // fetched, what they brought still being stored
  std::vector<Arrival> arrived_;  // new items since the last report, by feed
  QSet<QString> refreshing_;  // RefreshAll's feeds not ended yet
  int refreshTotal_ = 0;
  QHash<QString, QString> serving_;  // address -> the view's file its running fetch also fills
  QSet<QString> failing_;  // addresses whose failure was reported, until they work again
  AppTimer* timer_;
  QObject* owner_;
  std::shared_ptr<FeedWatch*> alive_;
};
