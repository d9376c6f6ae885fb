#pragma once
// "quorvane --print-feed FILE": what the view would show for a feed file, without a window,
// one JSON object a line: the channel, each item, then the status line's last text.

#include <QString>
#include <QTextStream>

// Returns the exit code: 0, or 1 when the file does not parse (the message on `err`).
int PrintFeed(const QString& file, QTextStream& out, QTextStream& err);
