#pragma once
// The index beside the feed files: for each copy, the address it came from (never with a
// user name or password) and what the server said of it (ETag, Last-Modified), kept byte
// for byte so the next request can ask whether it changed. Any file name is a key of its
// own, exactly as written.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

inline const QString kFeedSourcesFile = QStringLiteral("qv_sources.json");
// The index's earlier form, read once when the new one is not there yet.
inline const QString kOldFeedSourcesFile = QStringLiteral("qv_sources.ini");

struct FeedSource {
  QString url;
  QByteArray etag;
  QByteArray lastModified;
  bool operator==(const FeedSource&) const = default;
};

class FeedSourceIndex {
 public:
  // The index of the folder the feed files lie in.
  explicit FeedSourceIndex(const QString& folder);

  std::optional<FeedSource> Find(const QString& fileName) const;
  // Records a copy's source; a user name and password in its address are left out.
  void Put(const QString& fileName, const FeedSource& source);
  const QHash<QString, FeedSource>& All() const { return sources_; }
  // Writes the index crash-safe; false when it could not be written.
  bool Save();

 private:
  QString folder_;
  QHash<QString, FeedSource> sources_;
  bool fromOldForm_ = false;
};

// The address as the index keeps it: without user name and password.
QString AddressWithoutCredentials(const QString& url);
// Whether the bytes may be sent back as a header value: visible characters, blanks and tabs,
// no line breaks or other control characters.
bool IsHeaderValue(const QByteArray& value);
