#pragma once

#include <memory>
#include <string>

#include "web/connectionlimits.h"
#include "web/statussources.h"

// The status page on a thread of its own, so that no browser, however slow, ever takes time from
// the user-interface thread that runs the inspections.
class StatusServer {
 public:
  explicit StatusServer(StatusSources sources, ConnectionLimits limits = {});
  // Closes every connection and ends the thread.
  ~StatusServer();
  StatusServer(const StatusServer&) = delete;
  StatusServer& operator=(const StatusServer&) = delete;

  // Listens on address:port (an IP address or "localhost"; port 0 takes any free port); false,
  // with the reason on standard error, when it cannot.
  bool Start(const std::string& address, int port);
  // The port listened on; 0 before a successful Start.
  int Port() const { return port; }

 private:
  class Thread;
  StatusSources sources;
  ConnectionLimits limits;
  std::unique_ptr<Thread> thread;
  int port = 0;
};
