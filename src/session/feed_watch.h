#pragma once
// Keeping every subscription's copy current in the background: each category feed of every
// site is fetched once an interval, one after another spread over the interval, at most two
// at once, each only when its copy is past the freshness window and with the server asked
// whether it changed. What each fetch brings counts the feed's new items; a round that
// found new ones says so once, naming the sites; a feed that fails says so on the status
// line once, until it works again. The feed on screen is left to the view's own timer.

#include <QHash>
#include <QSet>
#include <QString>
#include <deque>
#include <map>
#include <functional>
#include <vector>

#include "platform/report.h"
#include "session/feed_fetch.h"
#include "session/new_items.h"

class AppTimer;
class SeenLinks;

// One feed to keep current.
struct WatchedFeed {
  QString site;  // the site's title, as the round's report names it
  QString url;
  QString file;
  bool operator==(const WatchedFeed&) const = default;
};

struct WatchEnvironment {
  FeedDownloader* downloader = nullptr;
  NewItems* newItems = nullptr;  // what each copy brings is read into it
  const Clock* clock = nullptr;
  ConnectionProbe* connection = nullptr;
  std::function<void(const ReportRequest&)> report;
};

// The report of new items that came: "Новые элементы: Мода 3, Спорт 1".
QString NewItemsText(const std::vector<std::pair<QString, int>>& arrived);

class FeedWatch {
 public:
  static constexpr int kMaxRunning = 2;
  // A round begins this long after the watch is switched on, so the start is left alone.
  static constexpr int kFirstRoundDelayMs = 3000;

  explicit FeedWatch(WatchEnvironment environment);
  ~FeedWatch();
  FeedWatch(const FeedWatch&) = delete;
  FeedWatch& operator=(const FeedWatch&) = delete;

  // The feeds to watch; a feed's file names it, and a file given twice is watched once.
  void SetFeeds(const std::vector<WatchedFeed>& feeds);
  // The update option: a new round each interval, a copy younger than it is fresh.
  void SetInterval(const QString& timeoutText);
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // Ends every fetch and stops the timers; nothing more is reported.
  void Close();

  // The file the view keeps current itself; it is not fetched here.
  std::function<QString()> ShownFile;
  // A feed's new items were counted anew.
  std::function<void()> OnCountsChanged;
  // A fetch of the watch ended, with a new copy or without (the view may have chosen the feed
  // while it was on its way).
  std::function<void(const QString& file, const FetchEnd& end)> OnFetchEnded;

  int Running() const { return int(running_.size()); }
  // Whether the watch fetches into this file just now.
  bool Fetching(const QString& file) const { return running_.count(file) > 0; }

 private:
  // Ends the round and every fetch of it; the timers stop.
  void Stop();
  void StartRound();
  void PaceTick();
  void Pump();
  void Fetched(const WatchedFeed& feed, FetchEnd end);
  void EndRoundWhenDone();
  void Report(const ReportRequest& request);
  qint64 IntervalMs() const;

  WatchEnvironment env_;
  std::vector<WatchedFeed> feeds_;
  QString timeoutText_ = QStringLiteral("30");
  bool enabled_ = false;
  bool closed_ = false;
  bool inRound_ = false;
  bool pumping_ = false;
  std::deque<WatchedFeed> waiting_;  // this round's feeds not yet due
  std::deque<WatchedFeed> due_;      // due, waiting for a free place
  std::map<QString, FeedFetchPtr> running_;  // by file
  std::vector<std::pair<QString, int>> arrived_;  // this round's new items, by site in list order
  QSet<QString> failing_;  // feeds whose failure was reported, until they work again
  AppTimer* round_;
  AppTimer* pace_;
  QObject* owner_;
  std::shared_ptr<FeedWatch*> alive_;
};
