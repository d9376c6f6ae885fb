#pragma once
// The archive feed: items copied from the view go in before the marker, and come out again
// when an archived item reads back as what the view shows.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct ArchivedItem {
  QString title;
  QString link;
  QString pubDate;
  QString category;
  QString description;
  QString comments;

  bool operator==(const ArchivedItem&) const = default;
};

// "<![CDATA[" text "]]>", written so the text comes back unchanged: a "]]>" in it splits the
// section, and a character the file's code page cannot hold goes between two sections as a
// character reference.
QString CDATAStr(const QString& text);

// Element text: &, <, > and line breaks as references, characters outside the code page too.
QString ArchiveText(const QString& text);

// The item template with its placeholders filled from the item, in one pass over the
// template: a value that reads like a placeholder stays as it is.
QString FillArchiveItem(const QString& itemTemplate, const ArchivedItem& item);

enum class ArchiveAdd { Added, Duplicate, NoMarker, Unreadable };

struct ArchiveAddResult {
  ArchiveAdd outcome;
  QString text;  // the new file text when added
};

// Adds the item to the archive text (the channel template when the file is empty) in place
// of the marker element; Unreadable when the text's tags do not nest.
ArchiveAddResult AddToArchive(const QString& fileText, const QString& channelTemplate, const QString& itemTemplate,
                              const QString& applicationTitle, const ArchivedItem& item, const QDateTime& now);

// What the program's reader shows for one stored item, given as its own small document
// ("<item>...</item>"); nothing when it does not parse.
using ArchiveItemReader = std::function<std::optional<ArchivedItem>(const QString& itemXml)>;

// The archive text without the first item that reads back as the given one; nothing when
// no item does.
std::optional<QString> RemoveFromArchive(const QString& fileText, const QString& channelTemplate,
                                         const ArchivedItem& item, const ArchiveItemReader& read);

// The build date as the archive writes it: day.month.year hours:minutes:seconds.
QString ArchiveDate(const QDateTime& when);
