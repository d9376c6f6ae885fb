/*
 * Checks the news-page reader in three steps: DeclaredCharset finds a charset named in the page's
 * own meta element, DecodeNewsPage turns the fetched bytes into text by that name or else as
 * Windows-1251, and ParseNewsPage turns each anchor of the text into a NewsLine with its text,
 * link, alignment, colour, size and style. The table test holds most of the parsing rules, each
 * case named by its first field so a failure says which rule broke. The other tests cover
 * decoding, the fixtures in the test folder, and a page of many anchors.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

#include "news/news_page.h"
#include "platform/ansi_text.h"

namespace {

// Every NewsLine field the table loop compares, one entry per line the page should yield, in
// order.
struct Expected {
  QString text;
  QString url;
  Qt::Alignment align;
  QColor color;
  int fontSize;
  bool bold, italic;
};

}  // namespace

TEST(NewsPage, LinesFromATableOfPages) {
  // gray, centred and size 8 are what the table expects from an anchor that sets no colour,
  // alignment or size; teal and navy show that colour names are read.
  const QColor gray(85, 85, 85), blue(0, 0, 255), teal(0, 128, 128);
  struct Case {
    const char* what;
    QString page;
    std::vector<Expected> lines;
  };
  // Worked values from the cases: "$10" is read as hexadecimal and gives 16, "x12" is no number
  // and keeps 8, "justify" falls back to centre, and one pass of halving turns two blanks into one
  // and four into two.
  const Case cases[] = {
      {"a link's attributes", QStringLiteral("<a href=\"http://x/jobs\" color=\"RED\" align=\"Right\">Jobs</a>"),
       {{"Jobs", "http://x/jobs", Qt::AlignRight, QColor(255, 0, 0), 8, false, false}}},
      {"a break in capitals", QStringLiteral("<p><a color=teal>A<BR>B</a></p>"),
       {{"A\r\nB", "", Qt::AlignHCenter, teal, 8, false, false}}},
      {"blank inner mark-up", QStringLiteral("<a href='x'>   \n\t </a>"), {}},
      {"sizes and styles", QStringLiteral("<a fontsize=x12 bold=1>a</a><a fontsize=0 italic=yes>b</a><a fontsize=$10>c</a>"),
       {{"a", "", Qt::AlignHCenter, gray, 8, true, false},
        {"b", "", Qt::AlignHCenter, gray, 0, false, true},
        {"c", "", Qt::AlignHCenter, gray, 16, false, false}}},
      {"alignment words", QStringLiteral("<a align=justify>j</a><a align=LEFT>l</a>"),
       {{"j", "", Qt::AlignHCenter, gray, 8, false, false}, {"l", "", Qt::AlignLeft, gray, 8, false, false}}},
      {"spaces halved in one pass", QStringLiteral("<a>one  two    three</a>"),
       {{"one two  three", "", Qt::AlignHCenter, gray, 8, false, false}}},
      {"an anchor left open", QStringLiteral("<a href=u1>first<a href=u2>second"),
       {{"first", "u1", Qt::AlignHCenter, gray, 8, false, false},
        {"second", "u2", Qt::AlignHCenter, gray, 8, false, false}}},
      // Both are lines; the outer one shows the inner one's mark-up as it stands.
      {"an anchor inside another", QStringLiteral("<a href=out>x<b><a href=in>y</a></b>z</a>"),
       {{"x<b><a href=\"in\">y</a></b>z", "out", Qt::AlignHCenter, gray, 8, false, false},
        {"y", "in", Qt::AlignHCenter, gray, 8, false, false}}},
      {"entities stay written", QStringLiteral("<a>Tom &amp; Jerry &lt;3</a>"),
       {{"Tom &amp; Jerry &lt;3", "", Qt::AlignHCenter, gray, 8, false, false}}},
      {"no anchors", QStringLiteral("<html><body><p>Nothing here</p></body></html>"), {}},
      {"Cyrillic", QStringLiteral("<a href=\"https://x/\" color=navy>Новости «Тарвел»</a>"),
       {{"Новости «Тарвел»", "https://x/", Qt::AlignHCenter, QColor(0, 0, 128), 8, false, false}}},
  };
  for (const Case& c : cases) {
    const std::vector<NewsLine> lines = ParseNewsPage(c.page);
    // The sizes must match before the loop, or c.lines[i] could index past the end.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Expected& e = c.lines[i];
      EXPECT_EQ(lines[i].text, e.text) << c.what;
      EXPECT_EQ(lines[i].url, e.url) << c.what;
      EXPECT_EQ(lines[i].align, e.align) << c.what;
      EXPECT_EQ(lines[i].color, e.color) << c.what;
      EXPECT_EQ(lines[i].fontSize, e.fontSize) << c.what;
      EXPECT_EQ(lines[i].bold, e.bold) << c.what;
      EXPECT_EQ(lines[i].italic, e.italic) << c.what;
    }
  }
}

TEST(NewsPage, BytesInWindows1251OrAsDeclared) {
  const QString text = QStringLiteral("<a>Привет</a>");
  // With no declaration the bytes are read as Windows-1251, the encoding ansi::Encode writes;
  // UTF-8 text with a leading mark reads back unchanged too.
  EXPECT_EQ(DecodeNewsPage(ansi::Encode(text)), text);
  EXPECT_EQ(DecodeNewsPage(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
  const QByteArray declared = QByteArray("<meta charset=\"utf-8\">") + text.toUtf8();
  // A declared charset wins, and the meta element stays in the decoded text.
  EXPECT_EQ(DecodeNewsPage(declared), QString::fromUtf8(declared));
  const std::vector<NewsLine> lines = ParseNewsPage(DecodeNewsPage(ansi::Encode(text)));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, QStringLiteral("Привет"));
}

TEST(NewsPage, AWindows1251PageReadsAsTheGeneralConverterReadsIt) {
  QByteArray every;
  // Every byte value but zero, so each one's mapping is compared with QStringDecoder under three
  // names for the same code page.
  for (int b = 1; b < 256; ++b) every += char(b);
  for (const char* name : {"windows-1251", "CP1251", "x-cp1251"}) {
    const QByteArray page = QByteArray("<meta charset=") + name + ">" + every;
    QStringDecoder general(name);
    ASSERT_TRUE(general.isValid()) << name;
    EXPECT_EQ(DecodeNewsPage(page), QString(general(page))) << name;
  }
}

// A page from the fixtures, as the panel reads its file.
QString FixturePage(const char* name) {
  // The fixture folder comes from a compile definition; EXPECT stands in for ASSERT because
  // gtest's ASSERT needs a void function, so a failed open still decodes whatever readAll returns.
  QFile file(QStringLiteral(QUORVANE_TEST_FIXTURES "/news/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return DecodeNewsPage(file.readAll());
}

TEST(NewsPage, OnlyAMetaElementDeclaresTheCharset) {
  // The words in a line of a Windows-1251 page change nothing.
  const std::vector<NewsLine> inText = ParseNewsPage(FixturePage("charset_in_text.html"));
  // The fixture is Windows-1251 and names utf-8 only inside a line's text, so the text must come
  // back as Windows-1251 letters.
  ASSERT_EQ(inText.size(), 1u);
  EXPECT_EQ(inText[0].text, QStringLiteral("Укажите charset=utf-8 в заголовке"));
  // A declaration in the head does.
  const std::vector<NewsLine> inMeta = ParseNewsPage(FixturePage("charset_in_meta.html"));
  ASSERT_EQ(inMeta.size(), 1u);
  EXPECT_EQ(inMeta[0].text, QStringLiteral("Новости «Тарвел»"));
}

TEST(NewsPage, ASizeWithATrailingBlankIsNoNumber) {
  const std::vector<NewsLine> lines = ParseNewsPage(FixturePage("fontsize_blanks.html"));
  ASSERT_EQ(lines.size(), 3u);
  // A size with a trailing blank is no number and keeps the default 8; one with a leading blank is
  // read as 12.
  EXPECT_EQ(lines[0].fontSize, 8);   // "12 "
  EXPECT_EQ(lines[1].fontSize, 12);  // " 12"
  EXPECT_EQ(lines[2].fontSize, 12);
}

TEST(NewsPage, ManyAnchors) {
  QString page;
  // 5000 anchors of Cyrillic text check that the count holds and that the last line is still
  // whole.
  for (int i = 0; i < 5000; ++i) page += QStringLiteral("<a href=\"https://x/%1\">Строка %1</a>\n").arg(i);
  const std::vector<NewsLine> lines = ParseNewsPage(page);
  ASSERT_EQ(lines.size(), 5000u);
  EXPECT_EQ(lines[4999].text, QStringLiteral("Строка 4999"));
}

TEST(NewsPage, TheCharsetIsTakenOnlyFromAMetaElement) {
  // An empty expected charset means no declaration is found: commented-out meta elements, a
  // "metadata" tag, a name value that merely contains the word, text outside a tag and an empty
  // value all give nothing.
  const struct {
    const char* head;
    const char* charset;
  } cases[] = {{"<meta charset=\"utf-8\">", "utf-8"},
               {"<META CHARSET=UTF-8>", "UTF-8"},
               {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">", "koi8-r"},
               {"<meta http-equiv=content-type content='text/html;charset = windows-1251'>", "windows-1251"},
               // Only a charset attribute or a content-type meta declares one.
               {"<meta content='text/html;charset=utf-8'>", ""},
               {"<meta name=\"description\" content=\"Pages in charset=utf-8 and others\"><meta charset=cp866>", "cp866"},
               {"<!-- <meta charset=\"utf-8\"> --><meta http-equiv=\"Content-Type\" content=\"text/html\">", ""},
               {"<!--<meta charset=utf-8>--><meta charset='koi8-r'>", "koi8-r"},
               {"<meta\tcharset\n=\n'iso-8859-5'/>", "iso-8859-5"},
               {"<metadata charset=utf-8>", ""},
               {"<meta name=mycharset=utf-8>", ""},
               {"<meta name=x-charset=utf-8>", ""},
               {"<p>charset=utf-8</p>", ""},
               {"<meta name=a> charset=utf-8", ""},
               {"<meta charset=>", ""},
               {"<meta charset=\"\">", ""},
               {"<meta name=x><meta charset=cp866>", "cp866"}};
  // The name comes back as written, case kept, so "UTF-8" and "utf-8" are different results.
  for (const auto& c : cases) EXPECT_EQ(DeclaredCharset(QByteArray(c.head)), QByteArray(c.charset)) << c.head;
}
