#include "capture/frameconvert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <vector>

#include "bitmap/bmpfile.h"
#include "capture/yuvtable.h"

// The YUY2 kernel is compiled for every instruction set Highway knows and picked when it runs:
// this file includes itself once per set, and everything outside the kernel stands under HWY_ONCE.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "capture/frameconvert.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// How the components are computed without the table. Each is |trunc(n / 1000)| capped at 255, with
// n = 1000 y + c and c a whole number from U and V alone: 1371 dv for red, -698 dv - 336 du for
// green, 1732 du for blue (dv = V - 128, du = U - 128). With k = floor(c / 1000) and
// k' = floor(-c / 1000) that is max(y + k, k' - y) capped at 255, so a group works out k and k'
// once and each pixel adds. The table's long double sum lands just below a whole number in a few
// green entries; those have c % 1000 == 0 and are looked up in GreenExceptions.

namespace frameconvert {
// Both pixels of a group, six bytes red-green-blue.
void ConvertGroup(const uint8_t* group, uint8_t* rgb);
// Green of both pixels again, for each group with its bit set: groups whose c is a multiple of
// 1000.
void FixGreens(const uint8_t* groups, uint8_t* rgb, uint64_t bits);
}  // namespace frameconvert

HWY_BEFORE_NAMESPACE();
namespace frameconvert {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

void ConvertGroups(const uint8_t* HWY_RESTRICT groups, size_t count, uint8_t* HWY_RESTRICT rgb) {
  for (size_t i = 0; i < count; ++i) ConvertGroup(groups + 4 * i, rgb + 6 * i);
}

#else

using D8 = hn::ScalableTag<uint8_t>;
using D16 = hn::ScalableTag<int16_t>;
using D32 = hn::ScalableTag<uint32_t>;
using DI32 = hn::ScalableTag<int32_t>;
using DF = hn::ScalableTag<float>;

// Floors through rounding: c / 1000 has three decimals, so c / 1000 - 0.4995 lies 0.0005 or more
// from a half, far beyond float's error here (< 1e-4), and rounds to floor(c / 1000).
constexpr double kBelowHalf = 0.4995;
// Adding 1.5 * 2^23 rounds a float of magnitude below 2^22 to a whole number, which the low bits
// of the sum then hold: the low 16 bits are that number as int16.
constexpr float kRoundingBias = 12582912.0f;
constexpr uint32_t kBiasBits = 0x4B400000u;

HWY_INLINE hn::Vec<DF> Constant(double value) {
  return hn::Set(DF(), static_cast<float>(value));
}

// Per group: the floors k and k' of red, green and blue, each repeated for both pixels as int16.
struct GroupFloors {
  hn::Vec<D16> red, redNeg, green, greenNeg, blue, blueNeg;
  hn::Mask<D32> greenWhole;  // c % 1000 == 0 but not grey (c == 0 is exact)
};

// The low 16 bits of each 32-bit lane into both halves.
HWY_INLINE hn::Vec<D16> BothPixels(hn::Vec<DF> biased) {
  const D8 d8;
  alignas(16) static constexpr uint8_t kLowTwice[16] = {0, 1, 0, 1, 4,  5,  4,  5,
                                                        8, 9, 8, 9, 12, 13, 12, 13};
  return hn::BitCast(D16(),
                     hn::TableLookupBytes(hn::BitCast(d8, biased), hn::LoadDup128(d8, kLowTwice)));
}

HWY_INLINE GroupFloors FloorsOf(hn::Vec<D32> groups) {
  const D8 d8;
  const D32 d32;
  const DF df;
  const auto bias = hn::Set(df, kRoundingBias);
  // U (byte 1 of each group) and V (byte 3) as floats.
  alignas(16) static constexpr uint8_t kU[16] = {1, 128, 128, 128, 5,  128, 128, 128,
                                                 9, 128, 128, 128, 13, 128, 128, 128};
  const auto u = hn::ConvertTo(
      df, hn::BitCast(DI32(),
                      hn::TableLookupBytesOr0(hn::BitCast(d8, groups), hn::LoadDup128(d8, kU))));
  const auto v = hn::ConvertTo(df, hn::BitCast(DI32(), hn::ShiftRight<24>(groups)));
  GroupFloors floors;
  // red: c / 1000 = 1.371 (V - 128)
  floors.red = BothPixels(hn::MulAdd(v, Constant(1.371), Constant(-175.488 - kBelowHalf)) + bias);
  floors.redNeg =
      BothPixels(hn::NegMulAdd(v, Constant(1.371), Constant(175.488 - kBelowHalf)) + bias);
  // blue: c / 1000 = 1.732 (U - 128)
  floors.blue = BothPixels(hn::MulAdd(u, Constant(1.732), Constant(-221.696 - kBelowHalf)) + bias);
  floors.blueNeg =
      BothPixels(hn::NegMulAdd(u, Constant(1.732), Constant(221.696 - kBelowHalf)) + bias);
  // green: c / 1000 = 132.352 - 0.698 V - 0.336 U; t = -(c / 1000 - 0.4995).
  const auto t = hn::MulAdd(u, Constant(0.336),
                            hn::MulAdd(v, Constant(0.698), Constant(kBelowHalf - 132.352)));
  const auto green = bias - t;
  const auto greenNeg = (t - Constant(2 * kBelowHalf)) + bias;
  floors.green = BothPixels(green);
  floors.greenNeg = BothPixels(greenNeg);
  // k + k' is 0 when c is a multiple of 1000 and -1 otherwise; k = 0 as well only when c = 0.
  const auto greenBits = hn::BitCast(d32, green);
  floors.greenWhole = hn::AndNot(
      hn::Eq(greenBits, hn::Set(d32, kBiasBits)),
      hn::Eq(hn::Add(greenBits, hn::BitCast(d32, greenNeg)), hn::Set(d32, 2 * kBiasBits)));
  return floors;
}

// max(y + k, k' - y); never negative, capped at 255 when narrowed.
HWY_INLINE hn::Vec<D16> Component(hn::Vec<D16> y, hn::Vec<D16> floor, hn::Vec<D16> floorNeg) {
  return hn::Max(hn::Add(y, floor), hn::Sub(floorNeg, y));
}

// One vector of groups: red, green and blue of its 2 x Lanes(D32) pixels.
struct HalfStep {
  hn::Vec<D16> red, green, blue;
  hn::Mask<D32> greenWhole;
};

HWY_INLINE HalfStep ConvertHalf(const uint8_t* HWY_RESTRICT groups) {
  const D16 d16;
  const auto loaded = hn::BitCast(D32(), hn::LoadU(D8(), groups));
  // Little-endian 16-bit lanes are Y | U << 8 and Y | V << 8: Y of each pixel in order.
  const auto y = hn::And(hn::BitCast(d16, loaded), hn::Set(d16, 0x00FF));
  const GroupFloors floors = FloorsOf(loaded);
  return {Component(y, floors.red, floors.redNeg), Component(y, floors.green, floors.greenNeg),
          Component(y, floors.blue, floors.blueNeg), floors.greenWhole};
}

// Two vectors of groups, 4 x Lanes(D32) pixels. Returns one bit per group whose green needs
// FixGreens; the caller fixes them after its loop, which therefore calls nothing.
HWY_INLINE uint64_t ConvertStep(const uint8_t* HWY_RESTRICT groups, uint8_t* HWY_RESTRICT rgb) {
  const D8 d8;
  const D32 d32;
  const hn::Rebind<uint8_t, D16> dHalf;
  const size_t lanes = hn::Lanes(d32);
  const HalfStep low = ConvertHalf(groups);
  const HalfStep high = ConvertHalf(groups + 4 * lanes);
  hn::StoreInterleaved3(
      hn::Combine(d8, hn::DemoteTo(dHalf, high.red), hn::DemoteTo(dHalf, low.red)),
      hn::Combine(d8, hn::DemoteTo(dHalf, high.green), hn::DemoteTo(dHalf, low.green)),
      hn::Combine(d8, hn::DemoteTo(dHalf, high.blue), hn::DemoteTo(dHalf, low.blue)), d8, rgb);
  if (HWY_LIKELY(hn::AllFalse(d32, hn::Or(low.greenWhole, high.greenWhole)))) return 0;
  uint8_t bits[2][8] = {};
  hn::StoreMaskBits(d32, low.greenWhole, bits[0]);
  hn::StoreMaskBits(d32, high.greenWhole, bits[1]);
  uint64_t lowBits = 0, highBits = 0;
  std::memcpy(&lowBits, bits[0], sizeof lowBits);
  std::memcpy(&highBits, bits[1], sizeof highBits);
  return lowBits | highBits << lanes;
}

void ConvertGroups(const uint8_t* HWY_RESTRICT groups, size_t count, uint8_t* HWY_RESTRICT rgb) {
  const size_t step = 2 * hn::Lanes(D32());
  if (count == 0) return;
  if (count < step) {
    // Fewer groups than one step: through buffers of one step.
    HWY_ALIGN uint8_t in[2 * HWY_MAX_BYTES] = {};
    HWY_ALIGN uint8_t out[3 * HWY_MAX_BYTES];
    std::memcpy(in, groups, 4 * count);
    FixGreens(in, out, ConvertStep(in, out));
    std::memcpy(rgb, out, 6 * count);
    return;
  }
  // Runs of steps, then the fixes the run asked for.
  constexpr size_t kRun = 64;
  size_t fixStart[kRun];
  uint64_t fixBits[kRun];
  size_t start = 0;
  bool last = false;
  while (!last) {
    size_t fixes = 0;
    for (size_t run = 0; run < kRun && !last; ++run, start += step) {
      // The last step ends at the last group and repeats groups already done: same bytes again.
      if (start + step >= count) {
        start = count - step;
        last = true;
      }
      const uint64_t fix = ConvertStep(groups + 4 * start, rgb + 6 * start);
      if (HWY_UNLIKELY(fix != 0)) {
        fixStart[fixes] = start;
        fixBits[fixes++] = fix;
      }
    }
    for (size_t f = 0; f < fixes; ++f)
      FixGreens(groups + 4 * fixStart[f], rgb + 6 * fixStart[f], fixBits[f]);
  }
}

#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace frameconvert
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace frameconvert {
namespace {

// |trunc(numerator / 1000)| capped at 255.
uint8_t Component(int32_t numerator) {
  const int32_t whole = (numerator < 0 ? -numerator : numerator) / 1000;
  return static_cast<uint8_t>(whole > 255 ? 255 : whole);
}

int32_t GreenNumerator(int32_t y, int32_t u, int32_t v) {
  return 1000 * y - 698 * (v - 128) - 336 * (u - 128);
}

// Green as FillYuvTable computes it.
uint8_t TableGreen(int32_t y, int32_t u, int32_t v) {
  return YuvComponent((y - 0.698L * (v - 128)) - 0.336L * (u - 128));
}

// The U, V pairs where the table's green differs from the exact one for some Y: few, all with
// c % 1000 == 0, found once by trying every Y of every such pair. For each the table's green of
// every Y is kept, so that fixing a pixel is one look-up.
class GreenExceptions {
 public:
  GreenExceptions() {
    for (int32_t v = 0; v < 256; ++v)
      for (int32_t u = 0; u < 256; ++u) {
        if (GreenNumerator(0, u, v) % 1000 != 0) continue;
        std::array<uint8_t, 256> table;
        bool differs = false;
        for (int32_t y = 0; y < 256; ++y) {
          table[y] = TableGreen(y, u, v);
          differs = differs || table[y] != Component(GreenNumerator(y, u, v));
        }
        if (!differs) continue;
        greens.push_back(table);
        slots[v << 8 | u] = static_cast<uint16_t>(greens.size());
      }
  }

  // The table's green by Y for this U, V, or null where the exact green is the table's.
  const uint8_t* GreensOf(int32_t u, int32_t v) const {
    const uint16_t slot = slots[v << 8 | u];
    return slot == 0 ? nullptr : greens[slot - 1].data();
  }

 private:
  std::vector<uint16_t> slots = std::vector<uint16_t>(65536);  // by V << 8 | U: 1 + index in greens
  std::vector<std::array<uint8_t, 256>> greens;
};

const GreenExceptions& Exceptions() {
  static const GreenExceptions exceptions;
  return exceptions;
}

uint8_t Green(int32_t y, int32_t u, int32_t v) {
  const int32_t numerator = GreenNumerator(y, u, v);
  if (numerator % 1000 == 0)
    if (const uint8_t* greens = Exceptions().GreensOf(u, v)) return greens[y];
  return Component(numerator);
}

void PutPixel(const uint8_t* data, uint64_t pixel, uint8_t* rgb) {
  const uint8_t* group = data + 4 * (pixel / 2);
  const Yuy2Rgb colour = Yuy2ToRgb(data[2 * pixel], group[1], group[3]);
  rgb[0] = colour.r;
  rgb[1] = colour.g;
  rgb[2] = colour.b;
}

}  // namespace

void ConvertGroup(const uint8_t* group, uint8_t* rgb) {
  PutPixel(group, 0, rgb);
  PutPixel(group, 1, rgb + 3);
}

void FixGreens(const uint8_t* groups, uint8_t* rgb, uint64_t bits) {
  const GreenExceptions& exceptions = Exceptions();
  for (; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const uint8_t* group = groups + 4 * i;
    if (const uint8_t* greens = exceptions.GreensOf(group[1], group[3])) {
      rgb[6 * i + 1] = greens[group[0]];
      rgb[6 * i + 4] = greens[group[2]];
    }
  }
}

HWY_EXPORT(ConvertGroups);

}  // namespace frameconvert

Yuy2Rgb Yuy2ToRgb(uint8_t y, uint8_t u, uint8_t v) {
  using frameconvert::Component;
  return {Component(1000 * y + 1371 * (v - 128)), frameconvert::Green(y, u, v),
          Component(1000 * y + 1732 * (u - 128))};
}

void ConvertRgbFrame(const uint8_t* data, int32_t width, int32_t height, MyBitmap& target) {
  if (width <= 0 || height <= 0 || target.Width() != width || target.Height() != height) return;
  for (int32_t y = 0; y < height; ++y)
    SwapRedBlue(data + static_cast<size_t>(y) * width * 3, target.Row(y), width);
}

void ConvertYuy2Frame(const uint8_t* data, uint32_t bytes, int32_t width, int32_t height,
                      MyBitmap& target) {
  using namespace frameconvert;
  if (width <= 0 || height <= 0 || target.Width() != width || target.Height() != height) return;
  const uint64_t lineLength = static_cast<uint64_t>(width);
  const uint64_t pixels =
      std::min<uint64_t>(uint64_t{bytes / 4} * 2, lineLength * static_cast<uint64_t>(height));
  for (int32_t line = 0; line < height; ++line) {
    const uint64_t first = static_cast<uint64_t>(line) * lineLength;
    if (first >= pixels) break;
    const uint64_t end = std::min(first + lineLength, pixels);
    uint8_t* row = target.Row(height - 1 - line);
    uint64_t pixel = first;
    // An odd line start is the second pixel of a group begun on the line above.
    if (pixel % 2 == 1) PutPixel(data, pixel++, row);
    const uint64_t groups = (end - pixel) / 2;
    HWY_DYNAMIC_DISPATCH(ConvertGroups)(data + 2 * pixel, groups, row + 3 * (pixel - first));
    pixel += 2 * groups;
    // And an odd line end the first pixel of a group that ends on the next line.
    if (pixel < end) PutPixel(data, pixel, row + 3 * (pixel - first));
  }
}

#endif  // HWY_ONCE
