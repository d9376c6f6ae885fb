/*
 * Removes accelerator marks from captions in one scan, either for display or keeping doubled
 * marks.
 */
#include "controls/style/accelerators.h"

namespace {

// Each "&&" becomes `doubled`, each single "&" nothing.
QString Unmarked(const QString& caption, const QString& doubled) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
      out += doubled;
      ++i;
    }
  }
  return out;
}

}  // namespace

QString ShownCaption(const QString& caption) { return Unmarked(caption, QStringLiteral("&")); }

QString StripAccelerators(const QString& caption) { return Unmarked(caption, QStringLiteral("&&")); }
