#include "reading/item_texts.h"

#include "reading/feed_index.h"
#include "reading/text_cleanup.h"

namespace {

// The view's texts from the raw ones: each cleaned; the date is pubDate, or dc:date.
template <typename Raw>
ItemTexts Clean(Raw raw) {
  ItemTexts texts;
  texts.title = CheckXMLStr(raw(ItemField::Title));
  texts.link = CheckXMLStr(raw(ItemField::Link));
  texts.description = CheckXMLStr(raw(ItemField::Description));
  texts.pubDate = CheckXMLStr(raw(ItemField::PubDate));
  if (texts.pubDate.isEmpty()) texts.pubDate = CheckXMLStr(raw(ItemField::DcDate));
  texts.category = CheckXMLStr(raw(ItemField::Category));
  texts.comments = CheckXMLStr(raw(ItemField::Comments));
  return texts;
}

}  // namespace

ItemTexts ReadItemTexts(const FeedIndex& feed, int item) {
  return Clean([&](ItemField field) { return feed.Field(item, field); });
}
