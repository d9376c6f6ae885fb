/*
 * The page's HTML is parsed by libxml2 with no network access and errors tolerated. The tree is
 * walked once for a base element and again for alternate links of RSS or Atom type.
 * CommonFeedAddresses adds fixed, commonly used feed paths on the page's host.
 */
#include "reading/feed_discovery.h"

#include <libxml/HTMLparser.h>

namespace {

QString Attribute(xmlNodePtr node, const char* name) {
  // xmlGetProp returns a copy the caller must free, hence the xmlFree after the conversion.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value)).trimmed();
  xmlFree(value);
  return text;
}

bool Named(xmlNodePtr node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->name &&
         QLatin1String(reinterpret_cast<const char*>(node->name)).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Walks the elements in document order, without recursion (a page can nest deeply).
template <typename Visit>
void Walk(xmlNodePtr root, Visit visit) {
  xmlNodePtr node = root;
  while (node) {
    visit(node);
    if (node->children) {
      node = node->children;
      continue;
    }
    while (node && node != root && !node->next) node = node->parent;
    if (!node || node == root) break;
    node = node->next;
  }
}

}  // namespace

QList<FoundFeed> FeedLinksInPage(const QByteArray& html, const QUrl& page) {
  QList<FoundFeed> found;
  if (html.isEmpty()) return found;
  htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, nullptr,
                                  HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
  if (!doc) return found;
  QUrl base = page;
  Walk(xmlDocGetRootElement(doc), [&](xmlNodePtr node) {
    // Every base element is taken in document order, so the last valid one with an href wins; each
    // resolves against the page, not an earlier base.
    if (Named(node, "base")) {
      const QUrl href = page.resolved(QUrl(Attribute(node, "href")));
      if (href.isValid() && !Attribute(node, "href").isEmpty()) base = href;
    }
  });
  Walk(xmlDocGetRootElement(doc), [&](xmlNodePtr node) {
    if (!Named(node, "link")) return;
    // rel is a space-separated list, so "alternate stylesheet" still matches; type drops its
    // parameters, so "application/rss+xml; charset=utf-8" matches.
    const QStringList rel = Attribute(node, "rel").toLower().split(u' ', Qt::SkipEmptyParts);
    const QString type = Attribute(node, "type").toLower().section(u';', 0, 0).trimmed();
    if (!rel.contains(QStringLiteral("alternate")) ||
        (type != QStringLiteral("application/rss+xml") && type != QStringLiteral("application/atom+xml")))
      return;
    const QString href = Attribute(node, "href");
    if (href.isEmpty()) return;
    const QUrl url = base.resolved(QUrl(href));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) return;
    const QString address = url.toString(QUrl::FullyEncoded);
    // The first link to an address keeps its title; later duplicates are dropped.
    for (const FoundFeed& f : found)
      if (f.url == address) return;
    found.push_back({address, Attribute(node, "title").simplified()});
  });
  xmlFreeDoc(doc);
  return found;
}

QStringList CommonFeedAddresses(const QUrl& page) {
  QStringList out;
  for (const char* path : {"/feed", "/rss", "/rss.xml", "/feed.xml", "/atom.xml", "/index.xml", "/feed/"}) {
    // Path, query and fragment are replaced, so the scheme, host and port stay those of the page.
    QUrl url = page;
    url.setPath(QString::fromLatin1(path));
    url.setQuery(QString());
    url.setFragment(QString());
    out << url.toString(QUrl::FullyEncoded);
  }
  return out;
}
