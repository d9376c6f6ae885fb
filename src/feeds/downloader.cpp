#include "feeds/downloader.h"

#include "feeds/proxy.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include "platform/ini_file.h"
#include "platform/local_files.h"
#include "platform/safe_file.h"

std::optional<QUrl> FetchableUrl(const QString& fileURL) {
  QString text = fileURL.trimmed();
  if (text.isEmpty()) return std::nullopt;
  // "scheme:" counts as a scheme unless what follows the colon is a port number.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
  const auto match = scheme.match(text);
  const bool hasScheme = match.hasMatch() && !QRegularExpression(QStringLiteral("^\\d+(/|$|\\?|#)"))
                                                   .match(match.captured(2))
                                                   .hasMatch();
  if (!hasScheme) text.prepend(QStringLiteral("http://"));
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

void FeedDownloader::Cancel() {
  const auto replies = running_;
  for (QNetworkReply* reply : replies) reply->abort();
}

namespace {
const QString kSourcesSection = QStringLiteral("sources");

QString SourcesFile(const QString& feedFile) {
  return QFileInfo(feedFile).absolutePath() + u'/' + kFeedSourcesFile;
}
}  // namespace

bool FeedDownloader::FetchedFromOtherUrl(const QString& fileName, const QUrl& url) const {
  auto it = fetchedFrom_.constFind(fileName);
  if (it == fetchedFrom_.cend()) {
    // Copies of earlier runs: the index beside the feed files names where each came from.
    const QString stored = IniFile(SourcesFile(fileName)).ReadString(kSourcesSection, QFileInfo(fileName).fileName());
    if (stored.isEmpty()) return false;
    it = fetchedFrom_.insert(fileName, QUrl(stored));
  }
  return *it != url;
}

void FeedDownloader::RememberSource(const QString& fileName, const QUrl& url, const Validators& validators) {
  fetchedFrom_.insert(fileName, url);
  try {
    IniFile index(SourcesFile(fileName));
    const QString key = QFileInfo(fileName).fileName();
    index.WriteString(kSourcesSection, key, url.toString(QUrl::FullyEncoded));
    // What the server said of this copy, for asking next time whether it changed.
    index.WriteString(QStringLiteral("etag"), key, QString::fromLatin1(validators.etag));
    index.WriteString(QStringLiteral("modified"), key, QString::fromLatin1(validators.lastModified));
    index.Save();
  } catch (const LocalFileError&) {
    // The copy itself is saved; without the index it only counts as fresh for a shorter while.
  }
}

FeedDownloader::Validators FeedDownloader::StoredValidators(const QString& fileName, const QUrl& url) const {
  // Only for the copy on disk, and only when it came from this very address.
  if (!QFileInfo::exists(fileName) || FetchedFromOtherUrl(fileName, url) || !fetchedFrom_.contains(fileName)) return {};
  const IniFile index(SourcesFile(fileName));
  const QString key = QFileInfo(fileName).fileName();
  return {index.ReadString(QStringLiteral("etag"), key).toLatin1(),
          index.ReadString(QStringLiteral("modified"), key).toLatin1()};
}

DownloadResult FeedDownloader::Download(const QUrl& url, const QString& fileName, const BodyCheck& check) {
  rejectReason_.clear();
  lastStatus_ = 0;
  busy_.insert(fileName);
  const auto done = qScopeGuard([&] { busy_.remove(fileName); });

  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Quorvane"));
  request.setRawHeader("Accept", "*/*");
  // The body is stored byte for byte, so ask for it unpacked.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setTransferTimeout(limits.stallTimeoutMs);
  // Asked whether the copy on disk is still current; a 304 answer keeps it.
  const Validators stored = StoredValidators(fileName, url);
  if (!stored.etag.isEmpty()) request.setRawHeader("If-None-Match", stored.etag);
  if (!stored.lastModified.isEmpty()) request.setRawHeader("If-Modified-Since", stored.lastModified);

  SafeFileWriter file(fileName);
  bool saveFailed = false;
  bool refused = false;  // error status or oversized body
  qint64 received = 0;
  auto statusOk = [](QNetworkReply* r) {
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
  };
  auto openFile = [&] {
    if (!file.IsOpen() && !saveFailed && !file.Open()) saveFailed = true;
    return !saveFailed;
  };

  QNetworkReply* reply = network_.get(request);
  running_.insert(reply);
  const auto release = qScopeGuard([this, reply] {
    running_.remove(reply);
    reply->deleteLater();
  });
  QEventLoop loop;
  // Redirects pass through here too; only a 2xx answer's body is wanted.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (statusOk(reply) && length.isValid() && length.toLongLong() > limits.maxBytes) {
      refused = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    const QByteArray chunk = reply->readAll();
    if (refused || saveFailed || !statusOk(reply)) return;
    received += chunk.size();
    if (received > limits.maxBytes) {
      refused = true;
      reply->abort();
      return;
    }
    if (!openFile() || !file.Write(chunk)) {
      saveFailed = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A server that drips a byte now and then never stalls; the whole transfer has its limit too.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    refused = true;
    reply->abort();
  });
  deadline.start(limits.deadlineMs);
  if (!reply->isFinished()) loop.exec();
  deadline.stop();
  // The loop can also end because the program is ending: that is no complete body.
  if (!reply->isFinished()) {
    refused = true;
    reply->abort();
  }

  lastStatus_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (lastStatus_ == 304 && !refused && !saveFailed && (!stored.etag.isEmpty() || !stored.lastModified.isEmpty())) {
    // Not changed: the copy stays and counts as fresh from now.
    QFile copy(fileName);
    if (copy.open(QIODevice::ReadWrite)) copy.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    return DownloadResult::Saved;
  }
  if (saveFailed) return DownloadResult::SaveFailed;
  if (refused || reply->error() != QNetworkReply::NoError || !statusOk(reply)) return DownloadResult::ConnectFailed;
  if (!openFile()) return DownloadResult::SaveFailed;
  if (check) {
    if (std::optional<QString> problem = check(file.TempPath())) {
      rejectReason_ = *problem;
      return DownloadResult::Rejected;
    }
  }
  if (!file.Commit()) return DownloadResult::SaveFailed;
  RememberSource(fileName, url, {reply->rawHeader("ETag"), reply->rawHeader("Last-Modified")});
  return DownloadResult::Saved;
}
