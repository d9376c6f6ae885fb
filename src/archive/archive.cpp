#include "archive/archive.h"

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

// &, < and > as references, so mark-up cleaning gives the text back.
QString MarkupEscaped(QString text) {
  return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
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
    else if (!encodable)
      out += CharRef(code);
    else
      out += ch;
  });
  return out;
}

QString FillArchiveItem(const QString& itemTemplate, const ArchivedItem& item, ArchiveForm form) {
  auto markup = [form](const QString& shown) {
    return CDATAStr(form == ArchiveForm::Current ? MarkupEscaped(shown) : shown);
  };
  QString text = itemTemplate;
  text = ReplaceFirst(text, QStringLiteral("aiqv_title"), markup(item.title));
  text = ReplaceFirst(text, QStringLiteral("aiqv_link"), ArchiveText(item.link));
  text = ReplaceFirst(text, QStringLiteral("aiqv_pubDate"), ArchiveText(item.pubDate));
  text = ReplaceFirst(text, QStringLiteral("aiqv_category"), markup(item.category));
  text = ReplaceFirst(text, QStringLiteral("aiqv_description"), markup(item.description));
  text = ReplaceFirst(text, QStringLiteral("aiqv_comments"), ArchiveText(item.comments));
  // The file is read back line by line with CR LF endings; build the item the same way so
  // that the removal finds what the addition wrote.
  return NormalizeLineEnds(text);
}

QString ArchiveDate(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")); }

ArchiveAddResult AddToArchive(const QString& fileText, const QString& channelTemplate, const QString& itemTemplate,
                              const QString& applicationTitle, const ArchivedItem& item, const QDateTime& now) {
  QString text = fileText.isEmpty() ? channelTemplate : fileText;
  // The link counts as archived wherever it stands as a link element, also as text of
  // another item (written there with its mark-up escaped).
  if (text.contains(QStringLiteral("<link>") + ArchiveText(item.link) + QStringLiteral("</link>")) ||
      text.contains(MarkupEscaped(QStringLiteral("<link>") + item.link + QStringLiteral("</link>"))))
    return {ArchiveAdd::Duplicate, {}};
  if (!text.contains(kArchiveMarker, Qt::CaseInsensitive)) return {ArchiveAdd::NoMarker, {}};
  text = ReplaceFirst(text, kArchiveMarker, FillArchiveItem(itemTemplate, item));
  text = ReplaceFirst(text, QStringLiteral("<title>") + applicationTitle + QStringLiteral(" archive</title>"),
                      QStringLiteral("<title>") + applicationTitle + QStringLiteral(" архив</title>"));
  const QString open = QStringLiteral("<lastBuildDate>"), close = QStringLiteral("</lastBuildDate>");
  const qsizetype start = text.indexOf(open);
  const qsizetype end = text.indexOf(close);
  // A hand-edited file without the element keeps its text as it is.
  if (start >= 0 && end >= start + open.size())
    text = text.left(start + open.size()) + ArchiveDate(now) + text.mid(end);
  return {ArchiveAdd::Added, text};
}

std::optional<QString> RemoveFromArchive(const QString& fileText, const QString& channelTemplate,
                                         const QString& itemTemplate, const ArchivedItem& item) {
  const QString text = fileText.isEmpty() ? channelTemplate : fileText;
  QString bare = itemTemplate;
  bare.remove(kArchiveMarker, Qt::CaseInsensitive);
  for (ArchiveForm form : {ArchiveForm::Current, ArchiveForm::Earlier}) {
    const QString wanted = FillArchiveItem(bare, item, form);
    const qsizetype at = text.indexOf(wanted, 0, Qt::CaseInsensitive);
    if (at >= 0) return text.left(at) + text.mid(at + wanted.size());
  }
  return std::nullopt;
}
