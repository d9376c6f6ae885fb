#include "archive/archive.h"

#include <algorithm>
#include <array>
#include <vector>

#include "archive/archive_templates.h"
#include "platform/ansi_text.h"
#include "platform/local_files.h"

namespace {

// Replaces the first occurrence, letter case ignored.
QString ReplaceFirst(const QString& text, const QString& what, const QString& with) {
  const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
  if (at < 0) return text;
  return text.left(at) + with + text.mid(at + what.size());
}

QString CharRef(char32_t code) { return QStringLiteral("&#%1;").arg(quint32(code)); }

// Walks the text by code point, handing each one to `put` with whether the code page holds it.
template <typename Put>
void ForEachCodePoint(const QString& text, Put put) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t code = text[i].unicode();
    qsizetype width = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      width = 2;
    }
    put(QStringView(text).mid(i, width), code, ansi::CanEncode(code) && !text[i].isSurrogate());
    i += width - 1;
  }
}

// The item texts stored as CDATA sections; the others are plain element text.
bool InCdata(const QString& placeholder) {
  return placeholder == u"aiqv_title" || placeholder == u"aiqv_category" || placeholder == u"aiqv_description";
}

}  // namespace

QString CDATAStr(const QString& text) {
  QString out = QStringLiteral("<![CDATA[");
  QString run;
  auto flush = [&] {
    // "]]>" would end the section: split it across two sections.
    run.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    out += run;
    run.clear();
  };
  ForEachCodePoint(text, [&](QStringView ch, char32_t code, bool encodable) {
    if (encodable) {
      run += ch;
      return;
    }
    flush();
    out += QStringLiteral("]]>") + CharRef(code) + QStringLiteral("<![CDATA[");
  });
  flush();
  return out + QStringLiteral("]]>");
}

QString ArchiveText(const QString& text) {
  QString out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](QStringView ch, char32_t code, bool encodable) {
    if (ch == u"&")
      out += QStringLiteral("&amp;");
    else if (ch == u"<")
      out += QStringLiteral("&lt;");
    else if (ch == u">")
      out += QStringLiteral("&gt;");
    else if (ch == u"\r" || ch == u"\n" || !encodable)
      // A raw line break would be rewritten by the line-wise reading of the file.
      out += CharRef(code);
    else
      out += ch;
  });
  return out;
}

QString FillArchiveItem(const QString& itemTemplate, const ArchivedItem& item) {
  const std::array<std::pair<QString, const QString*>, 6> fields = {{
      {QStringLiteral("aiqv_title"), &item.title},
      {QStringLiteral("aiqv_link"), &item.link},
      {QStringLiteral("aiqv_pubDate"), &item.pubDate},
      {QStringLiteral("aiqv_category"), &item.category},
      {QStringLiteral("aiqv_description"), &item.description},
      {QStringLiteral("aiqv_comments"), &item.comments},
  }};
  struct Slot {
    qsizetype at;
    qsizetype length;
    QString value;
  };
  std::vector<Slot> fills;
  for (const auto& [placeholder, value] : fields) {
    const qsizetype at = itemTemplate.indexOf(placeholder, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    // Stored escaped once, so any XML reader reads back the shown text. A text with line
    // breaks is stored as element text, since a CDATA section cannot hold the references
    // that keep its breaks exact.
    const bool cdata = InCdata(placeholder) && !value->contains(u'\r') && !value->contains(u'\n');
    fills.push_back({at, placeholder.size(), cdata ? CDATAStr(*value) : ArchiveText(*value)});
  }
  std::sort(fills.begin(), fills.end(), [](const Slot& a, const Slot& b) { return a.at < b.at; });
  QString text;
  qsizetype from = 0;
  for (const Slot& slot : fills) {
    if (slot.at < from) continue;  // placeholders never overlap; a template that makes them is left alone there
    text += QStringView(itemTemplate).mid(from, slot.at - from);
    text += slot.value;
    from = slot.at + slot.length;
  }
  text += QStringView(itemTemplate).mid(from);
  // The file is read back line by line with CR LF endings; the template's own breaks too.
  return NormalizeLineEnds(text);
}

QString ArchiveDate(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")); }

ArchiveAddResult AddToArchive(const QString& fileText, const QString& channelTemplate, const QString& itemTemplate,
                              const QString& applicationTitle, const ArchivedItem& item, const QDateTime& now) {
  QString text = fileText.isEmpty() ? channelTemplate : fileText;
  // The link counts as archived wherever it stands as a link element: in the form this
  // version writes, as it was written raw, or as text of another item (escaped there).
  const QString open = QStringLiteral("<link>"), close = QStringLiteral("</link>");
  QString escaped = open + item.link + close;
  escaped.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
  if (text.contains(open + ArchiveText(item.link) + close) || text.contains(open + item.link + close) ||
      text.contains(escaped))
    return {ArchiveAdd::Duplicate, {}};
  if (!text.contains(kArchiveMarker, Qt::CaseInsensitive)) return {ArchiveAdd::NoMarker, {}};
  text = ReplaceFirst(text, kArchiveMarker, FillArchiveItem(itemTemplate, item));
  text = ReplaceFirst(text, QStringLiteral("<title>") + applicationTitle + QStringLiteral(" archive</title>"),
                      QStringLiteral("<title>") + applicationTitle + QStringLiteral(" архив</title>"));
  const QString dateOpen = QStringLiteral("<lastBuildDate>"), dateClose = QStringLiteral("</lastBuildDate>");
  const qsizetype start = text.indexOf(dateOpen);
  const qsizetype end = text.indexOf(dateClose);
  // A hand-edited file without the element keeps its text as it is.
  if (start >= 0 && end >= start + dateOpen.size())
    text = text.left(start + dateOpen.size()) + ArchiveDate(now) + text.mid(end);
  return {ArchiveAdd::Added, text};
}

std::optional<QString> RemoveFromArchive(const QString& fileText, const QString& channelTemplate,
                                         const ArchivedItem& item, const ArchiveItemReader& read) {
  const QString text = fileText.isEmpty() ? channelTemplate : fileText;
  const QString open = QStringLiteral("<item>"), close = QStringLiteral("</item>");
  for (qsizetype at = text.indexOf(open, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(open, at + open.size(), Qt::CaseInsensitive)) {
    const qsizetype end = text.indexOf(close, at + open.size(), Qt::CaseInsensitive);
    if (end < 0) break;
    const qsizetype length = end + close.size() - at;
    const std::optional<ArchivedItem> stored = read(text.mid(at, length));
    if (stored && *stored == item) return text.left(at) + text.mid(at + length);
  }
  return std::nullopt;
}
