#pragma once
// The list of watched sites and its file qvs.ini: section item_<i> per site with its
// title and its feeds as keys <i><k>_name and <i><k>_url.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IniFile;

// One site's feeds: Name[k] and URL[k] belong to feed k; both lists have one length.
struct TRSSItemData {
  QStringList Name;
  QStringList URL;

  int Count() const { return int(Name.size()); }
  void Append(const QString& name, const QString& url);
};
Q_DECLARE_METATYPE(std::shared_ptr<TRSSItemData>)

struct SiteEntry {
  QString title;
  std::shared_ptr<TRSSItemData> data;
};
using SiteList = std::vector<SiteEntry>;

inline const QString kArchiveTitle = QStringLiteral("Архив");
inline const QString kArchiveFeedName = QStringLiteral("Архив сообщений");
inline const QString kArchiveFeedUrl = QStringLiteral("qv_arhive.xml");
inline const QString kSiteListFile = QStringLiteral("qvs.ini");

// A name or title as the file can hold it: characters outside the code page become "?".
QString StoredName(const QString& text);
// A feed address as the file can hold it: tabs and line breaks dropped, characters outside
// the code page written percent-encoded (UTF-8), so the address still leads to the same place.
QString StoredUrl(const QString& url);

// The site list file's text (as the INI engine reads it): every item_<n> section in numeric
// order, every feed number in numeric order; feeds whose name and address are both empty
// are dropped and the rest close up.
SiteList ReadSiteList(const QString& text);
// Rewrites every site's section in list order and erases every item_<n> beyond the list.
void WriteSiteList(IniFile& ini, const SiteList& sites);

bool HasArchiveFirst(const SiteList& sites);
// The place of the site with that title and those feed addresses; -1 when none has them.
int FindSite(const SiteList& sites, const SiteEntry& site);
SiteEntry MakeArchiveSite();

// The site list file as the program opens it: every site read, and the archive site put
// first (and the file saved so) when it is not there. Raises LocalFileError.
SiteList LoadSiteListFile(const QString& fileName);
// Replaces the file's list with `sites`. Raises LocalFileError; the old file then stays.
void SaveSiteListFile(const QString& fileName, const SiteList& sites);

// Where a feed added by its address went: its site's place and its category's.
struct Subscription {
  int site = -1;
  int category = -1;
  bool already = false;  // a site held that address before: it stays as it was
};
// Adds the feed as a category of the site with that title (a new site after the others when
// none has it); a feed already on the list, by its address, is only found.
Subscription AddFeedToSites(SiteList& sites, const QString& siteTitle, const QString& categoryName, const QString& url);

// Removes feed k (0 <= k < count) from both lists; any other k changes nothing.
void DeleteRSSItemData(TRSSItemData& record, int k);
