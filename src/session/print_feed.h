#pragma once
// "quorvane --print-feed FILE [URL]": what the view would show for a feed file, without a
// window, one JSON object a line: the channel, each item, then the status line's last text.
// Relative links resolve against the document's base, else against URL (the address the
// feed came from).

#include <QString>
#include <QTextStream>
#include <QUrl>

// Returns the exit code: 0, or 1 when the file does not parse (the message on `err`).
int PrintFeed(const QString& file, QTextStream& out, QTextStream& err, const QUrl& feedUrl = {});
