/*
 * Keeps the TCP/IP address and port in tcp_ip.dat and connects one TcpServer to the inspection
 * dispatcher. TcpNotify runs on the server's connection threads. It logs traffic, remembers the
 * newest request under a mutex, then raises tcpRequestPending. The poll, called repeatedly by its
 * owner, clears that flag, marks the waiting requests as taken, runs one dispatch and places its
 * reply for every taken connection. The file holds a leading word, written as 0 and skipped on
 * reading, then the address text and the port.
 */
#include "exchange/tcpipinout.h"

#include <filesystem>
#include <mutex>

#include "exchange/dispatch.h"
#include "exchange/tcpipserver.h"
#include "foundation/log.h"
#include "foundation/myutl.h"
#include "foundation/progdir.h"
#include "foundation/settingfile.h"

// Defaults kept when the file is missing or cannot be read.
std::string indirizzoIP = "192.168.0.1";
int32_t porta = 1000;
TcpServer* tcpServer = nullptr;
std::atomic<bool> tcpRequestPending{false};

namespace {

constexpr const char* kFileName = "tcp_ip.dat";
constexpr const char* kWriteFailed =
    "TIF001: errore nella scrittura dei parametri TCP/IP ingresso-uscita.";
constexpr const char* kFileMissing =
    "TIF002: file con parametri TCP/IP ingresso-uscita non trovato.";
constexpr const char* kReadFailed =
    "TIF003: errore nella lettura da file dei parametri TCP/IP ingresso-uscita.";

// The newest request line, for the journal's record of the inspection that answers it.
std::mutex lastTcpRequestMutex;
std::string lastTcpRequest;

}  // namespace

bool LoadTcpParameters() {
  std::string path = DataFilePath(kFileName);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    LogError(kFileMissing);
    return false;
  }
  SettingFileReader file(path);
  int32_t ignored;
  int32_t length;
  std::string address;
  // The address is replaced only when both the leading word and the text were read, so a file that
  // ends before them keeps the previous address.
  bool ok = file.Word(ignored) && file.Text(address, length);
  if (ok) indirizzoIP = address;
  ok = ok && file.Word(porta);
  if (!ok) {
    ReportError(kReadFailed);
    return false;
  }
  LogEvent(StrFormat("Letti parametri porta Ethernet: indirizzo IP=%s porta=%d",
                     indirizzoIP.c_str(), porta));
  return true;
}

bool SaveTcpParameters() {
  // Cut before writing, so that the logged address is the one stored.
  std::string address = CutText(indirizzoIP, kMaxPathText);
  SettingFileWriter file;
  file.Word(0);
  file.Text(address);
  file.Word(porta);
  if (!file.ReplaceWhole(DataFilePath(kFileName))) {
    ReportError(kWriteFailed);
    return false;
  }
  LogEvent(StrFormat("Modificati parametri porta Ethernet: indirizzo IP=%s porta=%d",
                     address.c_str(), porta));
  return true;
}

void TcpNotify(const std::string& received, const std::string& sent) {
  // Later replies of one pass arrive with an empty received, so only a real request raises the
  // flag.
  if (!received.empty()) {
    LogEvent("Lettura dati da porta Ethernet (Client -> Server): " + received);
    {
      std::lock_guard lock(lastTcpRequestMutex);
      lastTcpRequest = received;
    }
    // Raised after lastTcpRequest is stored, so a poll that sees the flag finds the request's
    // text.
    tcpRequestPending.store(true);
  }
  if (!sent.empty()) LogEvent("Scrittura dati su porta Ethernet (Server -> Client): " + sent);
}

bool OpenTcpExchange() {
  // The server object stays even when Start fails: polls find no requests, and Close still stops
  // and deletes it.
  tcpServer = new TcpServer(indirizzoIP, porta);
  tcpServer->SetNotify(TcpNotify);
  if (!tcpServer->Start()) {
    ReportError("TCPS004: Errore apertura porta TCP/IP",
                "Indirizzo/porta Ethernet non validi. Controllare i parametri Ethernet.");
  }
  return tcpServer != nullptr;
}

bool PollTcpExchangeWith(const std::function<std::string()>& dispatch) {
  if (tcpServer == nullptr) return false;
  // Clearing and testing happen in one atomic step, so a request noted meanwhile raises the flag
  // again for the next poll. True means the server exists but there was nothing to do.
  if (!tcpRequestPending.exchange(false)) return true;
  // One inspection answers every connection whose request arrived before it started; a request
  // arriving meanwhile stays waiting for the next tick.
  if (tcpServer->TakeRequests() == 0) return true;
  const std::string reply = dispatch();
  tcpServer->PlaceReply(reply);
  std::string request;
  {
    std::lock_guard lock(lastTcpRequestMutex);
    // With several connections, only the newest request line is copied, so the journal pairs the
    // reply with that one.
    request = lastTcpRequest;
  }
  ReportTrigger("tcp", request, reply);
  return true;
}

bool PollTcpExchange() {
  return PollTcpExchangeWith(DispatchInspection);
}

bool CloseTcpExchange() {
  if (tcpServer != nullptr) {
    tcpServer->Stop();
    delete tcpServer;
    tcpServer = nullptr;
  }
  // Cleared so that a later Open does not start with a request left over from this server.
  tcpRequestPending.store(false);
  return tcpServer == nullptr;
}
