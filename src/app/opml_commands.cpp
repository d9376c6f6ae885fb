#include "app/opml_commands.h"

#include <QDir>
#include <QFile>

#include "feeds/opml.h"
#include "feeds/site_list.h"
#include "platform/local_files.h"
#include "platform/safe_file.h"

std::optional<QString> ImportOpml(const QString& siteListFile, const QString& opmlFile, QString& summary) {
  QFile file(opmlFile);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("не удалось открыть файл %1: %2").arg(opmlFile, file.errorString());
  std::vector<OpmlSite> sites;
  if (std::optional<QString> problem = ParseOpml(file.readAll(), sites)) return problem;
  try {
    SiteList list = LoadSiteListFile(siteListFile);
    const OpmlMerge merge = MergeOpml(list, sites);
    if (merge.feeds > 0) SaveSiteListFile(siteListFile, list);
    summary = QStringLiteral("Добавлено сайтов: %1, лент: %2; уже были в списке: %3.")
                  .arg(merge.sites)
                  .arg(merge.feeds)
                  .arg(merge.skipped);
  } catch (const LocalFileError& error) {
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
    for (const SiteEntry& site : list)
      if (site.data && site.title != kArchiveTitle) {
        ++sites;
        feeds += site.data->Count();
      }
    summary = QStringLiteral("Выгружено сайтов: %1, лент: %2.").arg(sites).arg(feeds);
  } catch (const LocalFileError& error) {
    return error.Message();
  }
  return std::nullopt;
}

int RunOpmlCommand(const QString& command, const QString& programFolder, const QString& file, QTextStream& out,
                   QTextStream& err) {
  const QString siteList = QDir(programFolder).filePath(kSiteListFile);
  const bool import = command == QLatin1String("--import-opml");
  QString summary;
  const std::optional<QString> problem =
      import ? ImportOpml(siteList, file, summary) : ExportOpml(siteList, file, summary);
  if (problem) {
    err << (import ? QStringLiteral("Импорт OPML: ") : QStringLiteral("Экспорт OPML: ")) << *problem << Qt::endl;
    return 1;
  }
  out << summary << Qt::endl;
  return 0;
}
