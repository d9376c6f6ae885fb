/*
 * Maps small integer codes to fixed data, by a table or a switch, and returns an empty optional
 * for codes out of range instead of reading past the table.
 */
#include "app/sound_types.h"

#include <array>

std::optional<SoundInfo> SoundFor(int soundType) {
  static constexpr std::array<SoundInfo, 10> kSounds = {{
      {"noconnect.wav", false},
      {"error.wav", true},
      {"warning.wav", true},
      {"update.wav", true},
      {"wqvshow.wav", true},
      {"add.wav", false},
      {"del.wav", false},
      {"itemok.wav", false},
      {"itemfail.wav", true},
      {"itemempty.wav", true},
  }};
  // The kinds run from 0 to 9, so both -1 and 10 give nothing.
  if (soundType < 0 || soundType >= int(kSounds.size())) return std::nullopt;
  return kSounds[soundType];
}

std::optional<BalloonIcon> BalloonIconForLevel(int bt) {
  switch (bt) {
    case 0: return BalloonIcon::None;
    case 1: return BalloonIcon::Information;
    case 2: return BalloonIcon::Warning;
    // Every level from 3 up gives Error; only negative levels give nothing.
    default: return bt < 0 ? std::nullopt : std::optional(BalloonIcon::Error);
  }
}
