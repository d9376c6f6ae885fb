/*
 * A WAVE file's playing time is read by walking its RIFF chunks for the byte rate in "fmt " and
 * the size of "data". MakeWav builds a minimal mono 16-bit PCM file with a 44-byte header.
 */
#include "platform/wav_info.h"

#include <QtEndian>
#include <vector>

namespace {
quint32 U32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
}  // namespace

std::optional<int> WavDurationMs(const QByteArray& bytes) {
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return std::nullopt;
  quint32 byteRate = 0;
  std::optional<quint32> dataSize;
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const QByteArray id = bytes.mid(at, 4);
    const quint32 size = U32(bytes, at + 4);
    const qsizetype body = at + 8;
    if (id == "fmt " && body + 16 <= bytes.size()) {
      byteRate = U32(bytes, body + 8);
    } else if (id == "data") {
      // A truncated file plays what it holds.
      dataSize = std::min<quint64>(size, quint64(bytes.size() - body));
      break;
    }
    // Chunks are padded to an even length, so an odd size skips one more byte.
    at = body + qsizetype(size) + (size & 1);
  }
  if (!dataSize || byteRate == 0) return std::nullopt;
  // The division rounds up: 44,100 data bytes at 88,200 bytes a second give 500 ms, and one more
  // byte gives 501.
  return int((quint64(*dataSize) * 1000 + byteRate - 1) / byteRate);
}

QByteArray MakeWav(const std::vector<qint16>& samples, int sampleRate) {
  const quint32 dataBytes = quint32(samples.size() * 2);
  QByteArray out;
  out.reserve(44 + dataBytes);
  auto put32 = [&out](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  };
  auto put16 = [&out](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
  };
  out.append("RIFF");
  // The RIFF size counts everything after its own field: 36 header bytes plus the samples.
  put32(36 + dataBytes);
  out.append("WAVEfmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(quint32(sampleRate));
  put32(quint32(sampleRate * 2));
  put16(2);
  put16(16);
  out.append("data");
  put32(dataBytes);
  for (qint16 s : samples) put16(quint16(s));
  return out;
}
