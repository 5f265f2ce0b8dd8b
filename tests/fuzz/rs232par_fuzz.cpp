// Data/rs232par.dat as the start-up reads it; what was read is saved and reads back the same.

#include <array>

#include "exchange/rs232.h"
#include "exchange/rs232inout.h"
#include "fuzz_station.h"

namespace {

std::array<int32_t, 5> Settings() {
  return {nCOM, BaudRate, DataBits, Parity, StopBit};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance().WriteData("rs232par.dat", data, size);
  // The start values, as a fresh start has them.
  nCOM = 1;
  BaudRate = 9600;
  DataBits = 8;
  Parity = 0;
  StopBit = 0;
  LoadSerialParameters();
  const std::array<int32_t, 5> loaded = Settings();
  FUZZ_CHECK(!SerialDevicePath(nCOM).empty());
  FUZZ_CHECK(SaveSerialParameters());
  FUZZ_CHECK(LoadSerialParameters());
  FUZZ_CHECK(Settings() == loaded);
  return 0;
}
