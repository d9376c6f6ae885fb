#pragma once
// Fetching a remote file into a local one: the address rule, the freshness rule and the
// transfer itself. The reports around a fetch are the main window's (GetInetFile).

#include <QDateTime>
#include <QHash>
#include <QNetworkAccessManager>
#include <QSet>

class QNetworkReply;
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The index beside the feed files: which address each copy came from.
inline const QString kFeedSourcesFile = QStringLiteral("qv_sources.ini");

// Limits of one transfer, in one place so tests can lower them.
struct DownloadLimits {
  static constexpr int kStallTimeoutMs = 60000;
  static constexpr int kDeadlineMs = 120000;
  static constexpr qint64 kMaxBytes = qint64(32) * 1024 * 1024;

  int stallTimeoutMs = kStallTimeoutMs;  // no data for this long ends the transfer
  int deadlineMs = kDeadlineMs;          // a transfer still running after this long ends, however slow it drips
  qint64 maxBytes = kMaxBytes;           // a larger body is refused
};

enum class DownloadResult {
  Saved,          // complete 2xx body now in the file
  ConnectFailed,  // no answer, an error status, a broken, stalled or oversized transfer
  SaveFailed,     // the body could not be written; the old copy is kept
  Rejected,       // the body arrived whole but the check refused it; the old copy is kept
};

// Looks at a complete body (in a temporary file) before it replaces the copy: the reason to
// refuse it, or nothing to accept it.
using BodyCheck = std::function<std::optional<QString>(const QString& tempFile)>;

// The address to request: "http://" goes in front of an address without a scheme;
// http and https are fetched as they are; any other scheme is refused.
std::optional<QUrl> FetchableUrl(const QString& fileURL);

// An address as given, with any password taken out.
QString WithoutPassword(const QString& address);

// An address as messages show it: as the site list holds it, never with a password.
QString UrlForMessages(const QString& fileURL);

// This machine or the local network (by address, or "localhost"): reachable whatever the
// desktop says of the internet connection.
bool IsLocalNetworkHost(const QString& host);

// Minutes of the update option as milliseconds; a text that is not a number means 30.
qint64 FreshnessWindowMs(const QString& timeoutText);

// Last-write time of a file; an invalid date when the file cannot be opened.
QDateTime GetFileDateTime(const QString& fileName);

// A copy is fresh while its age is at most the window.
bool IsFreshCopy(qint64 ageMs, qint64 windowMs);

class FeedDownloader {
 public:
  FeedDownloader();

  DownloadLimits limits;

  // Fetches url into fileName. The body goes to a temporary file beside the target and
  // replaces it only when complete, every write checked, and accepted by `check`. Events
  // keep running meanwhile; what the user may do then is the caller's to decide.
  DownloadResult Download(const QUrl& url, const QString& fileName, const BodyCheck& check = {});
  // Why the last download was Rejected.
  const QString& RejectReason() const { return rejectReason_; }
  // The HTTP status of the last download's final answer; 0 when there was none.
  int LastStatus() const { return lastStatus_; }

  bool IsDownloading(const QString& fileName) const { return busy_.contains(fileName); }
  // Ends every running transfer; each counts as failed.
  void Cancel();
  // Whether fileName was last saved from another address: two feeds whose addresses end
  // alike share one file, and the other's copy is not this one's. Known across runs from
  // the index beside the feed files.
  bool FetchedFromOtherUrl(const QString& fileName, const QUrl& url) const;

 private:
  QNetworkAccessManager network_;
  QSet<QString> busy_;
  QSet<QNetworkReply*> running_;
  // The answer's ETag and Last-Modified, kept in the index beside the feed files.
  struct Validators {
    QByteArray etag;
    QByteArray lastModified;
  };
  void RememberSource(const QString& fileName, const QUrl& url, const Validators& validators);
  Validators StoredValidators(const QString& fileName, const QUrl& url) const;

  mutable QHash<QString, QUrl> fetchedFrom_;
  QString rejectReason_;
  int lastStatus_ = 0;
};
