// Data/MetodoInOut.dat as the start-up reads it; what it read is saved and must read back the same.

#include "exchange/metodoinout.h"
#include "fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance().WriteData("MetodoInOut.dat", data, size);
  MetodoInOut loaded;
  loaded.Load();
  FUZZ_CHECK(!ExchangeMethodWord(loaded.metodo).empty());
  FUZZ_CHECK(loaded.Save());
  MetodoInOut again;
  again.Load();
  FUZZ_CHECK(again.metodo == loaded.metodo);
  return 0;
}
