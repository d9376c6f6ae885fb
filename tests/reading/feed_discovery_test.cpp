// A site's feeds found from one of its pages.

#include <gtest/gtest.h>

#include "reading/feed_discovery.h"

// Only links whose rel includes alternate and whose type is RSS or Atom count; tag names,
// attribute names and values are matched without regard to case, and parameters after the type are
// allowed. Titles are trimmed, and addresses are resolved against the page, so the relative atom
// file lands under /blog/. A repeat of an address already found is dropped. HTML alternates,
// script addresses, empty addresses and links in the body are ignored.
TEST(FeedDiscovery, ThePagesAnnouncedFeedsAreFoundAbsoluteOnceEachInOrder) {
  struct Case {
    const char* page;
    QByteArray html;
    QList<FoundFeed> found;
  };
  const Case cases[] = {
      {"http://site.example/blog/post.html",
       R"html(<html><head><title>Блог</title>
          <link rel="stylesheet" href="/s.css">
          <link rel="alternate" type="application/rss+xml" title="Записи" href="/feed/">
          <LINK REL="Alternate" TYPE="application/atom+xml; charset=utf-8" title=" Комментарии " href="comments.atom">
          <link rel="alternate" type="application/rss+xml" href="http://site.example/feed/">
          <link rel="alternate" type="text/html" href="/en/">
          <link rel="alternate" type="application/rss+xml" href="javascript:alert(1)">
          <link rel="alternate" type="application/rss+xml" href="">
          </head><body><a href="/other.xml">RSS</a></body></html>)html",
       {{"http://site.example/feed/", QStringLiteral("Записи")},
        {"http://site.example/blog/comments.atom", QStringLiteral("Комментарии")}}},
      // A <base> moves where relative addresses lead; a page in pieces is still read.
      {"https://site.example/a/b", R"html(<head><base href="https://cdn.example/x/"><link rel="alternate feed"
          type="application/rss+xml" href="rss.xml"><body><p>unclosed)html",
       {{"https://cdn.example/x/rss.xml", QString()}}},
      {"http://site.example/", "<html><body>Никаких лент</body></html>", {}},
      {"http://site.example/", "", {}},
      {"http://site.example/", QByteArray("\x00\xff<link", 6), {}},
  };
  // The page is read from the raw bytes, so a broken page or binary garbage yields an empty list
  // rather than an error.
  for (const Case& c : cases) EXPECT_EQ(FeedLinksInPage(c.html, QUrl(c.page)), c.found) << c.page << " " << c.html.left(60).constData();
}

TEST(FeedDiscovery, CommonPathsAreOnThePagesSite) {
  // Only scheme, host and port are kept; the page's path, query and fragment are dropped. The list
  // starts with /feed.
  const QStringList addresses = CommonFeedAddresses(QUrl("https://site.example:8080/blog/post.html?x=1#top"));
  ASSERT_FALSE(addresses.isEmpty());
  EXPECT_EQ(addresses.front(), QStringLiteral("https://site.example:8080/feed"));
  EXPECT_TRUE(addresses.contains(QStringLiteral("https://site.example:8080/rss.xml")));
  for (const QString& address : addresses) EXPECT_TRUE(address.startsWith("https://site.example:8080/")) << address.toStdString();
}
