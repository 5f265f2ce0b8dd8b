// Data/in_out_folder.dat as the start-up reads it: no folder text longer than the station's 299
// bytes, and what was read is saved and reads back the same.

#include "exchange/fileinout.h"
#include "foundation/myutl.h"
#include "fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance().WriteData("in_out_folder.dat", data, size);
  LoadExchangeFolders();
  const std::string folders[] = {cartellaFileIn, cartellaFileOut, cartellaFileElab};
  for (const std::string& folder : folders) {
    FUZZ_CHECK(folder.size() <= kMaxPathText);
    FUZZ_CHECK(folder.find('\0') == std::string::npos);
  }
  FUZZ_CHECK(SaveExchangeFolders(true));
  FUZZ_CHECK(LoadExchangeFolders());
  FUZZ_CHECK(cartellaFileIn == folders[0]);
  FUZZ_CHECK(cartellaFileOut == folders[1]);
  FUZZ_CHECK(cartellaFileElab == folders[2]);
  return 0;
}
