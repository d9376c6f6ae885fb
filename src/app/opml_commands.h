#pragma once
// Importing and exporting the site list as OPML, from the command line and the "Файл" menu.

#include <QString>
#include <QTextStream>
#include <optional>

// Adds the OPML file's feeds to the site list file; the summary line on success, else why not
// (the list then stays as it was).
std::optional<QString> ImportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary);
// Writes the site list file's sites as OPML.
std::optional<QString> ExportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary);

// "quorvane --import-opml FILE" and "--export-opml FILE": the summary or the message; the
// exit code 0 or 1.
int RunOpmlCommand(const QString& command, const QString& programFolder, const QString& file, QTextStream& out,
                   QTextStream& err);
