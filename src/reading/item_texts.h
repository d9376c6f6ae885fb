#pragma once
// The texts of one feed item as the view shows them, after the clean-up.

#include <QString>
#include <QStringList>
#include <QUrl>

#include "reading/feed_index.h"

struct ItemTexts {
  QString title;
  QString link;
  QString pubDate;  // pubDate, or dc:date when there is none
  QString category;
  QString description;
  QString comments;
  bool operator==(const ItemTexts&) const = default;
};

// Links and the comments address are made absolute against the document's base (xml:base),
// else against the address the feed came from.
ItemTexts ReadItemTexts(const FeedIndex& feed, int item, const QUrl& feedUrl = {});

// One field as shown, cleaned as its form asks; links are not resolved.
QString ItemText(const FeedIndex& feed, int item, ItemField field);

// The channel's link, resolved as items' links are.
QString ChannelLinkOf(const FeedIndex& feed, const QUrl& feedUrl = {});

// `link` made absolute against `base` (itself resolved against `feedUrl`); unchanged when it
// is absolute already or nothing absolute is known to resolve it against.
QString ResolveLink(const QString& link, const QString& base, const QUrl& feedUrl);

// The link of every item, in the feed's order, as the program tells items apart by: the
// link's text as shown, before it is resolved.
QStringList ItemLinks(const FeedIndex& feed);

// What tells an item apart from the others of its feed, across copies: its guid (or Atom id),
// else its link as written, else its title and date together.
QString ItemKey(const FeedIndex& feed, int item);
QStringList ItemKeys(const FeedIndex& feed);
