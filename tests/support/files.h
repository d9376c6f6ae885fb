#pragma once
// Raw file access for checking what the program wrote, byte for byte.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes, making the folder when needed; false when that fails.
inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives the file a last-write time `ms` milliseconds ago (an hour unless said): a copy that
// old is past any freshness window the tests use.
inline bool SetAge(const QString& path, qint64 ms = 3600 * 1000) {
  QFile f(path);
  return f.open(QIODevice::ReadWrite) &&
         f.setFileTime(QDateTime::currentDateTime().addMSecs(-ms), QFileDevice::FileModificationTime);
}

// While it lives, no file of this process may grow past `bytes`: writes beyond fail as on
// a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  bool Active() const { return active_; }

 private:
  rlimit saved_{};
  bool active_ = false;
};

// A small file system of its own (tmpfs) at `folder`, for a disk that really fills up.
// Mounting needs root; Active() says whether it worked.
class SmallDisk {
 public:
  SmallDisk(const QString& folder, int kilobytes) : folder_(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    active_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (active_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  bool Active() const { return active_; }
  // Fills what is left with one file, so the next write finds the disk full.
  void Fill() const {
    QFile f(QFile::decodeName(folder_) + "/filler");
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size() && f.flush()) {
    }
    f.write(QByteArray(1, 'f'));
    while (f.write("f", 1) == 1 && f.flush()) {
    }
  }

 private:
  QByteArray folder_;
  bool active_ = false;
};
