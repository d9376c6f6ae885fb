#include "feeds/site_list.h"

#include <QUrl>
#include <map>
#include <optional>
#include <set>

#include "platform/ansi_text.h"
#include "platform/ini_file.h"

void TRSSItemData::Append(const QString& name, const QString& url) {
  Name << name;
  URL << url;
}

QString StoredName(const QString& text) { return ansi::Decode(ansi::Encode(text)); }

QString StoredUrl(const QString& url) {
  QString out;
  out.reserve(url.size());
  for (qsizetype i = 0; i < url.size(); ++i) {
    const QChar c = url[i];
    // Tabs and line breaks are no part of an address; the file could not keep them anyway.
    if (c == u'\t' || c == u'\r' || c == u'\n') continue;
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
  if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == u'0')) return std::nullopt;
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return std::nullopt;
  return digits.toInt();
}

QString SectionName(int i) { return QStringLiteral("item_%1").arg(i); }
QString FeedKey(int i, int k, const char* suffix) { return QStringLiteral("%1%2_%3").arg(i).arg(k).arg(QLatin1String(suffix)); }

// item_<n> sections of the file, by number.
std::map<int, QString> SiteSections(const IniFile& ini) {
  std::map<int, QString> out;
  for (const QString& section : ini.Sections()) {
    if (!section.startsWith(QLatin1String("item_"), Qt::CaseInsensitive)) continue;
    if (auto n = CanonicalNumber(QStringView(section).mid(5))) out.emplace(*n, section);
  }
  return out;
}

}  // namespace

SiteList ReadSiteList(const IniFile& ini) {
  SiteList sites;
  for (const auto& [i, section] : SiteSections(ini)) {
    SiteEntry entry{ini.ReadString(section, QStringLiteral("title")), std::make_shared<TRSSItemData>()};
    // Feed numbers follow the site number: in item_1, "110_name" is feed 10.
    const QString prefix = QString::number(i);
    std::set<int> feeds;
    for (const QString& key : ini.Keys(section)) {
      if (!key.startsWith(prefix)) continue;
      const QStringView rest = QStringView(key).mid(prefix.size());
      for (QLatin1String suffix : {QLatin1String("_name"), QLatin1String("_url")}) {
        if (!rest.endsWith(suffix, Qt::CaseInsensitive)) continue;
        if (auto k = CanonicalNumber(rest.left(rest.size() - suffix.size()))) feeds.insert(*k);
      }
    }
    for (int k : feeds) {
      const QString name = ini.ReadString(section, FeedKey(i, k, "name"));
      const QString url = ini.ReadString(section, FeedKey(i, k, "url"));
      if (!name.isEmpty() || !url.isEmpty()) entry.data->Append(name, url);
    }
    sites.push_back(std::move(entry));
  }
  return sites;
}

void WriteSiteList(IniFile& ini, const SiteList& sites) {
  for (int i = 0; i < int(sites.size()); ++i) {
    const SiteEntry& site = sites[i];
    const QString section = SectionName(i);
    ini.EraseSection(section);
    ini.WriteString(section, QStringLiteral("title"), StoredName(site.title));
    if (!site.data) continue;
    for (int k = 0; k < site.data->Count(); ++k) {
      ini.WriteString(section, FeedKey(i, k, "name"), StoredName(site.data->Name[k]));
      ini.WriteString(section, FeedKey(i, k, "url"), StoredUrl(site.data->URL[k]));
    }
  }
  for (const auto& [j, section] : SiteSections(ini))
    if (j >= int(sites.size())) ini.EraseSection(section);
}

bool HasArchiveFirst(const SiteList& sites) { return !sites.empty() && sites.front().title == kArchiveTitle; }

int FindSite(const SiteList& sites, const SiteEntry& site) {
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
  if (k < 0 || k >= record.Count()) return;
  record.Name.removeAt(k);
  record.URL.removeAt(k);
}

SiteList LoadSiteListFile(const QString& fileName) {
  SiteList sites = ReadSiteList(IniFile(fileName));
  if (!HasArchiveFirst(sites)) {
    sites.insert(sites.begin(), MakeArchiveSite());
    SaveSiteListFile(fileName, sites);
  }
  return sites;
}

void SaveSiteListFile(const QString& fileName, const SiteList& sites) {
  IniFile ini(fileName);
  WriteSiteList(ini, sites);
  ini.Save();
}
