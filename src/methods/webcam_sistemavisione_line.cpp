#include "methods/webcam_sistemavisione_line.h"

#include <algorithm>
#include <iterator>

#include "methods/rowscan.h"

namespace {

// What a search looks for and where it reports: the lineLength-th match of a line (at least the
// first), and the bitmap's pixels beyond which everything reads black.
struct LineSearch {
  const LineParams& line;
  const MyBitmap& frame;
  int32_t frameWidth, frameHeight;
  RowColour colour;
  bool blackMatches;
  int64_t needed;
  int32_t* across;
  int32_t* centre;

  bool Report(int32_t a, int64_t i) const {
    if (across) *across = a;
    if (centre) *centre = static_cast<int32_t>(i - line.lineLength / 2);
    return true;
  }

  bool Matches(const uint8_t* p) const {
    return ColourMatches(p[0], p[1], p[2], colour.r, colour.g, colour.b, colour.limit);
  }

  // Rows from the bottom: each counted in one pass, the lineLength-th match found again only in
  // the row that has it.
  bool FindRow() const {
    const int64_t inside = std::min(frame.Width(), frameWidth);
    const int64_t beyond = blackMatches ? frameWidth - inside : 0;
    for (int32_t y = 0; y < frameHeight; ++y) {
      // Every row above the bitmap is black: the first holds a line or none does.
      if (y >= frame.Height()) return blackMatches && Report(y, needed - 1);
      const uint8_t* pixels = frame.Row(y);
      const int64_t count = inside > 0 ? CountMatches(pixels, inside, colour) : 0;
      if (count >= needed) {
        int64_t seen = 0, x = 0;
        for (;; ++x)
          if (Matches(pixels + 3 * x) && ++seen == needed) break;
        return Report(y, x);
      }
      if (count + beyond >= needed) return Report(y, inside + (needed - count) - 1);
    }
    return false;
  }

  // Columns from the left, a strip of them at a time: one pass over the strip's rows counts the
  // matches of every column, then the first column with enough is searched again for the row.
  // Strips start narrow and widen, so that a line near the left costs little more than its
  // columns.
  bool FindColumn() const {
    constexpr int64_t kFirstStrip = 64, kStrip = 512;
    const int64_t inside = std::min(frame.Width(), frameWidth);
    const int64_t rows = std::min(frame.Height(), frameHeight);
    const int64_t beyond = blackMatches ? frameHeight - rows : 0;
    int64_t strip = kFirstStrip;
    // Unless the bitmap's rows can make up the count, no column inside it has a line.
    for (int64_t x0 = 0; x0 < inside && rows + beyond >= needed;
         x0 += strip, strip = std::min(2 * strip, kStrip)) {
      const int64_t width = std::min(strip, inside - x0);
      uint32_t totals[kStrip] = {};
      uint8_t counts[kStrip] = {};
      auto moveOn = [&] {
        for (int64_t i = 0; i < width; ++i) totals[i] += counts[i];
        std::fill(std::begin(counts), std::end(counts), 0);
      };
      for (int64_t y = 0; y < rows; ++y) {
        AddMatches(frame.Row(static_cast<int32_t>(y)) + 3 * x0, width, colour, counts);
        if (y % 255 == 254) moveOn();
      }
      moveOn();
      for (int64_t i = 0; i < width; ++i) {
        if (totals[i] + beyond < needed) continue;
        const int32_t x = static_cast<int32_t>(x0 + i);
        if (totals[i] < needed) return Report(x, rows + (needed - totals[i]) - 1);
        int64_t seen = 0, y = 0;
        for (;; ++y)
          if (Matches(frame.Row(static_cast<int32_t>(y)) + 3 * x) && ++seen == needed) break;
        return Report(x, y);
      }
    }
    // Columns right of the bitmap are black: the first holds a line or none does.
    return inside < frameWidth && blackMatches && Report(static_cast<int32_t>(inside), needed - 1);
  }
};

}  // namespace

bool FindLine(const LineParams& line, LineAxis axis, const MyBitmap& frame, int32_t frameWidth,
              int32_t frameHeight, int32_t* across, int32_t* centre) {
  const int32_t limit = ChannelLimit(line.tolerance);
  const bool horizontal = axis == LineAxis::kHorizontal;
  const int32_t lines = horizontal ? frameHeight : frameWidth;
  const int32_t along = horizontal ? frameWidth : frameHeight;
  // The count reaches lineLength at its lineLength-th match; at the first for 0 or less.
  const int64_t needed = std::max<int64_t>(line.lineLength, 1);
  // No difference is below 0, and no line holds more matches than pixels.
  if (limit < 0 || lines <= 0 || needed > along) return false;
  const RowColour colour{line.colR, line.colG, line.colB, static_cast<uint8_t>(limit)};
  const bool blackMatches = line.colR <= limit && line.colG <= limit && line.colB <= limit;
  const LineSearch search{line,         frame,  frameWidth, frameHeight, colour,
                          blackMatches, needed, across,     centre};
  return horizontal ? search.FindRow() : search.FindColumn();
}
