/*
 * Finds the feeds behind an address through a chain of downloads, one at a time. Find checks the
 * address, then Read fetches one URL into the scratch file and, on the download's worker, fills a
 * shared Look with either the feed it is or the feed links its page announces. ReadEach walks a
 * list of addresses through Read in turn. End drops the download and runs the stored `done` at
 * most once. `alive_` lets a finish callback that arrives after destruction return without
 * touching the object.
 */
#include "session/feed_finder.h"

#include <QFile>

#include "reading/feed_index.h"
#include "session/feed_fetch.h"

namespace {
const QString kNoFeed = QStringLiteral("По этому адресу лент не найдено.");
}  // namespace

FeedFinder::FeedFinder(FeedDownloader& downloader, QString scratchFile)
    : downloader_(downloader), scratchFile_(std::move(scratchFile)) {}

FeedFinder::~FeedFinder() {
  *alive_ = false;
  job_.reset();
}

void FeedFinder::Cancel() {
  // With `done_` empty, a later End finishes silently.
  done_ = nullptr;
  job_.reset();
}

void FeedFinder::End(FinderEnd end) {
  job_.reset();
  // exchange empties `done_` before the call, so `done` may start a new Find without being run
  // twice.
  if (auto done = std::exchange(done_, nullptr)) done(end);
}

void FeedFinder::Read(const QString& url, Then then) {
  const std::optional<QUrl> fetchable = FetchableUrl(url);
  if (!fetchable) return then(false, QStringLiteral("Адрес не может быть загружен."), {});
  // Shared: the check writes it on the worker, and the finish callback reads it afterwards.
  auto look = std::make_shared<Look>();
  // Read on the worker that checks the body: a feed by its channel, else a page by its links.
  BodyCheck check = [look, page = *fetchable, url](const QString& body) -> std::optional<QString> {
    try {
      const FeedIndex feed = FeedIndex::Read(body);
      if (feed.HasChannel()) {
        look->feed = FoundFeed{url, feed.ChannelTitle().simplified()};
        return std::nullopt;
      }
    } catch (const FeedDocumentError&) {
    }
    // Not a feed: the check's argument is opened as a file, and its links are read relative to the
    // page's address.
    QFile file(body);
    if (file.open(QIODevice::ReadOnly)) look->links = FeedLinksInPage(file.readAll(), page);
    return std::nullopt;
  };
  DownloadOptions options;
  options.keep = false;  // looked at, never kept
  options.validators = Validators{};
  job_ = downloader_.Start(*fetchable, scratchFile_, check, options);
  job_->OnFinished = [this, alive = alive_, look, then = std::move(then)](DownloadJob& job) {
    if (!*alive) return;
    // Only a saved body counts as an answer; any other result passes on its cause from
    // TransferCause.
    const bool answered = job.Result() == DownloadResult::Saved;
    then(answered, answered ? QString() : TransferCause(job.Result(), job.Failure(), job.Status()), *look);
  };
}

void FeedFinder::ReadEach(QStringList urls, QList<FoundFeed> named, bool firstOnly,
                          std::function<void(QList<FoundFeed>)> then) {
  if (urls.isEmpty()) return then(named);
  const QString url = urls.takeFirst();
  // A failed read does not stop the walk. With `firstOnly`, urls [a, b, c] where only b is a feed
  // end with [b], and c is never read.
  Read(url, [this, urls, named, firstOnly, then](bool answered, const QString&, const Look& look) mutable {
    if (answered && look.feed) {
      named << *look.feed;
      if (firstOnly) return then(named);
    }
    ReadEach(urls, named, firstOnly, then);
  });
}

void FeedFinder::Find(const QString& address, std::function<void(const FinderEnd&)> done) {
  job_.reset();
  done_ = std::move(done);
  const QString given = address.trimmed();
  if (given.isEmpty()) return End({{}, QStringLiteral("Введите адрес ленты или её сайта.")});
  const std::optional<QUrl> page = FetchableUrl(given);
  if (!page) return End({{}, QStringLiteral("Адрес не может быть загружен.")});
  const QString url = page->toString(QUrl::FullyEncoded);
  Read(url, [this, page = *page](bool answered, const QString& cause, const Look& look) {
    if (!answered) return End({{}, QStringLiteral("Адрес недоступен: ") + cause});
    if (look.feed) return End({{*look.feed}, {}});
    auto found = [this](QList<FoundFeed> feeds) { End({feeds, feeds.isEmpty() ? kNoFeed : QString()}); };
    if (!look.links.isEmpty()) {
      // Each announced feed is read: only feeds are offered, with their channels' titles.
      QStringList urls;
      // With 12 announced links, only the first 8 (kMostLinks) are read.
      for (const FoundFeed& link : look.links.mid(0, kMostLinks)) urls << link.url;
      const QList<FoundFeed> links = look.links;
      return ReadEach(urls, {}, false, [this, links, page, found](QList<FoundFeed> feeds) {
        // A feed with no channel title takes the title its page's link gave it.
        for (FoundFeed& feed : feeds)
          if (feed.title.isEmpty())
            for (const FoundFeed& link : links)
              if (link.url == feed.url) feed.title = link.title;
        if (!feeds.isEmpty()) return found(feeds);
        // None of the announced links was a feed, so the common paths are tried, stopping at the
        // first feed found.
        ReadEach(CommonFeedAddresses(page), {}, true, found);
      });
    }
    ReadEach(CommonFeedAddresses(page), {}, true, found);
  });
}
