#pragma once
// What the program tells the user: a line on the status bar, at most one balloon and a
// sound. The reading core hands these over as requests; the main window carries them out.

#include <QString>
#include <optional>

// How loud a report is: the status line alone, or a balloon with no icon, information, a
// warning or an error.
enum class ReportLevel { StatusOnly = -1, Plain = 0, Info = 1, Warning = 2, Error = 3 };

enum TSoundType {
  stNoconnect,
  stError,
  stWarning,
  stUpdate,
  stWQVShow,
  stAdd,
  stDel,
  stItemok,
  stItemfail,
  stItemempty,
};

struct ReportRequest {
  ReportLevel level = ReportLevel::StatusOnly;
  QString title;
  QString text;
  std::optional<TSoundType> sound;

  bool operator==(const ReportRequest&) const = default;
};
