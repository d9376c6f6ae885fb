#include "app/archive_item_reader.h"

#include "reading/feed_document.h"
#include "reading/item_texts.h"

std::optional<ArchivedItem> ReadArchivedItem(const QString& itemXml) {
  FeedDocument document;
  try {
    // The text is already decoded from the file's code page; references stay as written.
    document.ActivateFromBytes(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + itemXml.toUtf8());
  } catch (const FeedDocumentError&) {
    return std::nullopt;
  }
  const ItemTexts t = ReadItemTexts(document.Root());
  return ArchivedItem{t.title, t.link, t.pubDate, t.category, t.description, t.comments};
}
