// The real station under faults of its machine and of its controllers: a full disk, its log folder
// removed, the serial line's other end gone, a TCP client that never reads. The station goes on
// answering, and never spins.

#include <QTcpSocket>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "exchange/rs232_pty.h"
#include "exchange/tcp_client.h"
#include "station_process.h"
#include "station_setup.h"
#include "support/disk_faults.h"
#include "support/temp_station.h"

namespace {

namespace fs = std::filesystem;

// The scene: grey, with an orange block whose lowest-leftmost pixel is (20, 10).
const char kExpectedReply[] = "1,20,10";

enum class Channel { kFiles = 1, kSerial = 2, kTcp = 3 };

// A station whose auto-start opens the point test on the scene, and its controller.
class FaultTest : public ::testing::Test {
 protected:
  void Start(Channel channel) {
    ASSERT_TRUE(station.Valid());
    station.ShowScene(64, 48, [](int x, int y) {
      return (x >= 20 && x < 30 && y >= 10 && y < 20) ? 0xF08020u : 0x808080u;
    });
    WriteData(station.Path(), "webcam_point.dat", TaughtPointFile(0xF0, 0x80, 0x20));
    WriteAutoStart(station.Path(), 1, static_cast<int32_t>(channel));
    this->channel = channel;
    if (channel == Channel::kTcp) port = WriteTcpSettings(station.Path());
    if (channel == Channel::kSerial) {
      ASSERT_TRUE(line.Ready());
      ASSERT_TRUE(WriteSerialSettings(station.Path(), line));
    }
    ASSERT_TRUE(station.Start());
    if (channel == Channel::kTcp) {
      ASSERT_TRUE(ConnectTcp(client, port));
    }
    // Until the auto-started test window runs, the station answers "0".
    ASSERT_TRUE(WaitUntil([&] { return Ask() == kExpectedReply; }, 30000));
  }

  // One request through the channel; the reply as the controller reads it.
  std::string Ask() {
    switch (channel) {
      case Channel::kFiles: {
        std::string reply = AskByFile(station, "richiesta.txt", 5000);
        return reply.size() >= 2 ? reply.substr(0, reply.size() - 2) : reply;
      }
      case Channel::kSerial:
        return AskSerial(line, sizeof kExpectedReply - 1);
      case Channel::kTcp:
        return AskTcp(client, "T\r\n");
    }
    return "";
  }

  // Every line of a log is whole: a time stamp, the text, CR LF.
  static void ExpectWholeLines(const std::string& log) {
    size_t start = 0;
    while (start < log.size()) {
      const size_t end = log.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << "torn last line: " << log.substr(start);
      EXPECT_EQ(log[start + 2], ':') << log.substr(start, end - start);
      start = end + 2;
    }
  }

  StationProcess station;
  Channel channel = Channel::kTcp;
  int port = 0;
  QTcpSocket client;
  PseudoTerminal line;
};

struct FullDiskCase {
  const char* name;
  Channel channel;
};

class FullDiskTest : public FaultTest, public ::testing::WithParamInterface<FullDiskCase> {};

// A full disk never stops the station from answering: its log lines are dropped, whole, and its
// replies go out; the file channel answers as long as its output folder has room for the reply.
TEST_P(FullDiskTest, LogLinesAreDroppedAndRepliesStillGoOut) {
  // The station inherits the ignored signal, so that the limit is a full disk, not a stop.
  FullDisk ignoreTheSignalOnly(RLIM_INFINITY);
  ASSERT_NO_FATAL_FAILURE(Start(GetParam().channel));
  ASSERT_TRUE(station.Ignores(SIGXFSZ));

  // Room for a reply file, none for the logs, which are longer already.
  const std::string eventLog = station.EventLog();
  ASSERT_GT(eventLog.size(), 64u);
  ASSERT_TRUE(station.LimitFileSize(64));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(), kExpectedReply);
  EXPECT_EQ(station.EventLog(), eventLog);
  EXPECT_TRUE(station.Running());

  // Room again: the station logs as before, and no line was torn meanwhile.
  ASSERT_TRUE(station.LimitFileSize(RLIM_INFINITY));
  EXPECT_EQ(Ask(), kExpectedReply);
  EXPECT_GT(station.EventLog().size(), eventLog.size());
  ExpectWholeLines(station.EventLog());
  ExpectWholeLines(station.ErrorLog());
  EXPECT_EQ(station.Terminate(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, FullDiskTest,
                         ::testing::Values(FullDiskCase{"Tcp", Channel::kTcp},
                                           FullDiskCase{"Serial", Channel::kSerial},
                                           FullDiskCase{"Files", Channel::kFiles}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, LogFolderRemovedWhileRunningTheStationGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Start(Channel::kTcp));
  fs::remove_all(station.Path("log"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(), kExpectedReply);
  EXPECT_FALSE(fs::exists(station.Path("log"))) << "the station must not make its log folder";

  // The folder back: the next lines go into a new file of the day.
  ASSERT_TRUE(fs::create_directory(station.Path("log")));
  EXPECT_EQ(Ask(), kExpectedReply);
  EXPECT_TRUE(station.WaitForEvent("Scrittura dati su porta Ethernet (Server -> Client): 1,20,10"));
  EXPECT_EQ(station.Terminate(SIGTERM), 0);
  EXPECT_NE(station.EventLog().find("*** CHIUSURA PROGROGRAMMA ***"), std::string::npos);
}

// A process that spins burns a whole processor; an idle station, a small part of one.
void ExpectNoSpinning(const StationProcess& station) {
  const double cpuBefore = station.CpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const double cpu = station.CpuSeconds() - cpuBefore;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  EXPECT_LT(cpu, 0.3 * wall) << cpu << " s of processor in " << wall << " s";
}

TEST_F(FaultTest, SerialLineClosedUnderTheStationCostsNoProcessor) {
  ASSERT_NO_FATAL_FAILURE(Start(Channel::kSerial));
  line.CloseMaster();
  ExpectNoSpinning(station);
  EXPECT_TRUE(station.Running());
  EXPECT_NE(station.ErrorLog().find("RS006: errore di lettura da seriale"), std::string::npos);
  EXPECT_EQ(station.Terminate(SIGTERM), 0);
}

// A client that sends without ever reading its replies: the station answers the others, each
// exactly once, and does not spin.
TEST_F(FaultTest, TcpClientThatNeverReadsDisturbsNoOne) {
  ASSERT_NO_FATAL_FAILURE(Start(Channel::kTcp));
  tcptest::Client deaf(static_cast<uint16_t>(port), 4096);
  ASSERT_TRUE(deaf.Connected());
  std::string requests;
  for (int i = 0; i < 2000; ++i) requests += "T\n";
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(deaf.Send(requests));
    EXPECT_EQ(Ask(), kExpectedReply);
  }
  ExpectNoSpinning(station);
  EXPECT_EQ(Ask(), kExpectedReply);
  EXPECT_EQ(station.Terminate(SIGTERM), 0);
}

}  // namespace
