/*
 * Runs the real station executable from a private copy of its built folder and gives tests the
 * controller's side of its channels. The constructor copies the folder into a temporary directory,
 * moves the single-instance lock into a private runtime folder and turns the status page off.
 * Changes to the stored environment (SetEnv, ShowScene) reach the process only at the next Start,
 * which waits for the opening line in today's event log. LimitFileSize, CpuSeconds and Ignores
 * work on the running process through prlimit and /proc. WaitUntil polls while pumping Qt events,
 * and the Ask helpers and WaitForEvent are built on it.
 */
#include "station_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "exchange/rs232_pty.h"

namespace {

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The name is the prefix, then the local date as four-digit year, two-digit month and two-digit
// day; tm_year counts from 1900 and tm_mon from 0, hence the offsets.
std::string TodayLog(const std::string& folder, const char* prefix) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::snprintf(name, sizeof name, "/log/%s%04d%02d%02d.txt", prefix, local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday);
  return ReadAll(folder + name);
}

// Copies hidden entries too and stops at the first failure; QFile::copy does not overwrite, so
// each target must not exist yet.
bool CopyTree(const QString& from, const QString& to) {
  QDir source(from);
  if (!source.exists() || !QDir().mkpath(to)) return false;
  for (const QFileInfo& entry :
       source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    QString target = to + "/" + entry.fileName();
    if (entry.isDir()) {
      if (!CopyTree(entry.filePath(), target)) return false;
    } else if (!QFile::copy(entry.filePath(), target)) {
      return false;
    }
  }
  return true;
}

// A 24-bit bottom-up BMP whose pixel (x, y) (y from the bottom) is colour(x, y) = 0xRRGGBB, written
// beside the path first and then renamed over it; false when the rename failed.
bool WriteBmp(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& colour) {
  // Each row is padded to a multiple of 4 bytes: width 64 gives 192 bytes and pad 0, width 10
  // gives 30 bytes and pad 2.
  int rowBytes = width * 3;
  int pad = (4 - rowBytes % 4) % 4;
  uint32_t fileSize = static_cast<uint32_t>((rowBytes + pad) * height + 54);
  std::string bytes;
  auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  bytes += "BM";
  put(fileSize, 4);
  put(0, 4);
  // Pixel data starts after 54 bytes: the 14-byte file header and the 40-byte info header.
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  // Compression, image size, both resolutions and both palette counts, all zero.
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t rgb = colour(x, y);
      // BMP stores each pixel as blue, green, red.
      bytes.push_back(static_cast<char>(rgb & 0xFF));
      bytes.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      bytes.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    }
    bytes.append(static_cast<size_t>(pad), '\0');
  }
  // The rename replaces the old picture in one step, so the camera reads either the old scene or
  // the new one, not a partly written file.
  std::string temporary = path + ".tmp";
  std::ofstream(temporary, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

StationProcess::StationProcess() : env(QProcessEnvironment::systemEnvironment()) {
  QString station = QStringLiteral(LUMIVEX_STATION_DIR);
  if (!CopyTree(station, dir.path()))
    std::fprintf(stderr, "cannot copy the station folder '%s'\n",
                 station.toLocal8Bit().constData());
  // A private runtime folder keeps the single-instance lock apart from any running station.
  env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
  // No status page unless a test asks for one: stations of tests running side by side would all
  // reach for the same default port.
  std::ofstream(Path("Data/lumivex.ini")) << "[web]\nport=0\n";
  // A platform set by the caller, such as xcb for a real display, is kept.
  if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

// A station still running is killed, so a failed test leaves no process behind.
StationProcess::~StationProcess() {
  if (Running()) {
    process.kill();
    process.waitForFinished(5000);
  }
}

std::string StationProcess::Path(const std::string& relative) const {
  std::string root = dir.path().toStdString();
  return relative.empty() ? root : root + "/" + relative;
}

bool StationProcess::ShowScene(int width, int height,
                               const std::function<uint32_t(int, int)>& colour) {
  const std::string scene = Path("scene.bmp");
  SetEnv("LUMIVEX_CAMERA", QString::fromStdString("sim:" + scene));
  return WriteBmp(scene, width, height, colour);
}

bool StationProcess::Start() {
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QDir::tempPath());  // the station must not depend on it
  process.start(QString::fromStdString(Path("lumivex")), {});
  if (!process.waitForStarted(10000)) {
    std::fprintf(stderr, "cannot start %s: %s\n", Path("lumivex").c_str(),
                 process.errorString().toLocal8Bit().constData());
    return false;
  }
  // Start succeeds only once the opening line is logged, within WaitForEvent's default 20 s.
  return WaitForEvent("*** APERTURA PROGROGRAMMA ***");
}

int StationProcess::Terminate(int signal, int timeoutMs) {
  ::kill(static_cast<pid_t>(process.processId()), signal);
  return WaitForExit(timeoutMs);
}

bool StationProcess::Running() const {
  return process.state() != QProcess::NotRunning;
}

int StationProcess::WaitForExit(int timeoutMs) {
  // Also -1 when the process ended by a signal, not by exiting.
  if (Running() && !process.waitForFinished(timeoutMs)) return -1;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool StationProcess::LimitFileSize(unsigned long long room) {
  rlimit limit{};
  const pid_t pid = static_cast<pid_t>(process.processId());
  if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
  // The soft limit cannot exceed the hard one, so RLIM_INFINITY becomes the hard limit.
  limit.rlim_cur = room < limit.rlim_max ? room : limit.rlim_max;
  return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

double StationProcess::CpuSeconds() const {
  std::string stat = ReadAll("/proc/" + std::to_string(process.processId()) + "/stat");
  // utime and stime are the 14th and 15th fields; the name before them may hold spaces.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stoull(field);
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool StationProcess::Ignores(int signal) const {
  std::istringstream status(ReadAll("/proc/" + std::to_string(process.processId()) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

std::string StationProcess::EventLog() const {
  return TodayLog(Path(), "EV");
}
std::string StationProcess::ErrorLog() const {
  return TodayLog(Path(), "ERR");
}

bool StationProcess::WaitForEvent(const std::string& text, int timeoutMs) const {
  return WaitUntil([&] { return EventLog().find(text) != std::string::npos; }, timeoutMs);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    // Pumping events lets the test's own Qt sockets progress during the wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

std::string AskByFile(const StationProcess& station, const std::string& name, int timeoutMs) {
  namespace fs = std::filesystem;
  const std::string out = station.Path("file_in_out/out/" + name);
  const std::string processed = station.Path("file_in_out/elab/" + name);
  // Old reply and processed files are removed first, so a file from an earlier request is not
  // taken as this reply.
  fs::remove(out);
  fs::remove(processed);
  std::ofstream(station.Path("file_in_out/in/" + name)) << "trigger";
  std::string reply;
  WaitUntil(
      [&] {
        // The reply is read as soon as the processed copy of the request appears; on time-out it
        // stays empty.
        if (!fs::exists(processed)) return false;
        reply = ReadAll(out);
        return true;
      },
      timeoutMs);
  return reply;
}

bool ConnectTcp(QTcpSocket& client, int port, int timeoutMs) {
  return WaitUntil(
      [&] {
        // The socket is reset before each attempt, and each attempt waits at most 1 s, until the
        // server accepts.
        client.abort();
        client.connectToHost("127.0.0.1", static_cast<quint16>(port));
        return client.waitForConnected(1000);
      },
      timeoutMs);
}

std::string AskTcp(QTcpSocket& client, const QByteArray& line) {
  client.write(line);
  client.waitForBytesWritten(5000);
  QByteArray reply;
  // Up to 10 s for the reply to start, then 300 ms of silence ends it.
  if (client.waitForReadyRead(10000)) reply = client.readAll();
  while (client.waitForReadyRead(300)) reply += client.readAll();
  return reply.toStdString();
}

std::string AskSerial(const PseudoTerminal& line, size_t replySize) {
  // The reply length is the caller's, since Receive stops at replySize bytes or 3 s.
  line.Send("T");
  return line.Receive(replySize, std::chrono::milliseconds(3000));
}
