#pragma once

#include <cstdint>

#include "bitmap/mybitmap.h"

// The zone and whole-image checks' common measure: over columns x0 ... x1 and rows y0 ... y1, both
// ends included, the mean absolute difference between frame and reference, per channel, within
// the tolerance threshold (WithinTolerance). A pixel outside a bitmap reads black, and so does
// every pixel when reference is null; area is the number of pixels the mean divides by.
bool AreaWithinTolerance(const MyBitmap& frame, const MyBitmap* reference, int64_t x0, int64_t y0,
                         int64_t x1, int64_t y1, double area, int32_t tolerance);
