#include "reading/text_cleanup.h"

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
  Replace(out, QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
  return out;
}

QString CheckXMLStr(const QString& str) {
  QString r = TrimControlChars(str);
  if (r.isEmpty()) return r;
  ReplaceWhileFound(r, QLatin1String("  "), QLatin1String(" "));
  // A carriage return widens to CR LF first, then every line feed (that one's too) does.
  Replace(r, QLatin1String("\r"), kCrLf, Qt::CaseSensitive);
  Replace(r, QLatin1String("\n"), kCrLf, Qt::CaseSensitive);
  const bool tags = r.contains(u'<');
  if (tags) {
    for (const char* tag : {"<br>", "< br>", "<br >", "< br >"})
      Replace(r, QLatin1String(tag), kCrLf, Qt::CaseInsensitive);
  }
  Replace(r, QLatin1String("/ >"), QLatin1String("/>"), Qt::CaseInsensitive);
  if (tags) {
    for (const char* tag : {"<br/>", "< br/>", "<br />", "< br />"})
      Replace(r, QLatin1String(tag), kCrLf, Qt::CaseInsensitive);
  }
  ReplaceWhileFound(r, QLatin1String("\n \r"), QLatin1String("\n\r"));
  ReplaceWhileFound(r, QLatin1String("\r\n\r\n"), kCrLf);
  if (!r.isEmpty()) {
    r = TrimControlChars(StripHTMLStr(r));
    ReplaceWhileFound(r, QLatin1String("  "), QLatin1String(" "));
  }
  return r;
}
