/*
 * Checks the ansi conversions against Qt's windows-1251 decoder. Every nonzero byte decodes as Qt
 * decodes it, all 256 bytes survive a round trip, and any character outside the code page encodes
 * to exactly one question mark.
 */
#include <gtest/gtest.h>

#include <QStringDecoder>

#include "platform/ansi_text.h"

TEST(AnsiText, DecodesEveryByteAsTheSystemCodecDoes) {
  QStringDecoder system("windows-1251");
  ASSERT_TRUE(system.isValid());
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // no character in the code page
    const char byte = char(b);
    const QString expected = system.decode(QByteArray(1, byte));
    EXPECT_EQ(ansi::Decode(QByteArray(1, byte)), expected) << "byte " << b;
  }
}

TEST(AnsiText, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  // The zero byte and the skipped byte are included here, so Decode must give each byte a
  // character that Encode turns back into that same byte.
  EXPECT_EQ(ansi::Encode(ansi::Decode(all)), all);
}

TEST(AnsiText, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
  EXPECT_EQ(ansi::Encode(u"Привет, Ёж № 5"), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xa8\xe6 \xb9 5"));
  EXPECT_EQ(ansi::Encode(u"a日b"), QByteArray("a?b"));
  EXPECT_EQ(ansi::Encode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));  // one emoji, one "?"
  EXPECT_FALSE(ansi::CanEncode(U'日'));
  EXPECT_TRUE(ansi::CanEncode(U'ё'));
  EXPECT_TRUE(ansi::CanEncode(U'€'));
}
