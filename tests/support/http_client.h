#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpSocket>

// One HTTP answer as a browser would get it.
struct HttpAnswer {
  int status = 0;  // 0: no status line came
  QByteArray headers;
  QByteArray body;
  bool closed = false;  // the server closed the connection after (or instead of) the answer

  QByteArray Header(const QByteArray& name) const {
    for (const QByteArray& line : headers.split('\n')) {
      const int colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
        return line.mid(colon + 1).trimmed();
    }
    return {};
  }
};

// Reads one answer from a connected socket: up to the end of its body (Content-Length) or until
// the server closes; gives up after timeoutMs. The server runs on a thread of its own, so blocking
// here is fine.
inline HttpAnswer ReadAnswer(QTcpSocket& socket, int timeoutMs = 10000) {
  HttpAnswer answer;
  QByteArray data;
  QElapsedTimer timer;
  timer.start();
  qsizetype headerEnd = -1;
  qsizetype length = -1;
  while (timer.elapsed() < timeoutMs) {
    if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
      answer.headers = data.left(headerEnd);
      answer.status = data.mid(9, 3).toInt();
      bool ok = false;
      length = answer.Header("Content-Length").toLongLong(&ok);
      if (!ok) length = -1;
    }
    if (headerEnd >= 0 && length >= 0 && data.size() >= headerEnd + 4 + length) break;
    if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
      answer.closed = true;
      break;
    }
    // What came with the close is still to be read, even when the wait reports the close.
    socket.waitForReadyRead(100);
    data += socket.readAll();
  }
  if (headerEnd >= 0) answer.body = data.mid(headerEnd + 4, length >= 0 ? length : -1);
  // A server that says it closes does so right after the answer.
  const bool closing = answer.Header("Connection").compare("close", Qt::CaseInsensitive) == 0;
  if (!answer.closed && closing && socket.waitForDisconnected(5000)) answer.closed = true;
  if (socket.state() == QAbstractSocket::UnconnectedState) answer.closed = true;
  return answer;
}

// Sends raw bytes on a new connection and reads the answer.
inline HttpAnswer Exchange(int port, const QByteArray& request, int timeoutMs = 10000) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
  if (!socket.waitForConnected(5000)) return {};
  socket.write(request);
  socket.waitForBytesWritten(5000);
  return ReadAnswer(socket, timeoutMs);
}

inline HttpAnswer Get(int port, const QByteArray& path, const QByteArray& method = "GET") {
  return Exchange(port, method + " " + path + " HTTP/1.1\r\nHost: station\r\n\r\n");
}
