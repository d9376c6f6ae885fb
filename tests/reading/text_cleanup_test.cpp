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
