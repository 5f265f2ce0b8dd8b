// Data/tcp_ip.dat as the start-up reads it: the address never longer than 299 bytes, and what was
// read is saved and reads back the same.

#include "exchange/tcpipinout.h"
#include "foundation/myutl.h"
#include "fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance().WriteData("tcp_ip.dat", data, size);
  indirizzoIP = "192.168.0.1";
  porta = 1000;
  LoadTcpParameters();
  const std::string address = indirizzoIP;
  const int32_t port = porta;
  FUZZ_CHECK(address.size() <= kMaxPathText);
  FUZZ_CHECK(address.find('\0') == std::string::npos);
  FUZZ_CHECK(SaveTcpParameters());
  FUZZ_CHECK(LoadTcpParameters());
  FUZZ_CHECK(indirizzoIP == address && porta == port);
  return 0;
}
