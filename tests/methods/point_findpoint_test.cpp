/*
 * Table-driven tests for FindPoint, which looks in a frame for a pixel matching a taught colour
 * within a tolerance, optionally asking a whole neighbourhood block to match as well, or checks
 * only one taught point. Each case paints a Scene (a background plus a few pixels) into a
 * MyBitmap, copies its Taught values into a PointParams, and compares the boolean result and the
 * coordinates written through the out-pointers. Those outputs must stay at kUntouched when nothing
 * is found. Separate tests cover a capture size larger than the bitmap and an empty frame.
 */
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "methods/webcam_sistemavisione_point.h"

namespace {

// One 8-bit value per channel, in the red, green, blue order that SetPixel takes.
struct Rgb {
  uint8_t r, g, b;
};

// A pixel painted over the background at x, y.
struct Pixel {
  int32_t x, y;
  Rgb colour;
};

// The frame bitmap, of the size the capture knows: a background and a few pixels set on it.
struct Scene {
  // Used both to size the bitmap and as the capture size passed to FindPoint.
  int32_t width, height;
  Rgb background;
  std::vector<Pixel> pixels;
};

// What the point record holds.
struct Taught {
  // The defaults give the common case: tolerance 94, checkPixels 1 (no block) and a whole-image
  // search.
  Rgb colour;
  int32_t tolerance = 94;
  int32_t checkPixels = 1;
  bool whole = true;  // searchWholeImage; false: only at point
  // Read only when whole is false; it may lie outside the frame.
  struct {
    int32_t x = 0, y = 0;
  } point{};
};

struct Answer {
  bool found;
  // Compared only when found is true.
  int32_t x = 0, y = 0;  // when found
};
constexpr Answer Found(int32_t x, int32_t y) {
  return {true, x, y};
}
// Its x and y stay 0 but are never compared, because found is false.
constexpr Answer kNotFound{false};

struct FindCase {
  const char* name;
  Scene scene;
  Taught taught;
  Answer answer;
};

// Negative, so it cannot be mistaken for a coordinate that FindPoint wrote.
constexpr int32_t kUntouched = -7;

// The threshold cases read as (100 - tolerance) percent of 255 per channel: 6% of 255 is 15.3, 0
// gives the exact colour only and 100 gives any colour. A block side of 2 (N - 1) means N 3 spans
// x-2..x+1, so in a 4x4 frame only (2,2) and the pixels after it have room, and (3,3) lies inside
// the block of (2,2).
const FindCase kCases[] = {
    // Threshold edges at tolerance 94 (15.3): 15 passes, 16 fails, in either direction.
    {"red 15 above passes",
     {3, 3, {0, 0, 0}, {{1, 1, {115, 100, 100}}}},
     {.colour = {100, 100, 100}},
     Found(1, 1)},
    {"red 16 above fails",
     {3, 3, {0, 0, 0}, {{1, 1, {116, 100, 100}}}},
     {.colour = {100, 100, 100}},
     kNotFound},
    {"blue 15 below passes",
     {3, 3, {0, 0, 0}, {{2, 0, {100, 100, 85}}}},
     {.colour = {100, 100, 100}},
     Found(2, 0)},
    {"green 16 below fails",
     {3, 3, {0, 0, 0}, {{2, 0, {100, 84, 100}}}},
     {.colour = {100, 100, 100}},
     kNotFound},
    {"tolerance 100 wants the exact colour",
     {3, 3, {0, 0, 0}, {{1, 1, {100, 100, 101}}}},
     {.colour = {100, 100, 100}, .tolerance = 100},
     kNotFound},
    {"tolerance 0 takes any colour, first pixel",
     {3, 3, {0, 0, 0}, {}},
     {.colour = {255, 255, 255}, .tolerance = 0},
     Found(0, 0)},
    // Best match and tie-breaks.
    {"smallest sum wins over an earlier match",
     {3, 3, {0, 0, 0}, {{0, 0, {110, 100, 100}}, {2, 2, {100, 100, 101}}}},
     {.colour = {100, 100, 100}},
     Found(2, 2)},
    {"equal sums: lower row wins",
     {3, 3, {0, 0, 0}, {{2, 1, {100, 100, 100}}, {0, 2, {100, 100, 100}}}},
     {.colour = {100, 100, 100}},
     Found(2, 1)},
    {"equal sums in one row: left wins",
     {3, 3, {0, 0, 0}, {{2, 1, {105, 100, 100}}, {0, 1, {100, 105, 100}}}},
     {.colour = {100, 100, 100}},
     Found(0, 1)},
    // Neighbourhood blocks of 2 (N - 1).
    {"N 1: no block", {3, 3, {50, 50, 50}, {}}, {.colour = {50, 50, 50}}, Found(0, 0)},
    {"N 0: no block",
     {3, 3, {50, 50, 50}, {}},
     {.colour = {50, 50, 50}, .checkPixels = 0},
     Found(0, 0)},
    {"N negative: no block",
     {3, 3, {50, 50, 50}, {}},
     {.colour = {50, 50, 50}, .checkPixels = -5},
     Found(0, 0)},
    {"N 2: row 0 and column 0 never pass",
     {4, 4, {50, 50, 50}, {}},
     {.colour = {50, 50, 50}, .checkPixels = 2},
     Found(1, 1)},
    {"N 2: block is x-1..x, y-1..y",
     {4,
      4,
      {0, 0, 0},
      {{1, 1, {50, 50, 50}}, {2, 1, {50, 50, 50}}, {1, 2, {50, 50, 50}}, {2, 2, {50, 50, 50}}}},
     {.colour = {50, 50, 50}, .checkPixels = 2},
     Found(2, 2)},
    {"N 3: a 4x4 frame holds the block of (2,2)",
     {4, 4, {50, 50, 50}, {}},
     {.colour = {50, 50, 50}, .checkPixels = 3},
     Found(2, 2)},
    {"N 3: a 3x3 frame holds no block",
     {3, 3, {50, 50, 50}, {}},
     {.colour = {50, 50, 50}, .checkPixels = 3},
     kNotFound},
    {"N 3: block reaches x+1, y+1",
     {4, 4, {50, 50, 50}, {{3, 3, {0, 0, 0}}}},
     {.colour = {50, 50, 50}, .checkPixels = 3},
     kNotFound},
    {"N 3: block stops short of x+2, y+2",
     {5, 5, {50, 50, 50}, {{4, 4, {0, 0, 0}}}},
     {.colour = {50, 50, 50}, .checkPixels = 3},
     Found(2, 2)},
    {"N 3: block reaches x-2, y-2",
     {5, 5, {50, 50, 50}, {{0, 0, {0, 0, 0}}}},
     {.colour = {50, 50, 50}, .checkPixels = 3},
     Found(3, 2)},
    {"N 2: the best sum must also have its block",
     {4, 4, {50, 50, 50}, {{0, 3, {52, 50, 50}}}},
     {.colour = {52, 50, 50}, .checkPixels = 2},
     Found(1, 1)},
    // Selected-point mode.
    {"selected point: only the taught pixel",
     {3, 3, {100, 100, 100}, {{1, 2, {105, 100, 100}}}},
     {.colour = {100, 100, 100}, .whole = false, .point = {1, 2}},
     Found(1, 2)},
    {"selected point: a match elsewhere does not count",
     {3, 3, {100, 100, 100}, {{1, 2, {200, 100, 100}}}},
     {.colour = {100, 100, 100}, .whole = false, .point = {1, 2}},
     kNotFound},
    {"selected point with its block inside",
     {3, 3, {100, 100, 100}, {}},
     {.colour = {100, 100, 100}, .checkPixels = 2, .whole = false, .point = {1, 1}},
     Found(1, 1)},
    {"selected point with its block leaving the frame",
     {3, 3, {100, 100, 100}, {}},
     {.colour = {100, 100, 100}, .checkPixels = 2, .whole = false, .point = {0, 1}},
     kNotFound},
    {"point outside the frame reads black: near-black passes",
     {3, 3, {100, 100, 100}, {}},
     {.colour = {10, 10, 10}, .whole = false, .point = {10, 0}},
     Found(10, 0)},
    {"point outside the frame reads black: red fails",
     {3, 3, {0, 0, 0}, {}},
     {.colour = {20, 0, 0}, .whole = false, .point = {-1, 0}},
     kNotFound},
    {"point outside the frame with a block always fails",
     {3, 3, {0, 0, 0}, {}},
     {.colour = {0, 0, 0}, .checkPixels = 2, .whole = false, .point = {5, 5}},
     kNotFound},
    {"point at the end of the integer range reads black",
     {3, 3, {100, 100, 100}, {}},
     {.colour = {0, 0, 0}, .whole = false, .point = {INT32_MAX, INT32_MAX}},
     Found(INT32_MAX, INT32_MAX)},
    {"huge N leaves every block outside",
     {3, 3, {50, 50, 50}, {}},
     {.colour = {50, 50, 50}, .checkPixels = INT32_MAX},
     kNotFound},
};

TEST(FindPoint, Table) {
  for (const FindCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Scene& scene = c.scene;
    MyBitmap frame(scene.width, scene.height);
    const Rgb& back = scene.background;
    // FillRect takes one packed value with red in the low byte, green in the next and blue above.
    frame.FillRect(back.r | (back.g << 8) | (back.b << 16), 0, 0, scene.width, scene.height);
    // Painted after the fill, so these pixels replace the background.
    for (const Pixel& p : scene.pixels)
      frame.SetPixel(p.x, p.y, p.colour.r, p.colour.g, p.colour.b);
    PointParams point;
    point.colR = c.taught.colour.r;
    point.colG = c.taught.colour.g;
    point.colB = c.taught.colour.b;
    point.tolerance = c.taught.tolerance;
    point.checkPixels = c.taught.checkPixels;
    point.searchWholeImage = c.taught.whole;
    point.pointX = c.taught.point.x;
    point.pointY = c.taught.point.y;
    // Both outputs start at the sentinel, so a write on a failed search is detected.
    int32_t x = kUntouched, y = kUntouched;
    // The scene size is also passed as the capture size, so the search covers exactly the bitmap.
    EXPECT_EQ(FindPoint(point, frame, scene.width, scene.height, &x, &y), c.answer.found);
    EXPECT_EQ(x, c.answer.found ? c.answer.x : kUntouched);
    EXPECT_EQ(y, c.answer.found ? c.answer.y : kUntouched);
    // The outputs are optional.
    EXPECT_EQ(FindPoint(point, frame, scene.width, scene.height, nullptr, nullptr), c.answer.found);
  }
}

// Reads outside the bitmap return black, so the capture size sets the search area even where the
// bitmap is smaller.
TEST(FindPoint, SearchesTheFrameSizeTheCaptureKnows) {
  // The capture reports 4 x 2 while the bitmap is still 2 x 2: the columns beyond read black.
  MyBitmap frame(2, 2);
  // Packed as at the table test, so this is pure red, which a black taught colour does not match.
  frame.FillRect(0x0000FF, 0, 0, 2, 2);
  PointParams point;
  // The colour fields are left at their defaults, which the test treats as black.
  point.searchWholeImage = true;  // black
  int32_t x = kUntouched, y = kUntouched;
  EXPECT_TRUE(FindPoint(point, frame, 4, 2, &x, &y));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 0);
  // With the true size, only the red pixels are searched, so nothing matches.
  EXPECT_FALSE(FindPoint(point, frame, 2, 2, &x, &y));
}

// A 0 x 0 capture gives no pixel to test, so even the default colour finds nothing.
TEST(FindPoint, EmptyFrameFindsNothing) {
  MyBitmap frame(0, 0);
  PointParams point;
  point.searchWholeImage = true;
  EXPECT_FALSE(FindPoint(point, frame, 0, 0, nullptr, nullptr));
}

}  // namespace
