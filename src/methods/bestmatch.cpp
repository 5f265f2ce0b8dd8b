#include "methods/bestmatch.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "methods/methodparams.h"
#include "methods/rowscan.h"

namespace {

int32_t Distance(uint8_t a, uint8_t b) {
  return a > b ? a - b : b - a;
}

bool InInt32(int64_t v) {
  return v >= INT32_MIN && v <= INT32_MAX;
}

// Which pixels of a row have their whole block matching, for N > 1, kept up row by row: per
// column, how many rows in a row have matched up to the block's top row, then whether 2(N-1)
// neighbouring columns all have the block's height of them. Only for blocks inside the bitmap,
// whose height the byte counters hold.
class BlockRows {
 public:
  static constexpr int64_t kTallest = 254;

  // Blocks of the pixels in columns x0 ... x1 (x0 >= n) from row y0 (>= n) upwards.
  BlockRows(const MyBitmap& frame, const RowColour& colour, int64_t n, int64_t x0, int64_t x1,
            int64_t y0)
      : frame(frame),
        colour(colour),
        n(n),
        firstColumn(x0 - n),
        columns(
            std::max<int64_t>(std::min(x1 + n - 1, int64_t{frame.Width()} - 1) - (x0 - n) + 1, 0)),
        lastRow(y0 - n - 1),
        runs(columns),
        tall(columns),
        spare(columns) {}

  // The last column whose block lies inside the bitmap.
  int64_t LastColumn() const { return frame.Width() - n; }

  // Row y's blocks (their top row inside the bitmap) from column x on: 0xFF where the pixel's
  // block matches, 0 where it does not. Rows come in increasing order, not necessarily each.
  const uint8_t* Row(int64_t y, int64_t x) {
    const int64_t side = 2 * n;
    // Rows below the block do not count: the block's rows are brought in, and a count that
    // reaches their number has seen all of them match, whatever it held before.
    lastRow = std::max(lastRow, y - n - 1);
    for (; lastRow < y + n - 1; ++lastRow)
      AdvanceRuns(frame.Row(static_cast<int32_t>(lastRow + 1)) + 3 * firstColumn, columns, colour,
                  static_cast<uint8_t>(side), runs.data(), tall.data());
    // Runs of tall columns, doubling in length up to the side; the last step overlaps.
    uint8_t* in = tall.data();
    uint8_t* out = spare.data();
    int64_t length = 1;
    for (; 2 * length <= side; length *= 2) {
      AndShifted(in, columns - 2 * length + 1, length, out);
      std::swap(in, out);
    }
    if (length < side) {
      AndShifted(in, columns - side + 1, side - length, out);
      std::swap(in, out);
    }
    return in + (x - n - firstColumn);
  }

 private:
  const MyBitmap& frame;
  const RowColour colour;
  const int64_t n, firstColumn, columns;
  int64_t lastRow;
  std::vector<uint8_t> runs, tall, spare;
};

// The search's state, in visiting order. Visit() is the per-pixel rule; the row passes only skip
// pixels that it would turn down.
class Search {
 public:
  Search(const ColourTarget& target, const MyBitmap& frame, int32_t frameWidth, int32_t frameHeight,
         int32_t limit)
      : target(target),
        frame(frame),
        frameWidth(frameWidth),
        frameHeight(frameHeight),
        limit(limit),
        colour{target.r, target.g, target.b, static_cast<uint8_t>(limit)} {}

  // For N > 1 over columns x0 ... x1 from row y0 up, all inside the frame's block bounds: the
  // rows' blocks are judged by vector passes where they lie inside the bitmap.
  void UseBlockRows(int64_t x0, int64_t x1, int64_t y0) {
    const int64_t n = static_cast<int64_t>(target.checkPixels) - 1;
    if (2 * n <= BlockRows::kTallest && x0 < frame.Width() && y0 < frame.Height())
      blockRows.emplace(frame, colour, n, x0, x1, y0);
  }

  // Black (every pixel outside the bitmap) matches and would beat the best so far. Once false it
  // stays false: the best only falls.
  bool BlackCanWin() const {
    if (target.r > limit || target.g > limit || target.b > limit) return false;
    return !found || target.r + target.g + target.b < best;
  }

  // A best sum of 0 cannot be beaten: the search is over.
  bool Done() const { return found && best == 0; }

  bool Found(int32_t& x, int32_t& y) const {
    if (!found) return false;
    x = bestX;
    y = bestY;
    return true;
  }

  // Row y, columns x0 ... x1 (in the 32-bit range), as the plain loop visits them.
  void VisitRow(int64_t y, int64_t x0, int64_t x1) {
    const int64_t width = frame.Width();
    if (y < 0 || y >= frame.Height()) {
      VisitBlack(y, x0, x1);
      return;
    }
    VisitBlack(y, x0, std::min<int64_t>(x1, -1));
    const int64_t from = std::max<int64_t>(x0, 0), to = std::min(x1, width - 1);
    if (from <= to) VisitPixels(static_cast<int32_t>(y), from, to);
    VisitBlack(y, std::max(x0, width), x1);
  }

  // The plain per-pixel rule, for regions beyond the 32-bit range.
  void VisitAnywhere(int64_t y, int64_t x0, int64_t x1) {
    for (int64_t x = x0; x <= x1 && !Done(); ++x) {
      const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
      uint8_t r, g, b;
      frame.GetPixel(px, py, r, g, b);
      if (!ColourMatches(r, g, b, target.r, target.g, target.b, limit)) continue;
      Visit(px, py, Distance(r, target.r) + Distance(g, target.g) + Distance(b, target.b));
    }
  }

 private:
  // A matching pixel: it wins when its sum beats the best so far and its block matches (known
  // already when the block rows let it through).
  void Visit(int32_t x, int32_t y, int32_t sum, bool blockKnown = false) {
    if (found && sum >= best) return;
    if (target.checkPixels > 1 && !blockKnown && !BlockMatches(x, y)) return;
    found = true;
    best = sum;
    bestX = x;
    bestY = y;
  }

  // The row passes' cap on sums: saturated sums above it lose to the best; those at 255 may still
  // win below 256.
  uint8_t Cap() const { return found ? static_cast<uint8_t>(std::min(best - 1, 255)) : 255; }

  // Pixels outside the bitmap read black: they all match or none does, all with the same sum.
  void VisitBlack(int64_t y, int64_t x0, int64_t x1) {
    if (x0 > x1 || target.r > limit || target.g > limit || target.b > limit) return;
    const int32_t sum = target.r + target.g + target.b;
    for (int64_t x = x0; x <= x1 && !(found && sum >= best); ++x)
      Visit(static_cast<int32_t>(x), static_cast<int32_t>(y), sum);
  }

  // Columns x0 ... x1 of row y, all inside the bitmap; where their blocks are, too, the block
  // rows let only the pixels with a matching block through.
  void VisitPixels(int32_t y, int64_t x0, int64_t x1) {
    if (blockRows && y + target.checkPixels - 2 < frame.Height()) {
      const int64_t last = std::min(x1, blockRows->LastColumn());
      if (x0 <= last) {
        // Most rows hold no pixel that could win even before blocks are judged: for those the
        // block rows are not brought up to date.
        const size_t count = static_cast<size_t>(last - x0 + 1);
        const size_t first = FindCandidate(frame.Row(y) + 3 * x0, nullptr, 0, count, colour, Cap());
        if (first < count) VisitCandidates(y, x0 + first, last, blockRows->Row(y, x0 + first));
        x0 = last + 1;
      }
    }
    if (x0 <= x1) VisitCandidates(y, x0, x1, nullptr);
  }

  // The row pass finds the pixels that can win, each then judged as the plain loop does.
  void VisitCandidates(int32_t y, int64_t x0, int64_t x1, const uint8_t* allowed) {
    const uint8_t* pixels = frame.Row(y) + 3 * x0;
    const size_t count = static_cast<size_t>(x1 - x0 + 1);
    for (size_t i = 0; i < count && !Done(); ++i) {
      i = FindCandidate(pixels, allowed, i, count, colour, Cap());
      if (i == count) break;
      const uint8_t* p = pixels + 3 * i;
      Visit(static_cast<int32_t>(x0 + i), y,
            Distance(p[0], target.r) + Distance(p[1], target.g) + Distance(p[2], target.b),
            allowed != nullptr);
    }
  }

  // The block around (x, y) must lie inside the frame and match throughout. A block that leaves
  // the frame fails whatever its pixels are, so the bounds are judged first.
  bool BlockMatches(int32_t x, int32_t y) const {
    const int64_t n = static_cast<int64_t>(target.checkPixels) - 1;
    if (x - n < 0 || y - n < 0 || x + n - 1 >= frameWidth || y + n - 1 >= frameHeight) return false;
    const int32_t x0 = static_cast<int32_t>(x - n), x1 = static_cast<int32_t>(x + n - 1);
    const int32_t y0 = static_cast<int32_t>(y - n), y1 = static_cast<int32_t>(y + n - 1);
    if (x1 < frame.Width() && y1 < frame.Height()) {
      // Inside the bitmap: its rows read directly.
      for (int32_t ny = y0; ny <= y1; ++ny) {
        const uint8_t* p = frame.Row(ny) + 3 * static_cast<int64_t>(x0);
        for (int32_t nx = x0; nx <= x1; ++nx, p += 3)
          if (!ColourMatches(p[0], p[1], p[2], target.r, target.g, target.b, limit)) return false;
      }
      return true;
    }
    for (int32_t ny = y0; ny <= y1; ++ny)
      for (int32_t nx = x0; nx <= x1; ++nx) {
        uint8_t r, g, b;
        frame.GetPixel(nx, ny, r, g, b);
        if (!ColourMatches(r, g, b, target.r, target.g, target.b, limit)) return false;
      }
    return true;
  }

  const ColourTarget& target;
  const MyBitmap& frame;
  const int32_t frameWidth, frameHeight, limit;
  const RowColour colour;
  std::optional<BlockRows> blockRows;
  bool found = false;
  int32_t best = INT_MAX;
  int32_t bestX = 0, bestY = 0;
};

}  // namespace

bool FindBestMatch(const ColourTarget& target, const MyBitmap& frame, int32_t frameWidth,
                   int32_t frameHeight, const SearchRegion& region, int32_t& x, int32_t& y) {
  const int32_t limit = ChannelLimit(target.tolerance);
  // No difference is below 0: nothing can match.
  if (limit < 0) return false;
  SearchRegion r = region;
  if (target.checkPixels > 1) {
    // Only pixels whose block lies inside the frame can win: the others are not visited.
    const int64_t n = static_cast<int64_t>(target.checkPixels) - 1;
    r.x0 = std::max(r.x0, n);
    r.y0 = std::max(r.y0, n);
    r.x1 = std::min(r.x1, frameWidth - n);
    r.y1 = std::min(r.y1, frameHeight - n);
  }
  if (r.x0 > r.x1 || r.y0 > r.y1) return false;
  Search search(target, frame, frameWidth, frameHeight, limit);
  // Coordinates beyond 32 bits wrap as the plain loop's do: only the per-pixel rule follows them.
  const bool narrow = InInt32(r.x0) && InInt32(r.x1) && InInt32(r.y0) && InInt32(r.y1);
  if (narrow && target.checkPixels > 1) search.UseBlockRows(r.x0, r.x1, r.y0);
  for (int64_t row = r.y0; row <= r.y1 && !search.Done(); ++row) {
    if (!narrow) {
      search.VisitAnywhere(row, r.x0, r.x1);
      continue;
    }
    // Rows below and above the bitmap are black throughout.
    if ((row < 0 || row >= frame.Height()) && !search.BlackCanWin()) {
      if (row >= 0) break;
      row = -1;
      continue;
    }
    search.VisitRow(row, r.x0, r.x1);
  }
  return search.Found(x, y);
}
