/*
 * Runs an OPML import or export on the program folder's site list: the summary to out and exit
 * code 0, or the prefixed problem to err and 1.
 */
#include "app/opml_commands.h"

#include <QDir>

#include "feeds/opml.h"
#include "feeds/site_list.h"

int RunOpmlCommand(const QString& command, const QString& programFolder, const QString& file, QTextStream& out,
                   QTextStream& err) {
  const QString siteList = QDir(programFolder).filePath(kSiteListFile);
  // Any other command is taken as an export.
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
