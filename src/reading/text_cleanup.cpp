#include "reading/text_cleanup.h"

#include <libxml/HTMLparser.h>

#include "platform/text.h"

namespace {

// Replaces every occurrence, again and again while any is left. Each pass is linear and
// shortens the text, and a run of repeats halves with every pass.
void ReplaceWhileFound(QString& s, QLatin1String from, QLatin1String to) {
  while (s.contains(from)) s.replace(from, to);
}

void Replace(QString& s, QLatin1String from, QLatin1String to, Qt::CaseSensitivity cs) {
  if (s.contains(from, cs)) s.replace(from, to, cs);
}

const QLatin1String kCrLf("\r\n");

// The character a reference names: "#8217", "#x2014" or an HTML entity name; 0 for none.
char32_t Referenced(QStringView name) {
  if (name.startsWith(u'#')) {
    bool ok = false;
    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
    const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    // Only characters an XML text can hold: no control characters, no surrogate halves, no
    // U+FFFE or U+FFFF, nothing past Unicode. Anything else would make an archive that
    // stores the text unreadable.
    if (!ok || code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
      // A tab or line break written as a reference is white space, as in HTML; the line
      // breaks of the text are its own.
      return ok && (code == 0x9 || code == 0xA || code == 0xD) ? U' ' : 0;
    return char32_t(code);
  }
  const QByteArray latin = name.toLatin1();
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(latin.constData()));
  return entity ? char32_t(entity->value) : 0;
}

// Every character reference and HTML entity left in the text, in one pass, but "&amp;",
// which the clean-up turns into "&" last of all so what it makes is never read again.
void DecodeReferences(QString& s) {
  QString out;
  out.reserve(s.size());
  qsizetype i = 0;
  while (i < s.size()) {
    const qsizetype semicolon = s[i] == u'&' ? s.indexOf(u';', i + 1) : -1;
    if (semicolon > i + 1 && semicolon - i <= 33) {
      const QStringView name = QStringView(s).mid(i + 1, semicolon - i - 1);
      const char32_t c = name.compare(u"amp", Qt::CaseInsensitive) == 0 ? 0 : Referenced(name);
      if (c != 0) {
        out += QString::fromUcs4(&c, 1);
        i = semicolon + 1;
        continue;
      }
    }
    out += s[i++];
  }
  s = out;
}

}  // namespace

QString StripHTMLStr(const QString& s) {
  QString out;
  out.reserve(s.size());
  bool inTag = false;
  for (QChar c : s) {
    if (c == u'<')
      inTag = true;
    else if (c == u'>')
      inTag = false;
    else if (!inTag)
      out += c;
  }
  if (!out.contains(u'&')) return out;
  Replace(out, QLatin1String("&#160;"), QLatin1String(" "), Qt::CaseInsensitive);
  Replace(out, QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
  Replace(out, QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
  Replace(out, QLatin1String("&apos;"), QLatin1String("'"), Qt::CaseInsensitive);
  Replace(out, QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
  Replace(out, QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
  Replace(out, QLatin1String("&prime;"), QLatin1String("'"), Qt::CaseSensitive);
  Replace(out, QLatin1String("&Prime;"), QLatin1String("\""), Qt::CaseSensitive);
  if (out.contains(u'&')) DecodeReferences(out);
  Replace(out, QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
  return out;
}

namespace {

// Blanks and empty lines squeezed, each line break made CR LF; mark-up texts also lose their
// tags and have their references decoded.
QString Clean(const QString& str, bool markup) {
  QString r = TrimControlChars(str);
  if (r.isEmpty()) return r;
  ReplaceWhileFound(r, QLatin1String("  "), QLatin1String(" "));
  // A carriage return widens to CR LF first, then every line feed (that one's too) does.
  Replace(r, QLatin1String("\r"), kCrLf, Qt::CaseSensitive);
  Replace(r, QLatin1String("\n"), kCrLf, Qt::CaseSensitive);
  const bool tags = markup && r.contains(u'<');
  if (tags) {
    for (const char* tag : {"<br>", "< br>", "<br >", "< br >"})
      Replace(r, QLatin1String(tag), kCrLf, Qt::CaseInsensitive);
    Replace(r, QLatin1String("/ >"), QLatin1String("/>"), Qt::CaseInsensitive);
    for (const char* tag : {"<br/>", "< br/>", "<br />", "< br />"})
      Replace(r, QLatin1String(tag), kCrLf, Qt::CaseInsensitive);
  } else if (markup) {
    Replace(r, QLatin1String("/ >"), QLatin1String("/>"), Qt::CaseInsensitive);
  }
  ReplaceWhileFound(r, QLatin1String("\n \r"), QLatin1String("\n\r"));
  ReplaceWhileFound(r, QLatin1String("\r\n\r\n"), kCrLf);
  if (!r.isEmpty()) {
    r = TrimControlChars(markup ? StripHTMLStr(r) : r);
    ReplaceWhileFound(r, QLatin1String("  "), QLatin1String(" "));
  }
  return r;
}

}  // namespace

QString CheckXMLStr(const QString& str) { return Clean(str, true); }

QString CheckPlainStr(const QString& str) { return Clean(str, false); }
