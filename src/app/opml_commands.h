#pragma once
// Importing and exporting the site list as OPML, from the command line and the "Файл" menu.

#include <QString>
#include <QTextStream>

// "quorvane --import-opml FILE" and "--export-opml FILE": the summary or the message; the
// exit code 0 or 1.
int RunOpmlCommand(const QString& command, const QString& programFolder, const QString& file, QTextStream& out,
                   QTextStream& err);
