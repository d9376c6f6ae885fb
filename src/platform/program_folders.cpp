#include "platform/program_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

bool CanWriteIn(const QString& folder) {
  // Tried, not guessed from the permission bits.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quorvane-probe-XXXXXX")));
  return probe.open();
}

}  // namespace

ProgramFolders ChooseProgramFolders(const QString& executableFolder, const QProcessEnvironment& environment,
                                    const std::function<bool(const QString&)>& writable) {
  // Installed as prefix/bin/quorvane with its files in prefix/share/quorvane: the data go
  // to the user's folder even where the installation could be written to (as root).
  const QString shared = QDir(executableFolder).filePath(QStringLiteral("../share/quorvane"));
  const bool installed = QFileInfo(shared).isDir();
  if (!installed && (writable ? writable(executableFolder) : CanWriteIn(executableFolder)))
    return {executableFolder, executableFolder};
  QString base = environment.value(QStringLiteral("XDG_DATA_HOME"));
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir(environment.value(QStringLiteral("HOME"), QDir::homePath())).filePath(QStringLiteral(".local/share"));
  const QString data = QDir(base).filePath(QStringLiteral("quorvane"));
  QDir().mkpath(data);
  const QString resources = installed ? QDir::cleanPath(shared) : executableFolder;
  return {data, resources};
}
