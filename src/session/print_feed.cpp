/*
 * Prints a feed file for the command line, one compact JSON object a line, through the same
 * ShownFeed session the view uses. It prints the header first, then items by index until one comes
 * back empty, then the last status text. A missing file, or a header that does not parse, writes
 * its messages to `err` and gives 1. Otherwise the result is 0, even when an item fails.
 */
#include "session/print_feed.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "session/shown_feed.h"

namespace {

void PrintLine(QTextStream& out, const QJsonObject& object) {
  out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}

}  // namespace

int PrintFeed(const QString& file, QTextStream& out, QTextStream& err, const QUrl& feedUrl) {
  if (!QFileInfo(file).isFile()) {
    err << QStringLiteral("Файл не найден: ") << file << '\n';
    return 1;
  }
  ShownFeed session;
  session.SetFile(file, feedUrl);
  const HeaderResult header = session.ReadHeader();
  if (header.parseFailed) {
    // Report texts join message and detail with CRLF; here they become plain newlines.
    for (const ReportRequest& report : header.reports) err << QString(report.text).replace("\r\n", "\n") << '\n';
    return 1;
  }
  // With no channel (a root without children), all three fields print as empty strings.
  PrintLine(out, {{"channel", QJsonObject{{"title", header.channel ? header.channel->title : QString()},
                                          {"link", header.channel ? header.channel->link : QString()},
                                          {"date", header.channel ? header.channel->date : QString()}}}});
  QString status = header.reports.empty() ? QString() : header.reports.back().text;
  // The loop stops at the first index with no item, which includes a parse failure.
  for (int index = 0;; ++index) {
    const ItemResult result = session.ShowItem(index);
    // The call that finds nothing changes the status only at index 0. So an empty feed ends with
    // its "Список пуст." report, while after the last item that item's "loaded" text stays. With
    // two items, the status is "Элемент 2 загружен. Всего элементов 2."
    if (!result.reports.empty() && (result.item || index == 0)) status = result.reports.back().text;
    if (!result.item) break;
    const ShownItem& item = *result.item;
    PrintLine(out, {{"item", QJsonObject{{"title", item.title},
                                         {"link", item.link},
                                         {"date", item.pubDate},
                                         {"category", item.category},
                                         {"description", item.description},
                                         {"comments", item.comments}}}});
  }
  PrintLine(out, {{"status", status}});
  return 0;
}
