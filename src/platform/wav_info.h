#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

#include <QtGlobal>

// Playing time of a RIFF/WAVE file from its header, in milliseconds; nothing when
// the header cannot be read. Bounds the wait of a synchronous sound.
std::optional<int> WavDurationMs(const QByteArray& bytes);

// A mono 16-bit PCM WAVE file around the given samples.
QByteArray MakeWav(const std::vector<qint16>& samples, int sampleRate);
