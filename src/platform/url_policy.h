#pragma once

#include <QString>
#include <QUrl>

// The one rule for handing an address to the browser: a well-formed http or https URL
// with a host. Anything else (file:, javascript:, a bare path) is never opened.
bool IsOpenableUrl(const QString& url, QUrl* parsed = nullptr);
