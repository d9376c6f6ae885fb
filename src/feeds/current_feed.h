#pragma once
// Which feed is shown, and the file its copy is kept in.

#include <QString>
#include <optional>

struct TRSSItemData;

// The URL of feed `checkedCategory` of the tab's site; nothing when no category is
// checked, the tab is negative, the tab has no site, or the feed has no address.
std::optional<QString> CurrentFeedUrl(int tabIndex, const TRSSItemData* record, std::optional<int> checkedCategory);

// The feed folder, then the tab number, then whatever follows the URL's last "/", "\"
// or ":" (the whole URL when it has none): tab 2 with http://host/rss/a.xml is xml/2a.xml.
QString FeedFileName(const QString& programFolder, int tabIndex, const QString& url);
