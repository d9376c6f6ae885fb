/*
 * Links the feed copies to the store. StoreAddress gives the form of an address the store uses.
 * TakeOverOldRecords collects the older seen-link records and copy index once, and leaves their
 * removal to the caller. Read passes a parsed copy's item keys to the store, with a reader the
 * store calls for each item it lacks. Positions and Next ask the store about each key, and return
 * early when the store's new count for the address is zero.
 */
#include "session/new_items.h"

#include <QDir>
#include <QFile>

#include "feeds/downloader.h"
#include "feeds/seen_links.h"
#include "feeds/source_index.h"
#include "reading/feed_index.h"
#include "reading/item_texts.h"

QString StoreAddress(const QString& fileURL) { return AddressWithoutCredentials(AddressKey(fileURL)); }

TakenOver TakeOverOldRecords(const QString& feedFolder) {
  TakenOver taken;
  const QDir folder(feedFolder);
  const bool sources = QFileInfo::exists(folder.filePath(kFeedSourcesFile)) ||
                       QFileInfo::exists(folder.filePath(kOldFeedSourcesFile));
  const QDir seenFolder(folder.filePath(kSeenLinksFolder));
  // With neither index file nor seen-links folder there is nothing to take over: an empty
  // TakenOver comes back, with no removal step.
  if (!sources && !seenFolder.exists()) return taken;
  const FeedSourceIndex index(feedFolder);
  // Every copy the index names is taken, even one with no seen-links record.
  for (auto it = index.All().cbegin(); it != index.All().cend(); ++it)
    taken.copies.insert(it.key(), {it->url, it->etag, it->lastModified});
  // A record is a copy's: the index names the address the copy came from.
  for (const QString& name : seenFolder.entryList(QDir::Files)) {
    const std::optional<FeedSource> source = index.Find(name);
    // A record whose name the index does not know, or whose source has no URL, is skipped, but it
    // still goes when the whole folder is removed.
    if (!source || source->url.isEmpty()) continue;
    const std::optional<SeenLinks::Stored> record = SeenLinks::ReadRecordFile(seenFolder.filePath(name));
    if (!record) continue;
    taken.feeds.push_back({StoreAddress(source->url), record->fresh, record->seen});
  }
  // The caller runs this once the store holds what was taken; the lambda keeps its own copy of the
  // folder path.
  taken.afterwards = [feedFolder] {
    QDir(QDir(feedFolder).filePath(kSeenLinksFolder)).removeRecursively();
    QFile::remove(QDir(feedFolder).filePath(kFeedSourcesFile));
    QFile::remove(QDir(feedFolder).filePath(kOldFeedSourcesFile));
  };
  return taken;
}

void NewItems::Read(const QString& address, std::shared_ptr<const FeedIndex> feed, const QUrl& feedUrl,
                    std::function<void(const MergeResult&)> done) {
  // A null parse brings nothing, and `done` is never called.
  if (!feed) return;
  const QStringList keys = ItemKeys(*feed);
  // The texts are read beside the program's thread, only for items the store has not yet.
  store_.Merge(address, keys, [feed, feedUrl](int item) {
    const ItemTexts texts = ReadItemTexts(*feed, item, feedUrl);
    return StoredItem{{}, texts.title, texts.link, texts.pubDate, texts.description};
  }, std::move(done));
}

QList<int> NewItems::Positions(const QString& address, const QStringList& keys) const {
  QList<int> positions;
  if (store_.NewCount(address) == 0) return positions;
  for (int i = 0; i < int(keys.size()); ++i)
    if (store_.IsNew(address, keys[i])) positions << i;
  return positions;
}

int NewItems::Next(const QString& address, const QStringList& keys, int from) const {
  if (store_.NewCount(address) == 0) return -1;
  const int count = int(keys.size());
  for (int step = 1; step <= count; ++step) {
    // The double modulo keeps the index in range for a negative `from`: with from -1 and 5 keys,
    // step 1 gives 0. The search wraps and ends on `from` itself, so a lone new item at `from` is
    // found after a full round. With no keys the loop never runs.
    const int index = ((from + step) % count + count) % count;
    if (store_.IsNew(address, keys[index])) return index;
  }
  return -1;
}
