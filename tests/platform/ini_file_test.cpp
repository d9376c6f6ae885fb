/*
 * Tests IniFile on files written as raw bytes. Section and key lookups ignore case. Values lose
 * their outer spaces unless quoted. An empty value stays empty, while a missing key or section
 * yields the default. Writing rewrites an existing key in place, puts a new key at the end of its
 * section and a new section at the end of the file, and Save writes CRLF lines.
 */
#include <gtest/gtest.h>

#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include "platform/ini_file.h"

TEST(IniFile, ReadsLikeThePrivateProfileRoutines) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  WriteBytes(path,
             "; comment\r\n[Form1]\r\nKey=  padded value  \r\nquoted=\"  kept  \"\r\n"
             "empty=\r\n\r\n[\xc0\xf0\xf5\xe8\xe2]\r\ntitle=\xd0\xe0\xe7\r\n");
  const IniFile ini(path);
  EXPECT_TRUE(ini.Exists());
  EXPECT_EQ(ini.ReadString(u"form1", u"KEY"), QStringLiteral("padded value"));
  EXPECT_EQ(ini.ReadString(u"Form1", u"quoted"), QStringLiteral("  kept  "));
  // The key exists with nothing after the equals sign, so the default is not used.
  EXPECT_EQ(ini.ReadString(u"Form1", u"empty", "dflt"), QString());
  EXPECT_EQ(ini.ReadString(u"Form1", u"missing", "dflt"), QStringLiteral("dflt"));
  EXPECT_EQ(ini.ReadString(u"nope", u"Key", "dflt"), QStringLiteral("dflt"));
  EXPECT_EQ(ini.ReadString(u"архив", u"title"), QStringLiteral("Раз"));
  EXPECT_EQ(ini.Sections(), (QStringList{"Form1", "Архив"}));
  EXPECT_EQ(ini.Keys(u"form1"), (QStringList{"Key", "quoted", "empty"}));
}

TEST(IniFile, WritesInPlaceAppendsAndErases) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sub/b.ini");
  {
    IniFile ini(path);
    EXPECT_FALSE(ini.Exists());
    ini.WriteString("one", "a", "1");
    ini.WriteString("two", "x", "Икс");
    ini.WriteString("one", "b", "2");
    ini.WriteString("ONE", "A", "10");  // found without regard to case, rewritten in place
    // Save also creates the missing sub folder, because the file did not exist before.
    ini.Save();
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("[one]\r\na=10\r\nb=2\r\n[two]\r\nx=\xc8\xea\xf1\r\n"));

  WriteBytes(path, "[one]\r\na=1\r\n\r\n[two]\r\nx=2\r\n[three]\r\ny=3\r\n");
  IniFile ini(path);
  ini.WriteString("one", "c", "3");  // at the end of its section, before the blank line
  ini.EraseSection(u"TWO");
  // Each character of the line break becomes a space, so the two characters give the two spaces in
  // the expected bytes.
  ini.WriteString("four", "z", "line\r\nbreak");
  ini.Save();
  EXPECT_EQ(ReadBytes(path), QByteArray("[one]\r\na=1\r\nc=3\r\n\r\n[three]\r\ny=3\r\n[four]\r\nz=line  break\r\n"));
}
