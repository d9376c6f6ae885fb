#pragma once
// What is new across the feeds: the record of links seen, what each feed's copy brings, what
// the view marks as seen, and the counts the window shows. Plain values in and out; the
// record is written a moment after it changes, once for many steps, and at the end.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "feeds/seen_links.h"

class AppTimer;

class NewItems {
 public:
  NewItems();
  ~NewItems();
  NewItems(const NewItems&) = delete;
  NewItems& operator=(const NewItems&) = delete;

  // A feed's copy was read: its links now, in its order.
  SeenLinks::Update Read(const QString& feedFile, const QStringList& links);
  // The item with this link was shown on screen; true when it was new.
  bool MarkSeen(const QString& feedFile, const QString& link);
  int Count(const QString& feedFile) { return seen_.NewCount(feedFile); }
  // The new items' places among `links` (the feed's items as the view passes them).
  QList<int> Positions(const QString& feedFile, const QStringList& links);
  // The first new item after `from`, going round; -1 when there is none.
  int Next(const QString& feedFile, const QStringList& links, int from);

  // The record changed: it is written a moment later.
  void SaveSoon();
  // Written now, when it changed (at the end).
  void SaveNow();
  // Nothing more is written later.
  void Stop();

  static constexpr int kSaveDelayMs = 2000;

 private:
  SeenLinks seen_;
  QObject owner_;
  AppTimer* save_;
};
