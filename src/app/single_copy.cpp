#include "app/single_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A request on the wire: its parts in UTF-8, each ended by a zero byte, then an empty part.
QByteArray Encode(const QStringList& request) {
  QByteArray out;
  for (const QString& part : request) out += part.toUtf8() + '\0';
  return out + '\0';
}

// The file whose lock says a copy runs on the data folder.
const QString kLockFile = QStringLiteral("quorvane.lock");

// Whether the folder is this user's alone: a real folder, not a link, that no one else may
// write to or list.
bool OwnPrivateFolder(const QByteArray& path) {
  struct stat info {};
  return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

SingleCopy::SingleCopy(const QString& dataFolder, QObject* parent)
    : QObject(parent), dataFolder_(dataFolder), name_(ServerName(dataFolder)), server_(new QLocalServer(this)) {
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) Accept(socket);
  });
}

SingleCopy::~SingleCopy() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleCopy::SocketFolder(QString* problem) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && OwnPrivateFolder(runtime)) return QFile::decodeName(runtime);
  const QString folder = QDir::tempPath() + QStringLiteral("/quorvane-%1").arg(::getuid());
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    if (problem) *problem = QStringLiteral("Не удалось создать папку %1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
    return {};
  }
  if (!OwnPrivateFolder(path)) {
    // Someone else made it first, or opened it: a socket there could be anyone's.
    if (problem)
      *problem = QStringLiteral("Папка %1 принадлежит другому пользователю или открыта для других; "
                                "передача запросов запущенной копии программы отключена.")
                     .arg(folder);
    return {};
  }
  return folder;
}

QString SingleCopy::ServerName(const QString& dataFolder) {
  const QString folder = QDir(dataFolder).canonicalPath().isEmpty() ? QDir::cleanPath(QDir(dataFolder).absolutePath())
                                                                    : QDir(dataFolder).canonicalPath();
  const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QString sockets = SocketFolder();
  if (sockets.isEmpty()) return {};
  return sockets + QStringLiteral("/quorvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

SingleCopy::Lock SingleCopy::TakeFolder() {
  if (lockFd_ >= 0) return Lock::Held;
  const QByteArray path = QFile::encodeName(QDir(dataFolder_).filePath(kLockFile));
  // Not handed to the programs this copy starts (a browser), which would hold it on.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Lock::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Lock::HeldByAnother : Lock::Unavailable;
  }
  lockFd_ = fd;
  return Lock::Held;
}

void SingleCopy::Accept(QLocalSocket* socket) {
  // Only this user's programs may hand requests over.
  if (!FromThisUser(socket->socketDescriptor())) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  // A start sends its request at once: the oldest caller makes room for a new one.
  if (order_.size() >= kMaxConnections) Drop(order_.front());
  Caller& caller = callers_[socket];
  caller.silence = new QTimer(socket);
  caller.silence->setSingleShot(true);
  caller.silence->setInterval(silenceMs);
  connect(caller.silence, &QTimer::timeout, this, [this, socket] { Drop(socket); });
  caller.silence->start();
  order_.append(socket);
  connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
    if (callers_.contains(socket)) Drop(socket);
  });
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
  if (socket->bytesAvailable() > 0) Read(socket);
}

void SingleCopy::Drop(QLocalSocket* socket, const QByteArray& answer) {
  if (!callers_.remove(socket)) return;
  order_.removeOne(socket);
  socket->disconnect(this);
  // Said without waiting for the caller to read it; the socket goes once it has closed.
  if (!answer.isEmpty()) {
    socket->write(answer);
    socket->flush();
  }
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromServer();
  if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
}

void SingleCopy::Read(QLocalSocket* socket) {
  auto found = callers_.find(socket);
  if (found == callers_.end()) return;
  Caller& caller = *found;
  const qint64 room = kMaxRequestBytes - caller.buffer.size();
  caller.buffer += socket->read(std::max<qint64>(room, 0) + 1);
  if (caller.buffer.size() > kMaxRequestBytes) return Drop(socket, "refused\n");
  caller.silence->start();
  // Whole once it ends in an empty part.
  const QByteArray& buffer = caller.buffer;
  if (!buffer.endsWith(QByteArray(2, '\0')) && buffer != QByteArray(1, '\0')) return;
  QStringList request;
  for (const QByteArray& part : buffer.split('\0'))
    if (!part.isEmpty()) request << QString::fromUtf8(part);
  Drop(socket, "ok\n");
  if (OnRequest) OnRequest(request);
}

bool SingleCopy::FromThisUser(qintptr socketDescriptor) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
    return false;
  return peer.uid == ::getuid();
}

bool SingleCopy::HandOver(const QStringList& request, int timeoutMs) const {
  if (name_.isEmpty()) return false;
  // A few blocking steps, before this copy has a window of its own.
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  // The listener must be this user's program, as the listener asks of its callers.
  if (!FromThisUser(socket.socketDescriptor())) return false;
  socket.write(Encode(request));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.readLine().trimmed() == "ok";
}

bool SingleCopy::Listen() {
  if (name_.isEmpty()) {
    SocketFolder(&problem_);
    return false;
  }
  if (server_->listen(name_)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) {
    problem_ = server_->errorString();
    return false;
  }
  // The folder's lock says whether a copy runs; without it, someone answers there or not.
  if (lockFd_ < 0) {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(1000)) return false;
  }
  // A socket left by a copy that died.
  QLocalServer::removeServer(name_);
  if (server_->listen(name_)) return true;
  problem_ = server_->errorString();
  return false;
}
