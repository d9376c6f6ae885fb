#pragma once

#include <QString>
#include <QUrl>

// The one rule for handing an address to the browser: an http or https URL with a host.
// A link without a scheme ("www.example.org/x") is taken as http, and characters a URL
// cannot hold as they are (blanks, "|", "{}") are percent-encoded. Anything else (file:,
// javascript:, a bare path) is never opened.
bool IsOpenableUrl(const QString& url, QUrl* parsed = nullptr);

// Why the address is not opened, in the program's words; empty when it is.
QString UrlRefusal(const QString& url);

// Whether the text begins with a scheme ("name:"). A colon followed by a port number (digits,
// then "/", "?", "#" or the end) starts no scheme: "host:8080/x" is an address without one.
bool StartsWithScheme(QStringView text);
