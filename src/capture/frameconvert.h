#pragma once

#include <cstdint>

#include "bitmap/mybitmap.h"

// The capture's frame conversions: vector code picked for the processor when it runs, giving byte
// for byte what plain::ConvertRgb and plain::ConvertYuy2 give with the full table (the tests check
// every Y, U, V). No table is kept. A target that is not width x height is left as it is.

// 24-bit frames: rows bottom first, blue-green-red in the frame, red-green-blue in the bitmap.
void ConvertRgbFrame(const uint8_t* data, int32_t width, int32_t height, MyBitmap& target);

// YUY2 frames (Y0 U Y1 V groups, top line first, a group may run across a line end); `bytes` of
// data are read at most, four at a time, and the conversion stops after the last line.
void ConvertYuy2Frame(const uint8_t* data, uint32_t bytes, int32_t width, int32_t height,
                      MyBitmap& target);

struct Yuy2Rgb {
  uint8_t r, g, b;
  bool operator==(const Yuy2Rgb&) const = default;
};

// One pixel, as the table's entry [y][v][u] holds it.
Yuy2Rgb Yuy2ToRgb(uint8_t y, uint8_t u, uint8_t v);
