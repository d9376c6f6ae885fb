#pragma once
// What is new across the feeds, by feed address: what each copy of a feed brings, what the
// view marks as seen, the places of the new items among the shown ones and the counts. The
// store keeps it; earlier records beside the feed copies are taken over once.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "store/feed_store.h"

class FeedIndex;

// The form of a feed's address the store knows it by: as it is requested, without a user
// name or password.
QString StoreAddress(const QString& fileURL);

// The records of seen links and the index of copies that came before the store, from the
// feed folder: read, and removed once the store holds them.
TakenOver TakeOverOldRecords(const QString& feedFolder);

class NewItems {
 public:
  explicit NewItems(FeedStore& store) : store_(store) {}

  // A copy of the feed at `address` was read; `done` gets what it brought.
  void Read(const QString& address, std::shared_ptr<const FeedIndex> feed, const QUrl& feedUrl,
            std::function<void(const MergeResult&)> done);
  // The item with this key was shown on screen; true when it was new.
  bool MarkSeen(const QString& address, const QString& key) { return store_.MarkSeen(address, key); }
  int Count(const QString& address) const { return store_.NewCount(address); }
  // The new items' places among `keys` (the feed's items as the view passes them).
  QList<int> Positions(const QString& address, const QStringList& keys) const;
  // The first new item after `from`, going round; -1 when there is none.
  int Next(const QString& address, const QStringList& keys, int from) const;

  FeedStore& Store() { return store_; }

 private:
  FeedStore& store_;
};
