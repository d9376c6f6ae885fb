// The main window's downloads: every remote file reaches the disk through GetInetFile.

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>

#include "app/form1.h"
#include "feeds/downloader.h"
#include "platform/input_gate.h"
#include "reading/feed_document.h"

namespace {
const QString kUpdateTitle = QStringLiteral("Обновление");
}

bool TForm1::MyCheckInetConnect() { return !services_.connection || services_.connection->IsConnected(); }

bool TForm1::GetInetFile(const QString& fileURL, const QString& FileName, bool OutMess) {
  if (destroying_) return true;
  const std::optional<QUrl> url = FetchableUrl(fileURL);

  // The news page is never fresh; a feed copy is, for the update interval.
  if (QFileInfo::exists(FileName) && !FileName.contains(QLatin1String("worldqv.html"))) {
    const QDateTime written = GetFileDateTime(FileName);
    const QDateTime now = services_.clock ? services_.clock->Now() : QDateTime::currentDateTime();
    const qint64 age = written.isValid() ? std::abs(written.msecsTo(now)) : std::numeric_limits<qint64>::max();
    const bool sharedWithAnother = url && downloader_->FetchedFromOtherUrl(FileName, *url);
    if (IsFreshCopy(age, FreshnessWindowMs(options_.timeOut)) && !sharedWithAnother) return true;
  }
  // A fetch into this file is already running; what is there now is what there is.
  if (downloader_->IsDownloading(FileName)) return QFileInfo::exists(FileName);

  const QString given = WithoutPassword(fileURL) + u'\r';
  if (OutMess) StatusInfo(1, kUpdateTitle, given + QStringLiteral("Обновление данных с сервера..."));

  if (!MyCheckInetConnect()) {
    if (!OutMess) return false;
    const bool result = QFileInfo::exists(FileName);
    StatusInfo(2, kUpdateTitle, given + QStringLiteral("Нет подключения к Internet."));
    return result;
  }

  // A feed body that does not parse never replaces a copy that does; the news page is
  // shown whatever it holds.
  BodyCheck keepGoodCopy;
  if (!FileName.contains(QLatin1String("worldqv.html"))) {
    // The body is parsed once here, and the reading core keeps that parse for the file.
    keepGoodCopy = [this, &FileName](const QString& body) -> std::optional<QString> {
      std::optional<QString> problem = Session.Preload(body);
      if (problem && QFileInfo::exists(FileName) && !FeedFileProblem(FileName)) return problem;
      return std::nullopt;
    };
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DownloadResult outcome = DownloadResult::ConnectFailed;
  bool cancelled = false;
  if (url) {
    // The window keeps painting and can be closed; Esc gives up the download.
    InputGate gate([this, &cancelled] {
      cancelled = true;
      downloader_->Cancel();
    });
    outcome = downloader_->Download(*url, FileName, keepGoodCopy);
  }
  QApplication::restoreOverrideCursor();
  if (destroying_) return false;

  const QString shown = UrlForMessages(fileURL) + u'\r';
  if (cancelled && outcome != DownloadResult::Saved) {
    if (OutMess) StatusInfo(1, kUpdateTitle, shown + QStringLiteral("Загрузка прервана."));
    return QFileInfo::exists(FileName);
  }
  if (outcome == DownloadResult::Rejected) {
    // The copy kept is shown; the balloon says why the new one was not taken.
    if (OutMess) {
      Report(ReportLevel::Error, QStringLiteral("Документ"), HeaderParseFailure(downloader_->RejectReason()), stError);
    }
    return true;
  }
  bool result = outcome == DownloadResult::Saved;
  if (OutMess) {
    switch (outcome) {
      case DownloadResult::Saved:
        StatusInfo(1, kUpdateTitle, shown + QStringLiteral("Обновление выполнено."));
        break;
      case DownloadResult::SaveFailed:
        StatusInfo(3, kUpdateTitle, shown + QStringLiteral("Ошибка обновления: \rне удалось сохранить файл."));
        break;
      case DownloadResult::Rejected:
      case DownloadResult::ConnectFailed:
        StatusInfo(3, kUpdateTitle,
                   shown + QStringLiteral("Ошибка обновления: \rне удалось выполнить соединение с сервером."));
        break;
    }
  }
  if (result && OutMess) SoundFilePlay(stUpdate);
  if (!result && OutMess) {
    StatusInfo(3, kUpdateTitle, shown + QStringLiteral("Не удалось получить удаленный файл."));
    SoundFilePlay(stWarning);
    // The last good copy is still there to be shown.
    result = QFileInfo::exists(FileName);
  }
  return result;
}
