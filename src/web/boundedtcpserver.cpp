#include "web/boundedtcpserver.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr char kTooMany[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr char kTooLong[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: "
    "0\r\n\r\n";
// A refused connection gets this long to take its answer.
constexpr int kClosingMs = 2000;
// A connection turned away is answered at the latest this long after it came.
constexpr int kRequestWaitMs = 1000;

// Ends a connection now, whatever it was doing.
void Drop(QTcpSocket* socket) {
  socket->abort();
  socket->deleteLater();
}

// Answers a connection with a last short text and closes it.
void Refuse(QTcpSocket* socket, const char* answer) {
  QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(kClosingMs, socket, [socket] { Drop(socket); });
  socket->write(answer);
  socket->disconnectFromHost();
}

// Refuses a connection once its request has come in, or after a short wait for it. Closing before
// the request arrives would make the request meet a closed socket, whose reset can wipe out the
// answer before the browser reads it.
void RefuseWhenAsked(QTcpSocket* socket, const char* answer) {
  auto answered = std::make_shared<bool>(false);
  auto tail = std::make_shared<QByteArray>();
  auto respond = [socket, answer, answered] {
    if (*answered) return;
    *answered = true;
    socket->readAll();
    Refuse(socket, answer);
  };
  QObject::connect(socket, &QIODevice::readyRead, socket, [socket, respond, answered, tail] {
    if (*answered) {
      socket->readAll();
      return;
    }
    // Only the last bytes matter: where the request's head ends.
    *tail = (*tail + socket->readAll()).right(4);
    if (tail->endsWith("\r\n\r\n")) respond();
  });
  QTimer::singleShot(kRequestWaitMs, socket, respond);
}

// Watches one connection: created before the HTTP server sees the socket, so that it counts the
// bytes of each request before the server reads them. Lives and dies with the socket.
class ConnectionGuard : public QObject {
 public:
  ConnectionGuard(QTcpSocket* socket, const ConnectionLimits& limits, std::shared_ptr<int> open)
      : QObject(socket), socket(socket), limits(limits), open(std::move(open)) {
    ++*this->open;
    // The socket stops taking data from the network past this; a request never gets that far.
    socket->setReadBufferSize(2 * limits.maxRequestBytes);
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, this, [socket] { Drop(socket); });
    connect(socket, &QIODevice::readyRead, this, &ConnectionGuard::Received);
    connect(socket, &QIODevice::bytesWritten, this, &ConnectionGuard::Sent);
    deadline.start(limits.requestTimeoutMs);
  }
  ~ConnectionGuard() override { --*open; }

 private:
  void Received() {
    if (refused) {
      socket->readAll();
      return;
    }
    if (requestBytes == 0) deadline.start(limits.requestTimeoutMs);
    requestBytes += socket->bytesAvailable();
    if (socket->bytesToWrite() > limits.maxUnsentBytes) {
      Drop(socket);
    } else if (requestBytes > limits.maxRequestBytes) {
      // Nothing of it reaches the HTTP server, which is left waiting for a request that never
      // completes until the socket goes.
      refused = true;
      socket->readAll();
      Refuse(socket, kTooLong);
    }
  }

  // An answer is going out: the next request starts afresh, and the connection may idle.
  void Sent() {
    if (refused) return;
    requestBytes = 0;
    deadline.start(limits.idleTimeoutMs);
  }

  QTcpSocket* socket;
  const ConnectionLimits limits;
  std::shared_ptr<int> open;
  QTimer deadline;
  qint64 requestBytes = 0;
  bool refused = false;
};

}  // namespace

BoundedTcpServer::BoundedTcpServer(ConnectionLimits connectionLimits, QObject* parent)
    : QTcpServer(parent), limits(connectionLimits) {}

void BoundedTcpServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  if (*open >= limits.maxConnections) {
    RefuseWhenAsked(socket, kTooMany);
    return;
  }
  new ConnectionGuard(socket, limits, open);
  addPendingConnection(socket);
}
