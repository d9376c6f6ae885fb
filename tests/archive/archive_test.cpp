#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/archive_item_reader.h"
#include "archive/archive.h"
#include "archive/archive_templates.h"
#include "platform/local_files.h"
#include "reading/feed_index.h"
#include "reading/item_texts.h"
#include "reading/text_cleanup.h"
#include "platform/ansi_text.h"
#include "reading/rss_view_item.h"
#include "reading/url_label.h"
#include "settings/form_setting.h"
#include "support/files.h"
#include "support/program_fixture.h"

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

class Archive : public ProgramTest {
 protected:
  // A site whose feed is already on disk and fresh, so nothing is downloaded.
  void StartWith(const std::vector<Item>& items) {
    ASSERT_TRUE(WriteBytes(env.Path("qvs.ini"),
                           ansi::Encode(QStringLiteral("[item_0]\r\ntitle=Архив\r\n00_name=Архив сообщений\r\n"
                                                       "00_url=qv_arhive.xml\r\n[item_1]\r\ntitle=Новости\r\n"
                                                       "10_name=Все\r\n10_url=http://127.0.0.1:9/feed.xml\r\n"))));
    ASSERT_TRUE(WriteBytes(env.Path("xml/1feed.xml"), Feed(items)));
    env.clock.fixed = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0));
    Start();
    ShowTab(1);
  }
  void ShowTab(int tab) {
    form->RuvTabSet1->SetTabIndex(tab);
    ForgetReports();
  }
  void Press() {
    ForgetReports();
    form->Button3->click();
  }
  QString Shown() const { return form->ItemView->ViRSSTitle()->Caption(); }
  // Archives the first `count` items of the shown feed, one after another.
  void AddEach(int count) {
    for (int i = 0; i < count; ++i) {
      Press();
      EXPECT_EQ(Report(), QStringLiteral("Элемент добавлен в архив.")) << i;
      form->Button1->click();
    }
  }
  // On the archive tab: removes the first item `count` times.
  void RemoveEach(int count) {
    for (int i = 0; i < count; ++i) {
      form->CurrentItemIndex = 0;
      form->LoadXmlFileGetItem(0);
      Press();
      EXPECT_EQ(Report(), QStringLiteral("Элемент удален из архив.")) << i;
    }
    EXPECT_FALSE(ArchiveText().contains("<item>"));
  }
  QString Report() const { return env.tray.balloons.empty() ? QString() : env.tray.balloons.back().text; }
  QString ArchiveText() const { return ansi::Decode(ReadBytes(env.Path("xml/0qv_arhive.xml"))); }
  QStringList ArchivedTitles() {
    ShowTab(0);
    QStringList titles;
    for (int i = 0; i < form->ItemCount; ++i) {
      form->CurrentItemIndex = i;
      form->LoadXmlFileGetItem(i);
      titles << Shown();
    }
    return titles;
  }
};

}  // namespace

TEST_F(Archive, AddingToAMissingArchiveMakesItFromTheSkeleton) {
  StartWith({{"Первая", "http://x/1", "Текст"}});
  QFile::remove(env.Path("xml/0qv_arhive.xml"));
  ASSERT_EQ(form->Button3->text(), QStringLiteral("В архив"));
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
  EXPECT_EQ(form->ItemView->Description(), QStringLiteral("Текст"));
  EXPECT_EQ(form->ItemView->ViRSSCategory()->Caption(), QStringLiteral("Наука"));
  EXPECT_EQ(form->ItemView->ViRSSPubDate()->Caption(), QStringLiteral("Sat, 12 Dec 2026"));
}

TEST_F(Archive, ItemsKeepTheOrderTheyWereAddedInAndComeOnlyOnce) {
  StartWith({{"A", "http://x/a", "a"}, {"B", "http://x/b", "b"},
             {"C &amp;lt;link&amp;gt;http://x/d&amp;lt;/link&amp;gt;", "http://x/c", "c"}, {"D", "http://x/d", "d"}});
  Press();
  form->Button1->click();
  Press();
  EXPECT_LT(ArchiveText().indexOf("http://x/a"), ArchiveText().indexOf("http://x/b"));

  form->Button2->click();
  const QByteArray before = ReadBytes(env.Path("xml/0qv_arhive.xml"));
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент уже существует в архиве."));
  EXPECT_TRUE(env.sound.played[0].file.endsWith("warning.wav"));
  EXPECT_EQ(ReadBytes(env.Path("xml/0qv_arhive.xml")), before);

  // A link that already stands inside another archived item's text counts too.
  form->Button1->click();
  form->Button1->click();
  Press();  // C, whose title shows <link>http://x/d</link>
  form->Button1->click();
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
    form->Button1->click();
  }
  ShowTab(0);
  ASSERT_EQ(form->Button3->text(), QStringLiteral("Удалить"));
  form->Button1->click();
  form->Button1->click();
  ASSERT_EQ(Shown(), QStringLiteral("C"));
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Элемент удален из архив."));
  EXPECT_EQ(Shown(), QStringLiteral("B"));
  EXPECT_EQ(form->ItemCount, 2);
  EXPECT_FALSE(ArchiveText().contains("http://x/c"));
  EXPECT_TRUE(env.sound.played.back().file.endsWith("del.wav"));

  Press();
  Press();
  EXPECT_EQ(form->ItemCount, 0);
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
  form->CurrentItemIndex = 0;
  form->LoadXmlFileGetItem(0);
  EXPECT_EQ(form->ItemView->Description(), QStringLiteral("первая\r\nвторая\r\nтретья"));
  form->Button1->click();
  EXPECT_EQ(form->ItemView->ViRSSTitle()->URL(), QStringLiteral("http://x/?a=1&b=2"));
  form->Button1->click();
  EXPECT_EQ(form->ItemView->Description(), QStringLiteral("cdata ]]> end"));
  form->Button1->click();
  EXPECT_EQ(form->ItemView->Description(), QStringLiteral("ü and 日"));

  RemoveEach(4);
}

TEST_F(Archive, WhatCannotBeDoneIsSaidAndChangesNothing) {
  StartWith({{"A", "http://x/a", "a"}});
  // An empty view is no item.
  form->ClearData();
  form->LoadXmlFileGetItem(5);
  Press();
  EXPECT_EQ(Report(), QStringLiteral("Не найден элемент для добавления в архив."));
  EXPECT_TRUE(env.sound.played[0].file.endsWith("error.wav"));

  // A hand-edited archive without the marker takes nothing.
  form->LoadXmlFileGetItem(0);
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

TEST(ArchiveText, CdataAndEscapesReadBackUnchanged) {
  EXPECT_EQ(CDATAStr("a]]>b"), QStringLiteral("<![CDATA[a]]]]><![CDATA[>b]]>"));
  EXPECT_EQ(CDATAStr(QStringLiteral("x日y")), QStringLiteral("<![CDATA[x]]>&#26085;<![CDATA[y]]>"));
  EXPECT_EQ(CDATAStr("]]>&#1;"), QStringLiteral("<![CDATA[]]]]><![CDATA[>&#1;]]>"));
  EXPECT_EQ(::ArchiveText(QStringLiteral("a&b<c>d日")), QStringLiteral("a&amp;b&lt;c&gt;d&#26085;"));
}

namespace {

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
  const FeedIndex feed = FeedIndex::Read(file);
  if (feed.ItemCount() < 1) return std::nullopt;
  const ItemTexts t = ReadItemTexts(feed, 0);
  return ArchivedItem{t.title, t.link, t.pubDate, t.category, t.description, t.comments};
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

TEST(ArchiveRoundTrip, EveryTextTheReaderShowsIsStoredReadBackAndRemoved) {
  const QString channel = MakeArchiveChannelTemplate("Quorvane", "https://quorvane.org/");
  const QString itemTemplate = MakeArchiveItemTemplate();
  QRandomGenerator random(20261212);
  for (int round = 0; round < 400; ++round) {
    ArchivedItem shown;
    for (QString* field : {&shown.title, &shown.link, &shown.pubDate, &shown.category, &shown.description,
                           &shown.comments})
      *field = CheckXMLStr(RandomFeedText(random));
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

TEST(ArchiveRoundTrip, ValuesThatReadLikePlaceholdersStayWhereTheyBelong) {
  const ArchivedItem item{"aiqv_link", "http://x/real", "aiqv_title", "aiqv_description", "aiqv_comments",
                          "http://x/c"};
  const QString filled = FillArchiveItem(MakeArchiveItemTemplate(), item);
  EXPECT_TRUE(filled.startsWith("<item><title><![CDATA[aiqv_link]]></title><link>http://x/real</link>"
                                "<pubDate>aiqv_title</pubDate><category><![CDATA[aiqv_description]]></category>"
                                "<description><![CDATA[aiqv_comments]]></description><comments>http://x/c</comments>"))
      << filled.toStdString();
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
  ASSERT_EQ(form->ItemCount, 4);
  EXPECT_TRUE(form->Button3->isEnabled());
  EXPECT_EQ(Shown(), QStringLiteral("Знак \u0098 здесь"));
  form->Button1->click();
  form->Button1->click();
  EXPECT_EQ(form->ItemView->ViRSSTitle()->URL(), QStringLiteral("http://x/?q=a&lt;b"));
  form->Button1->click();
  EXPECT_EQ(Shown(), QStringLiteral("aiqv_link"));
  EXPECT_EQ(form->ItemView->ViRSSTitle()->URL(), QStringLiteral("http://x/4"));

  RemoveEach(4);
}

TEST_F(Archive, AnAdditionThatCannotBeSavedKeepsTheArchiveAndSaysSo) {
  StartWith({{"A", "http://x/a", "a"}, {"B", "http://x/b", "b"}, {"C", "http://x/c", "c"}, {"D", "http://x/d", "d"}});
  for (int i = 0; i < 3; ++i) {
    Press();
    form->Button1->click();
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
  ASSERT_EQ(env.boxes.errors.size(), 1);
  EXPECT_TRUE(env.boxes.errors[0].contains("0qv_arhive.xml")) << env.boxes.errors[0].toStdString();
}
