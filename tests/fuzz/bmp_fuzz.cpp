// A picture file as the simulated camera reads it (whenever the file changes): what the reader
// accepts is a whole picture that the file really held, and the station's own writer writes it
// back to a file that reads back the same.

#include <cstring>

#include "bitmap/bmpfile.h"
#include "fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzStation& station = FuzzStation::Instance();
  const std::string path = station.WriteData("picture.bmp", data, size);
  Bmp24 picture;
  if (!ReadBmp24File(path, picture)) return 0;
  FUZZ_CHECK(picture.width > 0 && picture.height > 0);
  const size_t rowBytes = 3 * static_cast<size_t>(picture.width);
  FUZZ_CHECK(picture.bgr.size() == rowBytes * picture.height);
  // Every pixel came from the file: at least the rows without the last one's padding.
  const size_t stride = (rowBytes + 3) & ~size_t{3};
  FUZZ_CHECK(size >= 54 + stride * (picture.height - 1) + rowBytes);

  const std::string copyPath = station.Path("copy.bmp");
  FUZZ_CHECK(WriteBmp24File(copyPath, picture.width, picture.height, [&](int32_t y, uint8_t* row) {
    std::memcpy(row, picture.bgr.data() + rowBytes * y, rowBytes);
  }));
  Bmp24 again;
  FUZZ_CHECK(ReadBmp24File(copyPath, again));
  FUZZ_CHECK(again.width == picture.width && again.height == picture.height);
  FUZZ_CHECK(again.bgr == picture.bgr);
  return 0;
}
