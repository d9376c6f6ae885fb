#pragma once
// What the program tells the user: a line on the status bar, at most one balloon and a
// sound. Every layer hands these over as requests; the reporter carries them out.

#include <QString>
#include <optional>

#include "platform/services.h"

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

struct SoundInfo {
  const char* fileName;  // in the sounds folder
  bool synchronous;      // the next such sound waits for this one to end
};

// The file and play mode of a sound kind; nothing for a value outside the kinds.
std::optional<SoundInfo> SoundFor(TSoundType sound);

// The balloon icon of a report level; nothing for the status line alone.
std::optional<BalloonIcon> BalloonIconFor(ReportLevel level);
