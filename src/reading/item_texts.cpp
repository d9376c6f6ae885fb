/*
 * Turns a FeedIndex's raw item texts into what the view shows. ItemText picks the clean-up by the
 * field's form, and ResolveLink makes a link absolute. ReadItemTexts, ChannelLinkOf, ItemLinks and
 * ItemKey are built from these two.
 */
#include "reading/item_texts.h"

#include "reading/text_cleanup.h"

QString ItemText(const FeedIndex& feed, int item, ItemField field) {
  const QString raw = feed.Field(item, field);
  // Archive texts come back untouched, plain texts are squeezed without losing any "<" or "&", and
  // mark-up falls through to the full clean-up.
  switch (feed.Form(item, field)) {
    case TextForm::AsShown:
      return raw;
    case TextForm::Plain:
      return CheckPlainStr(raw);
    case TextForm::Markup:
      break;
  }
  return CheckXMLStr(raw);
}

QString ResolveLink(const QString& link, const QString& base, const QUrl& feedUrl) {
  if (link.isEmpty()) return link;
  const QUrl target(link);
  if (!target.isValid() || !target.isRelative()) return link;
  const QUrl from = base.isEmpty() ? feedUrl : feedUrl.resolved(QUrl(base));
  // Without a host to resolve against, as with an empty feedUrl and no absolute base, the link is
  // kept as written.
  if (!from.isValid() || from.isRelative() || from.host().isEmpty()) return link;
  return from.resolved(target).toString();
}

QString ChannelLinkOf(const FeedIndex& feed, const QUrl& feedUrl) {
  return ResolveLink(feed.ChannelLink().trimmed(), feed.ChannelLinkBase(), feedUrl);
}

ItemTexts ReadItemTexts(const FeedIndex& feed, int item, const QUrl& feedUrl) {
  auto text = [&](ItemField field) { return ItemText(feed, item, field); };
  ItemTexts texts;
  texts.title = text(ItemField::Title);
  texts.link = ResolveLink(text(ItemField::Link), feed.LinkBase(item), feedUrl);
  texts.description = text(ItemField::Description);
  // The date is pubDate, or dc:date.
  texts.pubDate = text(ItemField::PubDate);
  if (texts.pubDate.isEmpty()) texts.pubDate = text(ItemField::DcDate);
  texts.category = text(ItemField::Category);
  texts.comments = ResolveLink(text(ItemField::Comments), feed.LinkBase(item), feedUrl);
  return texts;
}

QStringList ItemLinks(const FeedIndex& feed) {
  QStringList links;
  links.reserve(feed.ItemCount());
  for (int i = 0; i < feed.ItemCount(); ++i) links << ItemText(feed, i, ItemField::Link);
  return links;
}

QString ItemKey(const FeedIndex& feed, int item) {
  // A guid is only trimmed. The link and title go through the clean-up but are never resolved, so
  // the key does not depend on where the feed was read from.
  if (QString guid = feed.Guid(item).trimmed(); !guid.isEmpty()) return guid;
  if (QString link = ItemText(feed, item, ItemField::Link); !link.isEmpty()) return link;
  QString date = ItemText(feed, item, ItemField::PubDate);
  if (date.isEmpty()) date = ItemText(feed, item, ItemField::DcDate);
  return ItemText(feed, item, ItemField::Title) + u'\n' + date;
}

QStringList ItemKeys(const FeedIndex& feed) {
  QStringList keys;
  keys.reserve(feed.ItemCount());
  for (int i = 0; i < feed.ItemCount(); ++i) keys << ItemKey(feed, i);
  return keys;
}
