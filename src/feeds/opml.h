#pragma once
// Moving the site list in and out as OPML 2.0: an outline folder is a site with its feeds
// as categories, a lone feed a site of one feed.

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "feeds/site_list.h"

struct OpmlSite {
  QString title;
  std::vector<std::pair<QString, QString>> feeds;  // name, address
};

// The sites an OPML document lists, or why it cannot be read (in the program's words).
std::optional<QString> ParseOpml(const QByteArray& bytes, std::vector<OpmlSite>& sites);

struct OpmlMerge {
  int sites = 0;    // sites added
  int feeds = 0;    // feeds added
  int skipped = 0;  // feeds already listed
};
// Adds the sites to the list after the ones it has, leaving out every feed whose address
// is already there; a site left without feeds is not added.
OpmlMerge MergeOpml(SiteList& list, const std::vector<OpmlSite>& sites);

// The list as an OPML document, the archive site left out.
QByteArray WriteOpml(const SiteList& list);

// Adds the OPML file's feeds to the site list file; the summary line on success, else why not
// (the list then stays as it was).
std::optional<QString> ImportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary);
// Writes the site list file's sites as OPML.
std::optional<QString> ExportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary);
