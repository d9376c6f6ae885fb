#include "platform/url_policy.h"

#include <QRegularExpression>

namespace {

enum class Verdict { Open, Empty, NotWeb, NoHost };

Verdict Judge(const QString& url, QUrl* parsed) {
  QString text = url.trimmed();
  if (text.isEmpty()) return Verdict::Empty;
  // "scheme:" counts as a scheme unless what follows the colon is a port number.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$|\\?|#))"));
  if (!scheme.match(text).hasMatch()) text.prepend(QStringLiteral("http://"));
  const QUrl u(text, QUrl::TolerantMode);
  const QString s = u.scheme().toLower();
  if (s != u"http" && s != u"https") return Verdict::NotWeb;
  if (!u.isValid() || u.host().isEmpty()) return Verdict::NoHost;
  if (parsed) *parsed = u;
  return Verdict::Open;
}

}  // namespace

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
