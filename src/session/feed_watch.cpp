/*
 * Keeps every watched feed current on its own schedule and gathers what new items they bring into
 * one report. Each feed's entry sits in its host's queue, ordered by due time; heads_ holds the
 * earliest due of each host that has room for another fetch. Pump starts the oldest due heads
 * until the running limit is reached, and the timer wakes it again when the next one falls due. A
 * finished fetch goes through Fetched, then through the new-items store's merge when it brought a
 * parse, and then through Settled, which works out the next due time, stores the feed's state and
 * collects its arrivals. ReportWhenQuiet sends one report once the round is over. ServeView lets
 * the view share a running fetch and hear its end under its own file.
 */
#include "session/feed_watch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QObject>
#include <QRandomGenerator>
#include <limits>

#include "platform/app_timer.h"
#include "reading/feed_index.h"
#include "session/watch_schedule.h"

namespace {
// Title of the status-line reports for refresh progress and for failed fetches.
const QString kUpdateTitle = QStringLiteral("Обновление");

// What a fetch's end says for the feed's next due time.
FetchOutcome OutcomeOf(const FetchEnd& end, qint64 now, const MergeResult& merged) {
  FetchOutcome outcome;
  outcome.now = now;
  // Only a saved body counts as an answer; every other end goes to AfterFetch as unanswered.
  outcome.answered = end.kind == FetchEnd::Kind::Saved;
  outcome.status = end.status;
  outcome.arrived = merged.arrived;
  outcome.window = merged.window;
  outcome.spanMs = end.parsed ? NewestSpanMs(*end.parsed) : 0;
  outcome.cacheControl = end.cacheControl;
  outcome.expires = end.expires;
  outcome.date = end.date;
  outcome.retryAfter = end.retryAfter;
  // Points into end.parsed, so the outcome must be used while `end` is still alive, as each caller
  // here does at once.
  outcome.hints = end.parsed ? &end.parsed->Hints() : nullptr;
  // Random value in [0, 1) that lets the schedule spread due times, so feeds on the same interval
  // do not all fall due together.
  outcome.jitter = QRandomGenerator::global()->generateDouble();
  return outcome;
}
}  // namespace

// Builds the report with one line per feed: "site · category: count — «title», «title»". At most
// kLines feeds are shown, then a line counts the rest.
QString NewItemsText(const std::vector<Arrival>& arrivals) {
  constexpr int kLines = 5, kTitles = 2, kTitleLength = 60;
  QStringList lines;
  for (const Arrival& arrival : arrivals) {
    // Checked before each feed is added, so exactly five arrivals give five lines. With seven, the
    // sixth turn adds "Ещё лент с новыми элементами: 2" and stops.
    if (int(lines.size()) == kLines) {
      lines << QStringLiteral("Ещё лент с новыми элементами: %1").arg(int(arrivals.size()) - kLines);
      break;
    }
    QString line = arrival.category.isEmpty() ? arrival.site : arrival.site + QStringLiteral(" · ") + arrival.category;
    line += QStringLiteral(": ") + QString::number(arrival.count);
    QStringList titles;
    for (QString title : arrival.titles) {
      title = title.simplified();
      if (title.isEmpty()) continue;
      // An 80-character title keeps its first 59 characters, trimmed, plus '…', so it never
      // exceeds kTitleLength.
      if (title.size() > kTitleLength) title = title.left(kTitleLength - 1).trimmed() + u'…';
      titles << u'«' + title + u'»';
      if (int(titles.size()) == kTitles) break;
    }
    if (!titles.isEmpty()) line += QStringLiteral(" — ") + titles.join(QStringLiteral(", "));
    lines << line;
  }
  // Lines are joined with '\r', the line break the reports use elsewhere too.
  return lines.join(u'\r');
}

// alive_ is shared with every fetch and merge callback, and the destructor clears it so late
// answers find no watch. The timer fires once per arming: it disables itself and pumps, and Pump
// re-arms it through Arm.
FeedWatch::FeedWatch(WatchEnvironment environment)
    : env_(std::move(environment)), owner_(new QObject), alive_(std::make_shared<FeedWatch*>(this)) {
  timer_ = new AppTimer(owner_, kFirstRoundDelayMs);
  timer_->OnTimer = [this](AppTimer*) {
    timer_->SetEnabled(false);
    Pump();
  };
}

// alive_ is cleared before Close, so fetches dropped there call nothing back. owner_ goes last
// because Stop still uses timer_.
FeedWatch::~FeedWatch() {
  *alive_ = nullptr;
  Close();
  delete owner_;
}

// Milliseconds since the epoch, from the given clock or from the real time.
qint64 FeedWatch::Now() const {
  return (env_.clock ? env_.clock->Now() : QDateTime::currentDateTime()).toMSecsSinceEpoch();
}

qint64 FeedWatch::IntervalMs() const { return FreshnessWindowMs(timeoutText_); }

// A copy of the stored state, or a default one when there is no store or the feed is not in it.
FeedState FeedWatch::State(const QString& address) const {
  const FeedState* state = env_.newItems ? env_.newItems->Store().Feed(address) : nullptr;
  return state ? *state : FeedState{};
}

void FeedWatch::Close() {
  closed_ = true;
  Stop();
}

// Every queue and head is emptied, while entries keep their due times, so Reschedule can queue
// them again when the watch is enabled. The served addresses are taken before anything is cleared,
// and views waiting on a dropped fetch are told last.
void FeedWatch::Stop() {
  timer_->SetEnabled(false);
  for (auto& [address, fetch] : running_) fetch->Drop();
  running_.clear();
  refreshing_.clear();
  const QStringList served = serving_.keys();
  hostRunning_.clear();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) it->running = false;
  byHost_.clear();
  heads_.clear();
  headOf_.clear();
  arrived_.clear();
  for (const QString& address : served) LetViewGo(address);
}

// Clears the serving mark. Only a view that was actually being served hears a Cancelled end, and
// nothing is told after Close.
void FeedWatch::LetViewGo(const QString& address) {
  const QString file = serving_.take(address);
  if (file.isEmpty() || closed_ || !OnFetchEnded) return;
  // The view waits for a body that will not come: it fetches the feed itself.
  FetchEnd end;
  end.kind = FetchEnd::Kind::Cancelled;
  OnFetchEnded(file, end);
}

// Looks through the running fetches by the file each one writes.
bool FeedWatch::Fetching(const QString& file) const {
  for (const auto& [address, fetch] : running_)
    if (fetch->FileName() == file) return true;
  return false;
}

// Makes every feed except the shown one due now and counts them for the progress line. Feeds
// already running are counted but not queued again, since their end settles them.
int FeedWatch::RefreshAll() {
  if (closed_ || !enabled_) return 0;
  const qint64 now = Now();
  const QString shown = ShownAddress ? StoreAddress(ShownAddress()) : QString();
  refreshing_.clear();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it.key() == shown) continue;
    const FeedState state = State(it.key());
    // A failing feed still waiting out its backoff is skipped, so a refresh does not hammer a host
    // that keeps failing.
    if (!it->running && state.failures > 0 && it->due > now) continue;
    refreshing_.insert(it.key());
    if (!it->running) Queue(it.key(), *it, now);
  }
  refreshTotal_ = int(refreshing_.size());
  startAt_ = std::min(startAt_, now);  // asked for: no wait for the first round
  if (refreshTotal_ > 0)
    Report({ReportLevel::StatusOnly, kUpdateTitle, QStringLiteral("Обновление: 0 из %1").arg(refreshTotal_), std::nullopt});
  Pump();
  return refreshTotal_;
}

// Returns false when the address has no running fetch, when that fetch already writes `file`, or
// when it will not also keep its body as `file`. On success, the fetch's end is reported under
// `file`.
bool FeedWatch::ServeView(const QString& address, const QString& file) {
  const auto running = running_.find(address);
  if (running == running_.end() || running->second->FileName() == file || !running->second->KeepAs(file)) return false;
  serving_.insert(address, file);
  return true;
}

// Entries inside the scratch folder store only the name, so the path is rebuilt here.
QString FeedWatch::FileOf(const Entry& entry) const {
  return entry.inFolder ? env_.scratchFolder + u'/' + entry.file : entry.file;
}

// The host queue is keyed by (due, address), so the old pair has to be erased with the old due
// before it changes; otherwise a stale pair would stay in the queue. A running entry records its
// due but stays out of the queue until its fetch ends.
void FeedWatch::Queue(const QString& address, Entry& entry, qint64 due) {
  auto& queue = byHost_[entry.host];
  queue.erase({entry.due, address});
  entry.due = due;
  if (!entry.running) queue.insert({due, address});
  Refresh(entry.host);
}

// Only the queue pair goes; entry.due is left as it was.
void FeedWatch::Unqueue(const QString& address, Entry& entry) {
  if (const auto queue = byHost_.find(entry.host); queue != byHost_.end()) queue->second.erase({entry.due, address});
  Refresh(entry.host);
}

// Keeps heads_ in step with one host's queue: the old head is removed and the new earliest due is
// added. A host with an empty queue is dropped, and a full host gets no head, so Pump passes it
// over until Fetched frees a slot and calls this again.
void FeedWatch::Refresh(const QString& host) {
  if (const auto head = headOf_.constFind(host); head != headOf_.cend()) {
    heads_.erase({*head, host});
    headOf_.erase(head);
  }
  const auto queue = byHost_.find(host);
  if (queue == byHost_.end()) return;
  if (queue->second.empty()) {
    byHost_.erase(queue);
    return;
  }
  // A host with two fetches under way waits; the next host's feeds go ahead.
  if (hostRunning_.value(host) >= kMaxPerHost) return;
  const qint64 due = queue->second.begin()->first;
  heads_.insert({due, host});
  headOf_.insert(host, due);
}

// Replaces the watched list. A duplicate address keeps its first feed, and a feed with no
// fetchable address gets an empty host. Feeds already watched keep their due time and running
// flag; new ones are scheduled from their stored state.
void FeedWatch::SetFeeds(const std::vector<WatchedFeed>& feeds) {
  QHash<QString, Entry> next;
  QHash<QString, int> files;
  QSet<QString> hosts;  // one string per host, however many feeds it serves
  const QString folder = env_.scratchFolder + u'/';
  QStringList addresses;
  for (const WatchedFeed& feed : feeds) {
    const QString address = feed.address.isEmpty() ? StoreAddress(feed.url) : feed.address;
    if (next.contains(address)) continue;
    Entry entry;
    entry.site = feed.site;
    entry.url = feed.url;
    entry.category = feed.category;
    // Thousands of feeds: each keeps only its copy's name, not the folder's path again.
    entry.inFolder = feed.file.startsWith(folder);
    entry.file = entry.inFolder ? feed.file.mid(folder.size()) : feed.file;
    const std::optional<QUrl> url = FetchableUrl(feed.url);
    // QSet::insert returns the string already stored for an equal host, so all of a host's entries
    // share one copy.
    entry.host = url ? *hosts.insert(url->host().toLower()) : QString();
    next.insert(address, entry);
    addresses << address;
    // Files are counted by full path; FileOf rebuilds that same path below, so any file named by
    // two or more feeds is marked shared.
    ++files[feed.file];
  }
  // Feeds no longer listed are let go, their fetches too.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (!next.contains(it.key())) {
      Unqueue(it.key(), *it);
      if (auto running = running_.find(it.key()); running != running_.end()) {
        running->second->Drop();
        if (--hostRunning_[it->host] <= 0) hostRunning_.remove(it->host);
        running_.erase(running);
        Refresh(it->host);
        LetViewGo(it.key());
      }
      failing_.remove(it.key());
      refreshing_.remove(it.key());
    }
  for (auto it = next.begin(); it != next.end(); ++it) {
    it->sharedFile = files.value(FileOf(*it)) > 1;
    if (const auto old = entries_.constFind(it.key()); old != entries_.cend()) {
      it->due = old->due;
      it->running = old->running;
    } else {
      // -1 marks a feed with no schedule yet; its due is computed from its stored state further
      // down.
      it->due = -1;
    }
  }
  // Every old pair is removed before the entries are swapped, since an address's due or host may
  // differ in the new list. Each entry is then queued afresh, with due reset to -1 so Queue has no
  // old pair to erase.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) Unqueue(it.key(), *it);
  entries_ = std::move(next);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const qint64 due = it->due >= 0 ? it->due : NextDue(State(it.key()), IntervalMs());
    it->due = -1;
    Queue(it.key(), *it, due);
  }
  if (env_.newItems) env_.newItems->Store().Listed(addresses);
  if (enabled_) Pump();
}

// Running feeds are left alone; Settled queues them when their fetch ends.
void FeedWatch::Reschedule() {
  const qint64 interval = IntervalMs();
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (!it->running) Queue(it.key(), *it, NextDue(State(it.key()), interval));
  if (enabled_) Pump();
}

// The same text changes nothing, so feeds keep their current due times.
void FeedWatch::SetInterval(const QString& timeoutText) {
  if (timeoutText == timeoutText_) return;
  timeoutText_ = timeoutText;
  // Every feed is due by the new interval now, not after its wait by the old one.
  Reschedule();
}

void FeedWatch::SetEnabled(bool enabled) {
  if (closed_ || enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) return Stop();
  // After enabling, the first round waits kFirstRoundDelayMs from now.
  startAt_ = Now() + kFirstRoundDelayMs;
  Reschedule();
}

void FeedWatch::Pump() {
  // pumping_ blocks re-entry: a fetch that ends inside Start calls Fetched, which calls Pump
  // again, and the outer loop just carries on.
  if (closed_ || !enabled_ || pumping_) return;
  pumping_ = true;
  const qint64 now = Now();
  const QString shown = ShownAddress ? StoreAddress(ShownAddress()) : QString();
  if (now >= startAt_) {
    // Oldest due first, of the hosts with room.
    while (int(running_.size()) < kMaxRunning && !heads_.empty() && heads_.begin()->first <= now) {
      const QString host = heads_.begin()->second;
      // The head's address is the front of that host's queue, because heads_ mirrors each queue's
      // earliest due.
      const QString address = byHost_[host].begin()->second;
      Entry& entry = entries_[address];
      if (!shown.isEmpty() && address == shown)
        Queue(address, entry, now + IntervalMs());  // the view keeps it current; its fetches move this
      else
        Start(address, entry);
    }
  }
  pumping_ = false;
  Arm();
  ReportWhenQuiet();
}

// The timer waits until the earliest head, but not before startAt_, clamped to int. Example: a
// head due in 90 s with the start delay already over gives 90000 ms; an overdue head gives 0.
void FeedWatch::Arm() {
  timer_->SetEnabled(false);
  // A full host, or four fetches under way, wake the pump when a fetch ends.
  if (closed_ || !enabled_ || heads_.empty() || int(running_.size()) >= kMaxRunning) return;
  const qint64 next = std::max(heads_.begin()->first, startAt_);
  timer_->SetInterval(int(std::clamp<qint64>(next - Now(), 0, std::numeric_limits<int>::max())));
  timer_->SetEnabled(true);
}

// Starts a fetch for the entry and marks it running against its host's limit.
void FeedWatch::Start(const QString& address, Entry& entry) {
  Unqueue(address, entry);
  const FeedState state = State(address);
  FetchContext context;
  context.downloader = env_.downloader;
  context.clock = env_.clock;
  context.connection = env_.connection;
  context.freshnessMs = -1;  // due is due
  context.lane = AsideLane::Watch;
  const QString requested = state.movedTo.isEmpty() ? entry.url : state.movedTo;
  QString file = FileOf(entry);
  const std::optional<QUrl> url = FetchableUrl(requested);
  // The view's copy is written only where it is this feed's alone and came from here.
  const bool keep = !entry.sharedFile && state.movedTo.isEmpty() && url &&
                    !env_.downloader->FetchedFromOtherUrl(file, *url);
  // When the copy cannot be kept, the fetch writes to a private file named from a hash of the
  // address and sends the stored etag and date, so the server can answer that nothing changed.
  if (!keep) {
    context.keep = false;
    context.validators = Validators{state.etag, state.lastModified};
    file = QDir(env_.scratchFolder)
               .filePath(QStringLiteral(".watch-") +
                         QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(20)));
  }
  entry.running = true;
  ++hostRunning_[entry.host];
  Refresh(entry.host);
  // A fetch that ends before it starts (no connection) tells so at once and hands back nothing.
  FeedFetchPtr fetch = FeedFetch::Start(context, requested, file, false, [this, alive = alive_, address](FetchEnd end) {
    if (*alive) Fetched(address, std::move(end));
  });
  // A null fetch has already ended inside Start, and Fetched has already cleared its running
  // marks.
  if (fetch) running_.emplace(address, std::move(fetch));
}

// Frees the feed's running slot and settles it. A merge runs first when the body was saved and
// parsed, and settling_ holds the report back until that merge answers. A cancelled fetch is
// queued again at its old due.
void FeedWatch::Fetched(const QString& address, FetchEnd end) {
  const auto found = entries_.find(address);
  if (found == entries_.end()) return;
  if (refreshing_.remove(address))
    Report({ReportLevel::StatusOnly, kUpdateTitle,
            QStringLiteral("Обновление: %1 из %2").arg(refreshTotal_ - int(refreshing_.size())).arg(refreshTotal_), std::nullopt});
  Entry& entry = *found;
  if (auto running = running_.find(address); running != running_.end()) {
    FeedFetchPtr done = std::move(running->second);
    running_.erase(running);
  }
  entry.running = false;
  if (--hostRunning_[entry.host] <= 0) hostRunning_.remove(entry.host);
  Refresh(entry.host);
  using Kind = FetchEnd::Kind;
  if (end.kind == Kind::Cancelled) {
    Queue(address, entry, entry.due);
  } else if (end.kind == Kind::Saved && end.parsed && env_.newItems) {
    // What the copy brought is stored first; its due time follows from it.
    ++settling_;
    const QUrl from = FetchableUrl(entry.url).value_or(QUrl());
    env_.newItems->Read(address, end.parsed, from, [this, alive = alive_, address, end](const MergeResult& result) {
      if (!*alive) return;
      --settling_;
      Settled(address, end, result);
    });
  } else {
    Settled(address, end, {});
  }
  // The view that asked for this body hears of it under its own file, whether it came or not.
  const QString served = serving_.take(address);
  // Pumping afterwards fills the slot this fetch freed.
  if (OnFetchEnded) OnFetchEnded(served.isEmpty() ? FileOf(entry) : served, end);
  Pump();
}

// An Offline end leaves the stored state untouched. Any other end recomputes the due time, and the
// validators change only when a new body came. A failure is reported once per address, until an
// answered fetch clears it. Arrivals add up per address until the next report.
void FeedWatch::Settled(const QString& address, const FetchEnd& end, const MergeResult& merged) {
  const int arrived = merged.arrived;
  const auto found = entries_.find(address);
  if (closed_ || found == entries_.end()) return;
  Entry& entry = *found;
  using Kind = FetchEnd::Kind;
  const qint64 now = Now();
  FeedState state = State(address);
  if (end.kind == Kind::Offline) {
    // Nothing was asked; it is tried again an interval later.
    Queue(address, entry, now + IntervalMs());
    Pump();
    return;
  }
  const bool answered = end.kind == Kind::Saved;
  state = AfterFetch(state, OutcomeOf(end, now, merged), IntervalMs());
  if (answered && !end.unchanged) {
    state.etag = end.answer.etag;
    state.lastModified = end.answer.lastModified;
  }
  if (end.movedTo.isValid()) state.movedTo = end.movedTo.toString(QUrl::FullyEncoded);
  if (end.kind == Kind::Saved && end.parsed) state.known = true;
  if (env_.newItems) env_.newItems->Store().PutFeed(address, state);
  Queue(address, entry, state.due);

  if (!answered) {
    if (!failing_.contains(address)) {
      failing_.insert(address);
      const QString cause = end.kind == Kind::Rejected
                                ? QStringLiteral("Ответ сервера не является лентой: ") + end.cause
                            : end.cause.isEmpty() ? QStringLiteral("Не удалось получить удаленный файл.")
                                                  : end.cause;
      Report({ReportLevel::StatusOnly, kUpdateTitle, UrlForMessages(entry.url) + u'\r' + cause, std::nullopt});
    }
  } else {
    failing_.remove(address);
  }
  if (arrived > 0) {
    auto feed = std::find_if(arrived_.begin(), arrived_.end(), [&](const Arrival& a) { return a.address == address; });
    if (feed == arrived_.end())
      arrived_.push_back({entry.site, entry.category, address, arrived, merged.titles, merged.firstKey});
    else
      feed->count += arrived;
  }
  Pump();
}

// A fetch the view made on its own also moves a watched feed's schedule. It is ignored while the
// watch itself is fetching that feed, and when the view asked nothing (Fresh, Cancelled, Offline).
// An empty merge result means it adds no arrivals.
void FeedWatch::ViewFetched(const QString& url, const FetchEnd& end) {
  const QString address = StoreAddress(url);
  const auto found = entries_.find(address);
  if (closed_ || found == entries_.end() || found->running || end.kind == FetchEnd::Kind::Fresh ||
      end.kind == FetchEnd::Kind::Cancelled || end.kind == FetchEnd::Kind::Offline)
    return;
  const FeedState state = AfterFetch(State(address), OutcomeOf(end, Now(), {}), IntervalMs());
  if (env_.newItems) env_.newItems->Store().PutFeed(address, state);
  Queue(address, *found, state.due);
  if (enabled_) Pump();
}

// Reports only when the round is over: nothing is running or merging, and no head is due now past
// the start delay. One report then covers every feed that brought items, and the first arrival
// goes to the callback.
void FeedWatch::ReportWhenQuiet() {
  if (arrived_.empty() || !running_.empty() || settling_ > 0) return;
  if (!heads_.empty() && heads_.begin()->first <= Now() && Now() >= startAt_) return;
  const QString text = NewItemsText(arrived_);
  if (OnNewItemsReported) OnNewItemsReported(text, arrived_.front());
  Report({ReportLevel::Info, kNewItemsTitle, text, stUpdate});
  arrived_.clear();
}

// Nothing is reported after Close or when no reporter was given.
void FeedWatch::Report(const ReportRequest& request) {
  if (!closed_ && env_.report) env_.report(request);
}
