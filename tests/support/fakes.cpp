/*
 * FakeUrls records every address it is asked to open, and keeps the fully encoded form of those
 * that IsOpenableUrl accepts. FakeEnvironment points each Services slot at its own fakes and uses
 * its temporary folder as the program folder.
 */
#include "support/fakes.h"

#include <QDir>
#include <QFile>

#include "platform/paths.h"
#include "platform/url_policy.h"

bool FakeUrls::Open(const QString& url) {
  asked << url;
  QUrl parsed;
  if (!IsOpenableUrl(url, &parsed)) return false;
  opened << parsed.toString(QUrl::FullyEncoded);
  return true;
}

FakeEnvironment::FakeEnvironment(bool hasTray) : tray(hasTray) {
  services.programFolder = dir.path();
  services.tray = &tray;
  services.sound = &sound;
  services.urls = &urls;
  services.boxes = &boxes;
  services.clock = &clock;
  services.connection = &connection;
}

QString FakeEnvironment::Path(const QString& relative) const { return DataPath(dir.path(), relative); }

void FakeEnvironment::InstallSounds() const {
  const QDir built(QStringLiteral(QUORVANE_SOUNDS_DIR));
  // QFile::copy creates no folders, so the sounds folder is made first.
  QDir().mkpath(Path("sounds"));
  for (const QString& name : built.entryList({"*.wav"}, QDir::Files))
    QFile::copy(built.filePath(name), Path("sounds/" + name));
}
