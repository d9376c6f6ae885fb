/*
 * Finds the shown feed's URL from the tab's record and the checked category, and maps a tab and
 * URL to the file that holds the copy.
 */
#include "feeds/current_feed.h"

#include "feeds/site_list.h"
#include "platform/paths.h"

std::optional<QString> CurrentFeedUrl(int tabIndex, const TRSSItemData* record, std::optional<int> checkedCategory) {
  if (!checkedCategory || tabIndex < 0 || !record) return std::nullopt;
  const int k = *checkedCategory;
  // The bounds check comes before indexing, and an empty address counts as no feed.
  if (k < 0 || k >= record->URL.size() || record->URL[k].isEmpty()) return std::nullopt;
  return record->URL[k];
}

QString FeedFileName(const QString& programFolder, int tabIndex, const QString& url) {
  qsizetype cut = -1;
  // Scans from the end for the last separator. When there is none, cut stays -1 and the whole URL
  // is kept; a URL ending in "/" on tab 1 gives xml/1.
  for (qsizetype i = url.size() - 1; i >= 0; --i) {
    const QChar c = url[i];
    if (c == u'/' || c == u'\\' || c == u':') {
      cut = i;
      break;
    }
  }
  return DataPath(programFolder, QStringLiteral("xml/") + QString::number(tabIndex) + url.mid(cut + 1));
}
