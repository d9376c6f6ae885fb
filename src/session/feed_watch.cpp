#include "session/feed_watch.h"

#include <QObject>

#include "feeds/seen_links.h"
#include "platform/app_timer.h"
#include "reading/feed_index.h"
#include "reading/item_texts.h"

namespace {
const QString kUpdateTitle = QStringLiteral("Обновление");
}  // namespace

QString NewItemsText(const std::vector<std::pair<QString, int>>& arrived) {
  QStringList parts;
  for (const auto& [site, count] : arrived) parts << site + u' ' + QString::number(count);
  return QStringLiteral("Новые элементы: ") + parts.join(QStringLiteral(", "));
}

FeedWatch::FeedWatch(WatchEnvironment environment)
    : env_(std::move(environment)),
      owner_(new QObject),
      alive_(std::make_shared<FeedWatch*>(this)) {
  round_ = new AppTimer(owner_, int(IntervalMs()) + 5000);
  pace_ = new AppTimer(owner_, 1000);
  round_->OnTimer = [this](AppTimer*) {
    // The first round comes soon after the switch; the next ones an interval apart.
    round_->SetInterval(int(IntervalMs()) + 5000);
    StartRound();
  };
  pace_->OnTimer = [this](AppTimer*) { PaceTick(); };
}

FeedWatch::~FeedWatch() {
  *alive_ = nullptr;
  Close();
  delete owner_;
}

void FeedWatch::Close() {
  closed_ = true;
  Stop();
}

void FeedWatch::Stop() {
  round_->SetEnabled(false);
  pace_->SetEnabled(false);
  waiting_.clear();
  due_.clear();
  for (auto& [file, fetch] : running_) fetch->Drop();
  running_.clear();
  arrived_.clear();
  inRound_ = false;
}

qint64 FeedWatch::IntervalMs() const { return FreshnessWindowMs(timeoutText_); }

void FeedWatch::SetFeeds(const std::vector<WatchedFeed>& feeds) {
  feeds_.clear();
  QSet<QString> files;
  for (const WatchedFeed& feed : feeds)
    if (!feed.file.isEmpty() && !files.contains(feed.file)) {
      files.insert(feed.file);
      feeds_.push_back(feed);
    }
  // A feed no longer listed is not fetched any more this round.
  auto listed = [&files](const WatchedFeed& feed) { return files.contains(feed.file); };
  std::erase_if(waiting_, [&](const WatchedFeed& feed) { return !listed(feed); });
  std::erase_if(due_, [&](const WatchedFeed& feed) { return !listed(feed); });
  for (auto it = failing_.begin(); it != failing_.end();) it = files.contains(*it) ? std::next(it) : failing_.erase(it);
}

void FeedWatch::SetInterval(const QString& timeoutText) {
  if (timeoutText == timeoutText_) return;
  timeoutText_ = timeoutText;
  if (enabled_ && !inRound_) round_->SetInterval(int(IntervalMs()) + 5000);
}

void FeedWatch::SetEnabled(bool enabled) {
  if (closed_ || enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    round_->SetInterval(kFirstRoundDelayMs);
    round_->SetEnabled(true);
    return;
  }
  Stop();
}

void FeedWatch::StartRound() {
  if (closed_ || !enabled_) return;
  // A round still running when the next falls due goes on; the next starts after it.
  if (inRound_) return;
  inRound_ = true;
  arrived_.clear();
  waiting_.assign(feeds_.begin(), feeds_.end());
  // The feeds are spread over the interval, the first at once.
  const qint64 spacing = waiting_.empty() ? 1000 : std::max<qint64>(1000, IntervalMs() / qint64(waiting_.size()));
  pace_->SetInterval(int(std::min<qint64>(spacing, std::numeric_limits<int>::max())));
  pace_->SetEnabled(true);
  PaceTick();
}

void FeedWatch::PaceTick() {
  if (!waiting_.empty()) {
    due_.push_back(waiting_.front());
    waiting_.pop_front();
  }
  if (waiting_.empty()) pace_->SetEnabled(false);
  Pump();
  EndRoundWhenDone();
}

void FeedWatch::Pump() {
  while (!closed_ && enabled_ && running_.size() < kMaxRunning && !due_.empty()) {
    const WatchedFeed feed = due_.front();
    due_.pop_front();
    if (running_.count(feed.file) || (ShownFile && ShownFile() == feed.file)) continue;
    FetchContext context;
    context.downloader = env_.downloader;
    context.clock = env_.clock;
    context.connection = env_.connection;
    context.freshnessMs = IntervalMs();
    context.lane = AsideLane::Watch;
    pumping_ = true;
    // A fetch that ends before it starts (a fresh copy, no connection) tells so at once and
    // hands back nothing.
    FeedFetchPtr fetch = FeedFetch::Start(context, feed.url, feed.file, false, [this, alive = alive_, feed](FetchEnd end) {
      if (*alive) Fetched(feed, std::move(end));
    });
    pumping_ = false;
    if (fetch) running_.emplace(feed.file, std::move(fetch));
  }
}

void FeedWatch::Fetched(const WatchedFeed& feed, FetchEnd end) {
  if (auto found = running_.find(feed.file); found != running_.end()) {
    FeedFetchPtr done = std::move(found->second);
    running_.erase(found);
  }
  using Kind = FetchEnd::Kind;
  const bool failed = end.kind == Kind::Failed || end.kind == Kind::Rejected || end.kind == Kind::Offline;
  if (failed) {
    if (!failing_.contains(feed.file)) {
      failing_.insert(feed.file);
      const QString cause = end.cause.isEmpty() ? QStringLiteral("Не удалось получить удаленный файл.") : end.cause;
      Report({ReportLevel::StatusOnly, kUpdateTitle, UrlForMessages(feed.url) + u'\r' + cause, std::nullopt});
    }
  } else if (end.kind == Kind::Saved) {
    failing_.remove(feed.file);
  }
  if (end.kind == Kind::Saved && end.parsed && env_.newItems) {
    // The record is written a moment later, once for the copies that come close together.
    const SeenLinks::Update update = env_.newItems->Read(feed.file, ItemLinks(*end.parsed));
    if (update.arrived > 0) {
      auto site = std::find_if(arrived_.begin(), arrived_.end(), [&](const auto& entry) { return entry.first == feed.site; });
      if (site == arrived_.end())
        arrived_.emplace_back(feed.site, update.arrived);
      else
        site->second += update.arrived;
    }
    if (OnCountsChanged) OnCountsChanged();
  }
  if (OnFetchEnded) OnFetchEnded(feed.file, end);
  if (pumping_) return;  // the pump running goes on with the next
  Pump();
  EndRoundWhenDone();
}

void FeedWatch::EndRoundWhenDone() {
  if (!inRound_ || !waiting_.empty() || !due_.empty() || !running_.empty()) return;
  inRound_ = false;
  if (!arrived_.empty()) Report({ReportLevel::Info, kUpdateTitle, NewItemsText(arrived_), stUpdate});
  arrived_.clear();
}

void FeedWatch::Report(const ReportRequest& request) {
  if (!closed_ && env_.report) env_.report(request);
}
