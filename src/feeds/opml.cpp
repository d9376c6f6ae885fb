/*
 * Reads OPML with libxml2 into groups of feeds, merges those groups into the site list, and writes
 * the site list back out as OPML. Import runs ParseOpml, then MergeOpml, then saves the list file,
 * and only if something was added. Export loads the list, runs WriteOpml and writes the result
 * with WriteFileSafely. Problems come back as message strings. File errors from loading or saving
 * the list arrive as LocalFileError and are turned into those same strings.
 */
#include "feeds/opml.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamWriter>
#include <cstring>
#include <libxml/parser.h>

#include "feeds/downloader.h"
#include "platform/local_files.h"
#include "platform/safe_file.h"

namespace {

// A missing attribute and an empty or blank one both give an empty string. The libxml copy is
// freed before the trimmed text is returned.
QString Attr(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value)).trimmed();
  xmlFree(value);
  return text;
}

// The match is exact and case-sensitive, so text, comment nodes and elements such as "Outline" are
// passed over.
bool IsOutline(xmlNodePtr node) {
  return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), "outline") == 0;
}

QString NameOf(xmlNodePtr outline) {
  const QString text = Attr(outline, "text");
  return text.isEmpty() ? Attr(outline, "title") : text;
}

// Every feed below a folder, nested folders flattened into it.
void CollectFeeds(xmlNodePtr folder, OpmlSite& site) {
  // An outline with an xmlUrl is a feed, and any children it has are ignored. An outline without
  // one is treated as a folder and walked recursively, so the recursion goes as deep as the
  // nesting. A feed with no text or title is named by its address.
  for (xmlNodePtr child = folder->children; child; child = child->next) {
    if (!IsOutline(child)) continue;
    const QString url = Attr(child, "xmlUrl");
    if (!url.isEmpty())
      site.feeds.emplace_back(NameOf(child).isEmpty() ? url : NameOf(child), url);
    else
      CollectFeeds(child, site);
  }
}

}  // namespace

std::optional<QString> ParseOpml(const QByteArray& bytes, std::vector<OpmlSite>& sites) {
  // The vector is emptied first, so every failing path below leaves it empty.
  sites.clear();
  // No network, no document type, no entities: the file reaches nothing but itself.
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Input that libxml cannot parse at all, with errors and warnings silenced, ends here before
  // there is any document to free.
  if (!doc) return QStringLiteral("файл не является документом XML");
  std::optional<QString> problem;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  // Any entity declared in the internal subset refuses the whole document, even if no entity is
  // used. This is checked before the root element's name.
  if (doc->intSubset && (doc->intSubset->entities || doc->intSubset->pentities))
    problem = QStringLiteral("документ объявляет сущности (ENTITY), такие документы не читаются");
  else if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "opml") != 0)
    problem = QStringLiteral("файл не является документом OPML");
  xmlNodePtr body = nullptr;
  // When there are several body elements, the last one wins. The search is skipped once a problem
  // is known.
  for (xmlNodePtr n = root && !problem ? root->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), "body") == 0) body = n;
  if (!problem && !body) problem = QStringLiteral("в документе OPML нет раздела body");
  // Each top-level outline becomes one site: either a lone feed named after itself (or its
  // address), or a folder holding its nested feeds. A site that ends up with no feeds is dropped.
  for (xmlNodePtr outline = body && !problem ? body->children : nullptr; outline; outline = outline->next) {
    if (!IsOutline(outline)) continue;
    OpmlSite site;
    const QString url = Attr(outline, "xmlUrl");
    site.title = NameOf(outline);
    if (!url.isEmpty()) {
      if (site.title.isEmpty()) site.title = url;
      site.feeds.emplace_back(site.title, url);
    } else {
      CollectFeeds(outline, site);
    }
    if (!site.feeds.empty()) sites.push_back(site);
  }
  xmlFreeDoc(doc);
  if (!problem && sites.empty()) problem = QStringLiteral("в документе OPML нет ни одной ленты");
  // A document that parsed but broke a rule, for example by declaring an entity, still yields no
  // sites.
  if (problem) sites.clear();
  return problem;
}

OpmlMerge MergeOpml(SiteList& list, const std::vector<OpmlSite>& sites) {
  OpmlMerge merge;
  // Addresses compared as they are requested: with or without "http://", in any letter case
  // of the host, they are one feed.
  QSet<QString> known;
  // Known addresses come from every existing entry, the archive included, so feeds already in the
  // archive are skipped too.
  for (const SiteEntry& entry : list)
    if (entry.data)
      for (const QString& url : entry.data->URL) known.insert(AddressKey(url));
  for (const OpmlSite& site : sites) {
    auto data = std::make_shared<TRSSItemData>();
    for (const auto& [name, url] : site.feeds) {
      const QString stored = StoredUrl(url);
      // The key is taken from the stored form, the same form the list holds, so both sides compare
      // alike.
      const QString key = AddressKey(stored);
      if (known.contains(key)) {
        ++merge.skipped;
        continue;
      }
      // Keys added during the merge also skip repeats inside the import itself. If two folders
      // list the same feed, the second copy counts as skipped.
      known.insert(key);
      data->Append(StoredName(name), stored);
    }
    // A site whose feeds were all known is left out, and its feeds count only as skipped.
    if (data->Count() == 0) continue;
    list.push_back({StoredName(site.title), data});
    ++merge.sites;
    merge.feeds += data->Count();
  }
  return merge;
}

QByteArray WriteOpml(const SiteList& list) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("opml"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
  xml.writeStartElement(QStringLiteral("head"));
  xml.writeTextElement(QStringLiteral("title"), QStringLiteral("Quorvane"));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("body"));
  // Every site but the first, the archive, whatever the titles.
  for (size_t i = 1; i < list.size(); ++i) {
    const SiteEntry& site = list[i];
    // Entries without data are not written. An entry with data but no feeds is written as an empty
    // folder, which ParseOpml would drop on reimport.
    if (!site.data) continue;
    xml.writeStartElement(QStringLiteral("outline"));
    xml.writeAttribute(QStringLiteral("text"), site.title);
    for (int k = 0; k < site.data->Count(); ++k) {
      xml.writeEmptyElement(QStringLiteral("outline"));
      xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rss"));
      xml.writeAttribute(QStringLiteral("text"), site.data->Name[k]);
      // Other readers need the scheme the program takes for granted.
      xml.writeAttribute(QStringLiteral("xmlUrl"), WithScheme(site.data->URL[k]));
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

std::optional<QString> ImportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary) {
  QFile file(opmlFile);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("не удалось открыть файл %1: %2").arg(opmlFile, file.errorString());
  std::vector<OpmlSite> sites;
  // A document that cannot be parsed returns before the site list file is loaded, so that file is
  // not touched.
  if (std::optional<QString> problem = ParseOpml(file.readAll(), sites)) return problem;
  try {
    SiteList list = LoadSiteListFile(siteListFile);
    const OpmlMerge merge = MergeOpml(list, sites);
    // The file is saved only when a feed was added. An import made up entirely of duplicates
    // leaves the file as it was but still reports a summary.
    if (merge.feeds > 0) SaveSiteListFile(siteListFile, list);
    summary = QStringLiteral("Добавлено сайтов: %1, лент: %2; уже были в списке: %3.")
                  .arg(merge.sites)
                  .arg(merge.feeds)
                  .arg(merge.skipped);
  } catch (const LocalFileError& error) {
    // A load or save failure returns its message and leaves the summary unset.
    return error.Message();
  }
  return std::nullopt;
}

std::optional<QString> ExportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary) {
  try {
    const SiteList list = LoadSiteListFile(siteListFile);
    QString reason;
    if (!WriteFileSafely(opmlFile, WriteOpml(list), &reason))
      return QStringLiteral("не удалось записать файл %1: %2").arg(opmlFile, reason);
    int feeds = 0, sites = 0;
    // These counts follow WriteOpml's rule, skipping index 0 and entries without data, so the
    // summary matches what was written.
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i].data) {
        ++sites;
        feeds += list[i].data->Count();
      }
    summary = QStringLiteral("Выгружено сайтов: %1, лент: %2.").arg(sites).arg(feeds);
  } catch (const LocalFileError& error) {
    return error.Message();
  }
  return std::nullopt;
}
