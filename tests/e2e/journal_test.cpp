#include <QImage>
#include <QTcpSocket>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "exchange/rs232_pty.h"
#include "station_process.h"
#include "station_setup.h"
#include "support/http_client.h"
#include "support/journal_file.h"

namespace {

namespace fs = std::filesystem;

// The scene: grey, with an orange block whose lowest-leftmost pixel is (20, 10), or without it.
constexpr int kWidth = 64, kHeight = 48;
constexpr uint32_t kGrey = 0x808080, kOrange = 0xF08020;
const char kPass[] = "1,20,10";

std::function<uint32_t(int, int)> Scene(bool withBlock) {
  return [=](int x, int y) {
    return withBlock && x >= 20 && x < 30 && y >= 10 && y < 20 ? kOrange : kGrey;
  };
}

// One channel as the controller uses it: ask(request) gives the reply.
struct Controller {
  std::function<std::string(const std::string&)> ask;
};

// A station with the point test opened by the auto-start, talking through channel `metodo`.
class JournalStationTest : public ::testing::Test {
 protected:
  void Prepare(int32_t metodo, bool watched) {
    stationProcess = std::make_unique<StationProcess>();
    line = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(Station().Valid());
    Station().ShowScene(kWidth, kHeight, Scene(true));
    WriteData(Station().Path(), "webcam_point.dat", TaughtPointFile(0xF0, 0x80, 0x20));
    WriteAutoStart(Station().Path(), 1, metodo);
    if (watched) webPort = WriteStatusPage(Station().Path(), true);
  }

  // Starts the station and readies the controller's side of the channel.
  Controller Connect(int32_t metodo) {
    if (metodo == 1) {
      EXPECT_TRUE(Station().Start());
      // A request dropped before the channel opens is swept away unanswered: do not wait long.
      return {[this](const std::string& name) { return Strip(AskByFile(Station(), name, 5000)); }};
    }
    if (metodo == 2) {
      EXPECT_TRUE(line->Ready());
      EXPECT_TRUE(WriteSerialSettings(Station().Path(), *line));
      EXPECT_TRUE(Station().Start());
      return {[this](const std::string& request) {
        line->Send(request);
        return line->Receive(sizeof kPass - 1, std::chrono::milliseconds(3000));
      }};
    }
    const int port = WriteTcpSettings(Station().Path());
    EXPECT_TRUE(Station().Start());
    EXPECT_TRUE(ConnectTcp(client, port));
    return {[this](const std::string& request) {
      return AskTcp(client, QByteArray::fromStdString(request + "\n"));
    }};
  }

  // Asks with `probe` until the station gives `reply` (the test window opens, a new scene
  // arrives), then asks once with `request`.
  std::string AskWhen(Controller& controller, const std::string& probe, const std::string& reply,
                      const std::string& request) {
    EXPECT_TRUE(WaitUntil([&] { return controller.ask(probe) == reply; }, 30000));
    return controller.ask(request);
  }

  static std::string Strip(std::string reply) {
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
    return reply;
  }

  StationProcess& Station() { return *stationProcess; }

  // A fresh station and serial line for each run.
  std::unique_ptr<StationProcess> stationProcess;
  std::unique_ptr<PseudoTerminal> line;
  QTcpSocket client;
  int webPort = 0;
};

// One channel's requests: a probe asked until the station answers as wanted, the request asked
// when the block is there and the one asked when it is gone.
struct ChannelCase {
  int32_t metodo;
  const char* channel;
  const char* probe;
  const char* pass;
  const char* fail;
};

void PrintTo(const ChannelCase& row, std::ostream* out) {
  *out << row.channel;
}

class JournalChannelTest : public JournalStationTest,
                           public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(JournalChannelTest, TriggersAreRowsAndAFailKeepsItsPicture) {
  const ChannelCase& row = GetParam();
  Prepare(row.metodo, true);
  Controller controller = Connect(row.metodo);
  EXPECT_EQ(AskWhen(controller, row.probe, kPass, row.pass), kPass);
  ASSERT_TRUE(Station().ShowScene(kWidth, kHeight, Scene(false)));
  EXPECT_EQ(AskWhen(controller, row.probe, "0", row.fail), "0");

  // The page counts what the station answered since it started.
  const HttpAnswer status = Get(webPort, "/api/status");
  EXPECT_EQ(status.status, 200);
  EXPECT_NE(status.body.indexOf(R"("method":"point")"), -1) << status.body.toStdString();
  EXPECT_NE(status.body.indexOf(R"("reply":"0")"), -1) << status.body.toStdString();
  EXPECT_EQ(Station().Terminate(SIGTERM), 0);

  JournalFile journal(Station().Path("log/journal.sqlite"));
  const auto rows = journal.Rows();
  EXPECT_NE(status.body.indexOf("\"triggers\":" + QByteArray::number(rows.size()) + ","), -1);
  // The probes are rows too; the two named requests are the ones to look at.
  std::vector<std::string> passed, failed;
  for (const auto& entry : rows) {
    EXPECT_EQ(entry[1], row.channel);
    if (entry[3] == row.pass) passed = entry;
    if (entry[3] == row.fail) failed = entry;
  }
  ASSERT_EQ(passed.size(), 8u);
  ASSERT_EQ(failed.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(passed.begin() + 2, passed.begin() + 5),
            (std::vector<std::string>{"point", row.pass, kPass}));
  EXPECT_EQ(passed[7], "NULL");
  EXPECT_EQ(std::vector<std::string>(failed.begin() + 2, failed.begin() + 5),
            (std::vector<std::string>{"point", row.fail, "0"}));
  EXPECT_GE(std::stoll(failed[5]), 0);  // check_us
  EXPECT_GE(std::stoll(failed[6]), 0);  // frame_age_ms
  // The picture is the frame the check judged: the grey scene without the block.
  const QImage picture(QString::fromStdString(Station().Path("log/failures/" + failed[7])));
  ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(picture.pixel(25, kHeight - 1 - 15), QColor(0x80, 0x80, 0x80).rgb());
}

INSTANTIATE_TEST_SUITE_P(Channels, JournalChannelTest,
                         ::testing::Values(ChannelCase{1, "file", "probe.txt", "A.txt", "B.txt"},
                                           ChannelCase{2, "serial", "P", "T", "U"},
                                           ChannelCase{3, "tcp", "P", "T", "U"}),
                         [](const auto& info) { return std::string(info.param.channel); });

// Lines of a daily log without their time stamps, leaving out the probes' requests and the
// replies to them; the TCP port, which each run takes anew, is written as PORT.
std::vector<std::string> LogLines(const std::string& log, const std::string& probeLine) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  bool skipReply = false;
  while (std::getline(in, line)) {
    std::string text = line.size() > 13 ? line.substr(13) : line;
    const size_t port = text.find("porta=");
    if (port != std::string::npos) {
      const size_t digits = text.find_first_not_of("0123456789", port + 6);
      text.replace(port + 6, digits - port - 6, "PORT");
    }
    if (skipReply) {
      skipReply = false;
      continue;
    }
    if (text.rfind(probeLine, 0) == 0) {
      skipReply = true;
      continue;
    }
    lines.push_back(text);
  }
  return lines;
}

// The same triggers with the journal's pictures and the status page on (and a browser watching)
// and with both off: the replies and the logs are the same, byte for byte.
TEST_F(JournalStationTest, RepliesAndLogsAreTheSameWithThePageWatching) {
  struct Run {
    std::vector<std::string> replies;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    std::set<std::string> logFiles;
  };
  auto run = [this](bool watched) {
    Prepare(3, watched);
    if (!watched)
      std::ofstream(Station().Path("Data/lumivex.ini"))
          << "[failures]\nsave=false\n[web]\nport=0\n";
    Controller controller = Connect(3);
    auto watch = [&] {
      if (!watched) return;
      for (const char* path : {"/", "/api/status", "/api/summary", "/api/journal", "/live.jpg"})
        EXPECT_NE(Get(webPort, path).status, 0) << path;
    };
    Run result;
    watch();
    result.replies.push_back(AskWhen(controller, "P", kPass, "T"));
    watch();
    Station().ShowScene(kWidth, kHeight, Scene(false));
    result.replies.push_back(AskWhen(controller, "P", "0", "T"));
    watch();
    Station().ShowScene(kWidth, kHeight, Scene(true));
    result.replies.push_back(AskWhen(controller, "P", kPass, "T"));
    watch();
    EXPECT_EQ(Station().Terminate(SIGTERM), 0);
    const std::string probe = "Lettura dati da porta Ethernet (Client -> Server): P";
    result.events = LogLines(Station().EventLog(), probe);
    result.errors = LogLines(Station().ErrorLog(), probe);
    for (const auto& entry : fs::directory_iterator(Station().Path("log")))
      result.logFiles.insert(entry.path().filename().string());
    return result;
  };
  const Run watched = run(true);
  const Run alone = run(false);
  EXPECT_EQ(watched.replies, (std::vector<std::string>{kPass, "0", kPass}));
  EXPECT_EQ(watched.replies, alone.replies);
  EXPECT_EQ(watched.events, alone.events);
  EXPECT_EQ(watched.errors, alone.errors);
  EXPECT_EQ(alone.logFiles.count("failures"), 0u);
  std::set<std::string> extra;
  for (const std::string& name : watched.logFiles)
    if (alone.logFiles.count(name) == 0) extra.insert(name);
  EXPECT_EQ(extra, std::set<std::string>{"failures"});
  EXPECT_EQ(alone.logFiles.count("journal.sqlite"), 1u);
}

}  // namespace
