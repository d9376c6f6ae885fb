#include "app/single_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A request on the wire: its parts in UTF-8, each ended by a zero byte, then an empty part.
QByteArray Encode(const QStringList& request) {
  QByteArray out;
  for (const QString& part : request) out += part.toUtf8() + '\0';
  return out + '\0';
}

}  // namespace

SingleCopy::SingleCopy(const QString& dataFolder, QObject* parent)
    : QObject(parent), name_(ServerName(dataFolder)), server_(new QLocalServer(this)) {
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      // Only this user's programs may hand requests over. Asked of each caller rather than
      // set on the socket file: restricting the file takes a private folder made and removed
      // at every start, on the way to the window.
      if (!FromThisUser(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        buffers_.remove(socket);
        socket->deleteLater();
      });
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    }
  });
}

void SingleCopy::Read(QLocalSocket* socket) {
  QByteArray& buffer = buffers_[socket];
  buffer += socket->readAll();
  // Whole once it ends in an empty part.
  if (!buffer.endsWith(QByteArray(2, '\0')) && buffer != QByteArray(1, '\0')) return;
  QStringList request;
  for (const QByteArray& part : buffer.split('\0'))
    if (!part.isEmpty()) request << QString::fromUtf8(part);
  buffer.clear();
  socket->write("ok\n");
  socket->flush();
  if (OnRequest) OnRequest(request);
}

bool SingleCopy::FromThisUser(qintptr socketDescriptor) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
    return false;
  return peer.uid == ::getuid();
}

QString SingleCopy::ServerName(const QString& dataFolder) {
  const QString folder = QDir(dataFolder).canonicalPath().isEmpty() ? QDir::cleanPath(QDir(dataFolder).absolutePath())
                                                                    : QDir(dataFolder).canonicalPath();
  const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return QStringLiteral("quorvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleCopy::HandOver(const QStringList& request, int timeoutMs) const {
  // A few blocking steps, before this copy has a window of its own.
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(Encode(request));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (!socket.canReadLine())
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.readLine().trimmed() == "ok";
}

bool SingleCopy::Listen() {
  if (server_->listen(name_)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  // Someone answers there: that copy runs. No one: a socket left by a copy that died.
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(1000)) return false;
  QLocalServer::removeServer(name_);
  return server_->listen(name_);
}
