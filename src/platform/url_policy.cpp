#include "platform/url_policy.h"

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

enum class Verdict { Open, Empty, NotWeb, NoHost };

Verdict Judge(const QString& url, QUrl* parsed) {
  QString text = url.trimmed();
  if (text.isEmpty()) return Verdict::Empty;
  if (!StartsWithScheme(text)) text.prepend(QStringLiteral("http://"));
  const QUrl u(text, QUrl::TolerantMode);
  const QString s = u.scheme().toLower();
  if (s != u"http" && s != u"https") return Verdict::NotWeb;
  if (!u.isValid() || u.host().isEmpty()) return Verdict::NoHost;
  if (parsed) *parsed = u;
  return Verdict::Open;
}

}  // namespace

bool StartsWithScheme(QStringView text) {
  if (text.isEmpty() || !IsAsciiLetter(text[0])) return false;
  qsizetype i = 1;
  while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == u'+' || text[i] == u'.' ||
                             text[i] == u'-'))
    ++i;
  if (i >= text.size() || text[i] != u':') return false;
  // "host:8080/x" has digits and then '/', so it counts as a port and gives false; "mailto:a" has
  // no digits after the colon and gives true.
  qsizetype digits = ++i;
  while (digits < text.size() && IsAsciiDigit(text[digits])) ++digits;
  const bool port = digits > i && (digits == text.size() || text[digits] == u'/' || text[digits] == u'?' ||
                                   text[digits] == u'#');
  return !port;
}

bool IsOpenableUrl(const QString& url, QUrl* parsed) { return Judge(url, parsed) == Verdict::Open; }

QString UrlRefusal(const QString& url) {
  switch (Judge(url, nullptr)) {
    case Verdict::Open:
      return {};
    case Verdict::Empty:
      return QStringLiteral("Ссылка пуста.");
    case Verdict::NotWeb:
      return QStringLiteral("Ссылка не открыта: открываются только адреса http и https.");
    case Verdict::NoHost:
      return QStringLiteral("Ссылка не открыта: в адресе нет имени сервера.");
  }
  return {};
}
