#pragma once
// Bringing a remote file to disk with its reports: the freshness rule, the connection
// check, the download and what each outcome says. Windows add only what the user sees
// meanwhile (the wait cursor, Esc); everything here runs without one.

#include <QString>
#include <functional>

#include "feeds/downloader.h"
#include "platform/services.h"
#include "session/report.h"

struct FetchContext {
  FeedDownloader& downloader;
  const Clock* clock = nullptr;               // the real time when none
  ConnectionProbe* connection = nullptr;      // connected when none
  qint64 freshnessMs = 30 * 60000;            // a copy younger than this is not fetched again
  std::function<void(const ReportRequest&)> report;
  std::function<bool()> cancelled;            // whether the user gave the download up
  // Runs the download itself; the window wraps it in what the user sees meanwhile.
  std::function<DownloadResult(const std::function<DownloadResult()>&)> around;
  // Parses a body before it replaces a feed copy: why it is no feed, or nothing.
  std::function<std::optional<QString>(const QString& body)> parseBody;
};

// The rule of GetInetFile: true when there is a copy to show afterwards (a fresh one, a new
// one, or with OutMess the old one after a failure).
bool FetchRemoteFile(FetchContext& context, const QString& fileURL, const QString& FileName, bool OutMess);
