#pragma once
// Finding the feed of an address the user gives: the address itself when it is a feed; else
// the feeds its page announces, each read to see that it is one; else the paths where sites
// commonly keep one. Each step is a download beside the program; nothing waits.

#include <QString>
#include <functional>
#include <memory>

#include "feeds/downloader.h"
#include "reading/feed_discovery.h"

struct FinderEnd {
  QList<FoundFeed> feeds;  // each with its channel's title where it has one
  QString problem;         // why none was found, in the program's words; empty when some were
};

class FeedFinder {
 public:
  // Bodies are read into `scratchFile` and never kept.
  FeedFinder(FeedDownloader& downloader, QString scratchFile);
  ~FeedFinder();
  FeedFinder(const FeedFinder&) = delete;
  FeedFinder& operator=(const FeedFinder&) = delete;

  // A search running is given up for the new one; `done` runs once, on the program's thread.
  void Find(const QString& address, std::function<void(const FinderEnd&)> done);
  void Cancel();
  bool Running() const { return job_ != nullptr; }

  // Where a page announces more than this many feeds, the rest are not read.
  static constexpr int kMostLinks = 8;

 private:
  struct Look {
    std::optional<FoundFeed> feed;  // the body is a feed
    QList<FoundFeed> links;         // the body is a page announcing these
  };
  using Then = std::function<void(bool answered, const QString& cause, const Look& look)>;
  void Read(const QString& url, Then then);
  void ReadEach(QStringList urls, QList<FoundFeed> named, bool firstOnly, std::function<void(QList<FoundFeed>)> then);
  void End(FinderEnd end);

  FeedDownloader& downloader_;
  QString scratchFile_;
  DownloadJobPtr job_;
  std::function<void(const FinderEnd&)> done_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
