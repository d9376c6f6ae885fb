#pragma once
// The archive feed: items copied from the view go in before the marker, and come out again
// when exactly what the view shows stands in the file.

#include <QDateTime>
#include <QString>
#include <optional>

struct ArchivedItem {
  QString title;
  QString link;
  QString pubDate;
  QString category;
  QString description;
  QString comments;
};

// "<![CDATA[" text "]]>", written so the text comes back unchanged: a "]]>" in it splits the
// section, and a character the file's code page cannot hold goes between two sections as a
// character reference.
QString CDATAStr(const QString& text);

// Plain element text: &, < and > escaped, characters outside the code page as references.
QString ArchiveText(const QString& text);

// How the item's texts go into the file. The program's reader cleans title, category and
// description as mark-up, so they are stored with &, < and > written as references and read
// back exactly as shown; files of earlier versions held them as they were.
enum class ArchiveForm { Current, Earlier };

// The item template with its placeholders filled from the item.
QString FillArchiveItem(const QString& itemTemplate, const ArchivedItem& item, ArchiveForm form = ArchiveForm::Current);

enum class ArchiveAdd { Added, Duplicate, NoMarker };

struct ArchiveAddResult {
  ArchiveAdd outcome;
  QString text;  // the new file text when added
};

// Adds the item to the archive text (the channel template when the file is empty).
ArchiveAddResult AddToArchive(const QString& fileText, const QString& channelTemplate, const QString& itemTemplate,
                              const QString& applicationTitle, const ArchivedItem& item, const QDateTime& now);

// The archive text without the item; nothing when the item is not in it as the view shows it.
std::optional<QString> RemoveFromArchive(const QString& fileText, const QString& channelTemplate,
                                         const QString& itemTemplate, const ArchivedItem& item);

// The build date as the archive writes it: day.month.year hours:minutes:seconds.
QString ArchiveDate(const QDateTime& when);
