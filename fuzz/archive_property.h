#pragma once
// What must hold of the archive whatever its items say: items added one after another, then
// removed in any order. After each step the file, stored in its code page, is well-formed
// XML; every item reads back exactly as it was shown; a removal takes out that item's text
// and leaves every other character where it was.

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <libxml/parser.h>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_templates.h"
#include "platform/ansi_text.h"
#include "reading/feed_index.h"
#include "reading/item_texts.h"
#include "session/archive_item_reader.h"

namespace archive_property {

// The file as the program reads it back: through the code page.
inline QString Stored(const QString& text) { return ansi::Decode(ansi::Encode(text)); }

inline bool WellFormed(const QString& text) {
  const QByteArray bytes = ansi::Encode(text);
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc) xmlFreeDoc(doc);
  return doc != nullptr;
}

// The items of the archive text as the archive tab shows them; nothing when it cannot be read.
inline std::optional<std::vector<ArchivedItem>> ReadBack(const QString& text) {
  try {
    const FeedIndex feed = FeedIndex::FromBytes(ansi::Encode(text), DocumentOrigin::OwnArchive);
    std::vector<ArchivedItem> items;
    for (int i = 0; i < feed.ItemCount(); ++i) {
      const ItemTexts t = ReadItemTexts(feed, i);
      items.push_back({t.title, t.link, t.pubDate, t.category, t.description, t.comments});
    }
    return items;
  } catch (const FeedDocumentError&) {
    return std::nullopt;
  }
}

// The text without the characters no XML text can hold, which the archive leaves out.
inline QString XmlText(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += text.mid(i++, 2);
      continue;
    }
    const char16_t c = text[i].unicode();
    const bool allowed = c >= 0x20 ? !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF : c == 0x9 || c == 0xA || c == 0xD;
    if (allowed) out += text[i];
  }
  return out;
}
inline ArchivedItem XmlTexts(const ArchivedItem& item) {
  return {XmlText(item.title),       XmlText(item.link),        XmlText(item.pubDate),
          XmlText(item.category),    XmlText(item.description), XmlText(item.comments)};
}

// A text with its invisible characters as codes.
inline QString Visible(const QString& text) {
  QString out;
  for (QChar c : text) out += c.unicode() < 0x20 || c.isSpace() ? QStringLiteral("\\x%1").arg(c.unicode(), 0, 16) : QString(c);
  return out;
}

// Where the items read back differ from those expected, field by field.
inline QString Differences(const std::optional<std::vector<ArchivedItem>>& back, const std::vector<ArchivedItem>& expected) {
  if (!back) return QStringLiteral("the file does not read\n");
  if (back->size() != expected.size()) return QStringLiteral("%1 items instead of %2\n").arg(back->size()).arg(expected.size());
  QString out;
  for (size_t i = 0; i < expected.size(); ++i) {
    const ArchivedItem& a = (*back)[i];
    const ArchivedItem& b = expected[i];
    const std::pair<const QString*, const QString*> fields[] = {{&a.title, &b.title}, {&a.link, &b.link},
                                                                {&a.pubDate, &b.pubDate}, {&a.category, &b.category},
                                                                {&a.description, &b.description}, {&a.comments, &b.comments}};
    for (const auto& [got, want] : fields)
      if (*got != *want) out += QStringLiteral("item %1: read [%2], shown [%3]\n").arg(i).arg(Visible(*got), Visible(*want));
  }
  return out;
}

// Empty when everything holds; else what broke. `items` are texts as the view shows them
// (characters XML cannot hold among them, which the archive leaves out); `order` names the items in the order they are removed.
inline QString Check(const std::vector<ArchivedItem>& items, const std::vector<int>& order) {
  const QString channel = MakeArchiveChannelTemplate(QStringLiteral("Quorvane"), QStringLiteral("https://quorvane.org/"));
  const QString itemTemplate = MakeArchiveItemTemplate();
  QString text;
  std::vector<ArchivedItem> expected;
  std::vector<int> left;  // the items in the file, by their place in `items`
  for (const ArchivedItem& item : items) {
    const ArchiveAddResult added = AddToArchive(text, channel, itemTemplate, QStringLiteral("Quorvane"), item,
                                                QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    // A link already standing in the file, even in another item's text, is not added again.
    if (added.outcome == ArchiveAdd::Duplicate) continue;
    if (added.outcome != ArchiveAdd::Added) return QStringLiteral("not added: ") + item.title;
    text = Stored(added.text);
    expected.push_back(XmlTexts(item));
    left.push_back(int(&item - items.data()));
    if (!WellFormed(text)) return QStringLiteral("not well-formed after an addition:\n") + text;
    if (ReadBack(text) != expected)
      return QStringLiteral("items read back otherwise after an addition:\n") + Differences(ReadBack(text), expected) + text;
  }
  for (int removed : order) {
    const auto at = std::find(left.begin(), left.end(), removed);
    if (at == left.end()) continue;
    const std::vector<ArchivedItem> shown = ReadBack(text).value_or(std::vector<ArchivedItem>{});
    const size_t position = size_t(at - left.begin());
    if (position >= shown.size()) return QStringLiteral("an item is missing before its removal");
    const std::optional<QString> rest = RemoveFromArchive(text, channel, shown[position], ReadArchivedItem);
    if (!rest) return QStringLiteral("not removed: ") + shown[position].title + u'\n' + text;
    // One run of characters went, and it was that item.
    qsizetype same = 0;
    while (same < rest->size() && (*rest)[same] == text[same]) ++same;
    const qsizetype gone = text.size() - rest->size();
    if (gone <= 0 || text.left(same) + text.mid(same + gone) != *rest)
      return QStringLiteral("a removal changed more than its item:\n") + text + u'\n' + *rest;
    left.erase(at);
    expected.erase(expected.begin() + qsizetype(position));
    text = *rest;
    if (!WellFormed(text)) return QStringLiteral("not well-formed after a removal:\n") + text;
    if (ReadBack(text) != expected)
      return QStringLiteral("items read back otherwise after a removal:\n") + Differences(ReadBack(text), expected) + text;
  }
  if (!text.contains(kArchiveMarker)) return QStringLiteral("the marker went");
  return {};
}

}  // namespace archive_property
