#include "reading/item_texts.h"

#include "reading/feed_document.h"
#include "reading/text_cleanup.h"

ItemTexts ReadItemTexts(const FeedNode& item) {
  ItemTexts texts;
  texts.title = CheckXMLStr(item.ChildElement("title").Text());
  texts.link = CheckXMLStr(item.ChildElement("link").Text());
  texts.description = CheckXMLStr(item.ChildElement("description").Text());
  texts.pubDate = CheckXMLStr(item.ChildElement("pubDate").Text());
  if (texts.pubDate.isEmpty()) texts.pubDate = CheckXMLStr(item.ChildElement("dc:date").Text());
  texts.category = CheckXMLStr(item.ChildElement("category").Text());
  texts.comments = CheckXMLStr(item.ChildElement("comments").Text());
  return texts;
}
