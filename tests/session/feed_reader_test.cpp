/*
 * Tests a FeedSession reading one feed file from disk and what its view, status line, tray
 * balloons and sounds then show. The Reader fixture writes bytes to the file the session maps to
 * the news site's first address. Read clears earlier reports, then calls LoadXmlFileGetTitle and
 * then Jump, so each check sees only what that one load reported. The cases cover RSS 2.0, Atom
 * and RSS 1.0 documents, filtering, relative links, missing files or addresses, the archive, and
 * documents that fail to parse.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/ansi_text.h"
#include "session/session_fixture.h"

namespace {

// One item's texts; they go into the XML unescaped, so markup in any of them becomes child
// elements, and extra is written verbatim after the description.
struct Item {
  QString title;
  QString link;
  QString description;
  QString extra;  // further child elements, as written
};

// The channel title is written as "&amp;quot;", so after parsing its text holds a literal
// "&quot;", which is what the header checks expect. Passing an empty channelExtra drops
// lastBuildDate and leaves the header date unknown.
QString Rss(const std::vector<Item>& items, const QString& channelExtra = "<lastBuildDate>Sat, 12 Dec 2026</lastBuildDate>") {
  QString xml = "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel>"
                "<title>Лента &amp;quot;новостей&amp;quot;</title><link>http://news.example/</link>" +
                channelExtra;
  for (const Item& i : items)
    xml += "<item><title>" + i.title + "</title><link>" + i.link + "</link><description>" + i.description +
           "</description>" + i.extra + "</item>";
  return xml + "</channel></rss>";
}

std::vector<Item> Five() {
  std::vector<Item> items;
  for (int i = 1; i <= 5; ++i)
    items.push_back({QStringLiteral("Заголовок %1").arg(i), QStringLiteral("http://news.example/%1").arg(i),
                     QStringLiteral("Текст %1").arg(i), QStringLiteral("<pubDate>День %1</pubDate>").arg(i)});
  return items;
}

// A site whose one feed is on disk: what the view shows of it, read again at will.
class Reader : public SessionTest {
 protected:
  void SetUp() override {
    // Nothing ever goes to the network here: the feed's host is not this machine.
    env.connection.connected = false;
    // UseSites puts the archive first, so index 0 is the archive, 1 is "Новости" with its one
    // feed, and 2 is "Пусто" with none.
    UseSites({Site("Новости", {{"Лента", "http://news.example/rss/feed.xml"}}), Site("Пусто", {})});
    // The same record the session holds, so a test that edits its URL changes what the session
    // reads.
    record = session->Sites()[1].data;
    // The file has to exist before Open(1), because opening the site loads it at once.
    WriteFeed(Rss(Five()).toUtf8());
    Open(1);
  }

  // The path is worked out from the current first address on every call, so after a test edits
  // record->URL[0] the helpers write to and remove the file for the new address.
  QString FeedFile() const { return session->FeedFile(record->URL[0]); }
  // ASSERT_TRUE inside a void helper only leaves the helper; the calling test goes on.
  void WriteFeed(const QByteArray& bytes) { ASSERT_TRUE(WriteBytes(FeedFile(), bytes)); }
  void Show(const QByteArray& bytes, int index = 0) {
    WriteFeed(bytes);
    Read(index);
  }
  void Read(int index = 0) {
    // Forgetting first means balloons and sounds afterwards belong to this load alone.
    Forget();
    session->LoadXmlFileGetTitle();
    session->Jump(index);
  }
  QString Status() const { return status; }
  // Builds the labels "1" to jumpCount from the count alone; the view's actual entries are not
  // read.
  QStringList JumpList() const {
    QStringList out;
    for (int i = 1; i <= View().jumpCount; ++i) out << QString::number(i);
    return out;
  }
  // jumpSelected is compared with jumpIndex, where -1 means no entry is selected.
  void ExpectNavigation(bool back, bool next, int jumpCount, int jumpSelected, bool jumpEnabled, bool archive) {
    EXPECT_EQ(View().backEnabled, back);
    EXPECT_EQ(View().nextEnabled, next);
    EXPECT_EQ(View().jumpCount, jumpCount);
    EXPECT_EQ(View().jumpIndex, jumpSelected);
    EXPECT_EQ(View().jumpEnabled, jumpEnabled);
    EXPECT_EQ(View().archiveEnabled, archive);
  }
  // The true turns the filter box on; FilterBoxClicked(false) later turns it off.
  void FilterOn(const QString& words) { session->RestoreFilter(words, true); }
  const ShownItem& OnScreen() const { return View().item; }

  std::shared_ptr<TRSSItemData> record;
};

}  // namespace

TEST_F(Reader, FiveItemsAndTheStepsThroughThem) {
  // Read again, so this test sees a fresh load rather than the one made in SetUp.
  Show(Rss(Five()).toUtf8());
  EXPECT_EQ(View().header.title, QStringLiteral("Лента &quot;новостей&quot;"));  // header is not cleaned
  EXPECT_EQ(View().header.link, QStringLiteral("http://news.example/"));
  EXPECT_EQ(View().header.date, QStringLiteral("Обновлено: Sat, 12 Dec 2026"));
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 1"));
  EXPECT_EQ(OnScreen().link, QStringLiteral("http://news.example/1"));
  EXPECT_EQ(OnScreen().description, QStringLiteral("Текст 1"));
  EXPECT_EQ(OnScreen().pubDate, QStringLiteral("День 1"));
  EXPECT_TRUE(OnScreen().category.isEmpty());
  EXPECT_TRUE(OnScreen().comments.isEmpty());
  // The status text begins with a space, and the count is of all five items.
  EXPECT_EQ(Status(), QStringLiteral(" Элемент 1 загружен. Всего элементов 5."));
  EXPECT_TRUE(env.tray.balloons.empty());
  EXPECT_TRUE(Sounds().isEmpty());
  EXPECT_EQ(JumpList(), (QStringList{"1", "2", "3", "4", "5"}));
  // On the first item Back is off and Next is on; the jump list has five entries with entry 0
  // selected.
  ExpectNavigation(false, true, 5, 0, true, true);
  EXPECT_EQ(session->ItemCount(), 5);

  // Four steps forward from index 0 reach index 4, the last item, where Next turns off.
  for (int i = 0; i < 4; ++i) Next();
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 5"));
  EXPECT_EQ(session->CurrentItemIndex(), 4);
  ExpectNavigation(true, false, 5, 4, true, true);

  // Jump takes a zero-based index, so 2 shows the third item; Back from there shows index 1.
  session->Jump(2);
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 3"));
  Back();
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 2"));
  ExpectNavigation(true, true, 5, 1, true, true);
}

TEST_F(Reader, OneItemAndNone) {
  Show(Rss({Five()[0]}).toUtf8());
  // A single item turns off both steps and the jump list, even though the list holds one entry.
  ExpectNavigation(false, false, 1, 0, false, true);

  // An empty channel reports through an Information balloon and the itemempty sound, selects
  // nothing and turns the archive button off.
  Show(Rss({}).toUtf8());
  EXPECT_EQ(Status(), QStringLiteral(" Список пуст."));
  ASSERT_EQ(env.tray.balloons.size(), 1u);
  EXPECT_EQ(env.tray.balloons[0].icon, BalloonIcon::Information);
  EXPECT_EQ(Sounds(), QStringList{"itemempty.wav"});
  ExpectNavigation(false, false, 0, -1, false, false);
}

TEST_F(Reader, FilterPassingTwoOfFive) {
  auto items = Five();
  // The match ignores case and looks at the description as well as the title, so items 2 and 4
  // (indexes 1 and 3) pass "qt".
  items[1].description = "про Qt и Linux";
  items[3].title = "QT снова";
  WriteFeed(Rss(items).toUtf8());
  FilterOn("qt");
  // The index counts passing items only: index 1 is the second one to pass, item 4.
  Read(1);
  EXPECT_EQ(Title(), QStringLiteral("QT снова"));
  EXPECT_EQ(Status(), QStringLiteral(" Элемент 2 загружен. Всего элементов 2."));
  EXPECT_EQ(Sounds(), QStringList{"itemok.wav"});
  // A sound that is found is played without waiting.
  EXPECT_FALSE(env.sound.played[0].synchronous);

  // Index 3 lies past the two passing items. The status then gives the unfiltered total of 5, the
  // screen is cleared and the jump list keeps its two entries with none selected.
  Read(3);
  EXPECT_EQ(Status(), QStringLiteral(" Элемент не найден. Всего элементов 5."));
  EXPECT_EQ(Sounds(), QStringList{"itemfail.wav"});
  EXPECT_EQ(Title(), QString());
  EXPECT_EQ(JumpList(), (QStringList{"1", "2"}));
  EXPECT_EQ(View().jumpIndex, -1);

  // The search by link counts passing items only.
  EXPECT_EQ(session->FindXmlFileIndexItem("http://news.example/4"), 1);
  // Item 3 does not pass the filter, so it is not found.
  EXPECT_EQ(session->FindXmlFileIndexItem("http://news.example/3"), -1);
  session->FilterBoxClicked(false);
  // With the filter off, item 3 is found at its place among all five items.
  EXPECT_EQ(session->FindXmlFileIndexItem("http://news.example/3"), 2);
  // The link is compared exactly; a trailing space is not trimmed.
  EXPECT_EQ(session->FindXmlFileIndexItem("http://news.example/3 "), -1);

  // With the box cleared no sound, and every item passes.
  Read(4);
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 5"));
  EXPECT_TRUE(Sounds().isEmpty());
}

TEST_F(Reader, FilterWordsAcrossTheThreeTexts) {
  auto items = Five();
  items[0].title = "Qt";
  // Item 1 has one word in its title and the other in its description, while item 3 has both in
  // its description.
  items[0].description = "Linux";  // the words spread over two texts
  items[2].description = "Qt for Linux";
  WriteFeed(Rss(items).toUtf8());
  FilterOn("qt linux");
  Read(0);
  // With every word required, only item 3 passes, so words spread over two texts do not count
  // together.
  EXPECT_EQ(session->ItemCount(), 1);
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 3"));
  // The third option makes any one word enough, which lets item 1 pass as well.
  session->OptionsChanged({"30", false, true});  // ИЛИ
  Read(0);
  EXPECT_EQ(session->ItemCount(), 2);
}

TEST_F(Reader, OptionalItemFields) {
  std::vector<Item> items = {
      {"Без даты", "http://x/1", "d", "<dc:date>2026-12-12T10:00:00Z</dc:date><category></category><comments/>"},
      {"Полный", "http://x/2", "d",
       "<pubDate>Sat, 12 Dec</pubDate><dc:date>ignored</dc:date><category>Наука</category>"
       "<comments>http://x/2#c</comments>"},
  };
  Show(Rss(items).toUtf8());
  EXPECT_EQ(OnScreen().pubDate, QStringLiteral("2026-12-12T10:00:00Z"));
  EXPECT_TRUE(OnScreen().category.isEmpty());
  EXPECT_TRUE(OnScreen().comments.isEmpty());

  Next();
  EXPECT_EQ(OnScreen().pubDate, QStringLiteral("Sat, 12 Dec"));
  EXPECT_EQ(OnScreen().category, QStringLiteral("Наука"));
  EXPECT_FALSE(OnScreen().category.isEmpty());
    EXPECT_EQ(OnScreen().comments, QStringLiteral("http://x/2#c"));
}

TEST_F(Reader, EncodingsAndMixedContent) {
  const QString cyr = QStringLiteral("Привет, мир");
  // ansi::Encode turns the text into bytes, and the declaration names windows-1251, so the
  // Cyrillic text comes back unchanged.
  Show("<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + ansi::Encode(Rss({{cyr, "http://x/1", cyr, ""}})));
  EXPECT_EQ(Title(), cyr);
  EXPECT_EQ(View().header.title, QStringLiteral("Лента &quot;новостей&quot;"));

  Show(Rss({{cyr, "http://x/1", "", ""}}).toUtf8());  // no declaration: UTF-8
  EXPECT_EQ(Title(), cyr);

  // CDATA text is kept and its tags then removed, &amp; becomes &, the comment is dropped, the em
  // text is kept, and runs of spaces shrink to one. That gives "Начало жирно & конец курсив".
  Show(Rss({{"t", "http://x/1", "Начало <![CDATA[<b>жирно</b> &amp;]]> <!-- note --> конец <em>курсив</em>", ""}})
           .toUtf8());
  EXPECT_EQ(OnScreen().description, QStringLiteral("Начало жирно & конец курсив"));
  EXPECT_EQ(Title(), QStringLiteral("t"));
}

TEST_F(Reader, AtomAndRss1FeedsShowLikeRss2) {
  struct Case {
    const char* what;
    QByteArray document;
  };
  // In the Atom case the header takes the link without rel over rel="self". The first entry takes
  // rel="alternate" over rel="edit" and its updated date, and its html content is unescaped and
  // stripped to "Текст 1". The second entry prefers published over updated and summary over
  // content. In RSS 1.0 the items lie beside the channel under rdf:RDF and take their date from
  // dc:date.
  const Case cases[] = {
      {"Atom",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Лента</title>"
       "<link rel=\"self\" href=\"http://news.example/atom\"/><link href=\"http://news.example/\"/>"
       "<updated>2026-12-12T10:00:00Z</updated>"
       "<entry><title>Первая</title><link rel=\"edit\" href=\"http://news.example/edit/1\"/>"
       "<link rel=\"alternate\" href=\"http://news.example/1\"/><updated>2026-12-12T09:00:00Z</updated>"
       "<content type=\"html\">&lt;b&gt;Текст&lt;/b&gt; 1</content><category term=\"Наука\"/></entry>"
       "<entry><title>Вторая</title><link href=\"http://news.example/2\"/>"
       "<published>2026-12-11T09:00:00Z</published><updated>2026-12-12T08:00:00Z</updated>"
       "<summary>Кратко</summary><content type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">Полно</div></content>"
       "</entry></feed>"},
      {"RSS 1.0",
       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\""
       " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
       "<channel rdf:about=\"http://news.example/\"><title>Лента</title><link>http://news.example/</link></channel>"
       "<item rdf:about=\"http://news.example/1\"><title>Первая</title><link>http://news.example/1</link>"
       "<description>&lt;b&gt;Текст&lt;/b&gt; 1</description><dc:date>2026-12-12T09:00:00Z</dc:date>"
       "<dc:subject>x</dc:subject><category>Наука</category></item>"
       "<item rdf:about=\"http://news.example/2\"><title>Вторая</title><link>http://news.example/2</link>"
       "<description>Кратко</description><dc:date>2026-12-11T09:00:00Z</dc:date></item></rdf:RDF>"},
  };
  for (const Case& c : cases) {
    Show(c.document);
    EXPECT_EQ(View().header.title, QStringLiteral("Лента")) << c.what;
    EXPECT_EQ(View().header.link, QStringLiteral("http://news.example/")) << c.what;
    EXPECT_EQ(Title(), QStringLiteral("Первая")) << c.what;
    EXPECT_EQ(OnScreen().link, QStringLiteral("http://news.example/1")) << c.what;
    EXPECT_EQ(OnScreen().description, QStringLiteral("Текст 1")) << c.what;
    EXPECT_EQ(OnScreen().pubDate, QStringLiteral("2026-12-12T09:00:00Z")) << c.what;
    // The same document is read again with index 1 to show the second entry.
    Show(c.document, 1);
    EXPECT_EQ(Title(), QStringLiteral("Вторая")) << c.what;
    EXPECT_EQ(OnScreen().description, QStringLiteral("Кратко")) << c.what;
    EXPECT_EQ(OnScreen().pubDate, QStringLiteral("2026-12-11T09:00:00Z")) << c.what;
  }
}

TEST_F(Reader, StandInsForAMissingLinkAndAnEmptyDescription) {
  // The first item has no link, so a guid without isPermaLink serves as one. Its description is
  // empty, so content:encoded is shown in its place, stripped of tags.
  Show("<rss version=\"2.0\" xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel><title>Л</title>"
       "<item><title>С guid</title><guid>http://news.example/g1</guid><description></description>"
       "<content:encoded>&lt;p&gt;Полный текст&lt;/p&gt;</content:encoded></item>"
       "<item><title>Не ссылка</title><guid isPermaLink=\"false\">id-2</guid><description>Есть</description>"
       "<content:encoded>Другое</content:encoded></item></channel></rss>");
  EXPECT_EQ(OnScreen().link, QStringLiteral("http://news.example/g1"));
  EXPECT_EQ(OnScreen().description, QStringLiteral("Полный текст"));
  // The second item's guid has isPermaLink="false", so its link stays empty, and its non-empty
  // description is kept over content:encoded.
  Show("<rss version=\"2.0\" xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"><channel><title>Л</title>"
       "<item><title>С guid</title><guid>http://news.example/g1</guid><description></description>"
       "<content:encoded>&lt;p&gt;Полный текст&lt;/p&gt;</content:encoded></item>"
       "<item><title>Не ссылка</title><guid isPermaLink=\"false\">id-2</guid><description>Есть</description>"
       "<content:encoded>Другое</content:encoded></item></channel></rss>",
       1);
  EXPECT_EQ(OnScreen().link, QString());
  EXPECT_EQ(OnScreen().description, QStringLiteral("Есть"));
}

TEST_F(Reader, RelativeLinksOpenWhereTheFeedCameFrom) {
  Show("<rss version=\"2.0\"><channel><title>Л</title><link>../</link>"
       "<item><title>Один</title><link>items/1.html</link><comments>/c/1</comments></item></channel></rss>");
  // The feed came from http://news.example/rss/feed.xml.
  EXPECT_EQ(View().header.link, QStringLiteral("http://news.example/"));
  EXPECT_EQ(OnScreen().link, QStringLiteral("http://news.example/rss/items/1.html"));
  EXPECT_EQ(OnScreen().comments, QStringLiteral("http://news.example/c/1"));
}

TEST_F(Reader, RelativeLinksOfAnAddressStoredWithoutAScheme) {
  // As an OPML import may keep it: the address is requested with "http://" in front.
  record->URL[0] = QStringLiteral("news.example/rss/feed.xml");
  Show("<rss version=\"2.0\"><channel><title>Л</title><link>../</link>"
       "<item><title>Один</title><link>items/1.html</link></item></channel></rss>");
  EXPECT_EQ(View().header.link, QStringLiteral("http://news.example/"));
  EXPECT_EQ(OnScreen().link, QStringLiteral("http://news.example/rss/items/1.html"));
}

// Only the archive is read as it was shown; a downloaded feed's marker changes nothing.
TEST_F(Reader, ADownloadedFeedWithTheArchivesMarkerIsCleanedAsAnyOther) {
  // The title's escaped b tags are removed, and the description's escaped script and br leave no
  // '<' behind.
  Show("<rss version=\"2.0\"><channel><title>Л</title>"
       "<item><title>&lt;b&gt;Жирный&lt;/b&gt; заголовок</title><link>http://x/1</link>"
       "<description>&lt;script&gt;x&lt;/script&gt;Текст&lt;br&gt;строка</description></item>"
       "<aqvnewitems></aqvnewitems></channel></rss>");
  EXPECT_EQ(OnScreen().title, QStringLiteral("Жирный заголовок"));
  EXPECT_FALSE(OnScreen().description.contains(u'<')) << OnScreen().description.toStdString();
}

TEST_F(Reader, HeaderEdgeCases) {
  // Without lastBuildDate the date reads as unknown.
  Show(Rss(Five(), "").toUtf8());
  EXPECT_EQ(View().header.date, QStringLiteral("Обновлено: неизвестно"));

  // A document that is no feed at all: an empty header and no items.
  Show("<html><body><p>Not a feed</p></body></html>");
  EXPECT_EQ(View().header.title, QString());
  EXPECT_EQ(View().header.link, QString());
  EXPECT_EQ(View().header.date, QStringLiteral("Обновлено: неизвестно"));
  EXPECT_EQ(Status(), QStringLiteral(" Список пуст."));

  // A root without children leaves the header as it was.
  Show(Rss(Five()).toUtf8());
  WriteFeed("<rss>\n  </rss>");
  // Loaded with no jump and no forgetting; the status only says the file was loaded, and the
  // earlier header stays.
  session->LoadXmlFileGetTitle();
  EXPECT_EQ(Status(), QStringLiteral(" Файл загружен."));
  EXPECT_EQ(View().header.title, QStringLiteral("Лента &quot;новостей&quot;"));
}

TEST_F(Reader, MissingFeedOrAddress) {
  QFile::remove(FeedFile());
  Read(0);
  // More than one balloon may follow; the first one tells of the missing file.
  ASSERT_GE(env.tray.balloons.size(), 1u);
  EXPECT_EQ(env.tray.balloons[0].text, QStringLiteral("Файл не найден: \r") + FeedFile());
  EXPECT_EQ(env.tray.balloons[0].icon, BalloonIcon::Error);
  EXPECT_EQ(Status(), QStringLiteral(" Файл не найден."));
  EXPECT_EQ(Sounds(), QStringList{"itemempty.wav"});

  // With no address there is no file to look for; the balloon says the address is not set, and the
  // error sound comes first.
  record->URL[0].clear();
  Read(0);
  EXPECT_EQ(env.tray.balloons[0].text, QStringLiteral("Не определен URL RSS ленты."));
  EXPECT_EQ(Sounds().value(0), QStringLiteral("error.wav"));

  Open(2);  // a site without feeds: no category chosen
  // Forget clears what opening the site reported, so the check sees only this load; with no
  // category chosen, it reports nothing.
  Forget();
  session->LoadXmlFileGetTitle();
  EXPECT_TRUE(env.tray.balloons.empty());
}

TEST_F(Reader, TheArchiveIsCreatedOnItsFirstVisit) {
  // Site 0 is the archive; opening it writes the missing file again, with its own header and no
  // items.
  QFile::remove(env.Path("xml/0qv_arhive.xml"));
  Open(0);
  EXPECT_TRUE(QFile::exists(env.Path("xml/0qv_arhive.xml")));
  EXPECT_EQ(View().header.title, QStringLiteral("Quorvane архив"));
  EXPECT_EQ(Status(), QStringLiteral(" Список пуст."));
}

TEST_F(Reader, BadInputIsAParseErrorAndReadsNothingElse) {
  QTemporaryDir outside;
  const QString secretPath = outside.filePath("secret.txt");
  {
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET-CONTENT");
  }
  // Each of the twelve levels names the one below it ten times, so &a12; would stand for 10^12
  // copies of a0's text.
  QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a0 \"lollollollollollollollollol\">";
  for (int i = 1; i <= 12; ++i)
    bomb += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">").arg(i).arg(i - 1).toUtf8();
  bomb += "]><rss><channel><title>&a12;</title><item><title>&a12;</title></item></channel></rss>";
  // 5 MiB filled from a generator with a fixed seed, so every run parses the same bytes; size / 4
  // words of 32 bits fill the whole array.
  QByteArray random(5 * 1024 * 1024, Qt::Uninitialized);
  QRandomGenerator rng(42);
  rng.fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
  const QByteArray good = Rss(Five()).toUtf8();

  const std::vector<std::pair<const char*, QByteArray>> inputs = {
      {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file://" + secretPath.toUtf8() +
                              "\">]><rss><channel><title>&x;</title><item><title>&x;</title></item></channel></rss>"},
      {"entity bomb", bomb},
      {"truncated", good.left(good.size() / 2)},
      {"html page", "<html><head><title>404</title></head><body><h1>Not Found</h1><br></body></html>"},
      {"random bytes", random},
  };
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    // A good load first fills the view, so the checks below show that a failed parse clears it.
    Show(good);
    ASSERT_EQ(Title(), QStringLiteral("Заголовок 1"));
    Show(bytes);
    ASSERT_FALSE(env.tray.balloons.empty());
    EXPECT_TRUE(env.tray.balloons[0].text.startsWith(
        QStringLiteral("Ошибка парсинга заголовка XML-документа (LoadXmlFileGetTitle).\r\n")))
        << env.tray.balloons[0].text.toStdString();
    EXPECT_EQ(env.tray.balloons[0].icon, BalloonIcon::Error);
    EXPECT_EQ(Sounds().value(0), QStringLiteral("error.wav"));
    EXPECT_EQ(View().header.title, QString());
    EXPECT_EQ(Title(), QString());
    EXPECT_FALSE(View().archiveEnabled);
    // No balloon may hold the contents of the file named by the external entity.
    for (const ShownBalloon& b : env.tray.balloons) EXPECT_FALSE(b.text.contains("TOP-SECRET"));
  }
  Show(good);  // and the program goes on as before
  EXPECT_EQ(Title(), QStringLiteral("Заголовок 1"));
}
