/*
 * Drives the status HTTP server over real sockets against the fixture's station, which holds three
 * point triggers. The tests cover JSON answers, static files and failure pictures, refused methods
 * and paths, and the limits on request size, request time, connection count and unsent bytes. A
 * test that changes a limit resets the fixture's server and calls Serve with new ConnectionLimits
 * before connecting. Several tests end by checking that the server still answers, so a refused or
 * closed client must not stop the service.
 */
#include "web/statusserver.h"

#include <QFile>
#include <QImage>
#include <QThread>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "journal/journaltime.h"
#include "served_station.h"
#include "support/http_client.h"

namespace {

namespace fs = std::filesystem;

TEST_F(StatusServerTest, ApiAnswersWithTheKnownTriggers) {
  const HttpAnswer answer = Get(Port(), "/api/status");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.Header("Content-Type"), "application/json");
  // The last trigger is the one 300 ms after the fixture's start, formatted by the journal's own
  // time function.
  const std::string last = JournalTime(start + std::chrono::milliseconds(300));
  EXPECT_EQ(answer.body.toStdString(),
            R"({"method":"point","triggers":3,"passed":2,"failed":1,"last":{"time":")" + last +
                R"(","reply":"1,21,10","check_us":430,"frame_age_ms":12}})");

  const std::string second = JournalTime(start + std::chrono::milliseconds(150));
  // Rows come newest first. The 300 ms row comes back with its request T"2" escaped. The 150 ms
  // row is the failed one, with reply 0, and only it carries the saved picture name.
  EXPECT_EQ(Get(Port(), "/api/journal?limit=2").body.toStdString(),
            R"([{"time":")" + last +
                R"(","channel":"tcp","method":"point","request":"T\"2\"","reply":"1,21,10",)"
                R"("check_us":430,"frame_age_ms":12,"picture":null},{"time":")" +
                second +
                R"(","channel":"tcp","method":"point","request":"T","reply":"0","check_us":520,)"
                R"("frame_age_ms":45,"picture":")" +
                picture + R"("}])");

  struct Case {
    const char* path;
    int status;
    int rows;  // '{' at the start of each row
  };
  // A limit below 1, such as 0 or -5, still yields one row. A limit far beyond the row count
  // yields all three. A limit that is not a number, or is empty, is refused with 400.
  const Case cases[] = {
      {"/api/journal", 200, 3},           {"/api/journal?limit=0", 200, 1},
      {"/api/journal?limit=-5", 200, 1},  {"/api/journal?limit=999999999999", 200, 3},
      {"/api/journal?limit=abc", 400, 0}, {"/api/journal?limit=", 400, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    const HttpAnswer rows = Get(Port(), row.path);
    EXPECT_EQ(rows.status, row.status);
    if (row.status == 200) {
      // Counting {"time" counts rows, because each row object opens with that key.
      EXPECT_EQ(rows.body.count("{\"time\""), row.rows);
    }
  }

  const std::string summary = Get(Port(), "/api/summary").body.toStdString();
  // rfind at position 0 checks that the summary starts with the day totals. The failures list must
  // then include the failed 150 ms row.
  EXPECT_EQ(summary.rfind(R"({"today":{"triggers":3,"passed":2,"failed":1},"last_hour":[)", 0), 0u)
      << summary;
  EXPECT_NE(summary.find(R"("failures":[{"time":")" + second), std::string::npos) << summary;
}

TEST_F(StatusServerTest, ServesThePagePicturesAndNothingElse) {
  // The picture's bytes are read straight from disk, so the served body can be compared byte for
  // byte.
  const QByteArray png = [&] {
    QFile file(QString::fromStdString(Path("failures/" + picture)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ASSERT_FALSE(png.isEmpty());
  struct Case {
    const char* method;
    QByteArray path;
    int status;
    const char* type;
  };
  const QByteArray pictureUrl = "/failures/" + QByteArray::fromStdString(picture);
  // Only GET is allowed. Paths that leave the failures folder, whether raw, percent-encoded in
  // either case or cut by an encoded zero byte, answer 404, as do the journal database and other
  // files.
  const Case cases[] = {
      {"GET", "/", 200, "text/html; charset=utf-8"},
      {"GET", "/status.js", 200, "text/javascript; charset=utf-8"},
      {"GET", "/status.css", 200, "text/css; charset=utf-8"},
      {"GET", "/live.jpg?n=3", 200, "image/jpeg"},
      {"GET", pictureUrl, 200, "image/png"},
      {"GET", "/failures/", 404, nullptr},
      {"GET", "/failures", 404, nullptr},
      {"GET", "/failures/../journal.sqlite", 404, nullptr},
      {"GET", "/failures/%2e%2e/journal.sqlite", 404, nullptr},
      {"GET", "/failures/..%2fjournal.sqlite", 404, nullptr},
      {"GET", "/failures/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd", 404, nullptr},
      {"GET", "/journal.sqlite", 404, nullptr},
      {"GET", "/log/journal.sqlite", 404, nullptr},
      {"GET", "/../journal.sqlite", 404, nullptr},
      {"GET", pictureUrl + "%00.png", 404, nullptr},
      {"GET", "/etc/passwd", 404, nullptr},
      {"POST", "/api/status", 405, nullptr},
      {"HEAD", "/", 405, nullptr},
      {"PUT", pictureUrl, 405, nullptr},
      {"DELETE", pictureUrl, 405, nullptr},
      {"OPTIONS", "/", 405, nullptr},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.method + (" " + row.path.toStdString()));
    const HttpAnswer answer = Get(Port(), row.path, row.method);
    EXPECT_EQ(answer.status, row.status);
    if (row.type) {
      EXPECT_EQ(answer.Header("Content-Type"), row.type);
      EXPECT_EQ(answer.Header("X-Content-Type-Options"), "nosniff");
    }
    // Each 405 answer names GET as the allowed method.
    if (row.status == 405) {
      EXPECT_EQ(answer.Header("Allow"), "GET");
    }
    if (row.path == pictureUrl && row.status == 200) {
      EXPECT_EQ(answer.body, png);
    }
  }
  // Nothing asked changed anything.
  EXPECT_TRUE(fs::exists(Path("failures/" + picture)));
  EXPECT_EQ(Get(Port(), "/api/status").body.count("\"triggers\":3"), 1);
  QImage live;
  ASSERT_TRUE(live.loadFromData(Get(Port(), "/live.jpg").body, "JPG"));
  EXPECT_EQ(live.size(), QSize(64, 48));
}

TEST_F(StatusServerTest, OverlongAndMalformedRequestsEndTheirConnection) {
  struct Case {
    const char* name;
    QByteArray request;
    int status;  // 0: closed without an answer
  };
  // An overlong request line or header, or a declared body of 1000000000 bytes, gets 431 and a
  // close. Bytes that do not start with a method are closed without any answer.
  const Case cases[] = {
      {"long path", "GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n", 431},
      {"long header", "GET / HTTP/1.1\r\nX-Pad: " + QByteArray(200000, 'b') + "\r\n\r\n", 431},
      {"endless body",
       "POST / HTTP/1.1\r\nContent-Length: 1000000000\r\n\r\n" + QByteArray(30000, 'c'), 431},
      {"not HTTP", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 0},
      {"no method", " / HTTP/1.1\r\n\r\n", 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const HttpAnswer answer = Exchange(Port(), row.request);
    EXPECT_EQ(answer.status, row.status);
    EXPECT_TRUE(answer.closed);
  }
  // The server keeps serving after every one of these connections.
  EXPECT_EQ(Get(Port(), "/api/status").status, 200);
}

TEST_F(StatusServerTest, ARequestThatNeverEndsIsClosed) {
  ConnectionLimits limits;
  limits.requestTimeoutMs = 300;
  // Replaces the fixture's server with one that uses a 300 ms request timeout.
  server.reset();
  ASSERT_TRUE(Serve(limits));
  QTcpSocket slow;
  slow.connectToHost("127.0.0.1", static_cast<quint16>(Port()));
  ASSERT_TRUE(slow.waitForConnected(5000));
  slow.write("GET /api/status HTTP/1.1\r\nHost: sta");
  slow.waitForBytesWritten(5000);
  // A request left unfinished in the middle of a header must be closed well within the 10 s wait.
  EXPECT_TRUE(slow.waitForDisconnected(10000));
}

TEST_F(StatusServerTest, ConnectionsBeyondTheLimitAreTurnedAway) {
  ConnectionLimits limits;
  // Three idle connections fill the limit, so a fourth is answered 503 and closed.
  limits.maxConnections = 3;
  server.reset();
  ASSERT_TRUE(Serve(limits));
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost("127.0.0.1", static_cast<quint16>(Port()));
    ASSERT_TRUE(idle.back()->waitForConnected(5000));
  }
  const HttpAnswer refused = Get(Port(), "/api/status");
  EXPECT_EQ(refused.status, 503);
  EXPECT_TRUE(refused.closed);
  // abort drops one idle connection at once, which frees a place.
  idle.back()->abort();
  idle.pop_back();
  HttpAnswer served;
  // The server notices the closed connection on its own thread.
  for (int i = 0; i < 50 && served.status != 200; ++i) {
    served = Get(Port(), "/api/status");
    if (served.status != 200) QThread::msleep(100);
  }
  EXPECT_EQ(served.status, 200);
}

// A client that asks for large pictures and never reads them: the server keeps only a bounded
// amount for it, then closes it, and serves the others all along.
TEST_F(StatusServerTest, AReaderThatDoesNotReadIsCutOffWhileOthersAreServed) {
  // A 2 MiB picture is served against a 256 KiB cap on bytes queued for one client, so the server
  // must close this client long before it has queued everything that was asked for.
  constexpr size_t kPictureBytes = 2 * 1024 * 1024;
  std::ofstream(Path("failures/big.png"), std::ios::binary) << std::string(kPictureBytes, 'x');
  ConnectionLimits limits;
  limits.maxUnsentBytes = 256 * 1024;
  server.reset();
  ASSERT_TRUE(Serve(limits));

  const int reader = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(reader, 0);
  const int small = 4096;
  // A 4096-byte receive buffer lets the client's socket hold little, so the server's own queue for
  // it fills quickly.
  setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(reader, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  constexpr int kRequests = 40;
  const std::string request = "GET /failures/big.png HTTP/1.1\r\nHost: station\r\n\r\n";
  bool cutOff = false;
  for (int i = 0; i < kRequests && !cutOff; ++i) {
    // MSG_NOSIGNAL makes a send on a connection the server has closed fail with an error instead
    // of raising SIGPIPE, and that failure marks the cutoff. Between sends, another client must
    // still get its status.
    cutOff = send(reader, request.data(), request.size(), MSG_NOSIGNAL) < 0;
    EXPECT_EQ(Get(Port(), "/api/status").status, 200);
    QThread::msleep(50);
  }
  // Now read what the server kept for it: far less than was asked, then the end.
  size_t received = 0;
  char buffer[65536];
  for (;;) {
    pollfd ready{reader, POLLIN, 0};
    // A 10 s silence ends the reading without proving a close, while recv returning 0 or an error
    // does prove it.
    if (poll(&ready, 1, 10000) <= 0) break;
    const ssize_t got = recv(reader, buffer, sizeof buffer, 0);
    if (got <= 0) {
      cutOff = true;
      break;
    }
    received += static_cast<size_t>(got);
  }
  close(reader);
  EXPECT_TRUE(cutOff);
  // 40 requests of 2 MiB ask for 80 MiB, so the client must have received less than a quarter of
  // that, 20 MiB.
  EXPECT_LT(received, kRequests * kPictureBytes / 4);
}

}  // namespace
