#pragma once
// Where the program keeps its data and finds its own files. A program folder it may write
// to keeps everything beside the executable, as a copied build does; an installed program
// (prefix/share/quorvane beside prefix/bin) or one in a folder it may not write to keeps its
// data in $XDG_DATA_HOME/quorvane and finds its sounds and pages in the shared folder of
// its installation.

#include <QProcessEnvironment>
#include <QString>
#include <functional>

struct ProgramFolders {
  QString data;       // the INI files, the feed copies, the archive
  QString resources;  // the sounds and the shipped news page
};

// `writable` tells whether the program may write into a folder (tests hand in their own).
ProgramFolders ChooseProgramFolders(const QString& executableFolder, const QProcessEnvironment& environment,
                                    const std::function<bool(const QString&)>& writable = {});
