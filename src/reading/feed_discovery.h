#pragma once
// Finding a site's feeds from one of its pages: the feeds its head announces with
// <link rel="alternate" type="application/rss+xml" | "application/atom+xml">, and the paths
// where sites commonly keep one.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

struct FoundFeed {
  QString url;
  QString title;  // as the page or the feed names it; may be empty
  bool operator==(const FoundFeed&) const = default;
};

// The feeds a page announces, in its order, each once, made absolute against the page's
// address (or its <base>). Only http and https addresses.
QList<FoundFeed> FeedLinksInPage(const QByteArray& html, const QUrl& page);

// Where sites commonly keep a feed, tried when a page announces none: absolute against the
// page's site.
QStringList CommonFeedAddresses(const QUrl& page);
