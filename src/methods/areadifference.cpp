#include "methods/areadifference.h"

#include <algorithm>

#include "methods/methodparams.h"
#include "methods/rowscan.h"

namespace {

// One bitmap's row y, or none where the bitmap has no such row.
struct RowOf {
  const uint8_t* pixels = nullptr;
  int64_t width = 0;

  RowOf(const MyBitmap* bitmap, int64_t y) {
    if (!bitmap || y < 0 || y >= bitmap->Height() || bitmap->Width() <= 0) return;
    pixels = bitmap->Row(static_cast<int32_t>(y));
    width = bitmap->Width();
  }
};

// Columns x0 ... x1 (inside the wider row) of two rows: differences where both have pixels, the
// wider row's own bytes (against black) beyond the narrower.
void AddRow(const RowOf& a, const RowOf& b, int64_t x0, int64_t x1, uint64_t sums[3]) {
  const int64_t both = std::min(x1 + 1, std::min(a.width, b.width));
  if (x0 < both)
    AddAbsDiffs(a.pixels + 3 * x0, b.pixels + 3 * x0, static_cast<size_t>(both - x0), sums);
  const RowOf& wider = a.width > b.width ? a : b;
  const int64_t from = std::max(x0, both), to = std::min(x1, wider.width - 1);
  if (from <= to)
    AddAbsDiffs(wider.pixels + 3 * from, nullptr, static_cast<size_t>(to - from + 1), sums);
}

}  // namespace

bool AreaWithinTolerance(const MyBitmap& frame, const MyBitmap* reference, int64_t x0, int64_t y0,
                         int64_t x1, int64_t y1, double area, int32_t tolerance) {
  // Beyond both bitmaps black meets black: only their rows and columns can add to the sums.
  const int64_t width = std::max(frame.Width(), reference ? reference->Width() : 0);
  const int64_t height = std::max(frame.Height(), reference ? reference->Height() : 0);
  const int64_t fromX = std::max<int64_t>(x0, 0), toX = std::min(x1, width - 1);
  const int64_t fromY = std::max<int64_t>(y0, 0), toY = std::min(y1, height - 1);
  // Whole sums, exact in double below 2^53 as a per-pixel double sum is.
  uint64_t sums[3] = {0, 0, 0};
  auto within = [&] {
    return WithinTolerance(static_cast<double>(sums[0]) / area, tolerance) &&
           WithinTolerance(static_cast<double>(sums[1]) / area, tolerance) &&
           WithinTolerance(static_cast<double>(sums[2]) / area, tolerance);
  };
  if (fromX <= toX) {
    for (int64_t y = fromY; y <= toY; ++y) {
      AddRow(RowOf(&frame, y), RowOf(reference, y), fromX, toX, sums);
      // Sums only grow: once a mean is past the threshold the answer is no. Looked at every few
      // rows, which costs less than the rows themselves.
      if ((y - fromY) % 16 == 15 && !within()) return false;
    }
  }
  return within();
}
