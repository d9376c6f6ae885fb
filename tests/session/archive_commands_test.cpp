#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <numeric>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "archive/archive.h"
#include "archive/archive_templates.h"
#include "platform/ansi_text.h"
#include "platform/local_files.h"
#include "reading/feed_index.h"
#include "reading/item_texts.h"
#include "reading/text_cleanup.h"
#include "session/archive_item_reader.h"
#include "session/session_fixture.h"
#include "archive_property.h"

namespace {

struct Item {
  QString title, link, description;
};

// Feed text with the item texts as XML element content (escape them yourself).
QByteArray Feed(const std::vector<Item>& items) {
  QString xml = "<rss version=\"2.0\"><channel><title>Лента</title><link>http://x/</link>";
  for (const Item& i : items)
    xml += "<item><title>" + i.title + "</title><link>" + i.link + "</link><description>" + i.description +
           "</description><pubDate>Sat, 12 Dec 2026</pubDate><category>Наука</category></item>";
  return (xml + "</channel></rss>").toUtf8();
}

class Archive : public SessionTest {
 protected:
  // A site whose feed is already on disk and fresh, so nothing is downloaded.
  void StartWith(const std::vector<Item>& items) {
    ASSERT_TRUE(WriteBytes(env.Path("xml/1feed.xml"), Feed(items)));
    env.clock.fixed = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0));
    QFile copy(env.Path("xml/1feed.xml"));
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
    ASSERT_TRUE(copy.setFileTime(env.clock.fixed, QFileDevice::FileModificationTime));
    copy.close();
    UseSites({Site("Новости", {{"Все", "http://127.0.0.1:9/feed.xml"}})});
    ShowTab(1);
  }
  void ShowTab(int tab) {
    Open(tab);
    Forget();
  }
  void Press() {
    Forget();
    session->ArchiveCommand();
  }
  QString Shown() const { return Title(); }
  // Archives the first `count` items of the shown feed, one after another.
  void AddEach(int count) {
    for (int i = 0; i < count; ++i) {
      Press();
      EXPECT_EQ(Report(), QStringLiteral("Элемент добавлен в архив.")) << i;
      Next();
    }
  }
  // On the archive tab: removes the first item `count` times.
  void RemoveEach(int count) {
    for (int i = 0; i < count; ++i) {
      session->Jump(0);
      Press();
      EXPECT_EQ(Report(), QStringLiteral("Элемент удален из архив.")) << i;
    }
    EXPECT_FALSE(ArchiveText().contains("<item>"));
  }
  QString Report() const { return LastBalloon(); }
  QString ArchiveText() const { return ansi::Decode(ReadBytes(env.Path("xml/0qv_arhive.xml"))); }
  QStringList ArchivedTitles() {
    ShowTab(0);
    QStringList titles;
    for (int i = 0; i < session->ItemCount(); ++i) {
      session->Jump(i);
      titles << Shown();
    }
    return titles;
  }
};


// What the reader shows for the first item of an archive text, read as the program reads the
// file: its bytes in the file's code page, parsed whole.
std::optional<ArchivedItem> FirstItemAsShown(const QString& archiveText, QString* problem) {
  QTemporaryDir dir;
  const QString file = dir.filePath("0qv_arhive.xml");
  WriteBytes(file, ansi::Encode(archiveText));
  if (std::optional<QString> p = FeedFileProblem(file)) {
    *problem = *p;
    return std::nullopt;
  }
  const FeedIndex feed = FeedIndex::Read(file, DocumentOrigin::OwnArchive);
  if (feed.ItemCount() < 1) return std::nullopt;
  const ItemTexts t = ReadItemTexts(feed, 0);
  return ArchivedItem{t.title, t.link, t.pubDate, t.category, t.description, t.comments};
}

// What any XML reader reads from the first stored item: libxml2's own tree and XPath's
// string value of each field, no clean-up of the program's.
ArchivedItem AsAnyReaderReadsIt(const QString& archiveText) {
  const QByteArray bytes = ansi::Encode(archiveText);
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
  EXPECT_TRUE(doc) << archiveText.toStdString();
  if (!doc) return {};
  xmlXPathContextPtr context = xmlXPathNewContext(doc);
  auto field = [&](const char* name) {
    const QByteArray path = QByteArray("string(/rss/channel/item[1]/") + name + ")";
    xmlXPathObjectPtr value = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.constData()), context);
    const QString text = value && value->stringval ? QString::fromUtf8(reinterpret_cast<const char*>(value->stringval)) : QString();
    xmlXPathFreeObject(value);
    return text;
  };
  ArchivedItem item{field("title"), field("link"), field("pubDate"), field("category"), field("description"),
                    field("comments")};
  xmlXPathFreeContext(context);
  xmlFreeDoc(doc);
  return item;
}

// A random text as a feed might hold it, before the clean-up: line breaks of every kind,
// tabs, blanks, mark-up, references, CDATA ends, placeholders, Cyrillic and characters the
// code page has no byte for.
QString RandomFeedText(QRandomGenerator& random) {
  static const QStringList pieces = {
      "a", "Слово", " ", "  ", "\r", "\n", "\r\n", "\r\r\n", "\t", "]]>", "&", "<", ">", "&amp;", "&lt;",
      "&gt;", "&quot;", "&#160;", "&nbsp;", "<br>", "<br/>", "<b>", "</b>", "/ >", "aiqv_link", "aiqv_title",
      "<aqvnewitems></aqvnewitems>", QString(QChar(0x98)), "€", "ü", "日", QStringLiteral("\U0001F600"),
      "http://x/?q=1&b=2", "'", "\"", "</item>", "<item>", "x"};
  QString text;
  const int count = random.bounded(1, 14);
  for (int i = 0; i < count; ++i) text += pieces[random.bounded(pieces.size())];
  return text;
}

}  // namespace

TEST_F(Archive, AddingToAMissingArchiveMakesItFromTheSkeleton) {
  StartWith({{"Первая", "http://x/1", "Текст"}});
  QFile::remove(env.Path("xml/0qv_arhive.xml"));
  ASSERT_EQ(View().archiveRemoves, false);
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент добавлен в архив."));
  ASSERT_EQ(env.sound.played.size(), 1u);
  EXPECT_TRUE(env.sound.played[0].file.endsWith("add.wav"));
  const QString text = ArchiveText();
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>"));
  EXPECT_TRUE(text.contains("<lastBuildDate>12.12.2026 10:00:00</lastBuildDate>"));
  EXPECT_TRUE(text.contains("<link>http://x/1</link>"));
  EXPECT_TRUE(text.contains("</item><aqvnewitems></aqvnewitems></channel>"));
  EXPECT_EQ(Shown(), QStringLiteral("Первая"));  // the view stays on the item

  EXPECT_EQ(ArchivedTitles(), QStringList{"Первая"});
  EXPECT_EQ(View().item.description, QStringLiteral("Текст"));
  EXPECT_EQ(View().item.category, QStringLiteral("Наука"));
  EXPECT_EQ(View().item.pubDate, QStringLiteral("Sat, 12 Dec 2026"));
}

TEST_F(Archive, ItemsKeepTheOrderTheyWereAddedInAndComeOnlyOnce) {
  StartWith({{"A", "http://x/a", "a"}, {"B", "http://x/b", "b"},
             {"C &amp;lt;link&amp;gt;http://x/d&amp;lt;/link&amp;gt;", "http://x/c", "c"}, {"D", "http://x/d", "d"}});
  Press();
  Next();
  Press();
  EXPECT_LT(ArchiveText().indexOf("http://x/a"), ArchiveText().indexOf("http://x/b"));

  Back();
  const QByteArray before = ReadBytes(env.Path("xml/0qv_arhive.xml"));
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент уже существует в архиве."));
  EXPECT_TRUE(env.sound.played[0].file.endsWith("warning.wav"));
  EXPECT_EQ(ReadBytes(env.Path("xml/0qv_arhive.xml")), before);

  // A link that already stands inside another archived item's text counts too.
  Next();
  Next();
  Press();  // C, whose title shows <link>http://x/d</link>
  Next();
  Press();  // D
  EXPECT_EQ(Report(), QStringLiteral("Элемент уже существует в архиве."));
  EXPECT_EQ(ArchivedTitles(), (QStringList{"A", "B", "C <link>http://x/d</link>"}));
}

TEST_F(Archive, AnOldArchiveTitleIsRenamed) {
  StartWith({{"A", "http://x/a", "a"}});
  ASSERT_TRUE(WriteBytes(env.Path("xml/0qv_arhive.xml"),
                         "<?xml version=\"1.0\" encoding=\"windows-1251\" ?><rss version=\"2.0\"><channel>"
                         "<title>Quorvane archive</title><link>http://q/</link><lastBuildDate>old</lastBuildDate>"
                         "<aqvnewitems></aqvnewitems></channel></rss>"));
  Press();
  EXPECT_TRUE(ArchiveText().contains("<title>Quorvane архив</title>"));
  EXPECT_FALSE(ArchiveText().contains("old"));
}

TEST_F(Archive, RemovingTheLastAndTheOnlyItem) {
  StartWith({{"A", "http://x/a", "a"}, {"B", "http://x/b", "b"}, {"C", "http://x/c", "c"}});
  for (int i = 0; i < 3; ++i) {
    Press();
    Next();
  }
  ShowTab(0);
  ASSERT_TRUE(View().archiveRemoves);
  Next();
  Next();
  ASSERT_EQ(Shown(), QStringLiteral("C"));
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент удален из архив."));
  EXPECT_EQ(Shown(), QStringLiteral("B"));
  EXPECT_EQ(session->ItemCount(), 2);
  EXPECT_FALSE(ArchiveText().contains("http://x/c"));
  EXPECT_TRUE(env.sound.played.back().file.endsWith("del.wav"));

  Press();
  Press();
  EXPECT_EQ(session->ItemCount(), 0);
  EXPECT_EQ(Shown(), QString());
  EXPECT_FALSE(ArchiveText().contains("<item>"));
  EXPECT_TRUE(ArchiveText().contains("<aqvnewitems></aqvnewitems>"));
}

TEST_F(Archive, AwkwardTextsSurviveAddAndRemove) {
  StartWith({{"Строки", "http://x/1", "первая&lt;br&gt;вторая\nтретья"},
             {"Ссылка", "http://x/?a=1&amp;b=2", "amp"},
             {"a ]]&amp;gt; b", "http://x/3", "cdata ]]&amp;gt; end"},
             {"日本 news €", "http://x/4", "ü and 日"}});
  AddEach(4);
  EXPECT_EQ(ArchivedTitles(), (QStringList{"Строки", "Ссылка", "a ]]> b", "日本 news €"}));
  session->Jump(0);
  EXPECT_EQ(View().item.description, QStringLiteral("первая\r\nвторая\r\nтретья"));
  Next();
  EXPECT_EQ(View().item.link, QStringLiteral("http://x/?a=1&b=2"));
  Next();
  EXPECT_EQ(View().item.description, QStringLiteral("cdata ]]> end"));
  Next();
  EXPECT_EQ(View().item.description, QStringLiteral("ü and 日"));

  RemoveEach(4);
}

TEST_F(Archive, WhatCannotBeDoneIsSaidAndChangesNothing) {
  StartWith({{"A", "http://x/a", "a"}});
  // An empty view is no item.
  session->ClearData();
  session->Jump(5);
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Не найден элемент для добавления в архив."));
  EXPECT_TRUE(env.sound.played[0].file.endsWith("error.wav"));

  // A hand-edited archive without the marker takes nothing.
  session->Jump(0);
  const QByteArray edited = "<?xml version=\"1.0\"?><rss><channel><title>t</title></channel></rss>";
  ASSERT_TRUE(WriteBytes(env.Path("xml/0qv_arhive.xml"), edited));
  Press();
  EXPECT_EQ(ReadBytes(env.Path("xml/0qv_arhive.xml")), edited);
  EXPECT_TRUE(Report().startsWith(QStringLiteral("Файл архива изменён вручную")));

  // A removal that finds nothing leaves the file as it was and says so.
  ASSERT_TRUE(WriteBytes(env.Path("xml/0qv_arhive.xml"), ""));
  Press();  // added to a fresh skeleton
  ShowTab(0);
  // The file is edited by hand meanwhile: the shown item no longer stands in it as shown.
  QByteArray withA = ReadBytes(env.Path("xml/0qv_arhive.xml"));
  withA.replace("<description><![CDATA[a]]></description>", "<description><![CDATA[edited]]></description>");
  ASSERT_TRUE(WriteBytes(env.Path("xml/0qv_arhive.xml"), withA));
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент не найден в архиве."));
  EXPECT_EQ(ReadBytes(env.Path("xml/0qv_arhive.xml")), withA);
}

TEST(ArchiveRoundTrip, EveryTextTheReaderShowsIsStoredReadBackAndRemoved) {
  const QString channel = MakeArchiveChannelTemplate("Quorvane", "https://quorvane.org/");
  const QString itemTemplate = MakeArchiveItemTemplate();
  QRandomGenerator random(20261212);
  // First the texts that were stored escaped twice: a link and a title with "&".
  const std::vector<ArchivedItem> fixed = {
      {"AT&T", "https://k.example/k?a=1&b=2", "Sun, 13 Dec 2026", "R&D", "x &lt; y &amp; z <b>", "https://k.example/c?a&b"},
      {"I <3 shell scripts", "https://k.example/q?x=1&amp;y=2", "", "", "line one\r\n\r\nline two & three", ""},
  };
  for (int round = 0; round < 400; ++round) {
    ArchivedItem shown;
    if (round < int(fixed.size())) {
      shown = fixed[round];
    } else {
      for (QString* field : {&shown.title, &shown.link, &shown.pubDate, &shown.category, &shown.description,
                             &shown.comments})
        *field = CheckXMLStr(RandomFeedText(random));
    }
    if (shown.title.isEmpty() && shown.link.isEmpty()) shown.title = "t";

    const ArchiveAddResult added =
        AddToArchive(QString(), channel, itemTemplate, "Quorvane", shown, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    ASSERT_EQ(added.outcome, ArchiveAdd::Added) << round;
    // Saved and read back line by line, as the program does.
    QTemporaryDir dir;
    SaveLocalFile(dir.filePath("a.xml"), added.text);
    const QString stored = GetLocalFile(dir.filePath("a.xml"));

    QString problem;
    const std::optional<ArchivedItem> back = FirstItemAsShown(stored, &problem);
    ASSERT_TRUE(back) << round << ": " << problem.toStdString() << "\n" << stored.toStdString();
    EXPECT_EQ(back->title, shown.title) << round;
    EXPECT_EQ(back->link, shown.link) << round;
    EXPECT_EQ(back->pubDate, shown.pubDate) << round;
    EXPECT_EQ(back->category, shown.category) << round;
    EXPECT_EQ(back->description, shown.description) << round;
    EXPECT_EQ(back->comments, shown.comments) << round;
    // The file is an ordinary RSS file: any XML reader reads the same texts from it.
    EXPECT_EQ(AsAnyReaderReadsIt(stored), shown) << round << "\n" << stored.toStdString();
    if (round == 0) {
      EXPECT_TRUE(stored.contains("<link>https://k.example/k?a=1&amp;b=2</link>")) << stored.toStdString();
    }

    // Adding it again is refused; removing it leaves the empty archive.
    EXPECT_EQ(AddToArchive(stored, channel, itemTemplate, "Quorvane", shown, QDateTime()).outcome,
              ArchiveAdd::Duplicate)
        << round;
    const std::optional<QString> rest = RemoveFromArchive(stored, channel, *back, ReadArchivedItem);
    ASSERT_TRUE(rest) << round << "\n" << stored.toStdString();
    EXPECT_FALSE(rest->contains("<item>")) << round;
    EXPECT_TRUE(rest->contains("<aqvnewitems></aqvnewitems>")) << round;
  }
}

TEST_F(Archive, AddedItemsWithAwkwardCharactersCanBeShownAndRemoved) {
  // U+0098 has no character in the code page; a CR in a title; a link that shows "&lt;";
  // a title that reads like a placeholder.
  StartWith({{"Знак &#152; здесь", "http://x/1", "a"},
             {"первая&#13;вторая", "http://x/2", "строка&#13;&#13;&#10;ещё"},
             {"Ссылка", "http://x/?q=a&amp;amp;lt;b", "c"},
             {"aiqv_link", "http://x/4", "d"}});
  AddEach(4);
  // Adding the placeholder-like item again finds it.
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент уже существует в архиве."));

  ShowTab(0);
  ASSERT_EQ(session->ItemCount(), 4);
  EXPECT_TRUE(View().archiveEnabled);
  EXPECT_EQ(Shown(), QStringLiteral("Знак \u0098 здесь"));
  Next();
  Next();
  EXPECT_EQ(View().item.link, QStringLiteral("http://x/?q=a&lt;b"));
  Next();
  EXPECT_EQ(Shown(), QStringLiteral("aiqv_link"));
  EXPECT_EQ(View().item.link, QStringLiteral("http://x/4"));

  RemoveEach(4);
}

TEST_F(Archive, AnAdditionThatCannotBeSavedKeepsTheArchiveAndSaysSo) {
  StartWith({{"A", "http://x/a", "a"}, {"B", "http://x/b", "b"}, {"C", "http://x/c", "c"}, {"D", "http://x/d", "d"}});
  for (int i = 0; i < 3; ++i) {
    Press();
    Next();
  }
  const QByteArray three = ReadBytes(env.Path("xml/0qv_arhive.xml"));
  ASSERT_EQ(three.count("<item>"), 3);
  {
    FileSizeLimit full(0);  // as on a full disk
    ASSERT_TRUE(full.Active());
    Press();
  }
  EXPECT_EQ(ReadBytes(env.Path("xml/0qv_arhive.xml")), three);
  EXPECT_NE(Report(), QStringLiteral("Элемент добавлен в архив."));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("0qv_arhive.xml")) << errors[0].toStdString();
}

// Random texts as the view shows them, mark-up of the archive's own among them, go in one
// after another and come out in a random order: the file stays well-formed, every item reads
// back as shown, and a removal leaves every other character as it was.
TEST(ArchiveProperty, RandomItemsAddedAndRemovedInARandomOrder) {
  QRandomGenerator random(20261213);
  static const QStringList extra = {"<aqvnewitems></aqvnewitems>", "&lt;aqvnewitems&gt;&lt;/aqvnewitems&gt;",
                                    "<![CDATA[", "&lt;![CDATA[", "]]>", "</item>", "&lt;/item&gt;",
                                    QString(QChar(0x01)), QString(QChar(0x1F)), QString(QChar(0x98)),
                                    QStringLiteral("\U0001D11E"), "<lastBuildDate>", "</channel>"};
  auto text = [&] {
    QString t = RandomFeedText(random);
    for (int n = random.bounded(0, 3); n > 0; --n) t.insert(random.bounded(t.size() + 1), extra[random.bounded(extra.size())]);
    return CheckXMLStr(t);
  };
  for (int round = 0; round < 150; ++round) {
    std::vector<ArchivedItem> items;
    const int count = random.bounded(1, 7);
    for (int i = 0; i < count; ++i) {
      ArchivedItem item{text(), QStringLiteral("http://x/%1/%2?").arg(round).arg(i), text(), text(), text(), text()};
      item.link += QString(text()).remove(u'<').remove(u'>');
      items.push_back(item);
    }
    std::vector<int> order(size_t(count), 0);
    std::iota(order.begin(), order.end(), 0);
    for (int i = count - 1; i > 0; --i) std::swap(order[size_t(i)], order[size_t(random.bounded(i + 1))]);
    const QString broken = archive_property::Check(items, order);
    EXPECT_TRUE(broken.isEmpty()) << round << ": " << broken.toStdString();
  }
}

// An item whose title holds the archive's marker, then another: both stay readable.
TEST_F(Archive, ATitleWithTheMarkerTextKeepsTheArchiveReadable) {
  StartWith({{"&amp;lt;aqvnewitems&amp;gt;&amp;lt;/aqvnewitems&amp;gt; в заголовке", "http://x/1", "a"},
             {"Вторая", "http://x/2", "текст &amp;lt;/item&amp;gt; внутри"}});
  AddEach(2);
  EXPECT_EQ(ArchivedTitles(), (QStringList{"<aqvnewitems></aqvnewitems> в заголовке", "Вторая"}));
  // The second holds "</item>" in its text and is removed whole.
  session->Jump(1);
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент удален из архив."));
  EXPECT_EQ(ArchivedTitles(), (QStringList{"<aqvnewitems></aqvnewitems> в заголовке"}));
  RemoveEach(1);
}
