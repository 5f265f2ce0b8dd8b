// One method's parameter file (the row is given by LUMIVEX_FUZZ_ROW) as a capture reads it when it
// connects: whatever the file holds, the record is usable by the method's check, and what was read
// is saved and reads back the same.

#include <cstring>
#include <memory>
#include <type_traits>

#include "bitmap/mybitmap.h"
#include "fuzz_station.h"
#include "methods/methodtable.h"

namespace {

using Row = LUMIVEX_FUZZ_ROW;

// The camera's frame size when the capture connects.
constexpr int32_t kCameraWidth = 8;
constexpr int32_t kCameraHeight = 6;
// Beyond this many pixels a stored size is loaded and checked for, but neither run through a check
// nor saved, which would take the run's time without reaching new code.
constexpr int64_t kLargestWorked = 1 << 12;

// The row's check with the record as loaded and the frame size the load left.
template <class R>
void RunCheck(const typename R::Record& record, const MyBitmap& frame, int32_t w, int32_t h) {
  if constexpr (std::is_same_v<R, ImageMethod>) {
    CompareImage(record, frame, w, h);
  } else if constexpr (std::is_same_v<R, PointMethod>) {
    // Found in the frame, or at the taught point (which may lie outside it and match black).
    int32_t x = -1, y = -1;
    if (FindPoint(record, frame, w, h, &x, &y))
      FUZZ_CHECK(record.searchWholeImage ? x >= 0 && x < w && y >= 0 && y < h
                                         : x == record.pointX && y == record.pointY);
  } else if constexpr (std::is_same_v<R, ZoneMethod>) {
    CheckZone(record, frame);
  } else if constexpr (std::is_same_v<R, DimMethod>) {
    static auto history = std::make_unique<DimHistory>();
    history->count = 0;
    DimMeasurement result;
    MeasureObject(record, frame, w, h, result, *history);
    FUZZ_CHECK(history->count >= 0 && history->count <= kDimHistorySize);
  } else {
    constexpr bool kVertical = R::kAxis == LineAxis::kVertical;
    int32_t across = -1, centre = 0;
    if (FindLine(record, R::kAxis, frame, w, h, &across, &centre))
      FUZZ_CHECK(across >= 0 && across < (kVertical ? w : h));
  }
}

// The record's bytes as the station writes them.
std::string Bytes(const Row::Record& record, int32_t w, int32_t h) {
  ParamFileWriter writer;
  Row::Fields(writer, record, w, h);
  return writer.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance().WriteData(Row::kFileName, data, size);
  int32_t w = kCameraWidth, h = kCameraHeight;
  Row::Record loaded;
  InitParams<Row>(loaded, w, h);
  FUZZ_CHECK(w >= 0 && h >= 0);
  FUZZ_CHECK(loaded.reference && loaded.reference->Width() == kCameraWidth &&
             loaded.reference->Height() == kCameraHeight);
  if (static_cast<int64_t>(w) * h > kLargestWorked) return 0;

  // A frame that holds the taught picture, so that the checks find what they look for.
  MyBitmap frame(kCameraWidth, kCameraHeight);
  for (int32_t y = 0; y < kCameraHeight; ++y)
    std::memcpy(frame.Row(y), loaded.reference->Row(y), 3 * kCameraWidth);
  RunCheck<Row>(loaded, frame, w, h);

  FUZZ_CHECK(SaveParams<Row>(loaded, w, h));
  int32_t againW = kCameraWidth, againH = kCameraHeight;
  Row::Record again;
  InitParams<Row>(again, againW, againH);
  FUZZ_CHECK(againW == w && againH == h);
  FUZZ_CHECK(Bytes(again, againW, againH) == Bytes(loaded, w, h));
  return 0;
}
