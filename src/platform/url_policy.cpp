#include "platform/url_policy.h"

bool IsOpenableUrl(const QString& url, QUrl* parsed) {
  const QString trimmed = url.trimmed();
  if (trimmed.isEmpty()) return false;
  const QUrl u(trimmed, QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return false;
  const QString scheme = u.scheme().toLower();
  if (scheme != u"http" && scheme != u"https") return false;
  if (parsed) *parsed = u;
  return true;
}
