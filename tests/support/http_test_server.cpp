/*
 * A QThread owns either a QTcpServer or a QSslServer loaded with the fixture certificate and key,
 * and serves every connection from its own event loop. Each connection buffers bytes until the
 * blank line that ends the request head. It then parses the head, records the request and looks up
 * the response by exact target, then writes the response in the shape its Mode asks for. The test
 * thread and the server thread share only the Shared block, and each access to it takes its mutex.
 * The constructor blocks until the thread reports its port through a promise.
 */
#include "support/http_test_server.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <future>

namespace {

QByteArray Fixture(const char* name) {
  QFile f(QStringLiteral(QUORVANE_TEST_FIXTURES "/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only the reason phrase comes from this table; any other status still goes out with its own
// number and the word Status.
QByteArray Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

TestResponse TestResponse::Body(QByteArray body, int status) {
  TestResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

namespace {
// Builds a status 200 body with the given mode and timing; the fields a mode does not use keep
// their defaults.
TestResponse Shaped(QByteArray body, TestResponse::Mode mode, qsizetype partial = 0, int dripMs = 50, int delayMs = 0) {
  TestResponse r = TestResponse::Body(std::move(body));
  r.mode = mode;
  r.partial = partial;
  r.dripMs = dripMs;
  r.delayMs = delayMs;
  return r;
}
}  // namespace

TestResponse TestResponse::After(int delayMs, QByteArray body) {
  return Shaped(std::move(body), Mode::Late, 0, 50, delayMs);
}
TestResponse TestResponse::CutShort(QByteArray body, qsizetype sent) {
  return Shaped(std::move(body), Mode::CutShort, sent);
}
TestResponse TestResponse::Stalled(QByteArray body, qsizetype sent) { return Shaped(std::move(body), Mode::Stall, sent); }
TestResponse TestResponse::Dripping(QByteArray body, int dripMs) {
  return Shaped(std::move(body), Mode::Drip, 0, dripMs);
}

// Binds an ephemeral port, reads its number and releases it again.
QString HttpTestServer::RefusedUrl() {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost);
  const quint16 port = closed.serverPort();
  closed.close();
  return QStringLiteral("http://127.0.0.1:%1/feed").arg(port);
}

TestResponse TestResponse::Redirect(const QString& location, int status) {
  TestResponse r;
  r.status = status;
  r.headers.append({"Location", location.toUtf8()});
  return r;
}

class HttpTestServer::Thread : public QThread {
 public:
  Thread(std::shared_ptr<Shared> shared, bool tls) : shared_(std::move(shared)), tls_(tls) {}
  std::promise<int> port;

 protected:
  void run() override {
    std::unique_ptr<QTcpServer> server;
    if (tls_) {
      auto ssl = std::make_unique<QSslServer>();
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      config.setLocalCertificate(QSslCertificate(Fixture("test_server.crt")));
      config.setPrivateKey(QSslKey(Fixture("test_server.key"), QSsl::Rsa));
      config.setPeerVerifyMode(QSslSocket::VerifyNone);
      ssl->setSslConfiguration(config);
      server = std::move(ssl);
    } else {
      server = std::make_unique<QTcpServer>();
    }
    QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(), [this, s = server.get()] {
      while (QTcpSocket* socket = s->nextPendingConnection()) Serve(socket);
    });
    // Port 0 lets the system pick a free port. On failure 0 is sent, so the constructor still
    // returns, and the thread ends without an event loop.
    if (!server->listen(QHostAddress::LocalHost, 0)) {
      port.set_value(0);
      return;
    }
    port.set_value(server->serverPort());
    exec();
  }

 private:
  void Serve(QTcpSocket* socket) {
    // The buffer is captured by shared pointer, so it persists across any number of readyRead
    // calls on this connection.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      // Once a connection is answered, further bytes (such as a request body) are read and
      // dropped, so it is answered only once.
      if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
      }
      buffer->append(socket->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      socket->setProperty("answered", true);
      Answer(socket, buffer->left(end));
    });
  }

  void Answer(QTcpSocket* socket, const QByteArray& head) {
    RecordedRequest request;
    const QList<QByteArray> lines = head.split('\n');
    // Lines are split on LF alone; the trailing CR of each line is removed by trimmed(), both here
    // and for header names and values.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.receivedAt = QDateTime::currentMSecsSinceEpoch();
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      // colon > 0 skips lines with no name. Names are lower-cased, so lookups like if-none-match
      // work whatever case the client sent. A repeated header keeps its last value.
      if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    TestResponse response = TestResponse::Body("not found", 404);
    {
      QMutexLocker lock(&shared_->mutex);
      shared_->requests.push_back(request);
      // Routes are keyed by the raw target, query included, so /feed?a=1 does not match a route
      // for /feed.
      response = shared_->routes.value(request.target, response);
      // active counts connections answered but not yet destroyed, and mostActive keeps its peak;
      // two overlapping requests push it to 2.
      shared_->mostActive = std::max(shared_->mostActive, ++shared_->active);
    }
    // The count drops only when the socket object is destroyed (through deleteLater after
    // disconnection), so a stalled connection stays counted.
    QObject::connect(socket, &QObject::destroyed, [shared = shared_] {
      QMutexLocker lock(&shared->mutex);
      --shared->active;
    });
    // A body whose tag the client names is not sent again.
    for (const auto& [name, value] : response.headers)
      if (name.compare("ETag", Qt::CaseInsensitive) == 0 && request.headers.value("if-none-match") == value) {
        // Only the status and body change; the response headers, ETag included, still go out.
        response.status = 304;
        response.body.clear();
      }
    // Packing comes after the 304 check, so an emptied body is never compressed, and
    // Content-Length below counts the packed bytes.
    if (response.packed && !response.body.isEmpty() && request.headers.value("accept-encoding").contains("deflate")) {
      // qCompress writes the length in four bytes, then the zlib stream HTTP calls "deflate".
      response.body = qCompress(response.body, 9).mid(4);
      response.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate"));
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + Reason(response.status) + "\r\n";
    // Content-Length always gives the full body size, even for CutShort and Stall, which send
    // fewer bytes.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    switch (response.mode) {
      case TestResponse::Mode::Whole:
        socket->write(out + response.body);
        socket->disconnectFromHost();
        break;
      case TestResponse::Mode::CutShort:
        socket->write(out + response.body.left(response.partial));
        socket->disconnectFromHost();
        break;
      case TestResponse::Mode::Stall:
        // No timer and no disconnect here, so the connection ends only when the client closes it.
        socket->write(out + response.body.left(response.partial));
        break;
      case TestResponse::Mode::Late:
        // The socket is the timer's context object, so the send is dropped if the socket is
        // destroyed before delayMs.
        QTimer::singleShot(response.delayMs, socket, [socket, all = out + response.body] {
          socket->write(all);
          socket->disconnectFromHost();
        });
        break;
      case TestResponse::Mode::Drip: {
        socket->write(out);
        auto* timer = new QTimer(socket);
        // sent is shared between ticks so each one continues from the last. A 3-byte body at 50 ms
        // goes out over three ticks, and the fourth tick stops the timer and closes.
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = response.body] {
          if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
          }
          socket->write(body.mid((*sent)++, 1));
        });
        timer->start(response.dripMs);
        break;
      }
    }
  }

  std::shared_ptr<Shared> shared_;
  bool tls_;
};

HttpTestServer::HttpTestServer(bool tls) : shared_(std::make_shared<Shared>()), tls_(tls) {
  thread_ = std::make_unique<Thread>(shared_, tls);
  auto ready = thread_->port.get_future();
  thread_->start();
  // Blocks until run() has either listened and published its port or failed and published 0.
  port_ = ready.get();
}

HttpTestServer::~HttpTestServer() {
  // quit ends exec() in run(), and wait joins the thread before its object is destroyed.
  thread_->quit();
  thread_->wait();
}

QString HttpTestServer::Url(const QString& target) const {
  return QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(target);
}

void HttpTestServer::Route(const QString& target, TestResponse response) {
  QMutexLocker lock(&shared_->mutex);
  // A later Route for the same target replaces the earlier one; routes are read under the same
  // mutex, so they may change while the server runs.
  shared_->routes.insert(target.toUtf8(), std::move(response));
}

size_t HttpTestServer::RequestCount() const {
  QMutexLocker lock(&shared_->mutex);
  return shared_->requests.size();
}

std::vector<RecordedRequest> HttpTestServer::Requests() const {
  QMutexLocker lock(&shared_->mutex);
  return shared_->requests;
}

int HttpTestServer::MostAtOnce() const {
  QMutexLocker lock(&shared_->mutex);
  return shared_->mostActive;
}

void HttpTestServer::ClearRequests() {
  QMutexLocker lock(&shared_->mutex);
  shared_->requests.clear();
  // shrink_to_fit also releases the storage, not only the entries.
  shared_->requests.shrink_to_fit();
}

void HttpTestServer::TrustTestCertificate() {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  // Changes Qt's process-wide default configuration, so later sockets built from the default trust
  // the fixture certificate.
  config.addCaCertificate(QSslCertificate(Fixture("test_server.crt")));
  QSslConfiguration::setDefaultConfiguration(config);
}
