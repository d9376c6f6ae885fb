/*
 * Reads and writes the list of watched sites kept in the INI site list file, and makes the stored
 * forms of names and addresses. ReadSiteList parses the file's text in one pass into Site and Feed
 * records, sorts them by number and builds SiteEntry values. WriteSiteList puts them back as
 * item_<i> sections numbered from zero and erases any leftover sections. LoadSiteListFile ties the
 * two together, putting the archive site first and saving when it is missing. AddFeedToSites
 * matches a new address against every feed by AddressKey and, when none matches, appends it to the
 * site with the same stored title.
 */
#include "feeds/site_list.h"

#include <QSet>
#include <algorithm>
#include <QUrl>
#include <map>
#include <optional>
#include <set>

#include "feeds/downloader.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"

void TRSSItemData::Append(const QString& name, const QString& url) {
  Name << name;
  URL << url;
}

// A round trip through the code page gives the text exactly as it will read back from the file, so
// titles compared later, as AddFeedToSites does, match what a reload gives.
QString StoredName(const QString& text) { return ansi::Decode(ansi::Encode(text)); }

QString StoredUrl(const QString& url) {
  QString out;
  out.reserve(url.size());
  for (qsizetype i = 0; i < url.size(); ++i) {
    const QChar c = url[i];
    // Tabs and line breaks are no part of an address; the file could not keep them anyway.
    if (c == u'\t' || c == u'\r' || c == u'\n') continue;
    // A valid surrogate pair is one character and is percent-encoded together as its UTF-8 bytes,
    // so a character beyond the basic plane becomes four %XX escapes rather than two broken
    // halves.
    if (c.isHighSurrogate() && i + 1 < url.size() && url[i + 1].isLowSurrogate()) {
      out += QString::fromLatin1(QUrl::toPercentEncoding(url.mid(i, 2)));
      ++i;
    } else if (ansi::CanEncode(c.unicode()) && !c.isSurrogate()) {
      out += c;
    } else {
      out += QString::fromLatin1(QUrl::toPercentEncoding(QString(c)));
    }
  }
  return out;
}

namespace {

// Decimal text without leading zeros, as the program writes numbers.
std::optional<int> CanonicalNumber(QStringView digits) {
  // At most nine digits keeps the value within int, and a leading zero is refused so that
  // "item_01" is not read as number 1. For example, "07" and "" give nothing, while "70" gives 70.
  if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == u'0')) return std::nullopt;
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return std::nullopt;
  return digits.toInt();
}

QString SectionName(int i) { return QStringLiteral("item_") + QString::number(i); }
// The site number and then the feed number, with nothing between: i=1, k=10 gives "110_name".
// ReadSiteList undoes this by stripping the site's digits as a prefix.
QString FeedKey(int i, int k, const char* suffix) {
  return QString::number(i) + QString::number(k) + u'_' + QLatin1String(suffix);
}

// item_<n> sections of the file, by number.
std::map<int, QString> SiteSections(const IniFile& ini) {
  // Keyed by number, so sections come out in numeric order, and a number named twice keeps the
  // first section met in Sections() order.
  std::map<int, QString> out;
  for (const QString& section : ini.Sections()) {
    if (!section.startsWith(QLatin1String("item_"), Qt::CaseInsensitive)) continue;
    if (auto n = CanonicalNumber(QStringView(section).mid(5))) out.emplace(*n, section);
  }
  return out;
}

}  // namespace

SiteList ReadSiteList(const QString& text) {
  // One pass over the file's lines, read as the INI engine reads them: sections and keys
  // without regard to case, the first of a repeated section or key the one that counts,
  // values trimmed and unquoted. Only the values kept are copied.
  struct Feed {
    int k = 0;
    QString name, url;
    bool hasName = false, hasUrl = false;  // the first of a repeated key counts
  };
  struct Site {
    int n = 0;
    std::optional<QString> title;
    std::vector<Feed> feeds;  // in the order first met
  };
  std::vector<Site> found;  // in the order met
  QSet<int> numbers;
  // Null while inside a section that is not a readable item_<n>, or that repeats a number already
  // met; key lines there are skipped.
  Site* site = nullptr;
  QString prefix;
  const QStringView all(text);
  // Lines are split on \n with a trailing \r chopped, so both line endings read alike; from moves
  // past the break, which ends the loop after the last line.
  for (qsizetype from = 0; from < all.size();) {
    qsizetype end = all.indexOf(u'\n', from);
    if (end < 0) end = all.size();
    QStringView line = all.mid(from, end - from);
    from = end + 1;
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringView t = line.trimmed();
    if (t.startsWith(u'[')) {
      const qsizetype close = t.indexOf(u']');
      // An unclosed bracket takes the rest of the line as the name.
      const QStringView name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
      site = nullptr;
      // A section named again is not read again: one name, one number.
      if (name.startsWith(QLatin1String("item_"), Qt::CaseInsensitive))
        if (const std::optional<int> n = CanonicalNumber(name.mid(5)); n && !numbers.contains(*n)) {
          numbers.insert(*n);
          found.push_back(Site{*n, std::nullopt, {}});
          site = &found.back();
          prefix = QString::number(*n);
        }
      continue;
    }
    if (!site || t.startsWith(u';')) continue;
    const qsizetype eq = t.indexOf(u'=');
    // A line without "=", or with nothing before it, holds no key.
    if (eq <= 0) continue;
    const QStringView key = t.left(eq).trimmed();
    // The value is cut from the untrimmed line and worked out only when it is actually stored,
    // that is, for the first of a repeated key.
    auto value = [&] { return IniValue(line.mid(line.indexOf(u'=') + 1)); };
    if (key.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0) {
      if (!site->title) site->title = value();
      continue;
    }
    // Feed numbers follow the site number: in item_1, "110_name" is feed 10.
    if (!key.startsWith(prefix)) continue;
    const QStringView rest = key.mid(prefix.size());
    // The key is tried both as a name and as an address, and a key ending in neither is ignored.
    // In item_1, "110_URL" leaves rest "10_URL"; the suffix matches without regard to case, and k
    // = 10.
    for (const bool isName : {true, false}) {
      const QLatin1String suffix = isName ? QLatin1String("_name") : QLatin1String("_url");
      if (!rest.endsWith(suffix, Qt::CaseInsensitive)) continue;
      if (const std::optional<int> k = CanonicalNumber(rest.left(rest.size() - suffix.size()))) {
        // Feeds come in order, each name beside its address: the last one is nearly always it.
        Feed* feed = nullptr;
        // The search runs from the back, and a number not found yet starts a new feed.
        for (auto it = site->feeds.rbegin(); it != site->feeds.rend() && !feed; ++it)
          if (it->k == *k) feed = &*it;
        if (!feed) {
          feed = &site->feeds.emplace_back();
          feed->k = *k;
        }
        bool& has = isName ? feed->hasName : feed->hasUrl;
        if (!has) {
          (isName ? feed->name : feed->url) = value();
          has = true;
        }
      }
    }
  }
  // Sites by number, feeds by number.
  const auto bySite = [](const Site& a, const Site& b) { return a.n < b.n; };
  // The sort is skipped when the file already lists sites in order; std::stable_sort keeps the
  // order met among equal keys.
  if (!std::is_sorted(found.begin(), found.end(), bySite)) std::stable_sort(found.begin(), found.end(), bySite);
  SiteList sites;
  sites.reserve(found.size());
  for (Site& read : found) {
    // A section without a title gives an empty one.
    SiteEntry entry{read.title.value_or(QString()), std::make_shared<TRSSItemData>()};
    entry.data->Name.reserve(qsizetype(read.feeds.size()));
    entry.data->URL.reserve(qsizetype(read.feeds.size()));
    const auto byFeed = [](const Feed& a, const Feed& b) { return a.k < b.k; };
    if (!std::is_sorted(read.feeds.begin(), read.feeds.end(), byFeed))
      std::stable_sort(read.feeds.begin(), read.feeds.end(), byFeed);
    for (const Feed& feed : read.feeds) {
      const QString& name = feed.name;
      const QString& url = feed.url;
      // Feed numbers need not be contiguous. Feeds 0, 3 and 7, where feed 3 has an empty name and
      // address, come out as places 0 and 1.
      if (!name.isEmpty() || !url.isEmpty()) entry.data->Append(name, url);
    }
    sites.push_back(std::move(entry));
  }
  return sites;
}

// Sections are numbered from list positions, never from the numbers read. Each section is erased
// before it is written, so keys of feeds removed since then do not linger. A list that shrank from
// 5 sites to 3 rewrites item_0 to item_2, and the loop at the end erases item_3 and item_4.
void WriteSiteList(IniFile& ini, const SiteList& sites) {
  for (int i = 0; i < int(sites.size()); ++i) {
    const SiteEntry& site = sites[i];
    const QString section = SectionName(i);
    ini.EraseSection(section);
    ini.WriteString(section, QStringLiteral("title"), StoredName(site.title));
    // A site without data keeps only its title.
    if (!site.data) continue;
    for (int k = 0; k < site.data->Count(); ++k) {
      ini.WriteString(section, FeedKey(i, k, "name"), StoredName(site.data->Name[k]));
      ini.WriteString(section, FeedKey(i, k, "url"), StoredUrl(site.data->URL[k]));
    }
  }
  for (const auto& [j, section] : SiteSections(ini))
    if (j >= int(sites.size())) ini.EraseSection(section);
}

// Only the title of the first site is compared.
bool HasArchiveFirst(const SiteList& sites) { return !sites.empty() && sites.front().title == kArchiveTitle; }

int FindSite(const SiteList& sites, const SiteEntry& site) {
  // Sites match by title and by the whole address list in order; names are not compared. A missing
  // data counts as an empty list.
  const QStringList urls = site.data ? site.data->URL : QStringList();
  for (int i = 0; i < int(sites.size()); ++i)
    if (sites[i].title == site.title && (sites[i].data ? sites[i].data->URL : QStringList()) == urls) return i;
  return -1;
}

SiteEntry MakeArchiveSite() {
  auto data = std::make_shared<TRSSItemData>();
  data->Append(kArchiveFeedName, kArchiveFeedUrl);
  return {kArchiveTitle, std::move(data)};
}

void DeleteRSSItemData(TRSSItemData& record, int k) {
  // An out-of-range k returns before either list is touched, so the two lists keep one length.
  if (k < 0 || k >= record.Count()) return;
  record.Name.removeAt(k);
  record.URL.removeAt(k);
}

SiteList LoadSiteListFile(const QString& fileName) {
  SiteList sites = ReadSiteList(GetLocalFile(fileName));
  // The archive site goes in front and the file is saved at once, so every other site's section
  // number in the file moves up by one.
  if (!HasArchiveFirst(sites)) {
    sites.insert(sites.begin(), MakeArchiveSite());
    SaveSiteListFile(fileName, sites);
  }
  return sites;
}

void SaveSiteListFile(const QString& fileName, const SiteList& sites) {
  IniFile ini(fileName);
  // Only item_<n> sections are written or erased here.
  WriteSiteList(ini, sites);
  ini.Save();
}

Subscription AddFeedToSites(SiteList& sites, const QString& siteTitle, const QString& categoryName, const QString& url) {
  // The address is put in its stored form before comparing, so it is matched against what the file
  // holds and added in that form.
  const QString stored = StoredUrl(url.trimmed());
  const QString key = AddressKey(stored);
  // Place 0 is skipped in both searches, since LoadSiteListFile keeps the archive site there.
  for (int site = 1; site < int(sites.size()); ++site)
    if (const TRSSItemData* record = sites[size_t(site)].data.get())
      for (int k = 0; k < record->Count(); ++k)
        if (AddressKey(record->URL[k]) == key) return {site, k, true};
  // The title is matched exactly, with case mattering, after whitespace is simplified and the text
  // is stored. The first site with that title and with data takes the feed.
  const QString title = StoredName(siteTitle.simplified());
  const QString name = StoredName(categoryName.simplified());
  for (int site = 1; site < int(sites.size()); ++site)
    if (sites[size_t(site)].title == title && sites[size_t(site)].data) {
      sites[size_t(site)].data->Append(name, stored);
      return {site, sites[size_t(site)].data->Count() - 1, false};
    }
  // No site has the title, so a new site with this one feed goes last; its place is the last index
  // and its category is 0.
  auto record = std::make_shared<TRSSItemData>();
  record->Append(name, stored);
  sites.push_back({title, record});
  return {int(sites.size()) - 1, 0, false};
}
