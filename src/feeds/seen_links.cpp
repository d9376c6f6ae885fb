/*
 * Keeps, for each feed file, which item links are new and which have already been seen, as a small
 * JSON record in a folder beside the feed file. Load caches each record in records_. Read compares
 * a feed's current links against the cached record, and MarkSeen moves a single link from new to
 * seen. Both mark the feed in dirty_, and only Save writes records to disk, retrying any that fail
 * on the next call.
 */
#include "feeds/seen_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/safe_file.h"

namespace {
const QString kFormatKey = QStringLiteral("quorvane-seen");
// A file whose value under the format key is not exactly this number is ignored as unreadable.
constexpr int kFormat = 1;
// A record larger than this cannot be one the program wrote.
constexpr qint64 kMaxRecordBytes = qint64(64) * 1024 * 1024;

// Fails on a non-array value or on any entry that is not a string. Duplicate entries are dropped,
// keeping the first occurrence.
bool ReadList(const QJsonValue& value, QStringList& list, QSet<QString>& set) {
  if (!value.isArray()) return false;
  const QJsonArray array = value.toArray();
  for (const QJsonValue& entry : array) {
    if (!entry.isString()) return false;
    const QString link = entry.toString();
    if (set.contains(link)) continue;
    list << link;
    set.insert(link);
  }
  return true;
}
}  // namespace

QString SeenLinks::RecordPath(const QString& feedFile) {
  const QFileInfo info(feedFile);
  // For example, "/d/feed.xml" maps to the same file name inside kSeenLinksFolder under "/d".
  return info.dir().filePath(kSeenLinksFolder + u'/' + info.fileName());
}

// Reads a record without touching the cache, so it can inspect any record file. Every failure
// gives nothing at all.
std::optional<SeenLinks::Stored> SeenLinks::ReadRecordFile(const QString& recordPath) {
  QFile file(recordPath);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) return std::nullopt;
  QJsonParseError error;
  const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
  Stored stored;
  QSet<QString> seenSet, freshSet;
  if (error.error != QJsonParseError::NoError || root.value(kFormatKey).toInt() != kFormat ||
      !ReadList(root.value(QStringLiteral("seen")), stored.seen, seenSet) ||
      !ReadList(root.value(QStringLiteral("new")), stored.fresh, freshSet))
    return std::nullopt;
  // A link that appears in both lists is kept only as new.
  stored.seen.removeIf([&](const QString& link) { return freshSet.contains(link); });
  return stored;
}

SeenLinks::Record& SeenLinks::Load(const QString& feedFile) {
  auto found = records_.find(feedFile);
  if (found != records_.end()) return *found;
  // An empty entry is cached before reading. A missing or damaged file therefore stays unknown for
  // the whole run and is never read again.
  Record& record = records_[feedFile];
  QFile file(RecordPath(feedFile));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) return record;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  const QJsonObject root = document.object();
  Record read;
  if (error.error != QJsonParseError::NoError || root.value(kFormatKey).toInt() != kFormat ||
      !ReadList(root.value(QStringLiteral("seen")), read.seen, read.seenSet) ||
      !ReadList(root.value(QStringLiteral("new")), read.fresh, read.freshSet))
    return record;  // damaged: as if there were none
  // Only the set loses such links; the seen list keeps them, while IsNew and MarkSeen go by the
  // new set.
  for (const QString& link : read.fresh) read.seenSet.remove(link);
  read.known = true;
  record = std::move(read);
  return record;
}

SeenLinks::Update SeenLinks::Read(const QString& feedFile, const QStringList& links) {
  Record& record = Load(feedFile);
  Record next;
  next.known = true;
  Update update;
  for (const QString& link : links) {
    if (link.isEmpty() || next.seenSet.contains(link) || next.freshSet.contains(link)) continue;
    // Against an unknown record nothing is new, so a feed seen for the first time marks all of its
    // links as seen. Only links that were not already new count as arrived.
    const bool isNew = record.known && !record.seenSet.contains(link);
    if (isNew) {
      if (!record.freshSet.contains(link)) ++update.arrived;
      next.fresh << link;
      next.freshSet.insert(link);
    } else {
      next.seen << link;
      next.seenSet.insert(link);
    }
  }
  // Every link the feed holds stays, however long the feed; links no longer in it stay seen
  // behind them, up to the bound, the latest first.
  int former = 0;
  // Seen links that have left the feed are carried over in their old order, at most kMaxSeen of
  // them. Links that were new and have left the feed are dropped.
  for (const QString& link : std::as_const(record.seen)) {
    if (former >= kMaxSeen) break;
    if (next.seenSet.contains(link) || next.freshSet.contains(link)) continue;
    next.seen << link;
    next.seenSet.insert(link);
    ++former;
  }
  update.newCount = int(next.fresh.size());
  // The lists are compared in order, so a mere reordering also marks the record dirty.
  const bool changed = !record.known || next.fresh != record.fresh || next.seen != record.seen;
  record = std::move(next);
  if (changed) dirty_.insert(feedFile);
  return update;
}

bool SeenLinks::MarkSeen(const QString& feedFile, const QString& link) {
  Record& record = Load(feedFile);
  if (!record.freshSet.remove(link)) return false;
  record.fresh.removeOne(link);
  // Moved from new to seen, the record grows no longer; the next read bounds it.
  record.seen.prepend(link);
  record.seenSet.insert(link);
  dirty_.insert(feedFile);
  return true;
}

// Does not load the record: a feed not yet loaded reports no new links.
bool SeenLinks::IsNew(const QString& feedFile, const QString& link) const {
  const auto found = records_.constFind(feedFile);
  return found != records_.constEnd() && found->freshSet.contains(link);
}

int SeenLinks::NewCount(const QString& feedFile) { return int(Load(feedFile).fresh.size()); }

bool SeenLinks::WriteRecord(const QString& feedFile, const QStringList& fresh, const QStringList& seen) {
  QJsonObject root;
  root.insert(kFormatKey, kFormat);
  root.insert(QStringLiteral("new"), QJsonArray::fromStringList(fresh));
  root.insert(QStringLiteral("seen"), QJsonArray::fromStringList(seen));
  const QString path = RecordPath(feedFile);
  QDir().mkpath(QFileInfo(path).absolutePath());
  return WriteFileSafely(path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

bool SeenLinks::Save() {
  bool ok = true;
  // The dirty set is taken out first. A record that fails to write is put back so the next Save
  // tries it again.
  const QSet<QString> dirty = std::exchange(dirty_, {});
  for (const QString& feedFile : dirty) {
    const auto found = records_.constFind(feedFile);
    if (found == records_.constEnd()) continue;
    if (!WriteRecord(feedFile, found->fresh, found->seen)) {
      ok = false;
      dirty_.insert(feedFile);
    }
  }
  return ok;
}
