// The main window's downloads: every remote file reaches the disk through GetInetFile.

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>

#include "app/form1.h"
#include "feeds/downloader.h"
#include "platform/input_gate.h"
#include "session/feed_fetch.h"

bool TForm1::MyCheckInetConnect() { return !services_.connection || services_.connection->IsConnected(); }

bool TForm1::GetInetFile(const QString& fileURL, const QString& FileName, bool OutMess) {
  if (destroying_) return true;
  bool cancelled = false;
  FetchContext context{*downloader_};
  context.clock = services_.clock;
  context.connection = services_.connection;
  context.freshnessMs = FreshnessWindowMs(options_.timeOut);
  context.report = [this](const ReportRequest& request) { Report(request); };
  context.cancelled = [&cancelled] { return cancelled; };
  // The body is parsed once, and the reading core keeps that parse for the file.
  context.parseBody = [this](const QString& body) { return Session.Preload(body); };
  context.around = [this, &cancelled](const std::function<DownloadResult()>& download) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window keeps painting and can be closed; Esc gives up the download.
    InputGate gate([this, &cancelled] {
      cancelled = true;
      downloader_->Cancel();
    });
    const DownloadResult outcome = download();
    QApplication::restoreOverrideCursor();
    return outcome;
  };
  const bool result = FetchRemoteFile(context, fileURL, FileName, OutMess);
  return destroying_ ? false : result;
}
