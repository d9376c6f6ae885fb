#pragma once
// One copy of the program per data folder. The copy that runs holds a lock on a file in its
// data folder for its whole life (the kernel lets it go when the copy dies), so a second copy
// never runs on the same files. It also listens on a local socket named after the folder, in
// a folder only this user may write to; a later start hands its request (show the window,
// import an OPML file) over there and ends.

#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <functional>

class QTimer;

class SingleCopy : public QObject {
 public:
  explicit SingleCopy(const QString& dataFolder, QObject* parent = nullptr);
  ~SingleCopy() override;

  // Where this user's sockets live: $XDG_RUNTIME_DIR when it is this user's alone, else a
  // folder of this user's in the temporary folder, made on first use. Empty, with the
  // reason in `problem`, when that folder is not this user's alone: then no socket is
  // trusted.
  static QString SocketFolder(QString* problem = nullptr);
  // The socket's path for a data folder: the same folder, the same path, for this user;
  // empty when there is no safe folder for it.
  static QString ServerName(const QString& dataFolder);

  enum class Lock { Held, HeldByAnother, Unavailable };
  // Takes the data folder for this copy; Unavailable when the lock file cannot be made (a
  // folder that takes no file just now), where only the socket tells of another copy.
  Lock TakeFolder();

  // Hands the request to the copy that runs on the data folder and waits for it to be taken;
  // false when no copy of this user runs there (or none answered in time).
  bool HandOver(const QStringList& request, int timeoutMs = 3000) const;
  // Becomes the copy that runs on the data folder; false when another one already does, or
  // there is no safe place for the socket (Problem() says why).
  bool Listen();
  // What kept the socket from being used, in the program's words; empty when nothing did.
  const QString& Problem() const { return problem_; }
  // Whether the program at the other end of a connected local socket runs as this user.
  static bool FromThisUser(qintptr socketDescriptor);

  // A request from a later start, in this copy's event loop.
  std::function<void(const QStringList& request)> OnRequest;

  // Limits on what a later start may send: a request is a few short parts, sent at once.
  static constexpr qsizetype kMaxRequestBytes = 64 * 1024;
  static constexpr int kSilenceMs = 5000;
  static constexpr int kMaxConnections = 32;
  // How long a caller may say nothing before it is dropped.
  int silenceMs = kSilenceMs;

 private:
  struct Caller {
    QByteArray buffer;  // what it sent so far
    QTimer* silence = nullptr;
  };
  void Accept(QLocalSocket* socket);
  void Read(QLocalSocket* socket);
  void Drop(QLocalSocket* socket, const QByteArray& answer = {});

  QString dataFolder_;
  QString name_;
  QString problem_;
  QLocalServer* server_;
  int lockFd_ = -1;
  QHash<QLocalSocket*, Caller> callers_;
  QList<QLocalSocket*> order_;  // the callers, oldest first
};
