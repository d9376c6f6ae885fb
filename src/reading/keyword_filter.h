#pragma once
// The keyword filter's rules, apart from the window that holds the words.

#include <QString>
#include <QStringList>

// Words of the filter text: split at blanks and line breaks, a stretch in single or double
// quotes stays one word with its quotes, each word trimmed; words empty before trimming
// are not kept.
QStringList SplitFilterWords(const QString& text);

// Whether a text passes the filter words: all of them (AND) or any one (OR), each found
// anywhere in the text without regard to case.
bool ApplyFilterWords(const QString& filterText, const QString& str, bool orMode);

// The whole rule for an active filter: a text without blanks is one word.
bool FilterPasses(const QString& filterText, const QString& str, bool orMode);
