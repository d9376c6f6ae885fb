#pragma once
// A transfer run to its end in a test: the job is started and events run until it ends.

#include <QUrl>

#include "feeds/downloader.h"
#include "support/wait.h"

struct Downloaded {
  DownloadResult result = DownloadResult::ConnectFailed;
  TransferFailure failure = TransferFailure::None;
  int status = 0;
  QString rejectReason;
  bool notModified = false;
};

inline Downloaded RunDownload(FeedDownloader& downloader, const QUrl& url, const QString& file,
                              const BodyCheck& check = {}, int timeoutMs = 20000) {
  DownloadJobPtr job = downloader.Start(url, file, check);
  bool done = false;
  job->OnFinished = [&](DownloadJob&) { done = true; };
  WaitUntil([&] { return done; }, timeoutMs);
  return {job->Result(), job->Failure(), job->Status(), job->RejectReason(), job->NotModified()};
}
