#pragma once
// Where the program keeps its data and finds its own files. A program folder whose
// permissions let the user write keeps everything beside the executable, as a copied build
// does; an installed program (prefix/share/quorvane beside prefix/bin) or one in a folder the
// user may not write to keeps its data in $XDG_DATA_HOME/quorvane and finds its sounds and
// pages in the shared folder of its installation. The choice rests on the layout and the
// permissions alone: a folder that cannot take a file just now (a full disk) stays the data
// folder, and the program says so and goes on without saving, rather than start afresh
// elsewhere.

#include <QProcessEnvironment>
#include <QString>
#include <functional>

struct ProgramFolders {
  QString data;       // the INI files, the feed copies, the archive
  QString resources;  // the sounds and the shipped news page
  // Why the data folder cannot be written now, in the program's words; empty when it can.
  QString dataProblem;
};

// `permitsWriting` tells whether a folder's permissions let the user write in it, and
// `canWriteNow` whether a file can be made there at this moment (tests hand in their own).
ProgramFolders ChooseProgramFolders(const QString& executableFolder, const QProcessEnvironment& environment,
                                    const std::function<bool(const QString&)>& permitsWriting = {},
                                    const std::function<bool(const QString&)>& canWriteNow = {});
