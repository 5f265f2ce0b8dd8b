// Data/AvvioProg.dat as the start-up reads it; what it read is saved and must read back the same.

#include "fuzz_station.h"
#include "shell/avvioautomatico.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance().WriteData("AvvioProg.dat", data, size);
  AvvioProg loaded;
  loaded.Load();
  FUZZ_CHECK(!StartWindowDescription(loaded.startWindow).empty());
  FUZZ_CHECK(loaded.Save());
  AvvioProg again;
  again.Load();
  FUZZ_CHECK(again.startWindow == loaded.startWindow);
  return 0;
}
