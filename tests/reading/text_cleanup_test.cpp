#include <gtest/gtest.h>

#include "reading/text_cleanup.h"

TEST(CheckXMLStr, CleansAsTheStepsSay) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\n\nb", "a\r\nb"},
      {"a\n \nb", "a\r\nb"},
      {"a\r\nb", "a\r\r\nb"},
      {"a<br><BR>b", "a\r\nb"},
      {"a< br >< Br/>b", "a\r\nb"},
      {"a<br />b", "a\r\nb"},
      {"a<br/ >b", "a\r\nb"},
      {"a<BR>\nb", "a\r\nb"},
      {"  <p>Hello</p>  ", "Hello"},
      {"<p>Hello</p>&amp;nbsp;", "Hello&nbsp;"},
      {"1 < 2 and 3 > 2", "1 2"},
      {"a&Prime;b&PRIME;c", "a\"b&PRIME;c"},
      {"a &prime; b", "a ' b"},
      {"&lt;b&gt;bold&LT;/b&GT;", "<b>bold</b>"},
      {"&amp;lt;", "&lt;"},
      {"&quot;q&QUOT; &apos;", "\"q\" '"},
      {"&#160;x&nbsp;&NBSP;y", "x y"},
      {"a    b\t c", "a b\t c"},
      {"   ", ""},
      {"", ""},
      {"\r\n\t x \r\n", "x"},
      {"unclosed <tag and the rest", "unclosed"},
      {"x > y", "x y"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckXMLStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(CheckXMLStr, LongRunsCollapse) {
  const QString blanks = "a" + QString(200000, u' ') + "b";
  EXPECT_EQ(CheckXMLStr(blanks), QStringLiteral("a b"));
  QString lines = "a";
  for (int i = 0; i < 50000; ++i) lines += "\n \n<br>";
  lines += "b";
  EXPECT_EQ(CheckXMLStr(lines), QStringLiteral("a\r\nb"));
}

TEST(StripHTMLStr, DropsTagsThenDecodesOnce) {
  EXPECT_EQ(StripHTMLStr("<a href=\"x\">link</a> &amp;amp;"), QStringLiteral("link &amp;"));
  EXPECT_EQ(StripHTMLStr("a>b"), QStringLiteral("ab"));
}

TEST(StripHTMLStr, TheRemainingReferencesAndEntitiesAreDecoded) {
  struct Case {
    const char* in;
    QString out;
  };
  const Case cases[] = {
      {"It&#8217;s &#x2014; done", QStringLiteral("It’s — done")},
      {"&laquo;Новости&raquo; &mdash; дальше&hellip;", QStringLiteral("«Новости» — дальше…")},
      {"&#128512; &#X41;", QStringLiteral("😀 A")},
      // What the clean-up itself handles comes out as before.
      {"&nbsp;&quot;&lt;b&gt;&quot;", QStringLiteral(" \"<b>\"")},
      // "&amp;" is decoded last, once: what it makes is not read again.
      {"&amp;mdash; &amp;#8217;", QStringLiteral("&mdash; &#8217;")},
      // Not references: kept as written.
      {"&#0; &#xD800; &#x110000; &nosuch; & alone; &#;", QStringLiteral("&#0; &#xD800; &#x110000; &nosuch; & alone; &#;")},
      // Characters an XML text cannot hold stay references, so an archive keeps parsing.
      {"&#22;&#x1F;&#xFFFE;", QStringLiteral("&#22;&#x1F;&#xFFFE;")},
      // A tab or line break as a reference is a blank, as HTML reads it.
      {"a&#10;b&#x9;c&#13;d", QStringLiteral("a b c d")},
      {"AT&T;", QStringLiteral("AT&T;")},
  };
  for (const Case& c : cases) EXPECT_EQ(StripHTMLStr(QString::fromUtf8(c.in)), c.out) << c.in;
}
