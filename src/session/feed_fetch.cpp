/*
 * Runs one feed update. Start either ends the fetch at once, calling done before it returns, or
 * hands the download to the downloader together with a check that parses the body as a feed. When
 * the job finishes, Downloaded turns its result into balloons and a FetchEnd, and End adds the
 * server's answer and calls done once. The feed parsed by the check reaches the owner through a
 * shared slot, so the saved copy is not parsed again. Drop silences the fetch and forgets done
 * before cancelling.
 */
#include "session/feed_fetch.h"

#include <QFileInfo>
#include <limits>

#include "reading/feed_index.h"
#include "session/shown_feed.h"

namespace {
const QString kUpdateTitle = QStringLiteral("Обновление");
const QString kOffline = QStringLiteral("Нет подключения к Internet.");
}  // namespace

namespace {
// Fills only the outcome fields; End adds the server's answer afterwards.
FetchEnd Ended(FetchEnd::Kind kind, bool copy, QString cause = {}, std::shared_ptr<FeedIndex> parsed = {},
               bool unchanged = false) {
  FetchEnd end;
  end.kind = kind;
  end.copy = copy;
  end.cause = std::move(cause);
  end.parsed = std::move(parsed);
  end.unchanged = unchanged;
  return end;
}
}  // namespace

// Saved and Rejected have no cause here. A failed connection is named by its TransferFailure, and
// Broken or None fall through to the broken-connection text.
QString TransferCause(DownloadResult result, TransferFailure failure, int status) {
  switch (result) {
    case DownloadResult::SaveFailed: return QStringLiteral("Не удалось сохранить файл.");
    case DownloadResult::Cancelled: return QStringLiteral("Загрузка прервана.");
    case DownloadResult::Saved:
    case DownloadResult::Rejected: return {};
    case DownloadResult::ConnectFailed: break;
  }
  switch (failure) {
    case TransferFailure::Refused: return QStringLiteral("Сервер отказал в соединении.");
    case TransferFailure::HostNotFound: return QStringLiteral("Сервер не найден.");
    case TransferFailure::TimedOut: return QStringLiteral("Сервер не ответил вовремя.");
    case TransferFailure::HttpError: return QStringLiteral("Сервер ответил ошибкой (HTTP %1).").arg(status);
    case TransferFailure::TooLarge: return QStringLiteral("Файл слишком велик.");
    case TransferFailure::Unsafe: return QStringLiteral("Адрес не может быть загружен.");
    case TransferFailure::TooManyRedirects: return QStringLiteral("Слишком много перенаправлений.");
    case TransferFailure::Unpacking: return QStringLiteral("Сжатый ответ сервера не распаковывается: он повреждён или слишком велик.");
    case TransferFailure::Broken:
    case TransferFailure::None: break;
  }
  return QStringLiteral("Соединение с сервером прервано.");
}

// The parsed slot is held by a shared pointer, so the body check's own copy keeps it alive
// independently of the fetch.
FeedFetch::FeedFetch(const FetchContext& context, const QString& fileURL, const QString& fileName, bool outMess,
                     std::function<void(FetchEnd)> done)
    : context_(context), fileURL_(fileURL), fileName_(fileName), outMess_(outMess), done_(std::move(done)),
      parsed_(std::make_shared<std::shared_ptr<FeedIndex>>()) {}

// Reports only when the caller asked for messages, Drop has not silenced the fetch, and a reporter
// is set.
void FeedFetch::Say(ReportLevel level, const QString& title, const QString& text, std::optional<TSoundType> sound) {
  if (outMess_ && !quiet_ && context_.report) context_.report({level, title, text, sound});
}

// Returns nullptr when the fetch already ended inside this call. Otherwise it returns the running
// fetch, whose job calls Downloaded.
FeedFetchPtr FeedFetch::Start(const FetchContext& context, const QString& fileURL, const QString& fileName,
                              bool outMess, std::function<void(FetchEnd)> done) {
  FeedFetchPtr fetch(new FeedFetch(context, fileURL, fileName, outMess, std::move(done)));
  FeedDownloader& downloader = *context.downloader;
  const std::optional<QUrl> url = FetchableUrl(fileURL);
  const bool there = QFileInfo::exists(fileName);
  // A copy is fresh for the update interval.
  if (there) {
    const QDateTime written = GetFileDateTime(fileName);
    const QDateTime now = context.clock ? context.clock->Now() : QDateTime::currentDateTime();
    // An unreadable file date counts as endlessly old. The absolute difference makes a date in the
    // future an age too, so a copy dated five minutes ahead is five minutes old.
    const qint64 age = written.isValid() ? std::abs(written.msecsTo(now)) : std::numeric_limits<qint64>::max();
    // When the downloader reports the file as filled from another address, the copy is not taken
    // as fresh, even inside the interval.
    const bool sharedWithAnother = url && downloader.FetchedFromOtherUrl(fileName, *url);
    if (IsFreshCopy(age, context.freshnessMs) && !sharedWithAnother) {
      fetch->End(Ended(FetchEnd::Kind::Fresh, true, {}, {}));
      return nullptr;
    }
  }
  // Messages name the address as the site list holds it, never with a password.
  const QString shown = UrlForMessages(fileURL) + u'\r';
  // A fetch into this file is already running; what is there now is what there is.
  if (downloader.IsDownloading(fileName)) {
    // The copy counts only if it exists; without one, the cause says that the feed is already
    // loading.
    fetch->End(Ended(FetchEnd::Kind::Fresh, there, there ? QString() : QStringLiteral("Лента уже загружается."), {}));
    return nullptr;
  }
  fetch->Say(ReportLevel::Info, kUpdateTitle, shown + QStringLiteral("Обновление данных с сервера..."));
  // Hosts on the local network are tried even when the connection check reports no Internet.
  const bool local = url && IsLocalNetworkHost(url->host());
  if (!local && context.connection && !context.connection->IsConnected()) {
    fetch->Say(ReportLevel::Warning, kUpdateTitle, shown + kOffline);
    // The old copy is offered only when messages are on and the file exists.
    fetch->End(Ended(FetchEnd::Kind::Offline, outMess && there, kOffline, {}));
    return nullptr;
  }
  if (!url) {
    fetch->Say(ReportLevel::Error, kUpdateTitle,
               shown + QStringLiteral("Ошибка обновления: \rне удалось выполнить соединение с сервером."));
    fetch->Say(ReportLevel::Error, kUpdateTitle, shown + QStringLiteral("Не удалось получить удаленный файл."), stWarning);
    // An address that FetchableUrl refuses is reported with the cause for Unsafe.
    fetch->End(Ended(FetchEnd::Kind::Failed, outMess && there, TransferCause(DownloadResult::ConnectFailed,
                                                                         TransferFailure::Unsafe, 0), {}));
    return nullptr;
  }
  // The body is read as a feed on the worker that checks it, so the copy is parsed once; one
  // that is no feed never replaces a copy that is.
  std::shared_ptr<std::shared_ptr<FeedIndex>> parsed = fetch->parsed_;
  BodyCheck check = [parsed, fileName, keep = context.keep,
                     watch = context.lane == AsideLane::Watch](const QString& body) -> std::optional<QString> {
    std::optional<QString> problem;
    try {
      auto feed = std::make_shared<FeedIndex>(FeedIndex::Read(body));
      // Only a document with a channel fills the slot; one without a channel leaves the slot empty
      // and yields a problem.
      if (feed->HasChannel())
        *parsed = std::move(feed);
      else
        problem = QStringLiteral("документ не является лентой RSS");
    } catch (const FeedDocumentError& error) {
      problem = error.Message();
    }
    // The watch never makes a first copy of what is no feed; nor does any fetch replace a
    // copy that is one.
    if (problem && (!keep || watch || (QFileInfo::exists(fileName) && !FeedFileProblem(fileName)))) return problem;
    return std::nullopt;
  };
  // The finished callback holds a raw pointer, so it takes no ownership of the fetch.
  FeedFetch* self = fetch.get();
  DownloadOptions options;
  options.lane = context.lane;
  options.keep = context.keep;
  options.validators = context.validators;
  fetch->job_ = downloader.Start(*url, fileName, check, options);
  fetch->job_->OnFinished = [self](DownloadJob& job) { self->Downloaded(job); };
  return fetch;
}

void FeedFetch::Downloaded(DownloadJob& job) {
  const QString shown = UrlForMessages(fileURL_) + u'\r';
  const bool there = QFileInfo::exists(fileName_);
  const DownloadResult outcome = job.Result();
  const QString cause = TransferCause(outcome, job.Failure(), job.Status());
  // The answer is recorded before any End, so every outcome, failures included, carries what the
  // server said.
  answered_ = {job.Status(), job.Answer(), job.Header("Cache-Control"), job.Header("Expires"), job.Header("Date"),
               job.Header("Retry-After"), job.MovedTo(), job.KeptAs()};
  switch (outcome) {
    case DownloadResult::Cancelled:
      Say(ReportLevel::Info, kUpdateTitle, shown + cause);
      return End(Ended(FetchEnd::Kind::Cancelled, there, cause, {}));
    case DownloadResult::Rejected:
      // The copy kept is shown; the balloon says why the new one was not taken.
      Say(ReportLevel::Error, QStringLiteral("Документ"), HeaderParseFailure(job.RejectReason()), stError);
      // The balloon gets the reject reason through HeaderParseFailure, while the FetchEnd keeps
      // the reason as given.
      return End(Ended(FetchEnd::Kind::Rejected, true, job.RejectReason(), {}));
    case DownloadResult::Saved:
      Say(ReportLevel::Info, kUpdateTitle, shown + QStringLiteral("Обновление выполнено."), stUpdate);
      // A not-modified answer still ends as Saved, flagged unchanged, with whatever the check
      // parsed.
      return End(Ended(FetchEnd::Kind::Saved, true, {}, *parsed_, job.NotModified()));
    case DownloadResult::SaveFailed:
      Say(ReportLevel::Error, kUpdateTitle, shown + QStringLiteral("Ошибка обновления: \rне удалось сохранить файл."));
      // SaveFailed and ConnectFailed both fall through to the common failure balloon and the
      // Failed end.
      break;
    case DownloadResult::ConnectFailed: {
      // A server that answered is named by its answer: a 404 is no broken connection.
      const QString answer = job.Status() >= 400 ? QStringLiteral(" (HTTP %1)").arg(job.Status()) : QString();
      Say(ReportLevel::Error, kUpdateTitle,
          shown + QStringLiteral("Ошибка обновления: \rне удалось выполнить соединение с сервером.") + answer);
      break;
    }
  }
  Say(ReportLevel::Error, kUpdateTitle, shown + QStringLiteral("Не удалось получить удаленный файл."), stWarning);
  // The last good copy is still there to be shown.
  End(Ended(FetchEnd::Kind::Failed, outMess_ && there, cause, {}));
}

// For fetches that end inside Start, answered_ is still as constructed, so these fields stay
// empty.
void FeedFetch::End(FetchEnd end) {
  end.status = answered_.status;
  end.answer = answered_.answer;
  end.cacheControl = answered_.cacheControl;
  end.expires = answered_.expires;
  end.date = answered_.date;
  end.retryAfter = answered_.retryAfter;
  end.movedTo = answered_.movedTo;
  end.keptAs = answered_.keptAs;
  // The owner may let this fetch go from `done`; nothing of it is touched afterwards.
  auto done = std::move(done_);
  // With done_ cleared before the call, any later End finds nothing to call.
  done_ = nullptr;
  if (done) done(std::move(end));
}

// Cancel leaves done_ in place, so the owner still hears the end through Downloaded. Drop clears
// done_ first.
void FeedFetch::Cancel() {
  if (job_ && !job_->IsFinished()) job_->Cancel();
}

// Only a job that is still running can be redirected; a finished fetch, or one without a job,
// answers false.
bool FeedFetch::KeepAs(const QString& file) { return job_ && !job_->IsFinished() && job_->KeepAs(file); }

void FeedFetch::Drop() {
  // quiet_ and the cleared callback let whatever the cancelled job still reports pass without a
  // balloon or a call.
  quiet_ = true;
  done_ = nullptr;
  if (job_ && !job_->IsFinished()) job_->Cancel();
}
