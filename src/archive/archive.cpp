#include "archive/archive.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/local_files.h"

namespace {

// One element of the file: where its start tag begins, where its content lies and where its
// end tag ends.
struct Element {
  QStringView name;
  qsizetype start = 0, contentStart = 0, contentEnd = 0, end = 0;
  int parent = -1;
  bool emptyTag = false;  // written as "<name/>"
};

bool NameStart(QChar c) { return c.isLetter() || c == u'_' || c == u':' || c.unicode() >= 0x80; }
bool NameChar(QChar c) { return NameStart(c) || c.isDigit() || c == u'-' || c == u'.'; }

// Where the tag that goes on at `from` ends: its ">" outside quoted values (and outside an
// internal subset in brackets, for a document type); -1 when it never does.
qsizetype TagEnd(const QString& text, qsizetype from, bool brackets) {
  int depth = 0;
  QChar quote;
  for (qsizetype j = from; j < text.size(); ++j) {
    const QChar c = text[j];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (brackets && (c == u'[' || c == u']')) {
      depth += c == u'[' ? 1 : -1;
    } else if (c == u'>' && depth <= 0) {
      return j;
    }
  }
  return -1;
}

// The file's elements in document order, read by its mark-up: text inside comments, CDATA
// sections, processing instructions and the document type is never taken for a tag. A "<"
// that starts no tag counts as text, as files written by hand may hold one. Nothing when
// the tags do not nest.
std::optional<std::vector<Element>> Outline(const QString& text) {
  std::vector<Element> elements;
  std::vector<int> open;
  const qsizetype n = text.size();
  auto skipPast = [&](qsizetype from, QLatin1StringView end) -> qsizetype {
    const qsizetype at = text.indexOf(end, from);
    return at < 0 ? -1 : at + end.size();
  };
  qsizetype i = 0;
  while (true) {
    i = text.indexOf(u'<', i);
    if (i < 0) break;
    const QStringView rest = QStringView(text).mid(i);
    qsizetype next = -1;
    if (rest.startsWith(u"<!--")) {
      next = skipPast(i + 4, QLatin1StringView("-->"));
    } else if (rest.startsWith(u"<![CDATA[")) {
      next = skipPast(i + 9, QLatin1StringView("]]>"));
    } else if (rest.startsWith(u"<?")) {
      next = skipPast(i + 2, QLatin1StringView("?>"));
    } else if (rest.startsWith(u"<!")) {
      // A document type, with quoted texts and an internal subset in brackets.
      const qsizetype close = TagEnd(text, i + 2, true);
      next = close < 0 ? -1 : close + 1;
    } else if (rest.startsWith(u"</")) {
      qsizetype j = i + 2;
      while (j < n && NameChar(text[j])) ++j;
      const QStringView name = QStringView(text).mid(i + 2, j - i - 2);
      while (j < n && text[j].isSpace()) ++j;
      if (j >= n || text[j] != u'>' || open.empty() || elements[open.back()].name != name) return std::nullopt;
      Element& closed = elements[open.back()];
      closed.contentEnd = i;
      closed.end = j + 1;
      open.pop_back();
      next = j + 1;
    } else if (i + 1 < n && NameStart(text[i + 1])) {
      qsizetype j = i + 1;
      while (j < n && NameChar(text[j])) ++j;
      Element element;
      element.name = QStringView(text).mid(i + 1, j - i - 1);
      element.start = i;
      element.parent = open.empty() ? -1 : open.back();
      j = TagEnd(text, j, false);
      if (j < 0) return std::nullopt;
      next = j + 1;
      element.emptyTag = text[j - 1] == u'/';
      element.contentStart = element.contentEnd = next;
      element.end = next;
      elements.push_back(element);
      if (!element.emptyTag) open.push_back(int(elements.size()) - 1);
    } else {
      next = i + 1;  // a "<" in text
    }
    if (next < 0) return std::nullopt;
    i = next;
  }
  if (!open.empty()) return std::nullopt;
  return elements;
}

bool Named(const Element& element, QStringView name) { return element.name.compare(name, Qt::CaseInsensitive) == 0; }

// The channel's first child of that name, or the first such element of the file when no
// channel holds one.
const Element* ChannelChild(const std::vector<Element>& elements, QStringView name) {
  const Element* any = nullptr;
  for (const Element& element : elements) {
    if (!Named(element, name)) continue;
    if (element.parent >= 0 && Named(elements[element.parent], u"channel")) return &element;
    if (!any) any = &element;
  }
  return any;
}

// A piece of the text to put in place of another, all found in one reading of the file.
struct Edit {
  qsizetype from, to;
  QString with;
};

QString Apply(QString text, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from > b.from; });
  for (const Edit& edit : edits) text.replace(edit.from, edit.to - edit.from, edit.with);
  return text;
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
    i += width - 1;
    // A character no XML text can hold would make the whole file unreadable; the view never
    // shows one, so it is left out.
    const bool xmlChar = code >= 0x20 ? !(code >= 0xD800 && code <= 0xDFFF) && code != 0xFFFE && code != 0xFFFF
                                      : code == 0x9 || code == 0xA || code == 0xD;
    if (!xmlChar) continue;
    put(QStringView(text).mid(i - width + 1, width), code, ansi::CanEncode(code));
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
  // Every place is found in the file's structure, so a text that reads like mark-up inside
  // an archived item is never taken for the marker or for the channel's elements.
  const std::optional<std::vector<Element>> elements = Outline(text);
  if (!elements) return {ArchiveAdd::Unreadable, {}};
  const Element* marker = nullptr;
  for (const Element& element : *elements)
    if (Named(element, u"aqvnewitems")) {
      marker = &element;
      break;
    }
  if (!marker) return {ArchiveAdd::NoMarker, {}};
  std::vector<Edit> edits = {{marker->start, marker->end, FillArchiveItem(itemTemplate, item)}};
  // An archive titled the older way takes the current title.
  if (const Element* title = ChannelChild(*elements, u"title")) {
    const QString older = applicationTitle + QStringLiteral(" archive");
    if (QStringView(text).mid(title->contentStart, title->contentEnd - title->contentStart).compare(older, Qt::CaseInsensitive) == 0)
      edits.push_back({title->contentStart, title->contentEnd, applicationTitle + QStringLiteral(" архив")});
  }
  // A hand-edited file without the element keeps its text as it is.
  const Element* built = ChannelChild(*elements, u"lastBuildDate");
  if (built && !built->emptyTag)
    edits.push_back({built->contentStart, built->contentEnd, ArchiveDate(now)});
  text = Apply(text, std::move(edits));
  return {ArchiveAdd::Added, text};
}

std::optional<QString> RemoveFromArchive(const QString& fileText, const QString& channelTemplate,
                                         const ArchivedItem& item, const ArchiveItemReader& read) {
  const QString text = fileText.isEmpty() ? channelTemplate : fileText;
  const std::optional<std::vector<Element>> elements = Outline(text);
  if (!elements) return std::nullopt;
  for (const Element& element : *elements) {
    if (!Named(element, u"item")) continue;
    const qsizetype length = element.end - element.start;
    const std::optional<ArchivedItem> stored = read(text.mid(element.start, length));
    if (stored && *stored == item) return text.left(element.start) + text.mid(element.end);
  }
  return std::nullopt;
}
