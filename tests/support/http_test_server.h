#pragma once
// A small HTTP (or HTTPS) server on 127.0.0.1 for the download tests. It runs on its own
// thread, answers each path with a fixed response, and records every request it gets.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

struct TestResponse {
  enum class Mode {
    Whole,     // the full body, then the connection closes
    CutShort,  // announces the full length, sends `partial` bytes, then closes
    Stall,     // sends `partial` bytes, then says nothing more
    Drip,      // sends the body one byte every `dripMs`, so the transfer never stalls
    Late,      // says nothing for `delayMs`, then sends the full body and closes
  };
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  Mode mode = Mode::Whole;
  qsizetype partial = 0;
  int dripMs = 50;
  int delayMs = 0;
  // Sent packed ("deflate") to a client that accepts it.
  bool packed = false;

  static TestResponse Body(QByteArray body, int status = 200);
  static TestResponse After(int delayMs, QByteArray body);
  // Announces the whole body's length, sends `sent` bytes of it, and closes.
  static TestResponse CutShort(QByteArray body, qsizetype sent);
  // Sends `sent` bytes of the body, then says nothing more.
  static TestResponse Stalled(QByteArray body, qsizetype sent);
  // Sends the body a byte at a time, one every `dripMs`.
  static TestResponse Dripping(QByteArray body, int dripMs);
  static TestResponse Redirect(const QString& location, int status = 302);
};

struct RecordedRequest {
  QByteArray method;
  QByteArray target;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  qint64 receivedAt = 0;                 // milliseconds since the epoch
};

class HttpTestServer {
 public:
  explicit HttpTestServer(bool tls = false);
  ~HttpTestServer();

  QString Url(const QString& target) const;
  void Route(const QString& target, TestResponse response);
  std::vector<RecordedRequest> Requests() const;
  // How many requests were recorded, without copying them.
  size_t RequestCount() const;
  // Forgets the requests recorded so far (a long run keeps no record of its own).
  void ClearRequests();
  int Port() const { return port_; }
  // The most requests answered at the same time so far: a request counts from its arrival
  // until its connection is gone.
  int MostAtOnce() const;

  // An address on this machine where nothing listens: a connection is refused at once.
  static QString RefusedUrl();
  // Makes the client side trust the server's test certificate.
  static void TrustTestCertificate();

  struct Shared {
    mutable QMutex mutex;
    QMap<QByteArray, TestResponse> routes;
    std::vector<RecordedRequest> requests;
    int active = 0;
    int mostActive = 0;
  };

 private:
  class Thread;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Thread> thread_;
  bool tls_;
  int port_ = 0;
};
