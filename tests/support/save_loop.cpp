// Saves the state file, the site list and the archive through the program's own routines,
// two versions of each in turn, until it is killed. It first leaves both versions of each
// file in DIR/expected/ for the test that kills it to compare with.

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "archive/archive.h"
#include "archive/archive_templates.h"
#include "controls/component_model.h"
#include "controls/ruv_textresini.h"
#include "feeds/seen_links.h"
#include "feeds/site_list.h"
#include "platform/ini_file.h"
#include "platform/local_files.h"

namespace {

// Builds 60 sites of 5 feeds each; every name and address carries the version number, so the two
// versions differ in every entry.
SiteList Sites(int version) {
  SiteList sites;
  for (int s = 0; s < 60; ++s) {
    auto data = std::make_shared<TRSSItemData>();
    for (int f = 0; f < 5; ++f)
      data->Append(QStringLiteral("Лента %1.%2 в%3").arg(s).arg(f).arg(version),
                   QStringLiteral("http://example.org/%1/%2/v%3.xml").arg(s).arg(f).arg(version));
    sites.push_back({QStringLiteral("Сайт %1 версия %2").arg(s).arg(version), data});
  }
  return sites;
}

// Adds 300 items one at a time through AddToArchive. Each item's text is a 200-character run plus
// a CRLF line, and its title and link carry the version. The fixed date makes repeated calls with
// the same version give the same text.
QString Archive(int version) {
  const QString channel = MakeArchiveChannelTemplate("Quorvane", "https://quorvane.org/");
  QString text = channel;
  for (int i = 0; i < 300; ++i) {
    const ArchivedItem item{QStringLiteral("Элемент %1 в%2").arg(i).arg(version),
                            QStringLiteral("http://x/%1/%2").arg(i).arg(version), "12.12.2026", "Наука",
                            QString(200, QChar(u'а' + i % 32)) + "\r\nстрока", "http://x/c"};
    text = AddToArchive(text, channel, MakeArchiveItemTemplate(), "Quorvane", item, QDateTime(QDate(2026, 12, 12), QTime()))
               .text;
  }
  return text;
}

// Saves a form holding an edit and a label through TRuvTextResIni in write mode; the edit's text
// repeats a quoted phrase 100 times.
void SaveState(const QString& file, int version) {
  MemoryComponent form({"TForm1", "TForm"}, "Form1");
  MemoryComponent edit({"TEdit"}, "EditFilter", &form);
  MemoryComponent label({"TLabel"}, "lfw", &form);
  edit.Add("Text", PropKind::String, QStringLiteral("\"фильтр\" %1 ").arg(version).repeated(100));
  label.Add("Caption", PropKind::String, QString::number(600 + version));
  TRuvTextResIni ini;
  ini.FormControl = &form;
  ini.FileName = file;
  ini.ListPropertyControl = {"Caption", "Text"};
  ini.ActionText = atWrite;
  ini.Execute();
}

struct Version {
  SiteList sites;
  QString archive;
  QStringList fresh, seen;  // a feed's record of what was seen
};

Version Make(int version) {
  Version made{Sites(version), Archive(version), {}, {}};
  // Links 0 to 19 go to fresh, and any later ones up to kMaxSeen go to seen.
  for (int i = 0; i < SeenLinks::kMaxSeen; ++i)
    (i < 20 ? made.fresh : made.seen) << QStringLiteral("http://example.org/новости/%1/v%2").arg(i).arg(version);
  return made;
}

void SaveAll(const QString& dir, int number, const Version& version) {
  // Writes four files in a fixed order: the state file, the site list, the archive, and then the
  // seen record under xml/.
  SaveState(dir + "/qv.ini", number);
  IniFile sites(dir + "/qvs.ini");
  WriteSiteList(sites, version.sites);
  sites.Save();
  SaveLocalFile(dir + "/xml/0qv_arhive.xml", version.archive);
  SeenLinks::WriteRecord(dir + "/xml/1feed.xml", version.fresh, version.seen);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  // Exit code 2 when no folder is given.
  if (argc < 2) return 2;
  const QString dir = QString::fromLocal8Bit(argv[1]);
  // Both versions are built once up front, so the loop below only writes.
  const Version versions[2] = {Make(0), Make(1)};
  for (int number : {0, 1}) {
    const QString expected = dir + QStringLiteral("/expected/%1").arg(number);
    QDir().mkpath(expected + "/xml");
    SaveAll(expected, number, versions[number]);
  }
  // The ready line appears only after both reference copies are complete, and the flush pushes it
  // through a piped stdout at once.
  std::puts("ready");
  std::fflush(stdout);
  // round alternates between versions 0 and 1 with no end; the process stops only when it is
  // killed.
  for (int round = 0;; ++round) SaveAll(dir, round % 2, versions[round % 2]);
}
