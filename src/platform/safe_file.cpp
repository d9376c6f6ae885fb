#include "platform/safe_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString FileErrorText(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("на диске нет места");
    case EFBIG:
      return QStringLiteral("файл слишком велик");
    case EACCES:
    case EPERM:
      return QStringLiteral("нет доступа");
    case EROFS:
      return QStringLiteral("диск доступен только для чтения");
    default:
      return QString::fromLocal8Bit(std::strerror(err));
  }
}

SafeFileWriter::SafeFileWriter(QString target) : target_(std::move(target)) {}

SafeFileWriter::~SafeFileWriter() { Cancel(); }

bool SafeFileWriter::Fail(int err) {
  error_ = FileErrorText(err);
  Cancel();
  return false;
}

namespace {

// A save killed half-way (a crash, a power cut) leaves its temporary file; the next save of
// the same file clears those that are clearly abandoned. A folder is listed once a run, at
// its first save: a feed folder of thousands of copies is not read again at every download.
void RemoveAbandonedTemporaries(const QFileInfo& target) {
  static QMutex mutex;
  static QHash<QString, QStringList> found;  // per folder, the temporaries its listing found
  const QString folderPath = target.absolutePath();
  const QString prefix = u'.' + target.fileName() + u'.';
  QStringList mine;
  {
    QMutexLocker lock(&mutex);
    auto it = found.find(folderPath);
    if (it == found.end())
      it = found.insert(folderPath, QDir(folderPath).entryList({QStringLiteral(".*.??????")}, QDir::Files | QDir::Hidden));
    for (auto name = it->begin(); name != it->end();) {
      if (name->size() == prefix.size() + 6 && name->startsWith(prefix)) {
        mine << *name;
        name = it->erase(name);
      } else {
        ++name;
      }
    }
  }
  const QDateTime abandoned = QDateTime::currentDateTime().addSecs(-3600);
  for (const QString& name : mine) {
    const QFileInfo leftover(QDir(folderPath).filePath(name));
    if (leftover.exists() && leftover.lastModified() < abandoned) QFile::remove(leftover.absoluteFilePath());
  }
}

}  // namespace

bool SafeFileWriter::Open() {
  Cancel();
  const QFileInfo info(target_);
  RemoveAbandonedTemporaries(info);
  // A hidden name beside the target, so the rename stays on one file system.
  QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                         QStringLiteral(".XXXXXX"));
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) return Fail(errno);
  temp_ = QFile::decodeName(pattern);
  // The new file takes the old one's permissions, or the usual ones for a new file.
  struct stat old {};
  if (::stat(QFile::encodeName(target_).constData(), &old) == 0) {
    ::fchmod(fd_, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  return true;
}

bool SafeFileWriter::Write(QByteArrayView bytes) {
  if (fd_ < 0) return false;
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    data += n;
    left -= n;
  }
  return true;
}

bool SafeFileWriter::Commit() {
  if (fd_ < 0) return false;
  // A file system that reserves space lazily reports a full disk only here.
  if (::fsync(fd_) != 0) return Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
    error_ = FileErrorText(err);
    return false;
  }
  if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0) {
    const int err = errno;
    ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
    error_ = FileErrorText(err);
    return false;
  }
  temp_.clear();
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool SafeFileWriter::CommitAs(const QString& target) {
  target_ = target;
  return Commit();
}

void SafeFileWriter::Cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
  temp_.clear();
}

bool WriteFileSafely(const QString& target, QByteArrayView bytes, QString* error) {
  SafeFileWriter writer(target);
  const bool ok = writer.Open() && writer.Write(bytes) && writer.Commit();
  if (!ok && error) *error = writer.ErrorString();
  return ok;
}
