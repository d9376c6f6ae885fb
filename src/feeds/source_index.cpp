/*
 * Keeps, for each feed copy's file name, the address the copy came from and the server's ETag and
 * Last-Modified values, in a JSON index inside the feed folder. The constructor loads the JSON
 * index when it opens. Otherwise it takes over the older INI form: it keeps only entries for files
 * still present, strips credentials from their addresses and notes that it did so. Find and Put
 * work on the in-memory hash only. Save writes the whole hash crash-safe and, once that write
 * succeeds, removes the older file.
 */
#include "feeds/source_index.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "platform/safe_file.h"

namespace {

// Bytes as a JSON string: one character per byte, so any byte comes back as it was.
QString AsText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
// The reverse of AsText: each character below 256 gives back the byte it came from.
QByteArray AsBytes(const QString& text) { return text.toLatin1(); }

}  // namespace

QString AddressWithoutCredentials(const QString& url) {
  // An address that fails to parse, or carries no user info, is returned unchanged rather than
  // re-encoded.
  const QUrl parsed(url, QUrl::TolerantMode);
  if (!parsed.isValid() || parsed.userInfo().isEmpty()) return url;
  return parsed.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
}

bool IsHeaderValue(const QByteArray& value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab is the only control character allowed, and DEL is refused too; an empty value passes.
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
  }
  return true;
}

FeedSourceIndex::FeedSourceIndex(const QString& folder) : folder_(folder) {
  QFile file(QDir(folder).filePath(kFeedSourcesFile));
  // When the JSON file opens, the old form is not read even if the JSON is damaged: fromJson then
  // yields an empty object, and the index starts empty.
  if (file.open(QIODevice::ReadOnly)) {
    const QJsonObject files = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it) {
      const QJsonObject entry = it.value().toObject();
      sources_.insert(it.key(), {entry.value(QStringLiteral("url")).toString(),
                                 AsBytes(entry.value(QStringLiteral("etag")).toString()),
                                 AsBytes(entry.value(QStringLiteral("modified")).toString())});
    }
    return;
  }
  // Copies of runs before the index took this form: what they say of files that are there.
  const QString old = QDir(folder).filePath(kOldFeedSourcesFile);
  if (!QFileInfo::exists(old)) return;
  try {
    const IniFile ini(old);
    for (const QString& name : ini.Keys(QStringLiteral("sources"))) {
      // Entries for copies no longer in the folder are dropped.
      if (!QFileInfo::exists(QDir(folder).filePath(name))) continue;
      sources_.insert(name, {AddressWithoutCredentials(ini.ReadString(QStringLiteral("sources"), name)),
                             ini.ReadString(QStringLiteral("etag"), name).toLatin1(),
                             ini.ReadString(QStringLiteral("modified"), name).toLatin1()});
    }
    // Set only when the old file was read without a LocalFileError; after such an error Save
    // leaves the old file in place.
    fromOldForm_ = true;
  } catch (const LocalFileError&) {
  }
}

std::optional<FeedSource> FeedSourceIndex::Find(const QString& fileName) const {
  const auto it = sources_.constFind(fileName);
  if (it == sources_.cend()) return std::nullopt;
  return *it;
}

void FeedSourceIndex::Put(const QString& fileName, const FeedSource& source) {
  // Put replaces any earlier entry for the same name.
  sources_.insert(fileName, {AddressWithoutCredentials(source.url), source.etag, source.lastModified});
}

bool FeedSourceIndex::Save() {
  QJsonObject files;
  for (auto it = sources_.cbegin(); it != sources_.cend(); ++it)
    files.insert(it.key(), QJsonObject{{QStringLiteral("url"), it->url},
                                       {QStringLiteral("etag"), AsText(it->etag)},
                                       {QStringLiteral("modified"), AsText(it->lastModified)}});
  const QJsonObject root{{QStringLiteral("version"), 1}, {QStringLiteral("files"), files}};
  if (!WriteFileSafely(QDir(folder_).filePath(kFeedSourcesFile), QJsonDocument(root).toJson(QJsonDocument::Indented)))
    return false;
  // The earlier form is taken over now; it would only go stale.
  if (fromOldForm_) QFile::remove(QDir(folder_).filePath(kOldFeedSourcesFile));
  // Cleared so that a later Save does not try the removal again.
  fromOldForm_ = false;
  return true;
}
