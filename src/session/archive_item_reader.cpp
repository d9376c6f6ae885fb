#include "session/archive_item_reader.h"

#include "reading/feed_index.h"
#include "reading/item_texts.h"

std::optional<ArchivedItem> ReadArchivedItem(const QString& itemXml) {
  try {
    // Read as the view reads the archive, marker and all; the text is already decoded from
    // the file's code page, references stay as written.
    const FeedIndex feed = FeedIndex::FromBytes(
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel>") + itemXml.toUtf8() +
        QByteArrayLiteral("<aqvnewitems></aqvnewitems></channel></rss>"),
        DocumentOrigin::OwnArchive);
    if (feed.ItemCount() != 1) return std::nullopt;
    const ItemTexts t = ReadItemTexts(feed, 0);
    return ArchivedItem{t.title, t.link, t.pubDate, t.category, t.description, t.comments};
  } catch (const FeedDocumentError&) {
    return std::nullopt;
  }
}
