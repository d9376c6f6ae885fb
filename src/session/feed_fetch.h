#pragma once
// Bringing a remote feed to disk with its reports: the freshness rule, the connection
// check, the transfer and what each outcome says. It runs beside everything else and tells
// its end once; nothing here waits.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "feeds/downloader.h"
#include "platform/report.h"
#include "platform/services.h"

class FeedIndex;

// How a fetch ended, for what follows it.
struct FetchEnd {
  enum class Kind { Fresh, Saved, Rejected, Offline, Failed, Cancelled };
  Kind kind = Kind::Failed;
  bool copy = false;  // the file holds a copy to show now
  QString cause;      // why no new copy came, as the last message names it; empty when one came
  std::shared_ptr<FeedIndex> parsed;  // the new body as it was read while it was checked
  bool unchanged = false;             // the server said the copy is current; its time was renewed
  // What the server answered: its status (0 without an answer), the body's validators, the
  // headers that tell when to ask again, and where a chain of permanent moves led.
  int status = 0;
  Validators answer;
  QByteArray cacheControl, expires, date, retryAfter;
  QUrl movedTo;
  // A body only read that another reader asked for on its way: the file it went to.
  QString keptAs;
};

struct FetchContext {
  FeedDownloader* downloader = nullptr;
  const Clock* clock = nullptr;           // the real time when none
  ConnectionProbe* connection = nullptr;  // connected when none
  qint64 freshnessMs = 30 * 60000;        // a copy younger than this is not fetched again
  std::function<void(const ReportRequest&)> report;
  AsideLane lane = AsideLane::View;       // where the body is checked: the view's work, or the watch's
  bool keep = true;                       // false: the body is read, never kept as the file
  std::optional<Validators> validators;   // sent instead of the copy's own
};

class FeedFetch;
using FeedFetchPtr = std::unique_ptr<FeedFetch, LaterDeleter>;

class FeedFetch : public QObject {
 public:
  // The rule of GetInetFile for a feed. A copy that is fresh, or a machine without a
  // connection, ends it before anything is sent: then `done` runs before Start returns and
  // the result is empty. Otherwise `done` runs once the transfer has ended. With `outMess`
  // each step is reported. A body that is no feed never replaces a copy that is one.
  static FeedFetchPtr Start(const FetchContext& context, const QString& fileURL, const QString& fileName, bool outMess,
                            std::function<void(FetchEnd)> done);
  // Gives the transfer up: "Загрузка прервана." and the copy kept.
  void Cancel();
  // Gives it up without a word: another choice takes its place.
  void Drop();
  // A body only read is put in `file` after all, if it is not too late (see DownloadJob).
  bool KeepAs(const QString& file);
  const QString& FileName() const { return fileName_; }
  const QString& Address() const { return fileURL_; }

 private:
  FeedFetch(const FetchContext& context, const QString& fileURL, const QString& fileName, bool outMess,
            std::function<void(FetchEnd)> done);
  void Downloaded(DownloadJob& job);
  void End(FetchEnd end);
  void Say(ReportLevel level, const QString& title, const QString& text, std::optional<TSoundType> sound = {});

  FetchContext context_;
  QString fileURL_;
  QString fileName_;
  bool outMess_;
  bool quiet_ = false;
  std::function<void(FetchEnd)> done_;
  DownloadJobPtr job_;
  std::shared_ptr<std::shared_ptr<FeedIndex>> parsed_;  // filled on the worker that checks the body
  struct Answered {
    int status = 0;
    Validators answer;
    QByteArray cacheControl, expires, date, retryAfter;
    QUrl movedTo;
    QString keptAs;
  } answered_;
};

// The reason a failed transfer gives in the last message, in the program's words.
QString TransferCause(DownloadResult result, TransferFailure failure, int status);
