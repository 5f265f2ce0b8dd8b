/*
 * Plain per-pixel reference conversions: ConvertRgb swaps blue-green-red to red-green-blue row by
 * row, and ConvertYuy2 looks up each four-byte group's two pixels in the table by their own Y and
 * the shared U, V, filling lines from the bitmap's bottom row upward.
 */
#include "capture/plainconvert.h"

namespace plain {

void ConvertRgb(const uint8_t* data, int32_t width, int32_t height, MyBitmap& target) {
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* source = data + static_cast<size_t>(y) * width * 3;
    for (int32_t x = 0; x < width; ++x)
      target.SetPixel(x, y, source[3 * x + 2], source[3 * x + 1], source[3 * x]);
  }
}

void ConvertYuy2(const YuvTable& table, const uint8_t* data, uint32_t bytes, int32_t width,
                 int32_t height, MyBitmap& target) {
  int32_t c = 0;
  int32_t l = 0;
  const uint32_t groups = bytes / 4;
  for (uint32_t i = 0; i < groups && l < height; ++i) {
    const uint8_t* group = data + static_cast<size_t>(i) * 4;
    const uint8_t y0 = group[0], u = group[1], y1 = group[2], v = group[3];
    target.SetPixel(c, height - 1 - l, table.r[y0][v][u], table.g[y0][v][u], table.b[y0][v][u]);
    if (++c >= width) {
      c = 0;
      ++l;
    }
    target.SetPixel(c, height - 1 - l, table.r[y1][v][u], table.g[y1][v][u], table.b[y1][v][u]);
    if (++c >= width) {
      c = 0;
      ++l;
    }
  }
}

}  // namespace plain
