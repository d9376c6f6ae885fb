/*
 * Tests the keyword filter: how a filter text is split into words, and whether a text passes those
 * words in AND or OR mode.
 */
#include <gtest/gtest.h>

#include "reading/keyword_filter.h"

// Blanks and line breaks separate words; a quoted stretch stays one word, quotes included.
TEST(FilterWords, SplitAtBlanksAndLineBreaksKeepingQuotedStretches) {
  EXPECT_EQ(SplitFilterWords("  php   qt "), (QStringList{"php", "qt"}));
  EXPECT_EQ(SplitFilterWords("\"new york\" 'big apple' x"), (QStringList{"\"new york\"", "'big apple'", "x"}));
  EXPECT_EQ(SplitFilterWords("a\r\nb"), (QStringList{"a", "b"}));
  // A tab does not separate words but is trimmed away, leaving an empty word before "b".
  EXPECT_EQ(SplitFilterWords("\t b"), (QStringList{"", "b"}));  // a tab trims to nothing
  EXPECT_EQ(SplitFilterWords(""), QStringList{});
}

TEST(FilterWords, AndOrAndCase) {
  const struct {
    const char* filter;
    const char* text;
    bool orMode;
    bool passes;
  } cases[] = {
      {"PHP", "Новости php и qt", false, true},
      {"Новости", "свежие НОВОСТИ дня", false, true},
      {"нов", "НОВОСТИ", false, true},  // inside a longer word
      {"qt linux", "Qt on Linux", false, true},
      {"qt linux", "Qt on Windows", false, false},
      {"qt linux", "Qt on Windows", true, true},
      {"qt linux", "nothing here", true, false},
      {"\"on linux\" qt", "Qt on linux", false, false},  // quotes stay part of the word
      {"\t qt", "qt", false, false},                    // an empty word first fails AND
      {"\t qt", "qt", true, true},
      {"qt \t", "qt", false, true},
      {"ё", "Ёлка", false, true},
  };
  // Matching ignores case and finds a word inside a longer one. AND needs every word and OR needs
  // any one; an empty word at the start fails AND.
  for (const auto& c : cases)
    EXPECT_EQ(FilterPasses(QString::fromUtf8(c.filter), QString::fromUtf8(c.text), c.orMode), c.passes)
        << c.filter << " / " << c.text << " / " << c.orMode;
}
