/*
 * Checks the archive's text helpers and its item template. CDATAStr splits a "]]>" across two
 * CDATA sections and writes characters such as 日 as numeric references outside CDATA. ArchiveText
 * escapes &, < and > the same way. Filling the template with values that read like its own
 * placeholders must still put each value in its own element.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_templates.h"

TEST(ArchiveText, CdataAndEscapesReadBackUnchanged) {
  EXPECT_EQ(CDATAStr("a]]>b"), QStringLiteral("<![CDATA[a]]]]><![CDATA[>b]]>"));
  EXPECT_EQ(CDATAStr(QStringLiteral("x日y")), QStringLiteral("<![CDATA[x]]>&#26085;<![CDATA[y]]>"));
  EXPECT_EQ(CDATAStr("]]>&#1;"), QStringLiteral("<![CDATA[]]]]><![CDATA[>&#1;]]>"));
  EXPECT_EQ(::ArchiveText(QStringLiteral("a&b<c>d日")), QStringLiteral("a&amp;b&lt;c&gt;d&#26085;"));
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
