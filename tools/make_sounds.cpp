// Writes the ten notification sounds: short tones of our own, one melody per kind.

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/wav_info.h"

namespace {

// This is the sample rate passed to MakeWav, and it also sets how many samples each note gets.
constexpr int kRate = 22050;

struct Note {
  // A rest writes zero samples for its length.
  double hz;  // 0 is a rest
  int ms;
};

std::vector<qint16> Render(const std::vector<Note>& notes) {
  std::vector<qint16> out;
  for (const Note& note : notes) {
    // Integer division truncates: 120 ms gives 22050 × 120 / 1000 = 2646 samples.
    const int n = kRate * note.ms / 1000;
    for (int i = 0; i < n; ++i) {
      double v = 0;
      if (note.hz > 0) {
        const double t = double(i) / kRate;
        // Short attack and a falling tail, so the tones do not click.
        const double env = std::min(1.0, i / (0.004 * kRate)) * std::exp(-3.0 * i / n);
        // The fundamental is mixed with its octave at a 0.8 to 0.2 ratio, so |v| stays at most 1.
        v = env * (0.8 * std::sin(2 * M_PI * note.hz * t) + 0.2 * std::sin(4 * M_PI * note.hz * t));
      }
      // Scaling by 9000 keeps every sample well inside the qint16 range.
      out.push_back(qint16(std::lround(v * 9000)));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  // Each entry is a file name with its notes as frequency in Hz and length in ms.
  const std::vector<std::pair<const char*, std::vector<Note>>> sounds = {
      {"noconnect.wav", {{392, 120}, {0, 30}, {262, 220}}},
      {"error.wav", {{220, 140}, {0, 40}, {196, 260}}},
      {"warning.wav", {{494, 110}, {0, 40}, {494, 160}}},
      {"update.wav", {{523, 90}, {659, 90}, {784, 180}}},
      {"wqvshow.wav", {{659, 90}, {880, 200}}},
      {"add.wav", {{587, 80}, {880, 140}}},
      {"del.wav", {{880, 80}, {587, 140}}},
      {"itemok.wav", {{1047, 90}}},
      {"itemfail.wav", {{330, 120}, {294, 200}}},
      {"itemempty.wav", {{262, 160}, {0, 40}, {262, 160}}},
  };
  for (const auto& [name, notes] : sounds) {
    QFile file(folder + u'/' + QLatin1String(name));
    // Stops at the first file that cannot be opened or written and returns 1.
    if (!file.open(QIODevice::WriteOnly) || file.write(MakeWav(Render(notes), kRate)) < 0) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", qPrintable(file.fileName()));
      return 1;
    }
  }
  return 0;
}
