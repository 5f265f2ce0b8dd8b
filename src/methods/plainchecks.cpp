#include "methods/plainchecks.h"

#include <algorithm>
#include <climits>

#include "methods/methodparams.h"

namespace plain {

namespace {

// The block around (x, y) must lie inside the frame and match throughout. A block that leaves the
// frame fails whatever its pixels are, so the bounds are judged first.
bool BlockMatches(const ColourTarget& target, const MyBitmap& frame, int32_t width, int32_t height,
                  int32_t x, int32_t y, int32_t limit) {
  int64_t n = static_cast<int64_t>(target.checkPixels) - 1;
  if (x - n < 0 || y - n < 0 || x + n - 1 >= width || y + n - 1 >= height) return false;
  int32_t x0 = static_cast<int32_t>(x - n), x1 = static_cast<int32_t>(x + n - 1);
  int32_t y0 = static_cast<int32_t>(y - n), y1 = static_cast<int32_t>(y + n - 1);
  for (int32_t ny = y0; ny <= y1; ++ny)
    for (int32_t nx = x0; nx <= x1; ++nx) {
      uint8_t r, g, b;
      frame.GetPixel(nx, ny, r, g, b);
      if (!ColourMatches(r, g, b, target.r, target.g, target.b, limit)) return false;
    }
  return true;
}

}  // namespace

bool FindBestMatch(const ColourTarget& target, const MyBitmap& frame, int32_t frameWidth,
                   int32_t frameHeight, const SearchRegion& region, int32_t& x, int32_t& y) {
  const int32_t limit = ChannelLimit(target.tolerance);
  bool found = false;
  int32_t best = INT_MAX;
  int32_t bestX = 0, bestY = 0;
  for (int64_t row = region.y0; row <= region.y1 && best > 0; ++row) {
    for (int64_t column = region.x0; column <= region.x1; ++column) {
      const int32_t px = static_cast<int32_t>(column), py = static_cast<int32_t>(row);
      uint8_t r, g, b;
      frame.GetPixel(px, py, r, g, b);
      int32_t dr = r > target.r ? r - target.r : target.r - r;
      int32_t dg = g > target.g ? g - target.g : target.g - g;
      int32_t db = b > target.b ? b - target.b : target.b - b;
      if (dr > limit || dg > limit || db > limit) continue;
      int32_t sum = dr + dg + db;
      // Nothing after it can win once a candidate has been beaten or tied.
      if (found && sum >= best) continue;
      if (target.checkPixels > 1 &&
          !BlockMatches(target, frame, frameWidth, frameHeight, px, py, limit))
        continue;
      found = true;
      best = sum;
      bestX = px;
      bestY = py;
      if (best == 0) break;
    }
  }
  if (found) {
    x = bestX;
    y = bestY;
  }
  return found;
}

bool FindPoint(const PointParams& point, const MyBitmap& frame, int32_t frameWidth,
               int32_t frameHeight, int32_t* outX, int32_t* outY) {
  const ColourTarget target{point.colR, point.colG, point.colB, point.tolerance, point.checkPixels};
  const SearchRegion region =
      point.searchWholeImage ? WholeFrame(frameWidth, frameHeight)
                             : SearchRegion{point.pointX, point.pointY, point.pointX, point.pointY};
  int32_t x = 0, y = 0;
  if (!plain::FindBestMatch(target, frame, frameWidth, frameHeight, region, x, y)) return false;
  if (outX) *outX = x;
  if (outY) *outY = y;
  return true;
}

bool CheckZone(const ZoneParams& zone, const MyBitmap& frame) {
  const MyBitmap* reference = zone.reference.get();
  const int64_t x0 = std::min(zone.zoneX1, zone.zoneX2), x1 = std::max(zone.zoneX1, zone.zoneX2);
  const int64_t y0 = std::min(zone.zoneY1, zone.zoneY2), y1 = std::max(zone.zoneY1, zone.zoneY2);
  // Every pixel of the zone counts in the area, but only those inside one of the bitmaps can add
  // to the sums: beyond both, black meets black. The loop stops at their edge, so corners anywhere
  // in the integer range (a file written by hand) never keep the station busy.
  const int64_t width = std::max(frame.Width(), reference ? reference->Width() : 0);
  const int64_t height = std::max(frame.Height(), reference ? reference->Height() : 0);
  double sumR = 0, sumG = 0, sumB = 0;
  for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min(y1, height - 1); ++y) {
    for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min(x1, width - 1); ++x) {
      uint8_t r, g, b, r0 = 0, g0 = 0, b0 = 0;
      frame.GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), r, g, b);
      if (reference)
        reference->GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), r0, g0, b0);
      sumR += r > r0 ? r - r0 : r0 - r;
      sumG += g > g0 ? g - g0 : g0 - g;
      sumB += b > b0 ? b - b0 : b0 - b;
    }
  }
  // At least one pixel, up to 2^64 of them: counted in double, which no 32-bit product overflows.
  const double area = static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
  return WithinTolerance(sumR / area, zone.tolerance) &&
         WithinTolerance(sumG / area, zone.tolerance) &&
         WithinTolerance(sumB / area, zone.tolerance);
}

bool CompareImage(const ImageParams& image, const MyBitmap& frame, int32_t frameWidth,
                  int32_t frameHeight) {
  // No pixels, no mean: nothing has been compared, so nothing passes.
  if (frameWidth <= 0 || frameHeight <= 0) return false;
  const MyBitmap* reference = image.reference.get();
  double sumR = 0, sumG = 0, sumB = 0;
  for (int32_t y = 0; y < frameHeight; ++y) {
    for (int32_t x = 0; x < frameWidth; ++x) {
      uint8_t r, g, b, r0 = 0, g0 = 0, b0 = 0;
      frame.GetPixel(x, y, r, g, b);
      if (reference) reference->GetPixel(x, y, r0, g0, b0);
      sumR += r > r0 ? r - r0 : r0 - r;
      sumG += g > g0 ? g - g0 : g0 - g;
      sumB += b > b0 ? b - b0 : b0 - b;
    }
  }
  const double count = static_cast<double>(frameWidth) * static_cast<double>(frameHeight);
  return WithinTolerance(sumR / count, image.tolerance) &&
         WithinTolerance(sumG / count, image.tolerance) &&
         WithinTolerance(sumB / count, image.tolerance);
}

bool FindLine(const LineParams& line, LineAxis axis, const MyBitmap& frame, int32_t frameWidth,
              int32_t frameHeight, int32_t* across, int32_t* centre) {
  const int32_t limit = ChannelLimit(line.tolerance);
  const bool horizontal = axis == LineAxis::kHorizontal;
  const int32_t lines = horizontal ? frameHeight : frameWidth;
  const int32_t along = horizontal ? frameWidth : frameHeight;
  for (int32_t a = 0; a < lines; ++a) {
    int32_t count = 0;
    for (int32_t i = 0; i < along; ++i) {
      uint8_t r, g, b;
      if (horizontal)
        frame.GetPixel(i, a, r, g, b);
      else
        frame.GetPixel(a, i, r, g, b);
      if (!ColourMatches(r, g, b, line.colR, line.colG, line.colB, limit)) continue;
      if (++count < line.lineLength) continue;
      if (across) *across = a;
      if (centre) *centre = i - line.lineLength / 2;
      return true;
    }
  }
  return false;
}

}  // namespace plain
