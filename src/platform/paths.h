#pragma once

#include <QString>

// A data path: the program folder followed by a relative name such as "xml/null.txt".
inline QString DataPath(const QString& programFolder, const QString& relative) {
  if (programFolder.isEmpty() || programFolder.endsWith(u'/')) return programFolder + relative;
  return programFolder + u'/' + relative;
}
