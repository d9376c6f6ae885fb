/*
 * Keeps, per feed, what the fetcher knows of it, which of its items are still unseen, and where
 * downloaded copies came from. These live in an SQLite file, mirrored by hashes on the program's
 * thread that answer Feed, NewCount, IsNew and Copy at once, while Items reads the file. Writes
 * are queued as operations on the connection and run together in one transaction on the store's
 * worker lane, a short delay after the first is queued. Answers meant for the program's thread are
 * collected during the batch and run after it. Open must come first, Flush writes everything out
 * on the calling thread, and Close flushes and then drops whatever comes later.
 */
#include "store/feed_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <map>
#include <sqlite3.h>


namespace {

// User messages for the three ways opening falls short: the store was rebuilt empty, it was left
// alone because a newer format wrote it, or it could not be opened at all, in which case the cause
// fills %1.
const QString kRebuilt = QStringLiteral(
    "Хранилище лент повреждено и создано заново. Все элементы лент считаются просмотренными.");
const QString kRefused = QStringLiteral(
    "Хранилище лент записано более новой версией программы и оставлено как есть. Что просмотрено, в этом "
    "запуске не запоминается.");
const QString kUnopened = QStringLiteral("Хранилище лент не открывается: %1. Что просмотрено, в этом запуске не запоминается.");

// Every statement is IF NOT EXISTS, so running this on an existing store only adds missing tables.
// An item's in_feed is its 1-based place in the latest merged copy, or 0 once it has left the
// feed. Its fresh is 1 while the item is unseen, and the partial index serves lookups of fresh
// items per feed.
const char* const kSchema = R"(
CREATE TABLE IF NOT EXISTS feeds(
  id INTEGER PRIMARY KEY,
  address TEXT NOT NULL UNIQUE,
  known INTEGER NOT NULL DEFAULT 0,
  etag BLOB, modified BLOB,
  last_fetch INTEGER NOT NULL DEFAULT 0,
  outcome INTEGER NOT NULL DEFAULT 0,
  due INTEGER NOT NULL DEFAULT 0,
  due_reason INTEGER NOT NULL DEFAULT 0,
  not_before INTEGER NOT NULL DEFAULT 0,
  failures INTEGER NOT NULL DEFAULT 0,
  moved_to TEXT NOT NULL DEFAULT '',
  hint_ms INTEGER NOT NULL DEFAULT 0,
  sooner_ms INTEGER NOT NULL DEFAULT 0,
  skip INTEGER NOT NULL DEFAULT 0,
  listed INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS items(
  feed INTEGER NOT NULL,
  key TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '', link TEXT NOT NULL DEFAULT '', date TEXT NOT NULL DEFAULT '',
  text TEXT NOT NULL DEFAULT '',
  first_seen INTEGER NOT NULL,
  fresh INTEGER NOT NULL,
  in_feed INTEGER NOT NULL,
  taken_over INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(feed, key));
CREATE INDEX IF NOT EXISTS fresh_items ON items(feed) WHERE fresh = 1;
CREATE TABLE IF NOT EXISTS copies(
  file TEXT PRIMARY KEY,
  address TEXT NOT NULL,
  etag BLOB, modified BLOB);
)";

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

}  // namespace

// One connection, used by one thread at a time.
struct FeedStore::Connection {
  sqlite3* db = nullptr;
  // Keyed by the address of the SQL literal, so each call site prepares its text once and then
  // reuses the statement.
  std::map<const char*, sqlite3_stmt*> statements;
  std::vector<std::function<void()>> answers;  // for the program's thread, after the batch
  // Set by any failed exec, prepare or step, and left set until RunBatch, load or a reopening
  // clears it.
  bool failed = false;

  // Statements are finalized first, because with any still open, sqlite3_close_v2 only defers the
  // close.
  ~Connection() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    if (db) sqlite3_close_v2(db);
  }
  bool Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    failed = true;
    return false;
  }
  // A statement kept for the connection's life, reset and unbound.
  sqlite3_stmt* Use(const char* sql) {
    sqlite3_stmt*& statement = statements[sql];
    // Prepared once as persistent. On failure the map entry stays null, so a later call tries
    // again, and this caller gets null and skips its work.
    if (!statement && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      failed = true;
      statement = nullptr;
      return nullptr;
    }
    // Resetting and clearing the bindings on every use means no row in progress and no value from
    // an earlier use carries over.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
  }
  static void Bind(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray bytes = Utf8(text);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since the QByteArray is gone once Bind
    // returns.
    sqlite3_bind_text(s, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  }
  static void Bind(sqlite3_stmt* s, int i, const QByteArray& bytes) {
    sqlite3_bind_blob(s, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  }
  static void Bind(sqlite3_stmt* s, int i, qint64 value) { sqlite3_bind_int64(s, i, value); }
  // A NULL column comes back as an empty string, and in Blob a NULL comes back as an empty array.
  static QString Text(sqlite3_stmt* s, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)), sqlite3_column_bytes(s, column));
  }
  static QByteArray Blob(sqlite3_stmt* s, int column) {
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
  }
  // Returns true only for a row. The end of the rows returns false without marking a failure; any
  // other code marks one.
  bool Step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed = true;
    return false;
  }

  // Finds the feed's row, or adds one with every column at its default. A result of 0 means no id,
  // since rowids start at 1.
  qint64 FeedId(const QString& address) {
    sqlite3_stmt* s = Use("SELECT id FROM feeds WHERE address = ?");
    if (!s) return 0;
    Bind(s, 1, address);
    if (Step(s)) return sqlite3_column_int64(s, 0);
    s = Use("INSERT INTO feeds(address) VALUES(?)");
    if (!s) return 0;
    Bind(s, 1, address);
    Step(s);
    return sqlite3_last_insert_rowid(db);
  }

  // An upsert by address in which known and listed only ever grow through max, as in
  // FeedStore::PutFeed. A late write carrying older values therefore cannot turn a feed back to
  // unknown or unlisted.
  void PutFeed(const QString& address, const FeedState& f) {
    sqlite3_stmt* s = Use(
        "INSERT INTO feeds(address, known, etag, modified, last_fetch, outcome, due, due_reason, not_before, failures,"
        " moved_to, listed, hint_ms, sooner_ms, skip) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
        " ?15) ON CONFLICT(address) DO UPDATE SET known = max(known, ?2), etag = ?3, modified = ?4, last_fetch = ?5,"
        " outcome = ?6, due = ?7, due_reason = ?8, not_before = ?9, failures = ?10, moved_to = ?11,"
        " listed = max(listed, ?12), hint_ms = ?13, sooner_ms = ?14, skip = ?15");
    if (!s) return;
    Bind(s, 1, address);
    Bind(s, 2, qint64(f.known));
    Bind(s, 3, f.etag);
    Bind(s, 4, f.lastModified);
    Bind(s, 5, f.lastFetch);
    Bind(s, 6, qint64(f.outcome));
    Bind(s, 7, f.due);
    Bind(s, 8, qint64(f.dueReason));
    Bind(s, 9, f.notBefore);
    Bind(s, 10, qint64(f.failures));
    Bind(s, 11, f.movedTo);
    Bind(s, 12, f.listed);
    Bind(s, 13, f.hintMs);
    Bind(s, 14, f.soonerMs);
    Bind(s, 15, qint64(f.skip));
    Step(s);
  }

  // Merges one downloaded copy's item keys, in feed order, into the stored items and reports what
  // arrived. On a feed's first merge (known still 0), every item is stored as seen and without
  // texts, so nothing counts as arrived. After that, each key not stored before is stored fresh.
  // freshKeys receives every fresh key of the feed, including those that left it. whole is true
  // only when every distinct key arrived new: for example, 10 distinct unknown keys give arrived
  // 10 = window 10.
  MergeResult Merge(const QString& address, const QStringList& keys, const std::function<StoredItem(int)>& texts,
                    qint64 now, QStringList& freshKeys) {
    MergeResult result;
    const qint64 feed = FeedId(address);
    if (!feed) return result;
    bool known = false;
    if (sqlite3_stmt* s = Use("SELECT known FROM feeds WHERE id = ?")) {
      Bind(s, 1, feed);
      known = Step(s) && sqlite3_column_int(s, 0) != 0;
    }
    // Every item is first marked as out of the feed. The loop below places again those still in
    // it, so whatever stays at 0 has left.
    if (sqlite3_stmt* s = Use("UPDATE items SET in_feed = 0 WHERE feed = ? AND in_feed > 0")) {
      Bind(s, 1, feed);
      Step(s);
    }
    int distinct = 0;
    for (int i = 0; i < int(keys.size()); ++i) {
      // Only an item not yet placed in this pass matches, so a duplicate key keeps its first
      // place. For keys a, b, a: a gets 1, b gets 2, and the second a changes no row, is found
      // stored below, and is skipped, giving 2 distinct. Clearing taken_over turns a taken-over
      // row named by this key into an ordinary item.
      sqlite3_stmt* s = Use("UPDATE items SET in_feed = ?3, taken_over = 0 WHERE feed = ?1 AND key = ?2 AND in_feed = 0");
      if (!s) return result;
      Bind(s, 1, feed);
      Bind(s, 2, keys[i]);
      Bind(s, 3, qint64(i + 1));
      Step(s);
      if (sqlite3_changes(db) > 0) {
        ++distinct;
        continue;
      }
      // Either a second item of this copy with the same key, or one not stored yet.
      if (sqlite3_stmt* there = Use("SELECT 1 FROM items WHERE feed = ? AND key = ?")) {
        Bind(there, 1, feed);
        Bind(there, 2, keys[i]);
        if (Step(there)) continue;
      }
      ++distinct;
      // Texts are kept for new items only: a seen one is shown from its feed, if at all.
      const StoredItem item = texts && known ? texts(i) : StoredItem{};
      // fresh starts as known, so a feed never merged before stores its items as seen.
      bool fresh = known;
      // An item an earlier record knew by its link keeps what was seen of it.
      if (!item.link.isEmpty() && item.link != keys[i]) {
        // Taken-over rows were stored with their link as key, so they are matched by this item's
        // link. The old row is deleted once its fresh flag has been carried over.
        if (sqlite3_stmt* old = Use("SELECT fresh FROM items WHERE feed = ? AND key = ? AND taken_over = 1")) {
          Bind(old, 1, feed);
          Bind(old, 2, item.link);
          if (Step(old)) {
            fresh = sqlite3_column_int(old, 0) != 0;
            if (sqlite3_stmt* gone = Use("DELETE FROM items WHERE feed = ? AND key = ?")) {
              Bind(gone, 1, feed);
              Bind(gone, 2, item.link);
              Step(gone);
            }
          }
        }
      }
      sqlite3_stmt* add = Use(
          "INSERT INTO items(feed, key, title, link, date, text, first_seen, fresh, in_feed)"
          " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
      if (!add) return result;
      Bind(add, 1, feed);
      Bind(add, 2, keys[i]);
      Bind(add, 3, item.title);
      Bind(add, 4, item.link);
      Bind(add, 5, item.date);
      Bind(add, 6, item.text);
      Bind(add, 7, now);
      Bind(add, 8, qint64(fresh));
      Bind(add, 9, qint64(i + 1));
      Step(add);
      // Only fresh items of a known feed count as arrived. The first one gives firstKey, and at
      // most five titles are kept.
      if (fresh && known) {
        if (result.arrived++ == 0) result.firstKey = keys[i];
        if (result.titles.size() < 5) result.titles << item.title;
      }
    }
    // known is set after the loop, so the whole first copy is stored as seen.
    if (!known)
      if (sqlite3_stmt* s = Use("UPDATE feeds SET known = 1 WHERE id = ?")) {
        Bind(s, 1, feed);
        Step(s);
      }
    // Items that left the feed are kept up to a bound, the new ones longest.
    if (sqlite3_stmt* s = Use(
            "DELETE FROM items WHERE feed = ?1 AND key IN (SELECT key FROM items WHERE feed = ?1 AND in_feed = 0"
            " ORDER BY fresh DESC, first_seen DESC LIMIT -1 OFFSET ?2)")) {
      // LIMIT -1 OFFSET keeps the first kKeptAside rows in that order and deletes the rest. For
      // example, with a bound of 2 and a fresh item plus two seen ones left out, the fresh one and
      // the newer seen one stay.
      Bind(s, 1, feed);
      Bind(s, 2, qint64(kKeptAside));
      Step(s);
    }
    // Reads every fresh key of the feed, including items kept aside, for the program's thread to
    // take as the feed's whole fresh set.
    if (sqlite3_stmt* s = Use("SELECT key FROM items WHERE feed = ? AND fresh = 1")) {
      Bind(s, 1, feed);
      while (Step(s)) freshKeys << Text(s, 0);
    }
    result.newCount = int(freshKeys.size());
    result.whole = known && distinct > 0 && result.arrived == distinct;
    result.window = distinct;
    return result;
  }
};

// now is an optional clock in milliseconds. owner_ is the context of the batch timer, so a timer
// still waiting when the store is destroyed never fires.
FeedStore::FeedStore(QString path, std::function<qint64()> now)
    : path_(std::move(path)), now_(std::move(now)), owner_(std::make_unique<QObject>()) {}

FeedStore::~FeedStore() { Close(); }

// Without a given clock, this is wall time in milliseconds since the epoch.
qint64 FeedStore::Now() const { return now_ ? now_() : QDateTime::currentMSecsSinceEpoch(); }

namespace {

// Opens the file as the store; what the opening found, and the message for the user.
struct OpenAnswer {
  // Defaults to Opened. The worker changes it on any other outcome and fills the maps that the
  // program's thread takes in.
  FeedStore::Opening opening = FeedStore::Opening::Opened;
  QString message;
  QHash<QString, FeedState> feeds;
  QHash<QString, QSet<QString>> fresh;
  QHash<QString, CopySource> copies;
};

// Removes the store file and its WAL, shared-memory and journal side files where present. Returns
// false when any present one cannot be removed, and the rebuild then stops instead of opening
// beside an old side file.
bool RemoveStoreFiles(const QString& path) {
  bool ok = true;
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
    if (QFileInfo::exists(path + suffix) && !QFile::remove(path + suffix)) ok = false;
  return ok;
}

}  // namespace

// The first function runs on the store's worker lane and alone uses the connection until it
// answers; the second runs on the program's thread. Until the second sets db_ and ready_, RunBatch
// does nothing, so every write queued in the meantime waits in pending_ and goes into the first
// batch afterwards.
void FeedStore::Open(std::function<TakenOver()> takeOver, std::function<void(Opening, const QString&)> ready) {
  auto db = std::make_shared<Connection>();
  const QString path = path_;
  const qint64 now = Now();
  RunAside(aside_, AsideLane::Store, [db, path, now, takeOver = std::move(takeOver)]() -> OpenAnswer {
    OpenAnswer answer;
    const bool existed = QFileInfo::exists(path);
    // Any handle from an earlier try is closed first. NOMUTEX fits a connection used by one thread
    // at a time. The busy timeout makes a locked file wait up to 5000 ms before a statement fails.
    auto open = [&](const QString& file) -> bool {
      if (db->db) sqlite3_close_v2(db->db);
      db->db = nullptr;
      db->failed = false;
      const int rc = sqlite3_open_v2(Utf8(file).constData(), &db->db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
      // A failed open still leaves a handle carrying the error message unless memory ran out,
      // which is why the message below checks db->db.
      if (rc != SQLITE_OK) return false;
      sqlite3_busy_timeout(db->db, 5000);
      return true;
    };
    // The format the file was written in: -1 when it is no store at all.
    auto format = [&]() -> int {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db->db, "PRAGMA user_version", -1, &s, nullptr) != SQLITE_OK) return -1;
      const int rc = sqlite3_step(s);
      // A newly created empty file reads 0. A file that is not a database fails here or at prepare
      // and gives -1.
      const int version = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
      sqlite3_finalize(s);
      return version;
    };
    // Stops at the first failing step. The schema is applied before user_version is stamped with
    // kFormat, so a file stamped with the current format holds every table.
    auto prepare = [&]() -> bool {
      return db->Exec("PRAGMA journal_mode = WAL") && db->Exec("PRAGMA synchronous = NORMAL") && db->Exec(kSchema) &&
             db->Exec(QStringLiteral("PRAGMA user_version = %1").arg(kFormat).toUtf8().constData());
    };
    // failed is cleared first, so the result judges these reads alone.
    auto load = [&]() -> bool {
      db->failed = false;
      if (sqlite3_stmt* s = db->Use(
              "SELECT address, known, etag, modified, last_fetch, outcome, due, due_reason, not_before, failures,"
              " moved_to, listed, hint_ms, sooner_ms, skip FROM feeds")) {
        while (db->Step(s)) {
          FeedState f;
          f.known = sqlite3_column_int(s, 1) != 0;
          f.etag = Connection::Blob(s, 2);
          f.lastModified = Connection::Blob(s, 3);
          f.lastFetch = sqlite3_column_int64(s, 4);
          f.outcome = sqlite3_column_int(s, 5);
          f.due = sqlite3_column_int64(s, 6);
          // A stored reason outside the enum is pulled to its nearest end: for example, -3 becomes
          // 0, and anything past BackOff becomes BackOff.
          f.dueReason = DueReason(std::clamp(sqlite3_column_int(s, 7), 0, int(DueReason::BackOff)));
          f.notBefore = sqlite3_column_int64(s, 8);
          f.failures = sqlite3_column_int(s, 9);
          f.movedTo = Connection::Text(s, 10);
          f.listed = sqlite3_column_int64(s, 11);
          f.hintMs = sqlite3_column_int64(s, 12);
          f.soonerMs = sqlite3_column_int64(s, 13);
          f.skip = sqlite3_column_int(s, 14);
          answer.feeds.insert(Connection::Text(s, 0), f);
        }
      }
      // Groups the fresh keys by feed address, the same way fresh_ keeps them.
      if (sqlite3_stmt* s = db->Use("SELECT f.address, i.key FROM items i JOIN feeds f ON f.id = i.feed WHERE i.fresh = 1"))
        while (db->Step(s)) answer.fresh[Connection::Text(s, 0)].insert(Connection::Text(s, 1));
      if (sqlite3_stmt* s = db->Use("SELECT file, address, etag, modified FROM copies"))
        while (db->Step(s))
          answer.copies.insert(Connection::Text(s, 0),
                               {Connection::Text(s, 1), Connection::Blob(s, 2), Connection::Blob(s, 3)});
      return !db->failed;
    };
    // Used when the file cannot serve. Writes then go to a schema in memory and are lost at exit,
    // as the messages tell the user.
    auto inMemory = [&]() {
      open(QStringLiteral(":memory:"));
      prepare();
    };

    if (!open(path)) {
      answer.opening = Opening::Failed;
      answer.message = kUnopened.arg(QString::fromUtf8(db->db ? sqlite3_errmsg(db->db) : "нет памяти"));
      inMemory();
      return answer;
    }
    const int version = format();
    // A file stamped with a format newer than kFormat is neither read nor changed.
    if (version > kFormat) {
      // Written by a newer program: left as it is.
      answer.opening = Opening::Refused;
      answer.message = kRefused;
      inMemory();
      return answer;
    }
    bool good = version >= 0 && prepare();
    if (good) {
      // Feeds the site list let go of long ago are forgotten.
      if (sqlite3_stmt* s = db->Use("DELETE FROM feeds WHERE listed > 0 AND listed < ?")) {
        // listed 0, meaning a feed the site list never named, is never deleted here. Only a stamp
        // older than kUnlistedKeptMs before now goes.
        Connection::Bind(s, 1, now - kUnlistedKeptMs);
        db->Step(s);
      }
      // Without this, items of the feeds just deleted would stay behind with no feed.
      db->Exec("DELETE FROM items WHERE feed NOT IN (SELECT id FROM feeds)");
      good = !db->failed && load();
    }
    if (!good) {
      // Not a store that can be read: started again, empty.
      answer.opening = Opening::Rebuilt;
      answer.message = kRebuilt;
      // Statements are finalized and the handle is closed before the files are removed. The partly
      // loaded maps are emptied, so nothing from the unreadable file reaches the program.
      for (auto& [sql, statement] : db->statements) sqlite3_finalize(statement);
      db->statements.clear();
      sqlite3_close_v2(db->db);
      db->db = nullptr;
      answer.feeds.clear();
      answer.fresh.clear();
      answer.copies.clear();
      if (!RemoveStoreFiles(path) || !open(path) || !prepare()) {
        answer.opening = Opening::Failed;
        answer.message = kUnopened.arg(QStringLiteral("файл нельзя заменить"));
        inMemory();
      }
      // A rebuilt store returns before the takeover, so every feed is unknown and its first merge
      // stores all items as seen, as kRebuilt tells the user.
      return answer;
    }
    // Created when the file did not exist before this open.
    answer.opening = existed ? Opening::Opened : Opening::Created;
    // takeOver runs on the worker, and only for a store opened or created normally. Its feeds and
    // copies go in one transaction. Each feed becomes known, and its keys are stored as items that
    // have left the feed, with the key also as link and taken_over set, so that Merge can match
    // them by link.
    if (takeOver) {
      TakenOver taken = takeOver();
      if (!taken.feeds.empty() || !taken.copies.isEmpty()) {
        db->Exec("BEGIN");
        for (const TakenOver::Feed& feed : taken.feeds) {
          const qint64 id = db->FeedId(feed.address);
          if (sqlite3_stmt* s = db->Use("UPDATE feeds SET known = 1 WHERE id = ?")) {
            Connection::Bind(s, 1, id);
            db->Step(s);
          }
          // order keeps counting across both lists, so fresh keys get the newest first_seen. For
          // example, fresh a, b and seen c get now, now − 1 and now − 2, and the pruning of
          // kept-aside items orders by these.
          int order = 0;
          for (const QStringList* keys : {&feed.fresh, &feed.seen})
            for (const QString& key : *keys) {
              // OR IGNORE leaves an item that is already stored as it is.
              sqlite3_stmt* s = db->Use(
                  "INSERT OR IGNORE INTO items(feed, key, link, first_seen, fresh, in_feed, taken_over)"
                  " VALUES(?, ?, ?, ?, ?, 0, 1)");
              // A statement that cannot be prepared ends only this list's loop. failed is set, so
              // the whole takeover is rolled back below.
              if (!s) break;
              Connection::Bind(s, 1, id);
              Connection::Bind(s, 2, key);
              Connection::Bind(s, 3, key);
              Connection::Bind(s, 4, now - order++);
              Connection::Bind(s, 5, qint64(keys == &feed.fresh));
              db->Step(s);
            }
        }
        for (auto it = taken.copies.cbegin(); it != taken.copies.cend(); ++it)
          if (sqlite3_stmt* s = db->Use("INSERT OR REPLACE INTO copies(file, address, etag, modified) VALUES(?, ?, ?, ?)")) {
            Connection::Bind(s, 1, it.key());
            Connection::Bind(s, 2, it->address);
            Connection::Bind(s, 3, it->etag);
            Connection::Bind(s, 4, it->lastModified);
            db->Step(s);
          }
        // On rollback, the maps keep what was loaded before, and afterwards is not called. After a
        // successful commit, the maps are loaded again with the taken-over data, and only then
        // does afterwards run.
        if (db->failed) {
          db->Exec("ROLLBACK");
        } else if (db->Exec("COMMIT")) {
          answer.feeds.clear();
          answer.fresh.clear();
          answer.copies.clear();
          load();
          if (taken.afterwards) taken.afterwards();
        }
      } else if (taken.afterwards) {
        taken.afterwards();
      }
    }
    return answer;
  }, [this, db, ready = std::move(ready)](OpenAnswer answer) {
    // A store closed while opening drops the answer, and with it this hold on the connection.
    if (closed_) return;
    db_ = db;
    // Taken over whole when nothing changed here while it opened (built on the worker, so the
    // program's thread only takes them); else what changed here stays as it is now.
    if (feeds_.isEmpty()) {
      feeds_ = std::move(answer.feeds);
    } else {
      for (auto it = answer.feeds.begin(); it != answer.feeds.end(); ++it)
        if (!feeds_.contains(it.key())) feeds_.insert(it.key(), it.value());
    }
    if (fresh_.isEmpty()) {
      fresh_ = std::move(answer.fresh);
    } else {
      // Fresh keys are united, so a key marked new while the store was opening stays new.
      for (auto it = answer.fresh.begin(); it != answer.fresh.end(); ++it) fresh_[it.key()].unite(it.value());
    }
    if (copies_.isEmpty()) {
      copies_ = std::move(answer.copies);
    } else {
      for (auto it = answer.copies.begin(); it != answer.copies.end(); ++it)
        if (!copies_.contains(it.key())) copies_.insert(it.key(), it.value());
    }
    // From here on, batches may run, and the writes queued during opening go first. Then ready is
    // told, and every feed holding fresh items is reported so its count shows.
    ready_ = true;
    ScheduleBatch();
    if (ready) ready(answer.opening, answer.message);
    if (OnCountChanged)
      for (auto it = fresh_.cbegin(); it != fresh_.cend(); ++it) OnCountChanged(it.key());
  });
}

// Returns a pointer into feeds_. Any later insertion may move entries, so the pointer is not to be
// kept.
const FeedState* FeedStore::Feed(const QString& address) const {
  const auto it = feeds_.constFind(address);
  return it == feeds_.cend() ? nullptr : &*it;
}

// known and listed never go back, matching the max in the file's upsert. The queued write carries
// the merged record, so memory and file agree.
void FeedStore::PutFeed(const QString& address, const FeedState& state) {
  FeedState& kept = feeds_[address];
  const bool known = kept.known || state.known;
  const qint64 listed = std::max(kept.listed, state.listed);
  kept = state;
  kept.known = known;
  kept.listed = listed;
  Queue([address, state = kept](Connection& db) { db.PutFeed(address, state); });
}

// Stamps every address with the same time, in memory and in the file, creating a feed row for any
// address not yet stored. Open later forgets feeds whose stamp has grown too old.
void FeedStore::Listed(const QStringList& addresses) {
  const qint64 now = Now();
  for (const QString& address : addresses) feeds_[address].listed = now;
  Queue([addresses, now](Connection& db) {
    for (const QString& address : addresses) {
      const qint64 id = db.FeedId(address);
      if (sqlite3_stmt* s = db.Use("UPDATE feeds SET listed = ? WHERE id = ?")) {
        Connection::Bind(s, 1, now);
        Connection::Bind(s, 2, id);
        db.Step(s);
      }
    }
  });
}

// Counts the fresh keys held in memory; an unknown address gives 0.
int FeedStore::NewCount(const QString& address) const {
  const auto it = fresh_.constFind(address);
  return it == fresh_.cend() ? 0 : int(it->size());
}

bool FeedStore::IsNew(const QString& address, const QString& key) const {
  const auto it = fresh_.constFind(address);
  return it != fresh_.cend() && it->contains(key);
}

// mergesOnWay_ counts, per address, the merges asked for and not yet answered. While it is above
// zero, MarkSeen, MarkNew and MarkAllSeen also record their marks in the meanwhile sets.
void FeedStore::Merge(const QString& address, const QStringList& keys, std::function<StoredItem(int)> texts,
                      std::function<void(const MergeResult&)> done) {
  ++mergesOnWay_[address];
  const qint64 now = Now();
  Queue([this, address, keys, texts = std::move(texts), now, done = std::move(done)](Connection& db) {
    auto freshKeys = std::make_shared<QStringList>();
    const MergeResult result = db.Merge(address, keys, texts, now, *freshKeys);
    db.answers.push_back([this, address, result, freshKeys, done] {
      QSet<QString>& fresh = fresh_[address];
      const int before = int(fresh.size());
      // The answer replaces the feed's fresh set with the file's, then reapplies the marks made
      // since the merge was asked for. For example: a merge is queued, key k is marked seen, and
      // the batch runs the merge before the seen update, so freshKeys still holds k; subtracting
      // seenMeanwhile_ drops it again.
      fresh = QSet<QString>(freshKeys->cbegin(), freshKeys->cend());
      // Shown since the merge was asked for: seen, whatever the merge found.
      if (const auto meanwhile = seenMeanwhile_.find(address); meanwhile != seenMeanwhile_.end())
        fresh.subtract(*meanwhile);
      if (allSeenMeanwhile_.contains(address)) fresh.clear();
      if (const auto meanwhile = newMeanwhile_.find(address); meanwhile != newMeanwhile_.end()) fresh.unite(*meanwhile);
      // The meanwhile sets are kept until the last merge on its way for the address answers, so
      // every answer in between applies them too.
      if (--mergesOnWay_[address] <= 0) {
        mergesOnWay_.remove(address);
        seenMeanwhile_.remove(address);
        newMeanwhile_.remove(address);
        allSeenMeanwhile_.remove(address);
      }
      if (fresh.isEmpty()) fresh_.remove(address);
      MergeResult told = result;
      // newCount is taken from memory after the marks have been applied, not from the file.
      told.newCount = NewCount(address);
      if (done) done(told);
      // Listeners are told when the count moved, or when something arrived even though the count
      // stayed the same.
      if (OnCountChanged && (before != told.newCount || result.arrived > 0)) OnCountChanged(address);
    });
  });
  ScheduleBatch();
  // Asked-for answers come without the batch's wait.
  if (ready_ && !batchRunning_) RunBatch();
}

bool FeedStore::MarkSeen(const QString& address, const QString& key) {
  // Recorded before the fresh check, because a merge on its way may bring the key back as fresh
  // even when memory already holds it as seen. It also cancels a MarkNew made in the meantime, so
  // the last mark wins.
  if (mergesOnWay_.contains(address)) {
    seenMeanwhile_[address].insert(key);
    if (const auto meanwhile = newMeanwhile_.find(address); meanwhile != newMeanwhile_.end()) meanwhile->remove(key);
  }
  const auto it = fresh_.find(address);
  // Returns false when the key is not fresh in memory, and nothing is written then.
  if (it == fresh_.end() || !it->remove(key)) return false;
  if (it->isEmpty()) fresh_.erase(it);
  Queue([address, key](Connection& db) {
    // A seen item keeps no texts. The feed is looked up rather than created, so an unknown address
    // changes no row.
    if (sqlite3_stmt* s = db.Use(
            "UPDATE items SET fresh = 0, title = '', date = '', text = '' WHERE feed = (SELECT id FROM feeds WHERE address = ?)"
            " AND key = ?")) {
      Connection::Bind(s, 1, address);
      Connection::Bind(s, 2, key);
      db.Step(s);
    }
  });
  if (OnCountChanged) OnCountChanged(address);
  return true;
}

int FeedStore::MarkAllSeen(const QString& address) {
  // MarkNew marks made before this are dropped. The merge's answer then clears the set and keeps
  // only new marks made after this call.
  if (mergesOnWay_.contains(address)) {
    allSeenMeanwhile_.insert(address);
    newMeanwhile_.remove(address);
  }
  // Returns how many keys were fresh in memory; the change is reported only when there were some.
  const int count = int(fresh_.value(address).size());
  fresh_.remove(address);
  // Also what a merge on its way adds: it is written before this.
  Queue([address](Connection& db) {
    if (sqlite3_stmt* s = db.Use(
            "UPDATE items SET fresh = 0, title = '', date = '', text = '' WHERE feed = (SELECT id FROM feeds WHERE address = ?)"
            " AND fresh = 1")) {
      Connection::Bind(s, 1, address);
      db.Step(s);
    }
  });
  if (count > 0 && OnCountChanged) OnCountChanged(address);
  return count;
}

bool FeedStore::MarkNew(const QString& address, const StoredItem& item) {
  // Refuses an empty key, or one that is already new.
  if (item.key.isEmpty() || IsNew(address, item.key)) return false;
  fresh_[address].insert(item.key);
  // Recording the key in the meantime keeps a merge's answer from dropping it, and removes an
  // earlier seen mark so the last mark wins.
  if (mergesOnWay_.contains(address)) {
    newMeanwhile_[address].insert(item.key);
    if (const auto meanwhile = seenMeanwhile_.find(address); meanwhile != seenMeanwhile_.end()) meanwhile->remove(item.key);
  }
  const qint64 now = Now();
  Queue([address, item, now](Connection& db) {
    const qint64 feed = db.FeedId(address);
    if (!feed) return;
    // The same six values in both statements.
    auto bind = [&](sqlite3_stmt* s) {
      Connection::Bind(s, 1, feed);
      Connection::Bind(s, 2, item.key);
      Connection::Bind(s, 3, item.title);
      Connection::Bind(s, 4, item.link);
      Connection::Bind(s, 5, item.date);
      Connection::Bind(s, 6, item.text);
    };
    // An item already stored becomes fresh again, with the given texts.
    if (sqlite3_stmt* s = db.Use("UPDATE items SET fresh = 1, title = ?3, link = ?4, date = ?5, text = ?6"
                                 " WHERE feed = ?1 AND key = ?2")) {
      bind(s);
      db.Step(s);
      if (sqlite3_changes(db.db) > 0) return;
    }
    // Not stored yet (a feed read before the store knew it): kept as an item that left it.
    if (sqlite3_stmt* s = db.Use("INSERT INTO items(feed, key, title, link, date, text, first_seen, fresh, in_feed)"
                                 " VALUES(?, ?, ?, ?, ?, ?, ?, 1, 0)")) {
      bind(s);
      Connection::Bind(s, 7, now);
      db.Step(s);
    }
  });
  if (OnCountChanged) OnCountChanged(address);
  return true;
}

// Reads every stored item of the feed on the worker: items still in the feed come first, in feed
// order, then those that left it, newest first. The expression in_feed = 0 sorts in-feed rows (0)
// before the others (1).
void FeedStore::Items(const QString& address, std::function<void(std::vector<StoredItem>, QList<bool>)> done) {
  Queue([this, address, done = std::move(done)](Connection& db) {
    auto items = std::make_shared<std::vector<StoredItem>>();
    auto fresh = std::make_shared<QList<bool>>();
    if (sqlite3_stmt* s = db.Use(
            "SELECT key, title, link, date, text, fresh FROM items WHERE feed = (SELECT id FROM feeds WHERE address = ?)"
            " ORDER BY in_feed = 0, in_feed, first_seen DESC")) {
      Connection::Bind(s, 1, address);
      while (db.Step(s)) {
        items->push_back({Connection::Text(s, 0), Connection::Text(s, 1), Connection::Text(s, 2),
                          Connection::Text(s, 3), Connection::Text(s, 4)});
        *fresh << (sqlite3_column_int(s, 5) != 0);
      }
    }
    db.answers.push_back([this, address, items, fresh, done] {
      // What is new is what the program's thread knows now: shown meanwhile is seen.
      for (int i = 0; i < int(items->size()); ++i) (*fresh)[i] = IsNew(address, (*items)[i].key);
      if (done) done(std::move(*items), *fresh);
    });
  });
  ScheduleBatch();
  // Runs at once when possible, as Merge does.
  if (ready_ && !batchRunning_) RunBatch();
}

std::optional<CopySource> FeedStore::Copy(const QString& file) const {
  const auto it = copies_.constFind(file);
  if (it == copies_.cend()) return std::nullopt;
  return *it;
}

void FeedStore::PutCopy(const QString& file, CopySource source) {
  // contains is checked as well, since value gives a default record for a missing file, and that
  // default could equal the given source.
  if (copies_.value(file) == source && copies_.contains(file)) return;
  // The feed's own key, so a copy of every feed costs no second string of its address.
  if (const auto feed = feeds_.constFind(source.address); feed != feeds_.cend()) source.address = feed.key();
  copies_.insert(file, source);
  Queue([file, source](Connection& db) {
    if (sqlite3_stmt* s = db.Use("INSERT OR REPLACE INTO copies(file, address, etag, modified) VALUES(?, ?, ?, ?)")) {
      Connection::Bind(s, 1, file);
      Connection::Bind(s, 2, source.address);
      Connection::Bind(s, 3, source.etag);
      Connection::Bind(s, 4, source.lastModified);
      db.Step(s);
    }
  });
}

// After Close, the operation is dropped.
void FeedStore::Queue(Op op) {
  if (closed_) return;
  pending_.push_back(std::move(op));
  ScheduleBatch();
}

// Only one timer runs at a time, so operations queued within kBatchDelayMs share one batch and one
// transaction. The timer is bound to owner_, so it dies with the store.
void FeedStore::ScheduleBatch() {
  if (closed_ || batchSoon_ || pending_.empty()) return;
  batchSoon_ = true;
  QTimer::singleShot(kBatchDelayMs, owner_.get(), [this] {
    batchSoon_ = false;
    RunBatch();
  });
}

void FeedStore::RunBatch() {
  // No batch starts while closed, flushing or still opening, while one is already running, when
  // nothing is queued, or when there is no connection.
  if (closed_ || flushing_ || !ready_ || batchRunning_ || pending_.empty() || !db_) return;
  // started tells whether the worker has begun this batch. Flush runs the batch itself only when
  // it has not.
  struct InFlight {
    std::vector<Op> ops;
    std::atomic<bool> started{false};
  };
  auto batch = std::make_shared<InFlight>();
  // The batch takes the whole queue, so operations queued from now on wait for the next batch.
  batch->ops.swap(pending_);
  batchRunning_ = true;
  auto apply = [db = db_, batch]() -> std::vector<std::function<void()>> {
    batch->started = true;
    db->answers.clear();
    db->failed = false;
    // A failing operation does not stop the others; only a failed COMMIT rolls the batch back.
    db->Exec("BEGIN");
    for (Op& op : batch->ops) op(*db);
    batch->ops.clear();
    if (!db->Exec("COMMIT")) db->Exec("ROLLBACK");
    // The answers collected during the batch are handed back to run on the program's thread.
    return std::exchange(db->answers, {});
  };
  // Lets Flush run this batch on its own thread when the worker has not begun it. nullopt means
  // the worker already has it.
  inFlight_ = [batch, apply]() -> std::optional<std::vector<std::function<void()>>> {
    if (batch->started) return std::nullopt;
    return apply();
  };
  // Runs on the program's thread. The answers run in the order their operations were queued, and
  // anything queued in the meantime starts the next batch at once.
  RunAside(aside_, AsideLane::Store, apply, [this](std::vector<std::function<void()>> answers) {
    batchRunning_ = false;
    inFlight_ = nullptr;
    for (auto& answer : answers) answer();
    if (!pending_.empty()) RunBatch();
  });
}

// Writes everything out on the calling thread before returning.
void FeedStore::Flush() {
  if (!db_) return;
  // No batch goes to the writer meanwhile: the one under way ends, or never starts and runs here.
  flushing_ = true;
  aside_.Settle();
  // A batch taken over here has its answers run just as the worker's would be.
  if (inFlight_) {
    auto run = std::exchange(inFlight_, nullptr);
    batchRunning_ = false;
    if (auto answers = run())
      for (auto& answer : *answers) answer();
  }
  // Loops because answers may queue more work, for example a done callback that marks an item
  // seen.
  while (!pending_.empty() && db_) {
    std::vector<Op> ops;
    ops.swap(pending_);
    db_->answers.clear();
    db_->Exec("BEGIN");
    for (Op& op : ops) op(*db_);
    if (!db_->Exec("COMMIT")) db_->Exec("ROLLBACK");
    for (auto& answer : std::exchange(db_->answers, {})) answer();
  }
  flushing_ = false;
}

// Flush comes before closed_ is set, because Queue and RunBatch do nothing once it is. Then the
// lane is cancelled, leftover operations are dropped, and this hold on the connection is released.
void FeedStore::Close() {
  if (closed_) return;
  Flush();
  closed_ = true;
  aside_.Cancel();
  pending_.clear();
  db_.reset();
}
