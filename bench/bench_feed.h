#pragma once
// The feed the benchmarks read: items with HTML descriptions, about 2.2 KiB an item with 18
// paragraphs, as news sites send them.

#include <QByteArray>

inline QByteArray MakeBenchFeed(int items, int paragraphs = 18) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>Bench</title>"
                   "<link>http://bench.example/</link><lastBuildDate>Sat, 12 Dec 2026</lastBuildDate>";
  const QByteArray paragraph = "<p>Текст новости с <b>разметкой</b> &amp;amp; ссылками, &quot;цитатами&quot;.</p>\n";
  for (int i = 0; i < items; ++i) {
    xml += "<item><title>Новость номер " + QByteArray::number(i) + "</title><link>http://bench.example/" +
           QByteArray::number(i) + "</link><pubDate>Sat, 12 Dec 2026</pubDate><description><![CDATA[";
    for (int k = 0; k < paragraphs; ++k) xml += paragraph;
    xml += "]]></description></item>";
  }
  return xml + "</channel></rss>";
}
