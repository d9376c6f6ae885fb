#include "feeds/downloader.h"

#include "feeds/proxy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <atomic>

#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "platform/safe_file.h"
#include "platform/url_policy.h"

QString WithScheme(const QString& fileURL) {
  QString text = fileURL.trimmed();
  if (text.isEmpty()) return text;
  if (!StartsWithScheme(text)) text.prepend(QStringLiteral("http://"));
  return text;
}

QString AddressKey(const QString& fileURL) {
  if (const std::optional<QUrl> url = FetchableUrl(fileURL)) return url->toString(QUrl::FullyEncoded);
  return WithScheme(fileURL);
}

std::optional<QUrl> FetchableUrl(const QString& fileURL) {
  const QString text = WithScheme(fileURL);
  if (text.isEmpty()) return std::nullopt;
  const QUrl url(text, QUrl::TolerantMode);
  const QString s = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (s != u"http" && s != u"https")) return std::nullopt;
  return url;
}

QString WithoutPassword(const QString& address) {
  // Cut textually, so the rest stays exactly as the site list holds it.
  const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
  const qsizetype start = schemeEnd >= 0 ? schemeEnd + 3 : 0;
  qsizetype end = start;
  while (end < address.size() && address[end] != u'/' && address[end] != u'?' && address[end] != u'#') ++end;
  const QStringView authority = QStringView(address).mid(start, end - start);
  const qsizetype at = authority.lastIndexOf(u'@');
  if (at < 0) return address;
  const qsizetype colon = authority.left(at).indexOf(u':');
  if (colon < 0) return address;
  return address.left(start + colon) + address.mid(start + at);
}

QString UrlForMessages(const QString& fileURL) { return WithoutPassword(fileURL); }

bool IsLocalNetworkHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  if (address.isNull()) return false;
  if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast()) return true;
  bool ok = false;
  const quint32 v4 = address.toIPv4Address(&ok);
  if (!ok) return false;
  // 10/8, 172.16/12, 192.168/16
  return (v4 >> 24) == 10 || (v4 >> 20) == ((172u << 4) | 1u) || (v4 >> 16) == ((192u << 8) | 168u);
}

qint64 FreshnessWindowMs(const QString& timeoutText) {
  bool ok = false;
  const int minutes = timeoutText.trimmed().toInt(&ok);
  return qint64(ok ? minutes : 30) * 60000;
}

QDateTime GetFileDateTime(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.fileTime(QFileDevice::FileModificationTime);
}

bool IsFreshCopy(qint64 ageMs, qint64 windowMs) { return ageMs <= windowMs; }

FeedDownloader::FeedDownloader() {
  network_.setCookieJar(nullptr);
  // Through the proxy the environment names, as other desktop programs go.
  network_.setProxyFactory(new EnvironmentProxyFactory);
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

FeedDownloader::~FeedDownloader() {
  // Jobs still held elsewhere end now, without a word to owners that are going too, and
  // forget their downloader.
  const auto running = running_;
  for (DownloadJob* job : running) {
    job->OnFinished = nullptr;
    job->OnProgress = nullptr;
    job->Cancel();
  }
  for (DownloadJob* job : jobs_) job->downloader_ = nullptr;
}

void FeedDownloader::Cancel() {
  const auto jobs = running_;
  for (DownloadJob* job : jobs) job->Cancel();
}

bool FeedDownloader::FetchedFromOtherUrl(const QString& fileName, const QUrl& url) const {
  if (book_) {
    // The book holds every copy's source already; nothing more is kept here.
    const std::optional<FeedSource> stored = book_->Find(QFileInfo(fileName).fileName());
    return stored && !stored->url.isEmpty() && stored->url != AddressWithoutCredentials(url.toString(QUrl::FullyEncoded));
  }
  auto it = fetchedFrom_.constFind(fileName);
  if (it == fetchedFrom_.cend()) {
    // Copies of earlier runs: the book names where each came from.
    const std::optional<FeedSource> stored = FindSource(fileName);
    if (!stored || stored->url.isEmpty()) return false;
    it = fetchedFrom_.insert(fileName, stored->url);
  }
  return *it != AddressWithoutCredentials(url.toString(QUrl::FullyEncoded));
}

void FeedDownloader::RememberSource(const QString& fileName, const QUrl& url, const Validators& validators) {
  const QString address = AddressWithoutCredentials(url.toString(QUrl::FullyEncoded));
  // What the server said of this copy, for asking next time whether it changed. Without the
  // index the copy itself is still saved; it only counts as fresh for a shorter while.
  if (book_) return book_->Put(QFileInfo(fileName).fileName(), {address, validators.etag, validators.lastModified});
  fetchedFrom_.insert(fileName, address);
  FeedSourceIndex index(QFileInfo(fileName).absolutePath());
  index.Put(QFileInfo(fileName).fileName(), {address, validators.etag, validators.lastModified});
  index.Save();
}

std::optional<FeedSource> FeedDownloader::FindSource(const QString& fileName) const {
  if (book_) return book_->Find(QFileInfo(fileName).fileName());
  return FeedSourceIndex(QFileInfo(fileName).absolutePath()).Find(QFileInfo(fileName).fileName());
}

Validators FeedDownloader::StoredValidators(const QString& fileName, const QUrl& url) const {
  // Only for the copy on disk, and only when it came from this very address.
  if (!QFileInfo::exists(fileName) || FetchedFromOtherUrl(fileName, url)) return {};
  if (!book_ && !fetchedFrom_.contains(fileName)) return {};
  const std::optional<FeedSource> stored = FindSource(fileName);
  if (!stored || stored->url.isEmpty()) return {};
  // Only what is a valid header value goes back to the server.
  return {IsHeaderValue(stored->etag) ? stored->etag : QByteArray(),
          IsHeaderValue(stored->lastModified) ? stored->lastModified : QByteArray()};
}

namespace {

// What the worker that checks and stores a complete body answers.
struct Commitment {
  bool accepted = false;
  bool saved = false;
  QString reason;  // why the check refused the body
  QString keptAs;  // the file a body only read went to after all
};

}  // namespace

void JobRelease::operator()(DownloadJob* job) const {
  if (!job) return;
  job->OnFinished = nullptr;
  job->OnProgress = nullptr;
  job->Cancel();
  job->deleteLater();
}

DownloadJobPtr FeedDownloader::Start(const QUrl& url, const QString& fileName, const BodyCheck& check, AsideLane lane) {
  DownloadOptions options;
  options.lane = lane;
  return Start(url, fileName, check, options);
}

DownloadJobPtr FeedDownloader::Start(const QUrl& url, const QString& fileName, const BodyCheck& check,
                                     const DownloadOptions& options) {
  DownloadJobPtr job(new DownloadJob(*this, url, fileName, check, options));
  job->Begin();
  return job;
}

DownloadJob::DownloadJob(FeedDownloader& downloader, const QUrl& url, const QString& fileName, BodyCheck check,
                         DownloadOptions options)
    : downloader_(&downloader), url_(url), fileName_(fileName), check_(std::move(check)),
      file_(std::make_unique<SafeFileWriter>(fileName)), options_(std::move(options)) {}

QByteArray DownloadJob::Header(const QByteArray& name) const {
  for (const auto& [key, value] : headers_)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return {};
}

DownloadJob::~DownloadJob() {
  *given_up_ = true;
  // A body still going in place ends first; its answer is nobody's now.
  aside_.Cancel();
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
  if (downloader_) {
    downloader_->running_.remove(this);
    downloader_->jobs_.remove(this);
    if (!finished_) downloader_->busy_.remove(fileName_);
    if (!finished_ && !handover_->file.isEmpty()) downloader_->busy_.remove(handover_->file);
  }
}

void DownloadJob::Begin() {
  downloader_->jobs_.insert(this);
  downloader_->busy_.insert(fileName_);
  downloader_->running_.insert(this);
  const DownloadLimits& limits = downloader_->limits;

  QNetworkRequest request(url_);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Quorvane"));
  request.setRawHeader("Accept", "*/*");
  // Packed bodies are asked for (the network layer says "gzip, deflate" and unpacks them);
  // the size cap counts the unpacked bytes. Past the cap, a body that unpacks far beyond its
  // packed size is refused by the network layer before it is unpacked whole.
  request.setDecompressedSafetyCheckThreshold(limits.maxBytes);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // As browsers do: a chain longer than this is a loop.
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setTransferTimeout(limits.stallTimeoutMs);
  // Asked whether the copy on disk is still current; a 304 answer keeps it.
  Validators stored = downloader_->StoredValidators(fileName_, url_);
  if (options_.validators)
    stored = {IsHeaderValue(options_.validators->etag) ? options_.validators->etag : QByteArray(),
              IsHeaderValue(options_.validators->lastModified) ? options_.validators->lastModified : QByteArray()};
  storedEtag_ = stored.etag;
  storedModified_ = stored.lastModified;
  if (!storedEtag_.isEmpty()) request.setRawHeader("If-None-Match", storedEtag_);
  if (!storedModified_.isEmpty()) request.setRawHeader("If-Modified-Since", storedModified_);

  reply_ = downloader_->network_.get(request);
  // The body comes in bounded pieces, so no one piece holds the program's thread up long.
  reply_->setReadBufferSize(256 * 1024);
  // Redirects pass through here too; only a 2xx answer's body is wanted.
  QObject::connect(reply_, &QNetworkReply::metaDataChanged, this, [this, limits] {
    if (!reply_) return;  // a late word of a reply that has ended
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300 && length.isValid() && length.toLongLong() > limits.maxBytes) {
      tooLarge_ = true;
      reply_->abort();
    }
  });
  // A chain of permanent moves is remembered by its end; one temporary step and it is not.
  QObject::connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& to) {
    if (!reply_) return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    allPermanent_ = allPermanent_ && (status == 301 || status == 308);
    movedTo_ = allPermanent_ ? to : QUrl();
  });
  QObject::connect(reply_, &QNetworkReply::readyRead, this, [this] { ReadBody(); });
  QObject::connect(reply_, &QNetworkReply::finished, this, [this] { Answered(); });
  // A server that drips a byte now and then never stalls; the whole transfer has its limit too.
  deadline_ = new QTimer(this);
  deadline_->setSingleShot(true);
  QObject::connect(deadline_, &QTimer::timeout, this, [this] {
    timedOut_ = true;
    if (reply_) reply_->abort();
  });
  deadline_->start(limits.deadlineMs);
}

void DownloadJob::ReadBody() {
  if (!reply_) return;
  const QByteArray chunk = reply_->readAll();
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (tooLarge_ || saveFailed_ || cancelled_ || status < 200 || status >= 300) return;
  received_ += chunk.size();
  if (OnProgress) OnProgress(received_, reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  if (received_ > downloader_->limits.maxBytes) {
    tooLarge_ = true;
    reply_->abort();
    return;
  }
  if ((!file_->IsOpen() && !file_->Open()) || !file_->Write(chunk)) {
    saveFailed_ = true;
    reply_->abort();
  }
}

void DownloadJob::Answered() {
  deadline_->stop();
  QNetworkReply* reply = reply_;
  if (!reply) return;
  reply_ = nullptr;
  // Words of the reply still on their way (queued under load) are nobody's now.
  reply->disconnect(this);
  reply->deleteLater();
  status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  etag_ = reply->rawHeader("ETag");
  lastModified_ = reply->rawHeader("Last-Modified");
  headers_ = reply->rawHeaderPairs();
  answer_ = {etag_, lastModified_};
  if (cancelled_) return Finish(DownloadResult::Cancelled);
  const bool asked = !storedEtag_.isEmpty() || !storedModified_.isEmpty();
  if (status_ == 304 && asked && !tooLarge_ && !saveFailed_ && !timedOut_) {
    // Not changed: the copy stays and counts as fresh from now.
    QFile copy(fileName_);
    if (options_.keep && copy.open(QIODevice::ReadWrite))
      copy.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    notModified_ = true;
    return Finish(DownloadResult::Saved);
  }
  if (saveFailed_) return Finish(DownloadResult::SaveFailed);
  if (tooLarge_ || timedOut_ || error != QNetworkReply::NoError || status_ < 200 || status_ >= 300) {
    if (tooLarge_)
      failure_ = TransferFailure::TooLarge;
    else if (timedOut_ || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
      failure_ = TransferFailure::TimedOut;
    else if (error == QNetworkReply::TooManyRedirectsError)
      failure_ = TransferFailure::TooManyRedirects;
    else if (error == QNetworkReply::UnknownContentError && !reply->rawHeader("Content-Encoding").isEmpty())
      failure_ = TransferFailure::Unpacking;
    else if (status_ >= 300)
      failure_ = TransferFailure::HttpError;
    else if (error == QNetworkReply::ConnectionRefusedError)
      failure_ = TransferFailure::Refused;
    else if (error == QNetworkReply::HostNotFoundError)
      failure_ = TransferFailure::HostNotFound;
    else if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::ProtocolUnknownError)
      failure_ = TransferFailure::Unsafe;
    else
      failure_ = TransferFailure::Broken;
    return Finish(DownloadResult::ConnectFailed);
  }
  if (!file_->IsOpen() && !file_->Open()) return Finish(DownloadResult::SaveFailed);
  CheckAndCommit();
}

void DownloadJob::CheckAndCommit() {
  // Looking at the body and flushing it to disk take their time with a large feed: both run
  // on a worker, and the answer comes back to the program's thread.
  std::shared_ptr<SafeFileWriter> file(file_.release());
  RunAside(aside_, options_.lane, [file, check = check_, givenUp = given_up_, keep = options_.keep, handover = handover_] {
    Commitment answer;
    std::optional<QString> problem;
    if (check && !*givenUp) problem = check(file->TempPath());
    answer.accepted = !problem;
    if (!keep) {
      std::lock_guard lock(handover->mutex);
      handover->decided = true;
      if (answer.accepted && !*givenUp) answer.keptAs = handover->file;
    }
    // A body only looked at leaves the file as it was, unless it was asked for meanwhile.
    answer.saved = answer.accepted && !*givenUp &&
                   (keep                   ? file->Commit()
                    : !answer.keptAs.isEmpty() ? file->CommitAs(answer.keptAs)
                                               : (file->Cancel(), true));
    if (!answer.saved) answer.keptAs.clear();
    answer.reason = problem.value_or(QString());
    return answer;
  }, [this](const Commitment& answer) { Committed(answer.accepted, answer.saved, answer.reason, answer.keptAs); });
}

void DownloadJob::Committed(bool accepted, bool saved, const QString& reason, const QString& keptAs) {
  if (saved) {
    // Also for a job given up while the copy was already going in place: the index follows the file.
    if (downloader_ && options_.keep) downloader_->RememberSource(fileName_, url_, {etag_, lastModified_});
    keptAs_ = keptAs;
    if (downloader_ && !keptAs_.isEmpty()) downloader_->RememberSource(keptAs_, url_, {etag_, lastModified_});
    return Finish(DownloadResult::Saved);
  }
  if (cancelled_) return Finish(DownloadResult::Cancelled);
  if (!accepted) {
    rejectReason_ = reason;
    return Finish(DownloadResult::Rejected);
  }
  Finish(DownloadResult::SaveFailed);
}

void DownloadJob::Cancel() {
  if (finished_ || cancelled_) return;
  cancelled_ = true;
  *given_up_ = true;
  if (reply_) {
    reply_->abort();  // Answered follows at once
    return;
  }
  // The body may be going in place on a worker: what it did decides, now. A check that has
  // not started never does, and the copy stays as it was.
  aside_.Settle();
  Finish(DownloadResult::Cancelled);
}

void DownloadJob::Finish(DownloadResult result) {
  if (finished_) return;
  finished_ = true;
  result_ = result;
  if (deadline_) deadline_->stop();
  file_.reset();
  if (downloader_) {
    downloader_->busy_.remove(fileName_);
    if (!handover_->file.isEmpty()) downloader_->busy_.remove(handover_->file);
    downloader_->running_.remove(this);
  }
  // The owner may let the job go from here; nothing of it is touched afterwards.
  if (auto done = OnFinished) done(*this);
}

bool DownloadJob::KeepAs(const QString& file) {
  if (finished_ || options_.keep || !downloader_ || file.isEmpty()) return false;
  std::lock_guard lock(handover_->mutex);
  if (!handover_->file.isEmpty()) return handover_->file == file;
  if (handover_->decided || downloader_->busy_.contains(file)) return false;
  handover_->file = file;
  // Nothing else writes that file meanwhile.
  downloader_->busy_.insert(file);
  return true;
}
