#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include "feeds/current_feed.h"
#include "feeds/site_list.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "support/fakes.h"
#include "support/files.h"

namespace {

class SiteListFile : public ::testing::Test {
 protected:
  QString IniPath() const { return dir.filePath("qvs.ini"); }
  void Store(const QString& text) {
    QFile f(IniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ansi::Encode(text));
  }
  QString Stored() const { return ansi::Decode(ReadBytes(IniPath())); }
  SiteList Load() const { return LoadSiteListFile(IniPath()); }
  void Save(const SiteList& sites) const { SaveSiteListFile(IniPath(), sites); }
  static QStringList Titles(const SiteList& sites) {
    QStringList out;
    for (const SiteEntry& s : sites) out << s.title;
    return out;
  }
  static void AddSite(SiteList& sites, const QString& title, std::initializer_list<std::pair<QString, QString>> feeds) {
    auto data = std::make_shared<TRSSItemData>();
    for (const auto& [name, url] : feeds) data->Append(name, url);
    sites.push_back({title, data});
  }

  QTemporaryDir dir;
};

}  // namespace

TEST_F(SiteListFile, FirstRunCreatesTheArchiveSite) {
  const SiteList sites = Load();
  EXPECT_EQ(Titles(sites), QStringList{"Архив"});
  const auto archive = sites[0].data;
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Name, QStringList{"Архив сообщений"});
  EXPECT_EQ(archive->URL, QStringList{"qv_arhive.xml"});
  EXPECT_EQ(ReadBytes(IniPath()),
            QByteArray("[item_0]\r\ntitle=\xc0\xf0\xf5\xe8\xe2\r\n"
                       "00_name=\xc0\xf0\xf5\xe8\xe2 \xf1\xee\xee\xe1\xf9\xe5\xed\xe8\xe9\r\n00_url=qv_arhive.xml\r\n"));
}

TEST_F(SiteListFile, AMissingArchiveSiteIsInsertedAndEverySiteMovesUp) {
  Store("[item_0]\r\ntitle=Новости\r\n00_name=Все\r\n00_url=http://n.example/rss\r\n");
  EXPECT_EQ(Titles(Load()), (QStringList{"Архив", "Новости"}));
  EXPECT_EQ(Stored(),
            "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
            "[item_1]\r\ntitle=Новости\r\n10_name=Все\r\n10_url=http://n.example/rss\r\n");
}

TEST_F(SiteListFile, GapsCloseUpAndStaleSectionsGo) {
  Store(
      "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
      "[item_3]\r\ntitle=Три\r\n31_name=Первая\r\n31_url=http://t.example/1\r\n"
      "32_name=\r\n32_url=\r\n33_name=Без адреса\r\n"
      "[item_7]\r\ntitle=Семь\r\n"
      "[item_75]\r\ntitle=Далеко\r\n75100_name=Сотая\r\n75100_url=http://far.example/100\r\n");
  SiteList sites = Load();
  EXPECT_EQ(Titles(sites), (QStringList{"Архив", "Три", "Семь", "Далеко"}));
  EXPECT_EQ(sites[1].data->Name, (QStringList{"Первая", "Без адреса"}));
  EXPECT_EQ(sites[1].data->URL, (QStringList{"http://t.example/1", ""}));
  EXPECT_EQ(sites[2].data->Count(), 0);
  EXPECT_EQ(sites[3].data->URL, QStringList{"http://far.example/100"});

  sites.erase(sites.begin() + 3);
  Save(sites);
  EXPECT_EQ(Stored(),
            "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
            "[item_1]\r\ntitle=Три\r\n10_name=Первая\r\n10_url=http://t.example/1\r\n11_name=Без адреса\r\n11_url=\r\n"
            "[item_2]\r\ntitle=Семь\r\n");
}

TEST_F(SiteListFile, SixtySitesAndLongAddressesComeBackWhole) {
  SiteList sites = Load();
  const QString longUrl = "http://long.example/" + QString(400, u'a') + "/rss";
  for (int i = 1; i < 60; ++i) {
    if (i == 1) {
      AddSite(sites, "Сайт 1", {{"Лента 0", "http://s1.example/0"}, {"Лента 1", longUrl}});
    } else {
      AddSite(sites, QStringLiteral("Сайт %1").arg(i), {{"Лента", QStringLiteral("http://s%1.example/rss").arg(i)}});
    }
  }
  auto one = sites[1].data;
  for (int k = 2; k <= 12; ++k) one->Append(QStringLiteral("Лента %1").arg(k), QStringLiteral("http://s1.example/%1").arg(k));
  Save(sites);

  const QString text = Stored();
  EXPECT_TRUE(text.contains("[item_11]\r\ntitle=Сайт 11\r\n110_name=Лента\r\n"));  // site 11, feed 0
  EXPECT_TRUE(text.contains("\r\n110_name=Лента 10\r\n110_url=http://s1.example/10\r\n"));  // site 1, feed 10
  EXPECT_TRUE(text.contains("[item_59]"));

  const SiteList again = Load();
  ASSERT_EQ(again.size(), 60u);
  EXPECT_EQ(again[59].title, QStringLiteral("Сайт 59"));
  EXPECT_EQ(again[1].data->URL[1], longUrl);
  EXPECT_EQ(again[1].data->Count(), 13);
  EXPECT_EQ(again[1].data->Name[10], QStringLiteral("Лента 10"));
  EXPECT_EQ(again[11].data->URL, QStringList{"http://s11.example/rss"});
}

TEST_F(SiteListFile, CharactersOutsideTheCodePage) {
  SiteList sites = Load();
  AddSite(sites, "Site 日本", {{"Feed 日", "http://例え.example/路?q=ü日"}});
  Save(sites);
  const SiteList again = Load();
  EXPECT_EQ(again[1].title, QStringLiteral("Site ??"));
  EXPECT_EQ(again[1].data->Name[0], QStringLiteral("Feed ?"));
  const QString url = again[1].data->URL[0];
  EXPECT_EQ(url, QStringLiteral("http://%E4%BE%8B%E3%81%88.example/%E8%B7%AF?q=%C3%BC%E6%97%A5"));
  EXPECT_EQ(QUrl::fromPercentEncoding(url.toUtf8()), QStringLiteral("http://例え.example/路?q=ü日"));
}

TEST_F(SiteListFile, AListThatCannotBeSavedKeepsTheFile) {
  SiteList sites = Load();
  const QByteArray before = ReadBytes(IniPath());
  AddSite(sites, "Новый", {{"Лента", "http://n.example/rss"}});
  FileSizeLimit full(0);
  ASSERT_TRUE(full.Active());
  EXPECT_THROW(Save(sites), LocalFileError);
  EXPECT_EQ(ReadBytes(IniPath()), before);
}

TEST(DeleteRSSItemData, RemovesAnyFeedInRange) {
  const struct {
    int k;
    QStringList left;
  } cases[] = {{0, {"b", "c"}}, {1, {"a", "c"}}, {2, {"a", "b"}}, {3, {"a", "b", "c"}}, {-1, {"a", "b", "c"}}};
  for (const auto& c : cases) {
    TRSSItemData record;
    for (const char* n : {"a", "b", "c"}) record.Append(n, QStringLiteral("http://x/") + n);
    DeleteRSSItemData(record, c.k);
    EXPECT_EQ(record.Name, c.left) << c.k;
    EXPECT_EQ(record.URL.size(), c.left.size());
    if (!c.left.isEmpty()) {
      EXPECT_EQ(record.URL[0], "http://x/" + c.left[0]);
    }
  }
  TRSSItemData empty;
  DeleteRSSItemData(empty, 0);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(CurrentFeed, UrlAndFileRules) {
  TRSSItemData record;
  record.Append("a", "http://host/rss/projects.xml");
  record.Append("b", "");
  EXPECT_EQ(CurrentFeedUrl(2, &record, 0), QStringLiteral("http://host/rss/projects.xml"));
  EXPECT_EQ(CurrentFeedUrl(2, &record, 1), std::nullopt);
  EXPECT_EQ(CurrentFeedUrl(2, &record, 2), std::nullopt);
  EXPECT_EQ(CurrentFeedUrl(2, &record, std::nullopt), std::nullopt);
  EXPECT_EQ(CurrentFeedUrl(-1, &record, 0), std::nullopt);
  EXPECT_EQ(CurrentFeedUrl(2, nullptr, 0), std::nullopt);

  const struct {
    int tab;
    const char* url;
    const char* file;
  } files[] = {{2, "http://host/rss/projects.xml", "/p/xml/2projects.xml"},
               {0, "qv_arhive.xml", "/p/xml/0qv_arhive.xml"},
               {3, "http://host/dir/", "/p/xml/3"},
               {2, "http://host/rss.php?cat=5", "/p/xml/2rss.php?cat=5"},
               {4, "c:\\feeds\\local.xml", "/p/xml/4local.xml"},
               {5, "host:8080", "/p/xml/58080"}};
  for (const auto& f : files) EXPECT_EQ(FeedFileName("/p", f.tab, f.url), QString::fromUtf8(f.file)) << f.url;
}

namespace {

// The list as the INI engine gives it, section by section and key by key: what the one-pass
// reader must agree with.
QStringList AsTheIniEngineReadsIt(const QString& file) {
  const IniFile ini(file);
  std::map<int, QString> sections;
  for (const QString& section : ini.Sections()) {
    if (!section.startsWith(QLatin1String("item_"), Qt::CaseInsensitive)) continue;
    const QString digits = section.mid(5);
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == u'0') || digits[0] == u'+' ||
        digits[0] == u'-' || digits != QString::number(n))
      continue;
    sections.emplace(n, section);
  }
  QStringList out;
  for (const auto& [n, section] : sections) {
    out << QStringLiteral("site ") + ini.ReadString(section, QStringLiteral("title"));
    std::map<int, std::pair<QString, QString>> feeds;
    for (const QString& key : ini.Keys(section)) {
      const QString prefix = QString::number(n);
      if (!key.startsWith(prefix)) continue;
      const QString rest = key.mid(prefix.size());
      for (const char* suffix : {"_name", "_url"}) {
        if (!rest.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) continue;
        const QString digits = rest.chopped(int(qstrlen(suffix)));
        bool ok = false;
        const int k = digits.toInt(&ok);
        if (!ok || digits != QString::number(k) || k < 0) continue;
        feeds[k] = {ini.ReadString(section, prefix + QString::number(k) + QStringLiteral("_name")),
                    ini.ReadString(section, prefix + QString::number(k) + QStringLiteral("_url"))};
      }
    }
    for (const auto& [k, feed] : feeds)
      if (!feed.first.isEmpty() || !feed.second.isEmpty()) out << feed.first + u'|' + feed.second;
  }
  return out;
}

QStringList Flat(const SiteList& sites) {
  QStringList out;
  for (const SiteEntry& site : sites) {
    out << QStringLiteral("site ") + site.title;
    for (int k = 0; k < site.data->Count(); ++k) out << site.data->Name[k] + u'|' + site.data->URL[k];
  }
  return out;
}

}  // namespace

TEST_F(SiteListFile, TheListReadsAsTheIniEngineReadsItsLines) {
  // Hand-edited files: sections and keys in other letter cases, repeated, quoted, commented,
  // padded, numbered with leading zeros, out of order, and lines before any section.
  const QString text = QStringLiteral(
      "title=before any section\r\n"
      "[ITEM_2]\r\n Title = \"  Второй  \" \r\n20_URL=http://b/2\r\n20_name=Б\r\n;20_name=comment\r\n"
      "[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n00_url=qv_arhive.xml\r\n"
      "[item_1]\r\ntitle=Первый\r\n12_name=second\r\n10_name=first\r\n10_NAME=again\r\n10_url='http://a/1'\r\n"
      "11_url=\r\n11_name=\r\n1x_name=x\r\n100_name=no leading zeros\r\n"
      "[item_2]\r\ntitle=repeated section\r\n20_name=ignored\r\n"
      "[item_02]\r\ntitle=leading zero\r\n"
      "[item_3]\r\n=no key\r\ntitle\r\n30_url = http://c/3 \r\n[other]\r\n30_name=not here\r\n");
  Store(text);
  QRandomGenerator random(26);
  std::vector<QString> texts = {text};
  // And shuffles of the same lines.
  for (int round = 0; round < 200; ++round) {
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = int(lines.size()) - 1; i > 0; --i) lines.swapItemsAt(i, random.bounded(i + 1));
    texts.push_back(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }
  for (const QString& t : texts) {
    Store(t);
    EXPECT_EQ(Flat(ReadSiteList(GetLocalFile(IniPath()))), AsTheIniEngineReadsIt(IniPath())) << t.toStdString();
  }
  Store(text);
  EXPECT_EQ(Flat(ReadSiteList(GetLocalFile(IniPath()))),
            (QStringList{"site Архив", "Архив сообщений|qv_arhive.xml", "site Первый", "first|http://a/1", "second|",
                         "site   Второй  ", "Б|http://b/2", "site ", "|http://c/3"}));
}
