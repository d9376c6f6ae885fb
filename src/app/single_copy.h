#pragma once
// One copy of the program per data folder. The first copy listens on a local socket named
// after its data folder; a later start hands its request (show the window, import an OPML
// file) to it and ends, so no two copies write the same files.

#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>
#include <functional>

class SingleCopy : public QObject {
 public:
  explicit SingleCopy(const QString& dataFolder, QObject* parent = nullptr);

  // The socket's name for a data folder: the same folder, the same name, for this user.
  static QString ServerName(const QString& dataFolder);
  // Hands the request to the copy that runs on the data folder and waits for it to be taken;
  // false when no copy runs there (or none answered in time).
  bool HandOver(const QStringList& request, int timeoutMs = 3000) const;
  // Becomes the copy that runs on the data folder; false when another one already does.
  bool Listen();
  // Whether the program at the other end of a connected local socket runs as this user.
  static bool FromThisUser(qintptr socketDescriptor);

  // A request from a later start, in this copy's event loop.
  std::function<void(const QStringList& request)> OnRequest;

 private:
  void Read(QLocalSocket* socket);

  QString name_;
  QLocalServer* server_;
  QHash<QLocalSocket*, QByteArray> buffers_;  // what each later start sent so far
};
