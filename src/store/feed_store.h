#pragma once
// What the program learns of every feed beyond the files of the site list. Per feed address
// (as it is requested): what the server said of it (validators, hints, a permanent move),
// when it was fetched and is due, how it failed. Per item (by its key): when it was first
// seen, whether it is new, and while it is new its texts as shown (a seen item is shown
// from its feed, if at all, so its texts are let go). An SQLite database in the data folder, in WAL
// mode, written by one writer beside the program's thread in batches; the program's thread
// holds only the feeds' states and the keys of the new items, never the items themselves.
//
// A store that cannot be read is rebuilt empty (every feed then starts as seen); a store
// written by a newer program is left untouched and the program works without one.

#include <QByteArray>
#include <QObject>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/aside.h"

struct sqlite3;

// Why a feed is due when it is.
enum class DueReason : quint8 { First = 0, Interval, ServerHint, Sooner, RetryAfter, BackOff };

struct FeedState {
  // Laid out by size: thousands of feeds are held at once.
  QByteArray etag, lastModified;  // what the server said of the body last read into the store
  QString movedTo;                // where a permanent redirect leads; empty when it stays
  qint64 lastFetch = 0;           // ms since the epoch; 0 when never
  qint64 due = 0;                 // when it is fetched next; 0 at once
  qint64 notBefore = 0;           // the server asked for nothing before this (max-age, Retry-After)
  qint64 hintMs = 0;              // the interval the channel asks for (ttl, its update period)
  qint64 soonerMs = 0;            // a shorter interval for a feed that moves faster than it is read
  qint64 listed = 0;              // the last time the site list held it
  int outcome = 0;                // the last fetch's HTTP status, or 0 when no answer came
  int failures = 0;               // failed fetches in a row
  int skip = 0;                   // hours (bits 0..23, UTC) and days (bits 24..30) not to read it
  DueReason dueReason = DueReason::First;
  bool known = false;  // read once: what comes later is new
  bool operator==(const FeedState&) const = default;
};

// An item's texts as the view shows them.
struct StoredItem {
  QString key, title, link, date, text;
  bool operator==(const StoredItem&) const = default;
};

// What a copy of a feed brought.
struct MergeResult {
  int arrived = 0;    // items that are new since this copy
  int newCount = 0;   // new items of the feed, kept ones that left it included
  bool whole = false; // every item of the copy arrived with it: some may have come and gone unseen
  int window = 0;     // the copy's items, each counted once
  QStringList titles; // the titles of the arrived items, first ones first
  QString firstKey;   // the key of the first of them
};

// Where a feed copy on disk came from, and what the server said of it.
struct CopySource {
  QString address;
  QByteArray etag, lastModified;
  bool operator==(const CopySource&) const = default;
};

// What earlier records hand over once: per address the links seen and the new ones.
struct TakenOver {
  struct Feed {
    QString address;
    QStringList fresh, seen;
  };
  std::vector<Feed> feeds;
  QHash<QString, CopySource> copies;  // by file name
  // Runs once what was handed over is in the store: the earlier records can go.
  std::function<void()> afterwards;
};

class FeedStore {
 public:
  enum class Opening { Created, Opened, Rebuilt, Refused, Failed };
  static constexpr int kFormat = 1;
  // Items that left their feed kept per feed; past this the oldest seen ones go first.
  static constexpr int kKeptAside = 1000;
  // How long a feed the site list no longer holds keeps what was seen of it.
  static constexpr qint64 kUnlistedKeptMs = qint64(30) * 24 * 3600 * 1000;
  // Writes wait this long so the ones that come close together go in one transaction.
  static constexpr int kBatchDelayMs = 250;

  // `now` gives the time in ms since the epoch (the real time when none).
  explicit FeedStore(QString path, std::function<qint64()> now = {});
  ~FeedStore();
  FeedStore(const FeedStore&) = delete;
  FeedStore& operator=(const FeedStore&) = delete;

  // Opens (creating, repairing or refusing) beside the program's thread; `takeOver`, when
  // given, runs there first and hands over earlier records. `ready` gets the outcome and,
  // when the user should know, a message.
  void Open(std::function<TakenOver()> takeOver, std::function<void(Opening, const QString& message)> ready);
  bool IsReady() const { return ready_; }
  const QString& Path() const { return path_; }

  // ---- feeds
  const FeedState* Feed(const QString& address) const;
  void PutFeed(const QString& address, const FeedState& state);
  // The site list holds these addresses now; others it let go of are kept a while.
  void Listed(const QStringList& addresses);

  // ---- items
  int NewCount(const QString& address) const;
  bool IsNew(const QString& address, const QString& key) const;
  // A copy of the feed was read: the keys of its items, in its order; `texts(i)` gives the
  // i-th item's texts and runs beside the program's thread, only for items not stored yet.
  // The first copy of a feed is all seen. `done` runs on the program's thread.
  void Merge(const QString& address, const QStringList& keys, std::function<StoredItem(int)> texts,
             std::function<void(const MergeResult&)> done);
  // The item was shown; true when it was new.
  bool MarkSeen(const QString& address, const QString& key);
  // Every item of the feed counts as seen; the count of those that were new.
  int MarkAllSeen(const QString& address);
  // The item counts as new again, with its texts as shown; true when it was not new.
  bool MarkNew(const QString& address, const StoredItem& item);
  // Every item kept of the feed, in the order the feed last had them, then those that left
  // it, newest first; `done` runs on the program's thread.
  void Items(const QString& address, std::function<void(std::vector<StoredItem>, QList<bool> fresh)> done);

  // ---- copies on disk
  std::optional<CopySource> Copy(const QString& file) const;
  void PutCopy(const QString& file, CopySource source);

  // Writes what waits now and waits for the writer: at the close.
  void Flush();
  // Flushes; nothing is written afterwards.
  void Close();

  // A feed's count of new items changed.
  std::function<void(const QString& address)> OnCountChanged;

 private:
  struct Connection;
  using Op = std::function<void(Connection&)>;
  void Queue(Op op);
  void ScheduleBatch();
  void RunBatch();
  qint64 Now() const;

  QString path_;
  std::function<qint64()> now_;
  std::shared_ptr<Connection> db_;  // used by one worker at a time, or by Flush once it waits
  bool ready_ = false;
  bool closed_ = false;
  bool batchRunning_ = false;
  bool batchSoon_ = false;
  bool flushing_ = false;
  std::vector<Op> pending_;
  QHash<QString, FeedState> feeds_;
  QHash<QString, QSet<QString>> fresh_;  // the new items' keys, by address
  // Items marked seen while a merge of their feed was on its way, by address.
  QHash<QString, QSet<QString>> seenMeanwhile_;
  QHash<QString, QSet<QString>> newMeanwhile_;  // marked new while a merge was on its way
  QSet<QString> allSeenMeanwhile_;              // marked seen whole while a merge was on its way
  QHash<QString, int> mergesOnWay_;
  QHash<QString, CopySource> copies_;
  // The batch handed to the writer: run here when the writer never started it.
  std::function<std::optional<std::vector<std::function<void()>>>()> inFlight_;
  std::unique_ptr<QObject> owner_;
  AsideGuard aside_;  // the writer's work; last, so it goes first
};
