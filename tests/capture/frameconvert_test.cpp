/*
 * Checks the vectorised YUY2 and RGB frame conversions against reference results. It compares
 * every Y, U, V triple with the filled YuvTable, a few green values at rounding edges with
 * hand-computed entries, and whole frames with the plain loops in plain::. Each comparison repeats
 * for every Highway target that is both compiled in and supported, pinning one target at a time
 * and resetting to 0 afterwards. Fast and plain results are written into bitmaps given the same
 * starting bytes by Patterned, so pixels that a short frame leaves alone must also match.
 */
#include "capture/frameconvert.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "capture/plainconvert.h"
#include "capture/yuvtable.h"

namespace {

// The full table the station once kept: what every conversion here must give.
const YuvTable& Table() {
  // Built on the first call and shared by every later test, since FillYuvTable computes an entry
  // for every Y, V and U in each channel.
  static const std::unique_ptr<YuvTable> table = [] {
    auto filled = std::make_unique<YuvTable>();
    FillYuvTable(*filled);
    return filled;
  }();
  return *table;
}

// Runs check once for every instruction set compiled in that this processor has.
template <class Check>
void OnEveryTarget(const Check& check) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    SCOPED_TRACE(hwy::TargetName(target));
    // Restricts Highway dispatch to this one target, so the conversion called inside check runs
    // that target's code path.
    hwy::SetSupportedTargetsForTest(target);
    check();
  }
  // Passing 0 lifts the restriction, so code after the loop is not left pinned to the last target.
  hwy::SetSupportedTargetsForTest(0);
}

std::string Describe(int y, int u, int v) {
  return "Y " + std::to_string(y) + " U " + std::to_string(u) + " V " + std::to_string(v);
}

TEST(FrameConvertTest, EveryYuvGivesTheTableEntry) {
  const YuvTable& table = Table();
  // Per V one 256 x 256 frame: line u holds Y = 0..255 with that U and V, two pixels a group.
  constexpr int kSide = 256;
  // Two bytes per pixel: each four-byte group is Y0 U Y1 V and covers two neighbouring pixels that
  // share U and V.
  std::vector<uint8_t> frame(2 * kSide * kSide);
  std::vector<uint8_t> expected(3 * kSide * kSide);
  MyBitmap converted(kSide, kSide);
  uint64_t pixelMismatches = 0;
  std::string firstPixelMismatch;
  int64_t frameMismatches = 0;
  std::string firstFrameMismatch;
  for (int v = 0; v < 256; ++v) {
    for (int u = 0; u < 256; ++u)
      for (int y = 0; y < 256; ++y) {
        // Pixel y of line u sits in group u * 128 + y / 2, for example u = 1, y = 5 gives group
        // 130 at byte 520.
        uint8_t* group = &frame[4 * (u * kSide / 2 + y / 2)];
        // Even y fills byte 0 and odd y fills byte 2, so the two pixels of a group keep their own
        // Y.
        group[(y % 2) * 2] = static_cast<uint8_t>(y);
        group[1] = static_cast<uint8_t>(u);
        group[3] = static_cast<uint8_t>(v);
        // The table is indexed Y, V, U, not Y, U, V.
        const Yuy2Rgb entry{table.r[y][v][u], table.g[y][v][u], table.b[y][v][u]};
        std::memcpy(&expected[3 * (u * kSide + y)], &entry, 3);
        // The post-increment counts every mismatch but records the text only for the first one.
        if (Yuy2ToRgb(static_cast<uint8_t>(y), static_cast<uint8_t>(u), static_cast<uint8_t>(v)) !=
                entry &&
            pixelMismatches++ == 0)
          firstPixelMismatch = Describe(y, u, v);
      }
    for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
      hwy::SetSupportedTargetsForTest(target);
      // Filling every row with 0x5A before each target means a pixel the conversion skips cannot
      // pass on bytes left by the previous target.
      for (int line = 0; line < kSide; ++line) std::memset(converted.Row(line), 0x5A, 3 * kSide);
      ConvertYuy2Frame(frame.data(), static_cast<uint32_t>(frame.size()), kSide, kSide, converted);
      for (int u = 0; u < 256; ++u) {
        const uint8_t* row = converted.Row(kSide - 1 - u);  // top line first
        const uint8_t* want = &expected[3 * u * kSide];
        if (std::memcmp(row, want, 3 * kSide) == 0) continue;
        // Only the first mismatching line is located. The scan below stops because memcmp already
        // found a differing byte in this row.
        if (frameMismatches++ > 0) continue;
        int y = 0;
        while (std::memcmp(row + 3 * y, want + 3 * y, 3) == 0) ++y;
        firstFrameMismatch = std::string(hwy::TargetName(target)) + ": " + Describe(y, u, v);
      }
    }
    // Reset after each V so the frame-filling loop and later tests run with normal dispatch.
    hwy::SetSupportedTargetsForTest(0);
  }
  EXPECT_EQ(pixelMismatches, 0u) << "first at " << firstPixelMismatch;
  EXPECT_EQ(frameMismatches, 0) << "first at " << firstFrameMismatch;
}

TEST(FrameConvertTest, GreenWhereTheTableLandsJustBelowAWholeNumber) {
  // Green is a whole number here (1, -32, 43), but the table's extended-precision sum lands just
  // below it in magnitude and truncates to one less; red and blue are ordinary entries.
  struct Case {
    const char* name;
    uint8_t y, u, v;
    Yuy2Rgb rgb;
  };
  const Case cases[] = {
      {"green 5 + 27.92 - 31.92 = 1", 5, 223, 88, {49, 0, 169}},
      {"green 5 - 64.216 + 27.216 = -32", 5, 47, 220, {131, 31, 135}},
      {"green 9 + 55.84 - 21.84 = 43", 9, 193, 48, {100, 42, 121}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recomputes the entry with long double arithmetic and YuvComponent, the way FillYuvTable
    // does, so the literal in each case is checked as well as the scalar and vector conversions.
    const Yuy2Rgb table{
        YuvComponent(c.y + 1.371L * (c.v - 128)),
        YuvComponent((c.y - 0.698L * (c.v - 128)) - 0.336L * (c.u - 128)),
        YuvComponent(c.y + 1.732L * (c.u - 128)),
    };
    EXPECT_EQ(table, c.rgb);
    EXPECT_EQ(Yuy2ToRgb(c.y, c.u, c.v), c.rgb);
    // A whole line of the pixel's group, so that every vector step holds it.
    constexpr int kWidth = 130;
    std::vector<uint8_t> frame(2 * kWidth);
    for (size_t i = 0; i < frame.size(); i += 4) {
      frame[i] = frame[i + 2] = c.y;
      frame[i + 1] = c.u;
      frame[i + 3] = c.v;
    }
    OnEveryTarget([&] {
      MyBitmap converted(kWidth, 1);
      ConvertYuy2Frame(frame.data(), static_cast<uint32_t>(frame.size()), kWidth, 1, converted);
      for (int x = 0; x < kWidth; ++x) {
        Yuy2Rgb pixel;
        converted.GetPixel(x, 0, pixel.r, pixel.g, pixel.b);
        ASSERT_EQ(pixel, c.rgb) << "x " << x;
      }
    });
  }
}

// What a frame holds: noise, a camera-like picture, or only U, V whose green is a whole number
// before the cap (where the table's rounding needs care), with any Y.
enum class Fill { kNoise, kSmooth, kWholeGreen };

// Returns exactly bytes bytes, which may be fewer or more than 2 x width x height, so short and
// overlong frames can be built.
std::vector<uint8_t> Yuy2Frame(Fill fill, int width, size_t bytes, std::mt19937& random) {
  std::vector<uint8_t> frame(bytes);
  std::vector<std::pair<uint8_t, uint8_t>> wholeGreen;  // U, V
  // Keeps the U, V pairs where 0.698 (V - 128) + 0.336 (U - 128) is a whole number, tested in
  // thousandths. For example U 223, V 88 gives -27920 + 31920 = 4000.
  for (int v = 0; v < 256; ++v)
    for (int u = 0; u < 256; ++u)
      if ((698 * (v - 128) + 336 * (u - 128)) % 1000 == 0)
        wholeGreen.emplace_back(static_cast<uint8_t>(u), static_cast<uint8_t>(v));
  // Every byte starts random: kNoise keeps them all, kWholeGreen keeps the random Y bytes, and a
  // trailing partial group stays random in every fill.
  for (size_t i = 0; i < bytes; ++i) frame[i] = static_cast<uint8_t>(random());
  // Only whole groups are rewritten; the condition stops before a group whose last byte would lie
  // past the end.
  for (size_t group = 0; 4 * group + 3 < bytes; ++group) {
    uint8_t* g = &frame[4 * group];
    const size_t x = (2 * group) % width, line = (2 * group) / width;
    if (fill == Fill::kSmooth) {
      // A slow ramp in Y with up to 2 of noise and a second Y at most 1 higher, plus U and V that
      // step every 16 columns and every 8 lines.
      g[0] = static_cast<uint8_t>(40 + (x + line) / 4 + random() % 3);
      g[2] = static_cast<uint8_t>(g[0] + random() % 2);
      g[1] = static_cast<uint8_t>(118 + x / 16 % 20);
      g[3] = static_cast<uint8_t>(135 - line / 8 % 20);
    } else if (fill == Fill::kWholeGreen) {
      const auto [u, v] = wholeGreen[random() % wholeGreen.size()];
      g[1] = u;
      g[3] = v;
    }
  }
  return frame;
}

// Every bitmap starts from the same bytes, so pixels a short frame leaves alone compare too.
std::unique_ptr<MyBitmap> Patterned(int width, int height) {
  auto bitmap = std::make_unique<MyBitmap>(width, height);
  // Both the fast and the plain bitmap get this same fill before conversion.
  bitmap->FillRect(0x00A5C3E1, 0, 0, width, height);
  return bitmap;
}

// Compares whole rows first and scans pixels only in the first differing row, then stops, so a
// systematic error yields one failure rather than one per row.
void ExpectSamePixels(const MyBitmap& fast, const MyBitmap& plain) {
  for (int32_t y = 0; y < plain.Height(); ++y) {
    const int32_t bytes = 3 * plain.Width();
    if (std::memcmp(fast.Row(y), plain.Row(y), bytes) == 0) continue;
    int32_t x = 0;
    while (std::memcmp(fast.Row(y) + 3 * x, plain.Row(y) + 3 * x, 3) == 0) ++x;
    ADD_FAILURE() << "first difference at x " << x << ", y " << y;
    return;
  }
}

TEST(FrameConvertTest, Yuy2MatchesThePlainLoop) {
  struct Case {
    const char* name;
    int width, height;
    int64_t extraBytes;  // beyond 2 x width x height; negative for a short frame
    Fill fill;
  };
  // The vector steps are 16, 32 or 64 pixels: widths around them leave every kind of tail, odd
  // widths put groups across line ends.
  const Case cases[] = {
      {"one pixel, one group", 1, 1, 2, Fill::kNoise},
      {"one pixel, no whole group", 1, 1, 0, Fill::kNoise},
      {"one column", 1, 9, 0, Fill::kNoise},
      {"3 x 2", 3, 2, 0, Fill::kNoise},
      {"5 x 3: the last pixel has no group", 5, 3, 0, Fill::kNoise},
      {"15 wide", 15, 4, 0, Fill::kNoise},
      {"16 wide", 16, 4, 0, Fill::kNoise},
      {"17 wide", 17, 4, 0, Fill::kNoise},
      {"31 wide", 31, 4, 0, Fill::kNoise},
      {"33 wide", 33, 4, 0, Fill::kNoise},
      {"63 wide", 63, 4, 0, Fill::kNoise},
      {"64 wide", 64, 4, 0, Fill::kNoise},
      {"65 wide", 65, 4, 0, Fill::kNoise},
      {"129 wide", 129, 3, 0, Fill::kNoise},
      {"641 x 5", 641, 5, 0, Fill::kNoise},
      {"1920 x 4 smooth", 1920, 4, 0, Fill::kSmooth},
      {"1921 x 3 smooth", 1921, 3, 0, Fill::kSmooth},
      {"whole greens", 640, 8, 0, Fill::kWholeGreen},
      {"whole greens, odd width", 333, 7, 0, Fill::kWholeGreen},
      {"short by a byte", 64, 4, -1, Fill::kNoise},
      {"short, ends inside a line", 100, 10, -999, Fill::kNoise},
      {"short, odd width", 77, 5, -150, Fill::kNoise},
      {"longer than needed", 33, 7, 40, Fill::kNoise},
  };
  // A fixed seed makes every frame the same on every run.
  std::mt19937 random(20240611);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For example "short by a byte" is 2 x 64 x 4 - 1 = 511 bytes, and "one pixel, one group" is 2
    // + 2 = 4 bytes, one whole group.
    const size_t bytes = static_cast<size_t>(2 * c.width * c.height + c.extraBytes);
    const std::vector<uint8_t> frame = Yuy2Frame(c.fill, c.width, bytes, random);
    const auto plain = Patterned(c.width, c.height);
    // The plain result is computed once and serves as the reference for every target.
    plain::ConvertYuy2(Table(), frame.data(), static_cast<uint32_t>(bytes), c.width, c.height,
                       *plain);
    OnEveryTarget([&] {
      const auto fast = Patterned(c.width, c.height);
      ConvertYuy2Frame(frame.data(), static_cast<uint32_t>(bytes), c.width, c.height, *fast);
      ExpectSamePixels(*fast, *plain);
    });
  }
}

TEST(FrameConvertTest, RgbMatchesThePlainLoop) {
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {
      {"one pixel", 1, 1}, {"two", 2, 3},       {"15 wide", 15, 2},    {"16 wide", 16, 2},
      {"17 wide", 17, 2},  {"63 wide", 63, 2},  {"64 wide", 64, 2},    {"65 wide", 65, 2},
      {"66 wide", 66, 2},  {"641 x 3", 641, 3}, {"1921 x 2", 1921, 2},
  };
  std::mt19937 random(20240612);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three bytes per pixel with no row padding.
    std::vector<uint8_t> frame(static_cast<size_t>(3 * c.width * c.height));
    for (uint8_t& byte : frame) byte = static_cast<uint8_t>(random());
    const auto plain = Patterned(c.width, c.height);
    plain::ConvertRgb(frame.data(), c.width, c.height, *plain);
    OnEveryTarget([&] {
      const auto fast = Patterned(c.width, c.height);
      ConvertRgbFrame(frame.data(), c.width, c.height, *fast);
      ExpectSamePixels(*fast, *plain);
    });
  }
}

}  // namespace
