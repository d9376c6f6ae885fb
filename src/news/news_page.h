#pragma once
// The news page: an HTML page whose anchors are the lines of the side panel, each with its
// link, alignment, colour, size and style in its attributes. Plain values from the page's
// bytes; nothing in the page runs and nothing is fetched for it.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

struct NewsLine {
  QString text;  // the anchor's inner mark-up, cleaned as the panel shows it
  QString url;
  Qt::Alignment align = Qt::AlignHCenter;
  QColor color{85, 85, 85};
  int fontSize = 8;  // points; 0 or less keeps the panel's size
  bool bold = false;
  bool italic = false;
};

// The charset a meta element of the page's head declares, as written; empty when none does.
QByteArray DeclaredCharset(const QByteArray& head);
// The page's text: Windows-1251 unless its bytes say otherwise (a byte order mark or a
// declared charset).
QString DecodeNewsPage(const QByteArray& bytes);

// One line per anchor with text, in document order.
std::vector<NewsLine> ParseNewsPage(const QString& page);

// The attribute rules, on their own.
QColor NewsColor(const QString& name);
Qt::Alignment NewsAlign(const QString& align);
int NewsFontSize(const QString& fontsize);
// The inner mark-up as a line: trimmed, its own line breaks dropped, <br> made a break,
// double spaces halved in one pass.
QString NewsLineText(const QString& innerMarkup);
