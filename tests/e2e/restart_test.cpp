#include <QTcpSocket>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "station_process.h"
#include "station_setup.h"
#include "x11_display.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a process holds open, one entry per descriptor: a file by its path, anything else by its
// kind ("socket", "pipe", "anon_inode:[eventfd]", ...), sorted.
std::vector<std::string> Descriptors(qint64 pid) {
  std::vector<std::string> held;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::string target = fs::read_symlink(entry.path(), error).string();
    if (error) continue;
    const size_t bracket = target.find(":[");
    if (target.rfind("socket:", 0) == 0 || target.rfind("pipe:", 0) == 0)
      target = target.substr(0, bracket);
    held.push_back(target);
  }
  std::sort(held.begin(), held.end());
  return held;
}

// The fewest descriptors seen over a second: a log line's file open for a moment is no leak, a
// descriptor carried over from an earlier run stays in every sample.
std::vector<std::string> SteadyDescriptors(qint64 pid) {
  std::vector<std::string> fewest = Descriptors(pid);
  for (int i = 0; i < 10; ++i) {
    ::usleep(100 * 1000);
    std::vector<std::string> now = Descriptors(pid);
    if (now.size() < fewest.size()) fewest = now;
  }
  return fewest;
}

// The operator's way to the method window: "Utilità sistema visione", then "Scelta metodo in-out".
constexpr const char* kMainWindow = "^LUMIVEX$";
constexpr const char* kUtilities = "^Utilit";
constexpr const char* kMethodWindow = "^SCELTA IN-OUT$";

// A station on a real X display, talking through the file channel, with TCP/IP settings ready.
class MethodWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::ToolsPresent()) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_FALSE(x.Display().isEmpty());
    ASSERT_TRUE(station.Valid());
    station.ShowScene(64, 48, [](int x, int) { return x < 32 ? 0x2040A0u : 0xC0C0C0u; });
    port = WriteTcpSettings(station.Path());
    WriteData(station.Path(), "MetodoInOut.dat", LeWords({0, 1}));
    station.SetEnv("QT_QPA_PLATFORM", "xcb");
    station.SetEnv("DISPLAY", x.Display());
  }

  // Opens the method window and checks TCP/IP in it, without confirming.
  void ChooseTcpInTheMethodWindow() {
    ASSERT_TRUE(x.WaitForWindow(kMainWindow));
    ASSERT_TRUE(x.Click(kMainWindow, 474, 608, 180, 50));  // UtlBtn
    ASSERT_TRUE(x.WaitForWindow(kUtilities));
    ASSERT_TRUE(x.Click(kUtilities, 163, 71, 189, 49));  // SceltaInOutBtn
    ASSERT_TRUE(x.WaitForWindow(kMethodWindow));
    ASSERT_TRUE(x.Click(kMethodWindow, 24, 212, 40, 28));  // TCPIP_RB, on its circle
  }

  std::string MethodFile() const { return ReadAll(station.Path("Data/MetodoInOut.dat")); }

  XvfbServer x;
  StationProcess station;
  int port = 0;
};

TEST_F(MethodWindowTest, ConfirmedChangeRunsTheStationAnewInTheSameProcess) {
  ASSERT_TRUE(station.Start());
  const qint64 pid = station.Process().processId();
  ChooseTcpInTheMethodWindow();
  ASSERT_TRUE(x.Click(kMethodWindow, 192, 272, 121, 44));  // ExitButton, "   Ok"
  ASSERT_TRUE(x.WaitForWindow("^AVVISO$"));
  ASSERT_TRUE(x.PressKey("^AVVISO$", "Return"));

  // The same process opens again, now with the TCP/IP channel.
  ASSERT_TRUE(WaitUntil(
      [&] { return Count(station.EventLog(), "*** APERTURA PROGROGRAMMA ***") == 2; }, 30000))
      << station.EventLog();
  EXPECT_TRUE(station.Running());
  EXPECT_EQ(station.Process().processId(), pid);
  EXPECT_EQ(MethodFile(), LeWords({0, 3}));
  QTcpSocket client;
  ASSERT_TRUE(ConnectTcp(client, port));
  EXPECT_EQ(AskTcp(client, "T\n"), "0");
  client.close();

  // The quit wrote no closing line: the log goes from the change straight to the new opening.
  const std::string log = station.EventLog();
  const size_t change =
      log.find("Modificata impostazione metodo in-out, nuovo metodo: Ethernet TCP/IP");
  ASSERT_NE(change, std::string::npos) << log;
  EXPECT_EQ(Count(log, "*** CHIUSURA PROGROGRAMMA ***"), 0u) << log;
  EXPECT_LT(change, log.rfind("*** APERTURA PROGROGRAMMA ***"));
  EXPECT_NE(log.find("Impostazione metodo in-out selezionato: Ethernet TCP/IP"), std::string::npos);

  // Nothing of the first run was carried over: the restarted station holds what a station started
  // afresh with the same settings holds.
  const std::vector<std::string> restarted = SteadyDescriptors(pid);
  EXPECT_EQ(station.Terminate(SIGTERM), 0);
  EXPECT_EQ(Count(station.EventLog(), "*** CHIUSURA PROGROGRAMMA ***"), 1u);
  ASSERT_TRUE(station.Start());
  ASSERT_TRUE(ConnectTcp(client, port));
  EXPECT_EQ(AskTcp(client, "T\n"), "0");
  client.close();
  EXPECT_EQ(restarted, SteadyDescriptors(station.Process().processId()));
  EXPECT_EQ(station.Terminate(SIGTERM), 0);
}

TEST_F(MethodWindowTest, StopWithAnUnconfirmedChoiceEndsWithTheShutdownAndKeepsTheMethod) {
  ASSERT_TRUE(station.Start());
  ChooseTcpInTheMethodWindow();
  ASSERT_TRUE(x.WaitForWindow(kMethodWindow));
  EXPECT_EQ(station.Terminate(SIGTERM), 0);

  EXPECT_EQ(MethodFile(), LeWords({0, 1}));
  const std::string log = station.EventLog();
  EXPECT_EQ(log.find("Modificata impostazione metodo in-out"), std::string::npos) << log;
  const std::string closing = "*** CHIUSURA PROGROGRAMMA ***\r\n";
  ASSERT_GE(log.size(), closing.size());
  EXPECT_EQ(log.substr(log.size() - closing.size()), closing) << log;
  EXPECT_EQ(Count(log, "*** APERTURA PROGROGRAMMA ***"), 1u);
}

}  // namespace
