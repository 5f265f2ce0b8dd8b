#pragma once

#include <QTcpServer>
#include <memory>

#include "web/connectionlimits.h"

// The status page's listening socket. It lets in at most maxConnections at a time (others are
// answered "503" and closed), and closes a connection whose request grows too long ("431") or too
// slow, that idles too long, or that does not read what it is sent.
class BoundedTcpServer : public QTcpServer {
 public:
  explicit BoundedTcpServer(ConnectionLimits limits, QObject* parent = nullptr);

  int OpenConnections() const { return *open; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  ConnectionLimits limits;
  // Shared with the connections, which may outlive the server's own destructor body.
  std::shared_ptr<int> open = std::make_shared<int>(0);
};
