/*
 * Chooses the data and resource folders from the executable's layout and the folder permissions,
 * then checks whether the data folder can take a file right now by creating a real temporary file
 * there. Callers may pass their own permission and write checks; empty functions fall back to the
 * file-system checks in this file. A failed write check only fills in dataProblem and never
 * changes which folders were chosen.
 */
#include "platform/program_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// This checks permissions only: a folder on a full disk still passes.
bool PermitsWriting(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

bool CanWriteNow(const QString& folder) {
  // QTemporaryFile replaces the XXXXXX part with a unique name and removes the file when probe
  // goes out of scope, so the check leaves nothing behind.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quorvane-probe-XXXXXX")));
  return probe.open();
}

}  // namespace

ProgramFolders ChooseByLayout(const QString& executableFolder, const QProcessEnvironment& environment,
                              const std::function<bool(const QString&)>& permitsWriting);

ProgramFolders ChooseProgramFolders(const QString& executableFolder, const QProcessEnvironment& environment,
                                    const std::function<bool(const QString&)>& permitsWriting,
                                    const std::function<bool(const QString&)>& canWriteNow) {
  ProgramFolders folders = ChooseByLayout(executableFolder, environment, permitsWriting);
  if (!(canWriteNow ? canWriteNow(folders.data) : CanWriteNow(folders.data)))
    folders.dataProblem = QStringLiteral("В папку данных «%1» сейчас нельзя записать (нет места или прав). "
                                         "Программа работает, но ничего не сохраняет: ни список сайтов, ни архив, "
                                         "ни загруженные ленты.")
                              .arg(QDir::toNativeSeparators(folders.data));
  return folders;
}

ProgramFolders ChooseByLayout(const QString& executableFolder, const QProcessEnvironment& environment,
                              const std::function<bool(const QString&)>& permitsWriting) {
  // Installed as prefix/bin/quorvane with its files in prefix/share/quorvane: the data go
  // to the user's folder even where the installation could be written to (as root).
  const QString shared = QDir(executableFolder).filePath(QStringLiteral("../share/quorvane"));
  const bool installed = QFileInfo(shared).isDir();
  // For example, with no ../share/quorvane beside the executable's folder and that folder
  // writable, both data and resources are the executable's folder.
  if (!installed && (permitsWriting ? permitsWriting(executableFolder) : PermitsWriting(executableFolder)))
    return {executableFolder, executableFolder, {}};
  QString base = environment.value(QStringLiteral("XDG_DATA_HOME"));
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require. When HOME is
  // unset, QDir::homePath() is used instead.
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir(environment.value(QStringLiteral("HOME"), QDir::homePath())).filePath(QStringLiteral(".local/share"));
  const QString data = QDir(base).filePath(QStringLiteral("quorvane"));
  // The result of mkpath is ignored here; a folder that could not be made fails the write check in
  // ChooseProgramFolders.
  QDir().mkpath(data);
  // cleanPath turns "prefix/bin/../share/quorvane" into "prefix/share/quorvane".
  const QString resources = installed ? QDir::cleanPath(shared) : executableFolder;
  return {data, resources, {}};
}
