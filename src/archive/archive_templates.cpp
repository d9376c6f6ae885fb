/*
 * Builds the two texts the archive code starts from. The channel has an empty build date and the
 * marker where items go. The item's placeholder words are later replaced by the item's fields. The
 * item ends in the marker again, so each added item leaves the marker after itself for the next
 * one.
 */
#include "archive/archive_templates.h"

QString MakeArchiveChannelTemplate(const QString& applicationTitle, const QString& homePage) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>") + QStringLiteral("<rss version=\"2.0\">") +
         QStringLiteral("<channel>") + QStringLiteral("<title>") + applicationTitle + QStringLiteral(" архив</title>") +
         QStringLiteral("<link>") + homePage + QStringLiteral("</link>") + QStringLiteral("<description>") +
         applicationTitle + QStringLiteral(" arhive</description>") + QStringLiteral("<lastBuildDate></lastBuildDate>") +
         kArchiveMarker + QStringLiteral("</channel>") + QStringLiteral("</rss>");
}

QString MakeArchiveItemTemplate() {
  return QStringLiteral(
             "<item><title>aiqv_title</title><link>aiqv_link</link><pubDate>aiqv_pubDate</pubDate>"
             "<category>aiqv_category</category><description>aiqv_description</description>"
             "<comments>aiqv_comments</comments></item>") +
         kArchiveMarker;
}
