#pragma once
// Single-byte Windows-1251 text: every text file the program keeps is stored this way.

#include <QByteArray>
#include <QString>

namespace ansi {

QString Decode(QByteArrayView bytes);

// A character the code page cannot hold becomes "?", as the system conversion does.
QByteArray Encode(QStringView text);

// Whether the code page has a character for it. U+0098 maps to the unassigned byte 0x98 and
// counts as not held, so texts for other readers write it another way.
bool CanEncode(char32_t codePoint);

}  // namespace ansi
