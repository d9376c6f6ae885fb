#pragma once
// Which items of each feed copy the user has seen, by their links, so the program can say
// what is new. The links present when a feed is first read count as seen; a link arriving
// later is new until its item is shown. Each feed's record is a small file of its own in a
// folder beside the feed copies, written whole and crash-safe, holding at most the newest
// 5,000 seen links. A record that is missing or cannot be read means everything is seen:
// the next read of the feed starts it afresh, never with every item new.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The folder, inside the feed folder, that holds the records; feed copies always begin
// with their tab's number, so no copy can take this name.
inline const QString kSeenLinksFolder = QStringLiteral("qv_seen");

class SeenLinks {
 public:
  // Links no longer in the feed kept as seen; those the feed holds are all kept.
  static constexpr int kMaxSeen = 5000;

  // What a read of a feed's links found.
  struct Update {
    int arrived = 0;   // links that became new with this read
    int newCount = 0;  // links of the feed not yet seen
  };

  // The record of a feed copy: in the seen folder beside it, under the copy's name.
  static QString RecordPath(const QString& feedFile);

  // The links the feed holds now, in its order. A feed read for the first time (or whose
  // record was lost) has them all seen; a record that changed is written at the next Save.
  Update Read(const QString& feedFile, const QStringList& links);
  // The item with this link was shown; true when it was new. The record is written at the
  // next Save.
  bool MarkSeen(const QString& feedFile, const QString& link);
  bool IsNew(const QString& feedFile, const QString& link) const;
  // New links of the feed as its last read found them; the record on disk answers for a
  // feed not read in this run.
  int NewCount(const QString& feedFile);
  // Writes every record changed since it was last written; false when one could not be.
  bool Save();
  bool Dirty() const { return !dirty_.isEmpty(); }
  // What a record file holds: the new links and the seen ones; nothing when it is damaged.
  struct Stored {
    QStringList fresh, seen;
  };
  static std::optional<Stored> ReadRecordFile(const QString& recordPath);
  // Writes a feed's record whole, as Save does.
  static bool WriteRecord(const QString& feedFile, const QStringList& fresh, const QStringList& seen);

 private:
  struct Record {
    QStringList fresh;  // the new links, in the feed's order
    QSet<QString> freshSet;
    QStringList seen;  // newest first
    QSet<QString> seenSet;
    bool known = false;  // read from disk intact, or built from a read of the feed
  };
  Record& Load(const QString& feedFile);

  QHash<QString, Record> records_;
  QSet<QString> dirty_;
};
