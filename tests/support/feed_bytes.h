#pragma once
// Small feeds for the tests that serve them.

#include <QByteArray>
#include <QString>
#include <QStringList>

// An RSS 2.0 channel with one item per title, each linked as http://t/<title>.
inline QByteArray RssFeed(const QString& title, const QStringList& items) {
  QByteArray xml = "<rss version=\"2.0\"><channel><title>" + title.toUtf8() + "</title><link>http://t/</link>";
  for (const QString& item : items)
    xml += "<item><title>" + item.toUtf8() + "</title><link>http://t/" + item.toUtf8() + "</link></item>";
  return xml + "</channel></rss>";
}
