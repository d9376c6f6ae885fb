#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "feeds/opml.h"
#include "support/files.h"

TEST(Opml, FoldersBecomeSitesAndLoneFeedsSitesOfOne) {
  const QByteArray document = R"(<?xml version="1.0"?>
<opml version="2.0"><head><title>x</title></head><body>
  <outline text="Новости">
    <outline type="rss" text="Главное" xmlUrl="http://news.example/main.xml"/>
    <outline text="Вложенная папка"><outline type="rss" title="Спорт" xmlUrl="http://news.example/sport.xml"/></outline>
  </outline>
  <outline type="rss" text="Блог" xmlUrl="https://blog.example/feed"/>
  <outline text="Пустая папка"/>
</body></opml>)";
  std::vector<OpmlSite> sites;
  ASSERT_FALSE(ParseOpml(document, sites));
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0].title, QStringLiteral("Новости"));
  ASSERT_EQ(sites[0].feeds.size(), 2u);
  EXPECT_EQ(sites[0].feeds[1], std::make_pair(QStringLiteral("Спорт"), QStringLiteral("http://news.example/sport.xml")));
  EXPECT_EQ(sites[1].title, QStringLiteral("Блог"));
  ASSERT_EQ(sites[1].feeds.size(), 1u);

  // Feeds already in the list are left out; the archive stays first.
  SiteList list = {MakeArchiveSite()};
  auto known = std::make_shared<TRSSItemData>();
  known->Append(QStringLiteral("Блог"), QStringLiteral("https://blog.example/feed"));
  list.push_back({QStringLiteral("Уже есть"), known});
  const OpmlMerge merge = MergeOpml(list, sites);
  EXPECT_EQ(merge.sites, 1);
  EXPECT_EQ(merge.feeds, 2);
  EXPECT_EQ(merge.skipped, 1);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].title, kArchiveTitle);
  EXPECT_EQ(list[2].title, QStringLiteral("Новости"));

  // Written out and read back: the same sites, the archive left out.
  std::vector<OpmlSite> again;
  ASSERT_FALSE(ParseOpml(WriteOpml(list), again));
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].title, QStringLiteral("Уже есть"));
  EXPECT_EQ(again[1].feeds.size(), 2u);
}

TEST(Opml, BadDocumentsAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    QByteArray document;
    const char* reason;
  };
  const Case cases[] = {
      {"not XML", "<opml><body>", "файл не является документом XML"},
      {"another document", "<rss version=\"2.0\"><channel/></rss>", "файл не является документом OPML"},
      {"no body", "<opml version=\"2.0\"><head/></opml>", "в документе OPML нет раздела body"},
      {"no feeds", "<opml version=\"2.0\"><body><outline text=\"x\"/></body></opml>", "в документе OPML нет ни одной ленты"},
      {"entities", "<!DOCTYPE opml [<!ENTITY x \"y\">]><opml><body><outline text=\"&x;\" xmlUrl=\"http://a/\"/></body></opml>",
       "документ объявляет сущности (ENTITY), такие документы не читаются"},
  };
  for (const Case& c : cases) {
    std::vector<OpmlSite> sites;
    const std::optional<QString> problem = ParseOpml(c.document, sites);
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(*problem, QString::fromUtf8(c.reason)) << c.what;
    EXPECT_TRUE(sites.empty()) << c.what;
  }
}

namespace {

QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(QUORVANE_TEST_FIXTURES "/opml/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Site titles with their feeds' addresses, as a list holds them.
QStringList Listed(const SiteList& list) {
  QStringList out;
  for (const SiteEntry& site : list) out << site.title + u':' + (site.data ? site.data->URL.join(u',') : QString());
  return out;
}

}  // namespace

TEST(Opml, TheArchiveIsTheFirstSiteWhateverTheTitles) {
  QTemporaryDir dir;
  const QString sites = dir.filePath(kSiteListFile), opml = dir.filePath("in.opml"), out = dir.filePath("out.opml");
  ASSERT_TRUE(WriteBytes(opml, Fixture("archive_titled_folder.opml")));
  QString summary;
  ASSERT_FALSE(ImportOpml(sites, opml, summary));
  EXPECT_EQ(Listed(LoadSiteListFile(sites)), (QStringList{"Архив:qv_arhive.xml", "Архив:http://a.example/archive.xml",
                                                           "Other:http://o.example/feed.xml"}));
  ASSERT_FALSE(ExportOpml(sites, out, summary));
  EXPECT_EQ(summary, QStringLiteral("Выгружено сайтов: 2, лент: 2."));
  // Into a list of the archive alone, both sites come back.
  QTemporaryDir other;
  ASSERT_FALSE(ImportOpml(other.filePath(kSiteListFile), out, summary));
  EXPECT_EQ(Listed(LoadSiteListFile(other.filePath(kSiteListFile))), Listed(LoadSiteListFile(sites)));
}

TEST(Opml, AddressesAreComparedAsTheyAreRequestedAndExportedWithAScheme) {
  QTemporaryDir dir;
  const QString sites = dir.filePath(kSiteListFile), opml = dir.filePath("in.opml");
  SiteList list = {MakeArchiveSite()};
  auto listed = std::make_shared<TRSSItemData>();
  listed->Append("rdf", "127.0.0.1:8101/rdf.xml");
  listed->Append("a", "http://news.example/a.xml");
  list.push_back({"Есть", listed});
  SaveSiteListFile(sites, list);
  ASSERT_TRUE(WriteBytes(opml, Fixture("same_addresses.opml")));
  QString summary;
  ASSERT_FALSE(ImportOpml(sites, opml, summary));
  // The break is no part of the address; the other two are listed already.
  EXPECT_EQ(summary, QStringLiteral("Добавлено сайтов: 1, лент: 1; уже были в списке: 2."));
  EXPECT_EQ(LoadSiteListFile(sites).back().data->URL, QStringList{"http://news.example/b.xml"});
  // Importing again adds nothing.
  ASSERT_FALSE(ImportOpml(sites, opml, summary));
  EXPECT_EQ(summary, QStringLiteral("Добавлено сайтов: 0, лент: 0; уже были в списке: 3."));
  // Exported, the address without a scheme gets the one it is requested with.
  ASSERT_FALSE(ExportOpml(sites, dir.filePath("out.opml"), summary));
  const QByteArray exported = ReadBytes(dir.filePath("out.opml"));
  EXPECT_TRUE(exported.contains("xmlUrl=\"http://127.0.0.1:8101/rdf.xml\"")) << exported.toStdString();
}
