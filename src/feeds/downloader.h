#pragma once
// Fetching a remote file into a local one: the address rule, the freshness rule and the
// transfer itself. The reports around a fetch are the main window's (GetInetFile).

#include <QDateTime>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>

class QNetworkReply;
class QTimer;
#include <QString>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <functional>
#include <memory>
#include <optional>

#include "feeds/source_index.h"
#include "platform/aside.h"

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
  Saved,          // complete 2xx body now in the file (or a 304 for the copy there)
  ConnectFailed,  // no answer, an error status, a broken, stalled or oversized transfer
  SaveFailed,     // the body could not be written; the old copy is kept
  Rejected,       // the body arrived whole but the check refused it; the old copy is kept
  Cancelled,      // given up before the body was in place; the old copy is kept
};

// Why a transfer brought no body, in the words the messages use.
enum class TransferFailure {
  None, Refused, HostNotFound, TimedOut, HttpError, TooLarge, Broken, Unsafe, TooManyRedirects,
  Unpacking,  // a packed body that does not unpack, or unpacks past the cap
};

// The most redirects one download follows.
inline constexpr int kMaxRedirects = 20;

// Looks at a complete body (in a temporary file) before it replaces the copy: the reason to
// refuse it, or nothing to accept it. It runs on a worker thread, so it may take its time
// but must touch nothing the program's thread uses.
using BodyCheck = std::function<std::optional<QString>(const QString& tempFile)>;

// The address to request: "http://" goes in front of an address without a scheme;
// http and https are fetched as they are; any other scheme is refused.
std::optional<QUrl> FetchableUrl(const QString& fileURL);
// The address with "http://" in front when it names no scheme, as it is requested.
QString WithScheme(const QString& fileURL);
// The form in which two addresses of the site list are the same feed: as they are
// requested; an address that cannot be requested as its text with the scheme it would get.
QString AddressKey(const QString& fileURL);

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

class FeedDownloader;

// Where each copy on disk came from and what the server said of it: asked before a request
// is sent, told of every copy saved. Without one, the index file beside the copies keeps it.
class CopyBook {
 public:
  virtual ~CopyBook() = default;
  virtual std::optional<FeedSource> Find(const QString& fileName) const = 0;
  virtual void Put(const QString& fileName, const FeedSource& source) = 0;
};

// What the server said of the body to ask after, sent as If-None-Match / If-Modified-Since.
struct Validators {
  QByteArray etag;
  QByteArray lastModified;
  bool operator==(const Validators&) const = default;
};

// How a transfer goes beyond its address and file.
struct DownloadOptions {
  AsideLane lane = AsideLane::View;  // where the body is checked and flushed
  // False: the body is only checked, never put in place of the file (nor is the file touched).
  bool keep = true;
  // The validators to send; the copy's own (from the book) when none are given.
  std::optional<Validators> validators;
};

// One transfer of an address into a file, running beside everything else. It ends once, by
// calling OnFinished on the program's thread; its owner releases it with deleteLater.
class DownloadJob : public QObject {
 public:
  ~DownloadJob() override;

  const QUrl& Url() const { return url_; }
  const QString& FileName() const { return fileName_; }
  bool IsFinished() const { return finished_; }
  DownloadResult Result() const { return result_; }
  TransferFailure Failure() const { return failure_; }
  // The HTTP status of the final answer; 0 when there was none.
  int Status() const { return status_; }
  // Why the body was Rejected.
  const QString& RejectReason() const { return rejectReason_; }
  qint64 Received() const { return received_; }
  // The server said the copy on disk is current (a 304): nothing new was stored.
  bool NotModified() const { return notModified_; }
  // The final answer's header (empty when it had none) and what it said of the body.
  QByteArray Header(const QByteArray& name) const;
  const Validators& Answer() const { return answer_; }
  // Where every redirect on the way was permanent (301, 308): the address the last one led
  // to; empty otherwise.
  const QUrl& MovedTo() const { return movedTo_; }

  // Gives the transfer up: it ends as Cancelled, with the copy as it was, unless its body was
  // already going in place; then it waits for that and ends as Saved. Never both.
  void Cancel();

  // A body only read (`keep` off) is put in place of `file` instead, if it has not been dealt
  // with yet: another reader wants this very transfer. False when it is too late, or kept.
  bool KeepAs(const QString& file);
  // Where KeepAs put the body; empty when it did not.
  const QString& KeptAs() const { return keptAs_; }

  std::function<void(DownloadJob&)> OnFinished;
  // Bytes of the body so far, and the length the server announced (0 when none).
  std::function<void(qint64 received, qint64 total)> OnProgress;

 private:
  friend class FeedDownloader;
  DownloadJob(FeedDownloader& downloader, const QUrl& url, const QString& fileName, BodyCheck check,
              DownloadOptions options);
  void Begin();
  void ReadBody();
  void Answered();
  void CheckAndCommit();
  void Committed(bool accepted, bool saved, const QString& reason, const QString& keptAs);
  void Finish(DownloadResult result);

  FeedDownloader* downloader_;
  QUrl url_;
  QString fileName_;
  BodyCheck check_;
  QNetworkReply* reply_ = nullptr;
  QTimer* deadline_ = nullptr;
  std::unique_ptr<class SafeFileWriter> file_;
  DownloadOptions options_;
  QList<QPair<QByteArray, QByteArray>> headers_;
  Validators answer_;
  QUrl movedTo_;
  bool allPermanent_ = true;
  std::shared_ptr<std::atomic<bool>> given_up_ = std::make_shared<std::atomic<bool>>(false);  // read by the worker
  // The file a body only read goes to after all; read by the worker when it gets there.
  struct Handover {
    std::mutex mutex;
    QString file;
    bool decided = false;
  };
  std::shared_ptr<Handover> handover_ = std::make_shared<Handover>();
  QString keptAs_;
  QByteArray storedEtag_, storedModified_;
  QByteArray etag_, lastModified_;  // what this answer said of the body
  bool saveFailed_ = false;
  bool tooLarge_ = false;
  bool timedOut_ = false;
  bool cancelled_ = false;
  bool finished_ = false;
  bool notModified_ = false;
  qint64 received_ = 0;
  int status_ = 0;
  DownloadResult result_ = DownloadResult::ConnectFailed;
  TransferFailure failure_ = TransferFailure::None;
  QString rejectReason_;
  AsideGuard aside_;  // the body's check and commit; last, so it goes first
};

// A job's owner releases it this way, so a job may be let go from its own callback.
struct LaterDeleter {
  void operator()(QObject* object) const {
    if (object) object->deleteLater();
  }
};
// A job let go ends its transfer and says nothing more to anyone.
struct JobRelease {
  void operator()(DownloadJob* job) const;
};
using DownloadJobPtr = std::unique_ptr<DownloadJob, JobRelease>;

class FeedDownloader {
 public:
  FeedDownloader();
  ~FeedDownloader();

  DownloadLimits limits;

  // Starts fetching url into fileName. The body goes to a temporary file beside the target
  // and replaces it only when complete, every write checked, and accepted by `check`.
  // The body is checked and flushed on the lane's workers.
  DownloadJobPtr Start(const QUrl& url, const QString& fileName, const BodyCheck& check = {},
                       AsideLane lane = AsideLane::View);
  DownloadJobPtr Start(const QUrl& url, const QString& fileName, const BodyCheck& check, const DownloadOptions& options);
  // Where copies came from; none: the index file beside them. The book outlives the downloader.
  void SetCopyBook(CopyBook* book) { book_ = book; }

  bool IsDownloading(const QString& fileName) const { return busy_.contains(fileName); }
  int Running() const { return int(running_.size()); }
  // Ends every running transfer; each counts as cancelled.
  void Cancel();
  // Whether fileName was last saved from another address: two feeds whose addresses end
  // alike share one file, and the other's copy is not this one's. Known across runs from
  // the index beside the feed files.
  bool FetchedFromOtherUrl(const QString& fileName, const QUrl& url) const;

 private:
  friend class DownloadJob;
  QNetworkAccessManager network_;
  QSet<QString> busy_;
  QSet<DownloadJob*> running_;
  QSet<DownloadJob*> jobs_;  // every job not yet released, ended or not
  std::optional<FeedSource> FindSource(const QString& fileName) const;
  void RememberSource(const QString& fileName, const QUrl& url, const Validators& validators);
  Validators StoredValidators(const QString& fileName, const QUrl& url) const;

  mutable QHash<QString, QString> fetchedFrom_;  // file -> address, without credentials
  CopyBook* book_ = nullptr;
};
