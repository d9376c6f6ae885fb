#pragma once
// Replacing a file's content so that it is either the old content or the whole new one:
// the new bytes go to a temporary file beside it, every write, the flush to disk and the
// close are checked, and only then is it renamed over the old file.

#include <QByteArrayView>
#include <QString>

class SafeFileWriter {
 public:
  explicit SafeFileWriter(QString target);
  ~SafeFileWriter();  // an uncommitted writer removes its temporary file
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Creates the temporary file. False (with ErrorString) when that fails.
  bool Open();
  bool IsOpen() const { return fd_ >= 0; }
  // Appends every byte or fails.
  bool Write(QByteArrayView bytes);
  // The temporary file, for a look at what was written before it replaces the target.
  const QString& TempPath() const { return temp_; }
  // Flushes to disk, closes and renames over the target; on failure the target is untouched.
  bool Commit();
  // The same, renamed over `target` instead (in the same folder, or on the same disk).
  bool CommitAs(const QString& target);
  // Drops what was written; the target is untouched.
  void Cancel();

  const QString& ErrorString() const { return error_; }

 private:
  bool Fail(int err);

  QString target_;
  QString temp_;
  int fd_ = -1;
  QString error_;
};

// The whole content at once; false (with the reason) on any failure, the old file kept.
bool WriteFileSafely(const QString& target, QByteArrayView bytes, QString* error = nullptr);

// The reason for an errno value, in the program's words where it is a common one.
QString FileErrorText(int err);
