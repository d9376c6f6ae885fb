#pragma once

#include <optional>

#include "platform/services.h"
#include "session/report.h"

struct SoundInfo {
  const char* fileName;  // in the sounds folder
  bool synchronous;
};

// The file and play mode of a sound kind; nothing for a value outside the kinds.
std::optional<SoundInfo> SoundFor(int soundType);

// The balloon icon of a report level; nothing for a negative level (status line only).
std::optional<BalloonIcon> BalloonIconForLevel(int bt);
