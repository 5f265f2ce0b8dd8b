#pragma once

#include <cstdint>

#include "bitmap/mybitmap.h"
#include "methods/bestmatch.h"
#include "methods/webcam_sistemavisione_image.h"
#include "methods/webcam_sistemavisione_line.h"
#include "methods/webcam_sistemavisione_point.h"
#include "methods/webcam_sistemavisione_zona.h"

// The checks written as the obviously correct per-pixel loops, every pixel read through GetPixel.
// The station runs faster versions of them; these are what those versions must answer exactly
// (exactness tests and benchmarks compare the two). Same arguments and answers as the checks
// without the namespace.
namespace plain {

bool FindBestMatch(const ColourTarget& target, const MyBitmap& frame, int32_t frameWidth,
                   int32_t frameHeight, const SearchRegion& region, int32_t& x, int32_t& y);

bool FindPoint(const PointParams& point, const MyBitmap& frame, int32_t frameWidth,
               int32_t frameHeight, int32_t* outX, int32_t* outY);

bool CheckZone(const ZoneParams& zone, const MyBitmap& frame);

bool CompareImage(const ImageParams& image, const MyBitmap& frame, int32_t frameWidth,
                  int32_t frameHeight);

bool FindLine(const LineParams& line, LineAxis axis, const MyBitmap& frame, int32_t frameWidth,
              int32_t frameHeight, int32_t* across, int32_t* centre);

}  // namespace plain
