/*
 * Reads and writes whole text files, first making any missing folder and file, so a file that was
 * absent reads as empty. Reading decodes with ansi::Decode and turns every line end into CR LF.
 * Saving encodes with ansi::Encode and passes the bytes to WriteFileSafely. Open, read and write
 * failures become LocalFileError, whose Message() is the text meant for the user.
 */
#include "platform/local_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ansi_text.h"
#include "platform/safe_file.h"

LocalFileError::LocalFileError(const QString& fileName, const QString& reason)
    : std::runtime_error(("I/O error: " + fileName + ": " + reason).toStdString()),
      fileName_(fileName),
      message_(QStringLiteral("Ошибка ввода-вывода в файле \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason)) {}

void CreateLocalFile(const QString& fileName) {
  const QFileInfo info(fileName);
  // The result of mkpath is ignored: a folder that cannot be made shows up below as a file that
  // does not exist.
  QDir().mkpath(info.absolutePath());
  if (!info.exists()) {
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) file.close();
  }
}

QString GetLocalFile(const QString& fileName) {
  CreateLocalFile(fileName);
  if (!QFileInfo::exists(fileName)) return {};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw LocalFileError(fileName, file.errorString());
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw LocalFileError(fileName, file.errorString());

  QString result = NormalizeLineEnds(ansi::Decode(bytes));
  // A last line without a break gets CR LF, so "a\nb" reads as "a\r\nb\r\n"; empty text stays
  // empty.
  if (!result.isEmpty() && !result.endsWith(u'\n')) result += u"\r\n";
  return result;
}

QString NormalizeLineEnds(const QString& text) {
  // A line ends at CR, LF or CR LF, whichever system wrote the file. Runs between breaks
  // are copied whole.
  QString result;
  // The extra room allows for lone LFs or CRs that each grow by one character.
  result.reserve(text.size() + text.size() / 16 + 2);
  const QChar* data = text.constData();
  const qsizetype n = text.size();
  qsizetype run = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = data[i];
    if (c != u'\r' && c != u'\n') continue;
    result.append(data + run, i - run);
    result += u"\r\n";
    // The LF of a CR LF pair is skipped so the pair gives one break. For example, "a\rb\r\nc\n"
    // becomes "a\r\nb\r\nc\r\n".
    if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') ++i;
    run = i + 1;
  }
  result.append(data + run, n - run);
  return result;
}

void SaveLocalFile(const QString& fileName, const QString& s) {
  CreateLocalFile(fileName);
  // If the file still does not exist after the attempt to create it, saving does nothing and
  // raises no error.
  if (!QFileInfo::exists(fileName)) return;
  if (QFileInfo(fileName).isDir()) throw LocalFileError(fileName, QStringLiteral("это папка, а не файл"));
  QString reason;
  if (!WriteFileSafely(fileName, ansi::Encode(s), &reason)) throw LocalFileError(fileName, reason);
}
