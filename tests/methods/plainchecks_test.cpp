// The station's checks against the plain per-pixel loops they must answer exactly, on random
// frames drawn around the taught colour, once for each instruction set the row passes were built
// for that this processor runs.

#include "methods/plainchecks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "methods/bestmatch.h"
#include "methods/methodparams.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Runs check() once per instruction set, each under its name.
template <class Check>
void ForEachInstructionSet(Check check) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    SCOPED_TRACE(hwy::TargetName(target));
    hwy::SetSupportedTargetsForTest(target);
    check();
  }
  hwy::SetSupportedTargetsForTest(0);
}

// How the pixels of a frame are drawn: near the colour (each channel off by 0, by the limit, by a
// random amount within it or, unless within, by one more than the limit), black, or any colour.
struct Mix {
  const char* name;
  int nearPercent;
  int blackPercent;
  bool exact = true;    // false: no channel of a near pixel is exactly the colour's
  bool within = false;  // true: near pixels all match
};

const Mix kMixes[] = {
    {"sparse near", 4, 2},
    {"dense near, never exact", 60, 4, false},
    {"mostly black", 15, 75},
    {"nearly all near", 97, 0},
    // Blocks of neighbours mostly match; the smallest sum and its ties decide.
    {"nearly all matching, never exact", 97, 0, false, true},
};

uint8_t Near(uint8_t value, int32_t limit, const Mix& mix, std::mt19937& random) {
  const int32_t l = std::max(limit, 0);
  int32_t by = 0;
  switch (random() % (mix.within ? 4 : 6)) {
    case 0:
      by = mix.exact ? 0 : l;
      break;
    case 1:
      by = -l;
      break;
    case 2:
      by = static_cast<int32_t>(random() % (2 * l + 1)) - l;
      break;
    case 3:
      by = l;
      break;
    case 4:
      by = -l - 1;
      break;
    default:
      by = l + 1;
  }
  return static_cast<uint8_t>(std::clamp(value + by, 0, 255));
}

std::unique_ptr<MyBitmap> Draw(int32_t width, int32_t height, Rgb colour, int32_t limit,
                               const Mix& mix, uint32_t seed) {
  auto frame = std::make_unique<MyBitmap>(width, height);
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int pick = static_cast<int>(random() % 100);
      if (pick < mix.nearPercent)
        frame->SetPixel(x, y, Near(colour.r, limit, mix, random),
                        Near(colour.g, limit, mix, random), Near(colour.b, limit, mix, random));
      else if (pick >= mix.nearPercent + mix.blackPercent)
        frame->SetPixel(x, y, random() % 256, random() % 256, random() % 256);
    }
  return frame;
}

// Every tolerance from just below the range to just above it: channel limits from 255 down to -1,
// and for the area checks every mean between two neighbouring thresholds.
constexpr int32_t kLowestTolerance = -1, kHighestTolerance = 101;

// A taught colour and tolerance, its channel limit at the edges of the range too.
struct Taught {
  const char* name;
  Rgb colour;
  int32_t tolerance;
};

const Taught kTaught[] = {
    {"mid colour at 94 (limit 15)", {100, 150, 200}, 94},
    {"near black at 94: black matches", {6, 12, 3}, 94},
    {"white at 99 (limit 2)", {255, 255, 255}, 99},
    {"exact colour at 100", {37, 0, 255}, 100},
    {"grey at 50 (limit 127)", {128, 128, 128}, 50},
    {"every colour at 0", {10, 200, 30}, 0},
    {"nothing at 101", {0, 0, 0}, 101},
};

// A bitmap and the frame size the capture knows, which may differ from it.
struct Shape {
  const char* name;
  int32_t width, height;
  int32_t frameWidth, frameHeight;
};

// What a search answers; the position is left as it was (-7) when nothing is found.
struct Answer {
  bool found;
  int32_t x, y;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << (a.found ? "found" : "none") << " (" << a.x << ", " << a.y << ")";
}

template <class Find>
Answer Ask(Find find) {
  Answer answer{false, -7, -7};
  answer.found = find(answer.x, answer.y);
  return answer;
}

// Both axes' line searches against their plain loop, for the lengths given for each axis' span.
template <class Lengths>
void ExpectLinesAsThePlainLoop(LineParams& line, const MyBitmap& frame, const Shape& shape,
                               Lengths lengthsAlong) {
  for (LineAxis axis : {LineAxis::kHorizontal, LineAxis::kVertical}) {
    SCOPED_TRACE(axis == LineAxis::kHorizontal ? "rows" : "columns");
    const int32_t along = axis == LineAxis::kHorizontal ? shape.frameWidth : shape.frameHeight;
    for (int32_t length : lengthsAlong(along)) {
      SCOPED_TRACE(testing::Message() << "length " << length);
      line.lineLength = length;
      auto find = [&](auto check) {
        return Ask([&](int32_t& across, int32_t& centre) {
          return check(line, axis, frame, shape.frameWidth, shape.frameHeight, &across, &centre);
        });
      };
      const Answer plain = find(plain::FindLine);
      ForEachInstructionSet([&] { EXPECT_EQ(find(FindLine), plain); });
    }
  }
}

const Shape kSearchShapes[] = {
    {"one pixel", 1, 1, 1, 1},
    {"one row, odd width", 67, 1, 67, 1},
    {"one column", 1, 9, 1, 9},
    {"a vector less one", 63, 4, 63, 4},
    {"two vectors and one", 129, 3, 129, 3},
    {"odd sizes", 201, 7, 201, 7},
    {"frame larger than the bitmap", 45, 5, 70, 9},
    {"frame smaller than the bitmap", 90, 8, 37, 5},
    {"no bitmap", 0, 0, 6, 4},
};

struct RegionCase {
  const char* name;
  SearchRegion (*of)(int32_t frameWidth, int32_t frameHeight);
};

const RegionCase kRegions[] = {
    {"whole frame", [](int32_t w, int32_t h) { return WholeFrame(w, h); }},
    {"inner",
     [](int32_t w, int32_t h) {
       return SearchRegion{1, 1, w - 2LL, h - 2LL};
     }},
    {"beyond every side",
     [](int32_t w, int32_t h) {
       return SearchRegion{-3, -2, w + 4LL, h + 3LL};
     }},
    {"one pixel inside",
     [](int32_t w, int32_t h) {
       return SearchRegion{w / 2, h / 2, w / 2, h / 2};
     }},
    {"one pixel outside",
     [](int32_t w, int32_t) {
       return SearchRegion{w + 5LL, 1, w + 5LL, 1};
     }},
    {"past 32 bits",
     [](int32_t, int32_t) {
       return SearchRegion{INT32_MAX - 1LL, 0, INT32_MAX + 2LL, 1};
     }},
};

TEST(FastChecks, FindBestMatchAnswersAsThePlainLoop) {
  uint32_t seed = 1;
  for (const Shape& shape : kSearchShapes) {
    SCOPED_TRACE(shape.name);
    for (const Taught& taught : kTaught) {
      SCOPED_TRACE(taught.name);
      for (const Mix& mix : kMixes) {
        SCOPED_TRACE(mix.name);
        const auto frame = Draw(shape.width, shape.height, taught.colour,
                                ChannelLimit(taught.tolerance), mix, ++seed);
        for (int32_t n = -1; n <= 5; ++n) {
          SCOPED_TRACE(testing::Message() << "N " << n);
          const ColourTarget target{taught.colour.r, taught.colour.g, taught.colour.b,
                                    taught.tolerance, n};
          for (const RegionCase& region : kRegions) {
            SCOPED_TRACE(region.name);
            const SearchRegion r = region.of(shape.frameWidth, shape.frameHeight);
            const Answer plain = Ask([&](int32_t& x, int32_t& y) {
              return plain::FindBestMatch(target, *frame, shape.frameWidth, shape.frameHeight, r, x,
                                          y);
            });
            ForEachInstructionSet([&] {
              EXPECT_EQ(Ask([&](int32_t& x, int32_t& y) {
                          return FindBestMatch(target, *frame, shape.frameWidth, shape.frameHeight,
                                               r, x, y);
                        }),
                        plain);
            });
          }
        }
      }
    }
  }
}

TEST(FastChecks, FindBestMatchWithLargeBlocks) {
  // Blocks up to 254 pixels high are counted by vector passes, larger ones pixel by pixel.
  const Taught& taught = kTaught[0];
  const Mix allMatching{"all matching", 100, 0, true, true};
  const auto frame = Draw(258, 257, taught.colour, ChannelLimit(taught.tolerance), allMatching, 7);
  frame->SetPixel(129, 128, 0, 0, 0);  // fails every block that holds it
  struct FrameSize {
    int32_t width, height;
  };
  for (const FrameSize size : {FrameSize{258, 257}, FrameSize{263, 261}}) {
    SCOPED_TRACE(testing::Message() << "frame " << size.width << " x " << size.height);
    for (int32_t n : {127, 128, 129}) {
      SCOPED_TRACE(testing::Message() << "N " << n);
      const ColourTarget target{taught.colour.r, taught.colour.g, taught.colour.b, taught.tolerance,
                                n};
      const SearchRegion r = WholeFrame(size.width, size.height);
      const Answer plain = Ask([&](int32_t& x, int32_t& y) {
        return plain::FindBestMatch(target, *frame, size.width, size.height, r, x, y);
      });
      ForEachInstructionSet([&] {
        EXPECT_EQ(Ask([&](int32_t& x, int32_t& y) {
                    return FindBestMatch(target, *frame, size.width, size.height, r, x, y);
                  }),
                  plain);
      });
    }
  }
}

TEST(FastChecks, ColourSearchesAtEveryTolerance) {
  // Every channel limit from none (-1) to all (255), with the frame's pixels drawn at that limit's
  // edges: each difference at the limit, one above it, or within.
  const Rgb colours[] = {{100, 150, 200}, {6, 12, 3}, {250, 0, 128}};
  const Shape shapes[] = {
      {"two vectors and three", 131, 5, 131, 5},
      {"frame larger than the bitmap", 67, 4, 80, 7},
  };
  const Mix& dense = kMixes[1];  // dense near, never exact
  const Mix& ties = kMixes[4];   // nearly all matching, never exact
  uint32_t seed = 400;
  for (int32_t tolerance = kLowestTolerance; tolerance <= kHighestTolerance; ++tolerance) {
    SCOPED_TRACE(testing::Message() << "tolerance " << tolerance);
    const int32_t limit = ChannelLimit(tolerance);
    for (const Rgb& colour : colours) {
      SCOPED_TRACE(testing::Message()
                   << "colour " << int{colour.r} << "," << int{colour.g} << "," << int{colour.b});
      for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (const Mix* mix : {&dense, &ties}) {
          SCOPED_TRACE(mix->name);
          const auto frame = Draw(shape.width, shape.height, colour, limit, *mix, ++seed);
          for (int32_t n : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "N " << n);
            const ColourTarget target{colour.r, colour.g, colour.b, tolerance, n};
            const SearchRegion r = WholeFrame(shape.frameWidth, shape.frameHeight);
            auto find = [&](auto search) {
              return Ask([&](int32_t& x, int32_t& y) {
                return search(target, *frame, shape.frameWidth, shape.frameHeight, r, x, y);
              });
            };
            const Answer plain = find(plain::FindBestMatch);
            ForEachInstructionSet([&] { EXPECT_EQ(find(FindBestMatch), plain); });
          }
          LineParams line;
          line.colR = colour.r;
          line.colG = colour.g;
          line.colB = colour.b;
          line.tolerance = tolerance;
          ExpectLinesAsThePlainLoop(line, *frame, shape, [](int32_t along) {
            return std::vector<int32_t>{1, along / 2, along};
          });
        }
      }
    }
  }
}

// A frame and its reference, each of its own size, or no reference at all.
struct Pair {
  const char* name;
  int32_t width, height;
  int32_t referenceWidth, referenceHeight;
  bool reference = true;
};

const Pair kPairs[] = {
    {"one pixel", 1, 1, 1, 1},
    {"same size, odd width", 67, 5, 67, 5},
    {"reference wider and lower", 130, 3, 150, 2},
    {"reference narrower and taller", 90, 4, 33, 7},
    {"taller than the early look at the sums", 21, 40, 21, 40},
    {"no reference", 50, 6, 0, 0, false},
    {"no frame pixels", 0, 0, 40, 3},
};

// The frame is the reference, whose bytes lie within 60 ... 195, moved by shift plus a random
// amount up to spread either way. Uniform shifts put the mean exactly on a threshold: 51 is the
// threshold of tolerance 80, and 15 lies between those of 94 and 95.
struct Difference {
  const char* name;
  int32_t shift, spread;
};

const Difference kDifferences[] = {
    {"noise", 0, 40},
    {"exactly 51 brighter", 51, 0},
    {"exactly 15 darker", -15, 0},
    {"anything", 0, 255},
};

struct PairOfBitmaps {
  std::unique_ptr<MyBitmap> frame, reference;
};

PairOfBitmaps DrawPair(const Pair& pair, const Difference& difference, uint32_t seed) {
  std::mt19937 random(seed);
  const int32_t width = std::max(pair.width, pair.referenceWidth);
  const int32_t height = std::max(pair.height, pair.referenceHeight);
  PairOfBitmaps bitmaps{std::make_unique<MyBitmap>(pair.width, pair.height),
                        std::make_unique<MyBitmap>(pair.referenceWidth, pair.referenceHeight)};
  auto moved = [&](int32_t value) {
    const int32_t spread = difference.spread;
    const int32_t by = static_cast<int32_t>(random() % (2 * spread + 1)) - spread;
    return static_cast<uint8_t>(std::clamp(value + difference.shift + by, 0, 255));
  };
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t r = 60 + random() % 136, g = 60 + random() % 136, b = 60 + random() % 136;
      bitmaps.reference->SetPixel(x, y, r, g, b);
      bitmaps.frame->SetPixel(x, y, moved(r), moved(g), moved(b));
    }
  if (!pair.reference) bitmaps.reference.reset();
  return bitmaps;
}

TEST(FastChecks, CheckZoneAnswersAsThePlainLoop) {
  struct Corners {
    const char* name;
    int32_t x1, y1, x2, y2;
  };
  uint32_t seed = 100;
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    const int32_t w = std::max(pair.width, pair.referenceWidth);
    const int32_t h = std::max(pair.height, pair.referenceHeight);
    const Corners corners[] = {
        {"both bitmaps", 0, 0, w - 1, h - 1},
        {"inner, corners swapped", w - 2, h - 1, 1, 0},
        {"beyond every side", -4, -3, w + 5, h + 4},
        {"one pixel", w / 2, h / 2, w / 2, h / 2},
        {"outside both", w + 2, 0, w + 6, h},
        {"the whole integer range", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    for (const Difference& difference : kDifferences) {
      SCOPED_TRACE(difference.name);
      PairOfBitmaps bitmaps = DrawPair(pair, difference, ++seed);
      ZoneParams zone;
      zone.reference = std::move(bitmaps.reference);
      for (const Corners& c : corners) {
        SCOPED_TRACE(c.name);
        zone.zoneX1 = c.x1;
        zone.zoneY1 = c.y1;
        zone.zoneX2 = c.x2;
        zone.zoneY2 = c.y2;
        for (zone.tolerance = kLowestTolerance; zone.tolerance <= kHighestTolerance;
             ++zone.tolerance) {
          SCOPED_TRACE(testing::Message() << "tolerance " << zone.tolerance);
          const bool plain = plain::CheckZone(zone, *bitmaps.frame);
          ForEachInstructionSet([&] { EXPECT_EQ(CheckZone(zone, *bitmaps.frame), plain); });
        }
      }
    }
  }
}

TEST(FastChecks, CompareImageAnswersAsThePlainLoop) {
  struct FrameSize {
    const char* name;
    int32_t dw, dh;  // added to the frame bitmap's size
  };
  const FrameSize sizes[] = {
      {"the bitmap's", 0, 0},
      {"larger than the bitmap", 7, 2},
      {"smaller than the bitmap", -1, -1},
      {"no columns", INT32_MIN / 2, 0},
  };
  uint32_t seed = 200;
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    for (const Difference& difference : kDifferences) {
      SCOPED_TRACE(difference.name);
      PairOfBitmaps bitmaps = DrawPair(pair, difference, ++seed);
      ImageParams image;
      image.reference = std::move(bitmaps.reference);
      for (const FrameSize& size : sizes) {
        SCOPED_TRACE(size.name);
        const int32_t fw = std::max(pair.width + size.dw, 0);
        const int32_t fh = pair.height + size.dh;
        for (image.tolerance = kLowestTolerance; image.tolerance <= kHighestTolerance;
             ++image.tolerance) {
          SCOPED_TRACE(testing::Message() << "tolerance " << image.tolerance);
          const bool plain = plain::CompareImage(image, *bitmaps.frame, fw, fh);
          ForEachInstructionSet(
              [&] { EXPECT_EQ(CompareImage(image, *bitmaps.frame, fw, fh), plain); });
        }
      }
    }
  }
}

TEST(FastChecks, FindLineAnswersAsThePlainLoop) {
  const Shape shapes[] = {
      {"one pixel", 1, 1, 1, 1},
      {"wide, odd width", 67, 5, 67, 5},
      {"tall, odd height", 5, 67, 5, 67},
      {"frame larger than the bitmap", 130, 9, 150, 12},
      {"frame smaller than the bitmap", 90, 8, 40, 5},
      // More columns than a strip of the column search, more rows than its byte counters hold.
      {"strips and counters", 520, 260, 520, 260},
      {"no bitmap", 0, 0, 5, 4},
  };
  uint32_t seed = 300;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    for (const Taught& taught : kTaught) {
      SCOPED_TRACE(taught.name);
      for (const Mix& mix : kMixes) {
        SCOPED_TRACE(mix.name);
        const auto frame = Draw(shape.width, shape.height, taught.colour,
                                ChannelLimit(taught.tolerance), mix, ++seed);
        LineParams line;
        line.colR = taught.colour.r;
        line.colG = taught.colour.g;
        line.colB = taught.colour.b;
        line.tolerance = taught.tolerance;
        ExpectLinesAsThePlainLoop(line, *frame, shape, [](int32_t along) {
          return std::vector<int32_t>{INT_MIN,   -3,        0,         1,     2,        3,
                                      along / 4, along / 2, along - 1, along, along + 1};
        });
      }
    }
  }
}

}  // namespace
