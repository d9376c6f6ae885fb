#include "reading/keyword_filter.h"

#include "platform/text.h"

QStringList SplitFilterWords(const QString& text) {
  QStringList words;
  QString current;
  QChar quote;
  auto flush = [&] {
    if (!current.isEmpty()) words << TrimControlChars(current);
    current.clear();
  };
  for (QChar c : text) {
    if (!quote.isNull()) {
      current += c;
      if (c == quote) quote = QChar();
    } else if (c == u' ' || c == u'\r' || c == u'\n') {
      flush();
    } else {
      if (c == u'"' || c == u'\'') quote = c;
      current += c;
    }
  }
  flush();
  return words;
}

bool ApplyFilterWords(const QString& filterText, const QString& str, bool orMode) {
  const QStringList words = SplitFilterWords(filterText);
  const QString text = str.toLower();
  if (orMode) {
    for (const QString& word : words)
      if (!word.isEmpty() && text.contains(word.toLower())) return true;
    return false;
  }
  // Every word must occur; the test stops at the first miss, and a word that trims to
  // nothing counts as a miss while nothing has matched yet.
  bool result = false;
  for (const QString& word : words) {
    if (!word.isEmpty()) result = text.contains(word.toLower());
    if (!result) break;
  }
  return result;
}

bool FilterPasses(const QString& filterText, const QString& str, bool orMode) {
  if (!filterText.contains(u' ')) return str.toLower().contains(filterText.toLower());
  return ApplyFilterWords(filterText, str, orMode);
}
