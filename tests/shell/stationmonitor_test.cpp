/*
 * Starts a StationMonitor with three status-page port settings: a free port, a taken port and 0.
 * Each case checks whether the page is served, what reaches standard error, and that a trigger
 * reported meanwhile lands in the journal. Standard error is captured around the monitor's whole
 * life. The journal is read only after the monitor is gone.
 */
#include "shell/stationmonitor.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "exchange/dispatch.h"
#include "support/http_client.h"
#include "support/journal_file.h"

namespace {

// The status page's port from the settings: a free one, one already taken, or 0 (off). The page
// is there or not; the journal always is, and a taken port is told on standard error.
TEST(StationMonitorTest, ThePageWhereItCanBeAndTheJournalAlways) {
  QTcpServer taken;
  // Port 0 lets the system pick a free port, and this server keeps holding it so that the "port in
  // use" case finds it taken.
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  QTcpServer probe;
  // A second listener is opened and closed only to learn a port that was free a moment ago.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const int freePort = probe.serverPort();
  probe.close();

  struct Case {
    const char* name;
    int port;
    bool served;
    const char* note;
  };
  const Case cases[] = {
      {"free port", freePort, true, ""},
      {"port in use", taken.serverPort(), false, "lumivex: status page off: cannot listen on"},
      {"off", 0, false, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    QTemporaryDir log;
    PlatformSettings settings;
    settings.webPort = row.port;
    testing::internal::CaptureStderr();
    {
      StationMonitor monitor(settings, log.path().toStdString());
      // WebPort reports 0 whenever the page is not served, so it equals the setting only in the
      // free-port case.
      EXPECT_EQ(monitor.WebPort(), row.served ? row.port : 0);
      ReportTrigger("tcp", "T", "0");
      if (row.served) {
        EXPECT_NE(Get(row.port, "/api/status").body.indexOf("\"triggers\":1,"), -1);
      }
    }
    // The monitor's block has ended, so anything it wrote while stopping is in the capture.
    const std::string errors = testing::internal::GetCapturedStderr();
    if (*row.note) {
      EXPECT_NE(errors.find(row.note), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors.find("lumivex:"), std::string::npos) << errors;
    }
    JournalFile journal(log.filePath("journal.sqlite").toStdString());
    const auto rows = journal.Rows();
    ASSERT_EQ(rows.size(), 1u);
    // Columns 1 to 4 are channel, method, request and reply, which skips the time. The method
    // comes out empty here.
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 1, rows[0].begin() + 5),
              (std::vector<std::string>{"tcp", "", "T", "0"}));
  }
}

}  // namespace
