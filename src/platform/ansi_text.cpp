#include "platform/ansi_text.h"

#include <array>

namespace ansi {
namespace {

// Upper half of the code page, 0x80..0xBF; 0xC0..0xFF are А..я in order.
// 0x98 has no character; it maps to the control point of the same number.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char16_t kCyrillicA = 0x0410;
constexpr char16_t kLastMapped = 0x2122;

// Unicode -> byte for everything below kLastMapped; 0 means "not in the code page".
const std::array<unsigned char, kLastMapped + 1>& ReverseTable() {
  static const auto table = [] {
    std::array<unsigned char, kLastMapped + 1> t{};
    for (unsigned c = 1; c < 0x80; ++c) t[c] = static_cast<unsigned char>(c);
    for (unsigned i = 0; i < kHigh.size(); ++i) t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    for (unsigned i = 0; i < 64; ++i) t[kCyrillicA + i] = static_cast<unsigned char>(0xC0 + i);
    return t;
  }();
  return table;
}

}  // namespace

QString Decode(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      *dst++ = QChar(b);
    else if (b < 0xC0)
      *dst++ = QChar(kHigh[b - 0x80]);
    else
      *dst++ = QChar(char16_t(kCyrillicA + (b - 0xC0)));
  }
  return out;
}

bool CanEncode(char32_t codePoint) {
  if (codePoint == 0) return true;
  // Byte 0x98 is unassigned: it round-trips through this table, but other readers of the
  // code page (libxml2 among them) reject it.
  if (codePoint == kHigh[0x98 - 0x80]) return false;
  return codePoint <= kLastMapped && ReverseTable()[codePoint] != 0;
}

QByteArray Encode(QStringView text) {
  const auto& table = ReverseTable();
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == 0) {
      out.append('\0');
    } else if (c <= kLastMapped && table[c] != 0) {
      out.append(static_cast<char>(table[c]));
    } else {
      // A surrogate pair is one character and gets one "?".
      if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
      out.append('?');
    }
  }
  return out;
}

}  // namespace ansi
