#pragma once

#include <cstdint>

#include "bitmap/mybitmap.h"
#include "capture/yuvtable.h"

// The frame conversions written as the obviously correct loops: what the station's faster
// conversions must give byte for byte (exactness tests and benchmarks compare the two). target
// must already be width x height.
namespace plain {

// 24-bit frames: rows bottom first, blue-green-red in the frame, red-green-blue in the bitmap.
void ConvertRgb(const uint8_t* data, int32_t width, int32_t height, MyBitmap& target);

// YUY2 frames (Y0 U Y1 V groups, top line first) through the full table; `bytes` of data are read
// at most, four at a time.
void ConvertYuy2(const YuvTable& table, const uint8_t* data, uint32_t bytes, int32_t width,
                 int32_t height, MyBitmap& target);

}  // namespace plain
