#include "session/feed_fetch.h"

#include <QFileInfo>
#include <limits>

#include "reading/feed_index.h"
#include "session/feed_session.h"

namespace {
const QString kUpdateTitle = QStringLiteral("Обновление");
}  // namespace

bool FetchRemoteFile(FetchContext& context, const QString& fileURL, const QString& FileName, bool OutMess) {
  auto report = [&](ReportLevel level, const QString& title, const QString& text, std::optional<TSoundType> sound) {
    if (context.report) context.report({level, title, text, sound});
  };
  FeedDownloader& downloader = context.downloader;
  const std::optional<QUrl> url = FetchableUrl(fileURL);
  const bool newsPage = FileName.contains(QLatin1String("worldqv.html"));

  // The news page is never fresh; a feed copy is, for the update interval.
  if (QFileInfo::exists(FileName) && !newsPage) {
    const QDateTime written = GetFileDateTime(FileName);
    const QDateTime now = context.clock ? context.clock->Now() : QDateTime::currentDateTime();
    const qint64 age = written.isValid() ? std::abs(written.msecsTo(now)) : std::numeric_limits<qint64>::max();
    const bool sharedWithAnother = url && downloader.FetchedFromOtherUrl(FileName, *url);
    if (IsFreshCopy(age, context.freshnessMs) && !sharedWithAnother) return true;
  }
  // A fetch into this file is already running; what is there now is what there is.
  if (downloader.IsDownloading(FileName)) return QFileInfo::exists(FileName);

  // Messages name the address as the site list holds it, never with a password.
  const QString shown = UrlForMessages(fileURL) + u'\r';
  if (OutMess) report(ReportLevel::Info, kUpdateTitle, shown + QStringLiteral("Обновление данных с сервера..."), std::nullopt);

  const bool local = url && IsLocalNetworkHost(url->host());
  if (!local && context.connection && !context.connection->IsConnected()) {
    if (!OutMess) return false;
    const bool result = QFileInfo::exists(FileName);
    report(ReportLevel::Warning, kUpdateTitle, shown + QStringLiteral("Нет подключения к Internet."), std::nullopt);
    return result;
  }

  // A feed body that does not parse never replaces a copy that does; the news page is
  // shown whatever it holds.
  BodyCheck keepGoodCopy;
  if (!newsPage && context.parseBody) {
    keepGoodCopy = [&](const QString& body) -> std::optional<QString> {
      std::optional<QString> problem = context.parseBody(body);
      if (problem && QFileInfo::exists(FileName) && !FeedFileProblem(FileName)) return problem;
      return std::nullopt;
    };
  }
  DownloadResult outcome = DownloadResult::ConnectFailed;
  if (url) {
    auto download = [&] { return downloader.Download(*url, FileName, keepGoodCopy); };
    outcome = context.around ? context.around(download) : download();
  }

  if (context.cancelled && context.cancelled() && outcome != DownloadResult::Saved) {
    if (OutMess) report(ReportLevel::Info, kUpdateTitle, shown + QStringLiteral("Загрузка прервана."), std::nullopt);
    return QFileInfo::exists(FileName);
  }
  if (outcome == DownloadResult::Rejected) {
    // The copy kept is shown; the balloon says why the new one was not taken.
    if (OutMess)
      report(ReportLevel::Error, QStringLiteral("Документ"), HeaderParseFailure(downloader.RejectReason()), stError);
    return true;
  }
  if (outcome == DownloadResult::Saved) {
    if (OutMess) report(ReportLevel::Info, kUpdateTitle, shown + QStringLiteral("Обновление выполнено."), stUpdate);
    return true;
  }
  if (!OutMess) return false;
  if (outcome == DownloadResult::SaveFailed)
    report(ReportLevel::Error, kUpdateTitle, shown + QStringLiteral("Ошибка обновления: \rне удалось сохранить файл."),
           std::nullopt);
  else {
    // A server that answered is named by its answer: a 404 is no broken connection.
    const int status = url ? downloader.LastStatus() : 0;
    const QString answer = status >= 400 ? QStringLiteral(" (HTTP %1)").arg(status) : QString();
    report(ReportLevel::Error, kUpdateTitle,
           shown + QStringLiteral("Ошибка обновления: \rне удалось выполнить соединение с сервером.") + answer,
           std::nullopt);
  }
  report(ReportLevel::Error, kUpdateTitle, shown + QStringLiteral("Не удалось получить удаленный файл."), stWarning);
  // The last good copy is still there to be shown.
  return QFileInfo::exists(FileName);
}
