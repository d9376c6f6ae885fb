/*
 * Tests ShownFeed alone, with no session or view. SetFile names a file, ReadHeader loads it, and
 * ShowItem returns an ItemResult with the item, the count, the step flags and report requests
 * rather than showing anything. Parses counts how often the file was read and parsed. Steps,
 * searches and filter changes are expected to reuse that one parse. Only a load reads a changed
 * file again, while Adopt and Renewed tell the object that its parse still matches the file on
 * disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "reading/feed_index.h"
#include "session/shown_feed.h"
#include "support/files.h"

namespace {

// Odd items have titles ending in " php" and even ones in " qt", so Feed(6) has php at items 1, 3
// and 5. Every item has all the optional fields, and extra goes just before the channel closes.
QByteArray Feed(int items, const QByteArray& extra = {}) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Лента</title>"
                   "<link>http://x/</link><lastBuildDate>Sat, 12 Dec 2026</lastBuildDate>";
  for (int i = 1; i <= items; ++i)
    xml += "<item><title>Item " + QByteArray::number(i) + (i % 2 ? " php" : " qt") + "</title><link>http://x/" +
           QByteArray::number(i) + "</link><description>Text " + QByteArray::number(i) +
           "</description><pubDate>Day " + QByteArray::number(i) + "</pubDate><category>C</category>" +
           "<comments>http://x/c" + QByteArray::number(i) + "</comments></item>";
  return xml + extra + "</channel></rss>";
}

class Session : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
  ShownFeed session;
};

}  // namespace

TEST_F(Session, StepsJumpsAndSearchesAnswerFromOneParse) {
  ASSERT_TRUE(WriteBytes(Path("1feed.xml"), Feed(5)));
  session.SetFile(Path("1feed.xml"));
  const HeaderResult header = session.ReadHeader();
  ASSERT_TRUE(header.channel);
  EXPECT_EQ(header.channel->title, QStringLiteral("Лента"));
  EXPECT_EQ(header.channel->date, QStringLiteral("Обновлено: Sat, 12 Dec 2026"));

  const ItemResult first = session.ShowItem(0);
  ASSERT_TRUE(first.item);
  EXPECT_EQ(first.item->title, QStringLiteral("Item 1 php"));
  EXPECT_EQ(first.item->pubDate, QStringLiteral("Day 1"));
  EXPECT_EQ(first.item->comments, QStringLiteral("http://x/c1"));
  EXPECT_EQ(first.count, 5);
  EXPECT_FALSE(first.backEnabled);
  EXPECT_TRUE(first.nextEnabled);
  // A shown item is reported on the status line only, with no balloon and no sound.
  EXPECT_EQ(first.reports, (std::vector<ReportRequest>{{ReportLevel::StatusOnly, "Документ",
                                                        "Элемент 1 загружен. Всего элементов 5.", std::nullopt}}));
  // Index i shows the link of item i + 1.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(session.ShowItem(i).item->link, QStringLiteral("http://x/%1").arg(i + 1));
  const ItemResult last = session.ShowItem(4);
  EXPECT_TRUE(last.backEnabled);
  EXPECT_FALSE(last.nextEnabled);
  EXPECT_EQ(session.FindItem("http://x/3"), 2);
  EXPECT_EQ(session.FindItem("http://x/none"), -1);
  EXPECT_EQ(session.Shown()->link, QStringLiteral("http://x/5"));
  // The header, six items and two searches all came from one parse.
  EXPECT_EQ(session.Parses(), 1);
}

TEST_F(Session, AStepKeepsTheParseOnScreenALoadReadsAChangedFileAgain) {
  ASSERT_TRUE(WriteBytes(Path("1feed.xml"), Feed(2)));
  session.SetFile(Path("1feed.xml"));
  session.ReadHeader();
  EXPECT_EQ(session.ShowItem(0).count, 2);
  EXPECT_EQ(session.ShowItem(1).count, 2);
  EXPECT_EQ(session.Parses(), 1);
  ASSERT_TRUE(WriteBytes(Path("1feed.xml"), Feed(3)));  // a new copy, by size and time
  // A step answers from what is on screen: a copy coming in meanwhile does not change it.
  EXPECT_EQ(session.ShowItem(0).count, 2);
  // The rewritten file no longer matches the parse in memory, yet the step above still answered
  // from that parse.
  EXPECT_FALSE(session.ParsedAsOnDisk(Path("1feed.xml")));
  session.ReadHeader();  // a load looks at the file
  EXPECT_EQ(session.ShowItem(0).count, 3);
  // The second parse is the one ReadHeader just made.
  EXPECT_EQ(session.Parses(), 2);
}

TEST_F(Session, AFilterChangeWorksOnTheParseInMemory) {
  ASSERT_TRUE(WriteBytes(Path("1feed.xml"), Feed(6)));
  session.SetFile(Path("1feed.xml"));
  session.filter = {"php", true, true, false};
  // No header was read first; ShowItem parses the file itself. Three php items pass, and index 1
  // is the second of them, item 3.
  ItemResult result = session.ShowItem(1);
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(result.item->title, QStringLiteral("Item 3 php"));
  EXPECT_EQ(result.reports.back().sound, stItemok);
  // Item 5 is third among the passing items 1, 3 and 5, so it is found at index 2.
  EXPECT_EQ(session.FindItem("http://x/5"), 2);
  EXPECT_EQ(session.FindItem("http://x/2"), -1);  // filtered out

  session.filter = {"php qt", true, true, false};  // all words: none has both
  EXPECT_EQ(session.ShowItem(0).count, 0);
  session.filter.anyWord = true;
  // With any word enough, every item has one of the two words.
  EXPECT_EQ(session.ShowItem(0).count, 6);
  session.filter.checked = false;
  // With the box unchecked the words are ignored and all six items pass.
  EXPECT_EQ(session.ShowItem(0).count, 6);
  EXPECT_EQ(session.Parses(), 1);
}

TEST_F(Session, WhatCannotBeShownIsReported) {
  const struct {
    const char* what;
    QByteArray bytes;  // nothing: no file
    int index;
    ReportRequest report;
  } cases[] = {
      {"empty channel", Feed(0), 0, {ReportLevel::Info, "Документ", "Список пуст.", stItemempty}},
      {"past the end", Feed(2), 5, {ReportLevel::Info, "Документ", "Элемент не найден. Всего элементов 2.", stItemfail}},
      {"negative index", Feed(2), -1, {ReportLevel::Info, "Документ", "Список пуст.", stItemempty}},
      {"no file", QByteArray(), 0, {ReportLevel::Info, "Документ", "Файл не найден.", stItemempty}},
  };
  for (const auto& c : cases) {
    // A new ShownFeed for each case, so no parse carries over from the case before.
    ShownFeed s;
    QFile::remove(Path("f.xml"));
    // Only the no-file case has null bytes; Feed(0) is empty of items but not null, so that case
    // still writes its file.
    if (!c.bytes.isNull()) {
      ASSERT_TRUE(WriteBytes(Path("f.xml"), c.bytes));
    }
    s.SetFile(Path("f.xml"));
    const ItemResult result = s.ShowItem(c.index);
    EXPECT_FALSE(result.item) << c.what;
    EXPECT_FALSE(s.Shown()) << c.what;
    EXPECT_EQ(result.reports, std::vector<ReportRequest>{c.report}) << c.what;
  }

  // The title is never closed, so the document does not parse.
  ASSERT_TRUE(WriteBytes(Path("bad.xml"), "<rss><channel><title>x</rss>"));
  session.SetFile(Path("bad.xml"));
  const HeaderResult header = session.ReadHeader();
  EXPECT_TRUE(header.parseFailed);
  ASSERT_EQ(header.reports.size(), 1u);
  EXPECT_EQ(header.reports[0].level, ReportLevel::Error);
  // The report is the header failure text with an empty detail, followed by a line giving the line
  // number where parsing stopped.
  EXPECT_TRUE(header.reports[0].text.startsWith(HeaderParseFailure(QString()) + "\r\nСтрока 1:"))
      << header.reports[0].text.toStdString();
  EXPECT_EQ(header.reports[0].sound, stError);
  // Once the header has failed, showing an item fails as well.
  EXPECT_TRUE(session.ShowItem(0).parseFailed);
}

TEST_F(Session, AParseMadeElsewhereIsTakenForTheFileAsItIsNow) {
  ASSERT_TRUE(WriteBytes(Path("1feed.xml"), Feed(2)));
  session.SetFile(Path("1feed.xml"));
  // ShowItem parses the two-item file on its own; that is the one parse counted below.
  EXPECT_EQ(session.ShowItem(0).count, 2);
  ASSERT_TRUE(WriteBytes(Path("1feed.xml"), Feed(4)));
  // The index is parsed from the same bytes now on disk, so it is taken as matching the file, and
  // ReadHeader does not parse again.
  session.Adopt(Path("1feed.xml"), std::make_shared<FeedIndex>(FeedIndex::FromBytes(Feed(4))));
  EXPECT_TRUE(session.ParsedAsOnDisk(Path("1feed.xml")));
  session.ReadHeader();
  EXPECT_EQ(session.ShowItem(0).count, 4);
  EXPECT_EQ(session.Parses(), 1);  // the first copy only

  // A copy whose time alone was renewed (the server said it is unchanged) keeps its parse.
  QFile copy(Path("1feed.xml"));
  ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
  // Only the modification time moves, 5 seconds ahead, so the file no longer matches the recorded
  // state until Renewed records it again.
  ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  copy.close();
  EXPECT_FALSE(session.ParsedAsOnDisk(Path("1feed.xml")));
  session.Renewed(Path("1feed.xml"));
  EXPECT_TRUE(session.ParsedAsOnDisk(Path("1feed.xml")));
}

TEST_F(Session, ItemTextsAsTheFeedWritesThem) {
  const struct {
    const char* what;
    QByteArray item;
    ItemField field;
    QString shown;
  } cases[] = {
      {"white space between elements", "<description><p>One</p>\n<p>Two</p> <b>bold</b></description>",
       ItemField::Description, "One Two bold"},
      {"white space alone", "<category>  \n </category>", ItemField::Category, ""},
      {"a break element", "<title>line one<br/>line two</title>", ItemField::Title, "line one\r\nline two"},
      {"an escaped break", "<title>line one&lt;br/&gt;line two</title>", ItemField::Title, "line one\r\nline two"},
      {"an undeclared prefix", "<dc:date>2026-12-12</dc:date>", ItemField::PubDate, "2026-12-12"},
      {"a declared prefix", "<dc:date xmlns:dc=\"http://purl.org/dc/elements/1.1/\">2026-12-13</dc:date>",
       ItemField::PubDate, "2026-12-13"},
      {"another prefix's date", "<x:date xmlns:x=\"urn:x\">no</x:date>", ItemField::PubDate, ""},
  };
  for (const auto& c : cases) {
    // Each fragment is wrapped in a minimal channel as its only item.
    ASSERT_TRUE(WriteBytes(Path("f.xml"), "<rss><channel><title>T</title><item>" + c.item + "</item></channel></rss>"));
    ShownFeed s;
    s.SetFile(Path("f.xml"));
    const ItemResult result = s.ShowItem(0);
    ASSERT_TRUE(result.item) << c.what;
    const QString& text = c.field == ItemField::Description ? result.item->description
                          : c.field == ItemField::Title    ? result.item->title
                          : c.field == ItemField::Category ? result.item->category
                                                           : result.item->pubDate;
    EXPECT_EQ(text, c.shown) << c.what;
  }
}

TEST_F(Session, AnEntityTheFeedNeverDeclaresIsAParseError) {
  ASSERT_TRUE(WriteBytes(Path("f.xml"),
                         "<?xml version=\"1.0\"?>\n<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
                         "\"http://my.netscape.com/publish/formats/rss-0.91.dtd\">\n<rss version=\"0.91\"><channel>"
                         "<title>T</title><item><title>Caf&eacute;</title><link>http://x/</link></item></channel></rss>"));
  session.SetFile(Path("f.xml"));
  const HeaderResult header = session.ReadHeader();
  EXPECT_TRUE(header.parseFailed);
  ASSERT_EQ(header.reports.size(), 1u);
  EXPECT_EQ(header.reports[0].text, HeaderParseFailure("Строка 3: Entity 'eacute' not defined"));
  // After the failed header no item is given.
  EXPECT_FALSE(session.ShowItem(0).item);
}
