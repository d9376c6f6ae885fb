#pragma once
// Clean-up of feed item texts: line-break tags become line breaks, other tags go, nine
// character references are decoded, blanks and empty lines are squeezed.

#include <QString>

QString CheckXMLStr(const QString& str);

// The same for plain text: "<" and "&" are letters like any other.
QString CheckPlainStr(const QString& str);

// Drops everything from each "<" to the next ">", then decodes the references.
QString StripHTMLStr(const QString& s);
