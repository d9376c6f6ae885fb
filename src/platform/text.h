#pragma once

#include <QString>

// Removes every character with a code of 32 or less from both ends.
inline QString TrimControlChars(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && s[begin].unicode() <= 32) ++begin;
  while (end > begin && s[end - 1].unicode() <= 32) --end;
  return (begin == 0 && end == s.size()) ? s : s.mid(begin, end - begin);
}
