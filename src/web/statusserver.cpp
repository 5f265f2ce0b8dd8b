/*
 * Runs StatusHttp and its BoundedTcpServer on a thread of their own. Start launches the thread,
 * and the thread builds both objects, tries to listen and reports the outcome through a promise
 * that Start waits on. Both objects are local to run, so they are destroyed on that thread once
 * the destructor quits the event loop.
 */
#include "web/statusserver.h"

#include <QHostAddress>
#include <QThread>
#include <cstdio>
#include <future>

#include "web/boundedtcpserver.h"
#include "web/statushttp.h"

// Builds the HTTP server and its socket in the thread, runs the thread's event loop, and takes
// them down there too.
class StatusServer::Thread : public QThread {
 public:
  Thread(const StatusSources& sources, const ConnectionLimits& limits, QHostAddress address,
         int port)
      : sources(sources), limits(limits), address(std::move(address)), port(port) {}

  // The port listened on, or the reason it could not be done.
  std::future<std::pair<int, std::string>> Listening() { return listening.get_future(); }

 protected:
  void run() override {
    StatusHttp http(sources);
    // Parented to the HTTP object, so it is deleted along with it when run returns.
    auto* socket = new BoundedTcpServer(limits, &http);
    if (!socket->listen(address, static_cast<quint16>(port))) {
      // A port of 0 marks failure: a successful listen always reports a real port, even when 0 was
      // asked.
      listening.set_value({0, socket->errorString().toStdString()});
      return;
    }
    http.bind(socket);
    listening.set_value({socket->serverPort(), ""});
    exec();
  }

 private:
  const StatusSources sources;
  const ConnectionLimits limits;
  const QHostAddress address;
  const int port;
  std::promise<std::pair<int, std::string>> listening;
};

StatusServer::StatusServer(StatusSources statusSources, ConnectionLimits connectionLimits)
    : sources(std::move(statusSources)), limits(connectionLimits) {}

StatusServer::~StatusServer() {
  if (!thread) return;
  thread->quit();
  thread->wait();
}

bool StatusServer::Start(const std::string& address, int wanted) {
  // Only "localhost" is accepted as a name; any other text must parse as an IP address, or the
  // host is null.
  const QHostAddress host = address == "localhost" ? QHostAddress(QHostAddress::LocalHost)
                                                   : QHostAddress(QString::fromStdString(address));
  if (host.isNull() || wanted < 0 || wanted > 65535) {
    std::fprintf(stderr, "lumivex: status page off: \"%s\" port %d is not an IP address and port\n",
                 address.c_str(), wanted);
    return false;
  }
  auto next = std::make_unique<Thread>(sources, limits, host, wanted);
  auto listening = next->Listening();
  next->start();
  const auto [listened, error] = listening.get();
  if (listened == 0) {
    // run has already returned. The wait lets the thread finish before next destroys it, because a
    // QThread must not be destroyed while it is still running.
    next->wait();
    std::fprintf(stderr, "lumivex: status page off: cannot listen on %s port %d: %s\n",
                 address.c_str(), wanted, error.c_str());
    return false;
  }
  thread = std::move(next);
  port = listened;
  return true;
}
