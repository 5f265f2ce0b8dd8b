// What the check and conversion benchmarks share: their names, their pictures, the memory floor and
// the one-time agreement check of every peer with the station.
//
// Every figure is named <Op>/<impl>/<W>x<H>[/<variant>] (bench/README.md lists the operations,
// implementations and variants), so that one run puts the station beside its peers.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#if LUMIVEX_HAVE_OPENCV
// OpenCV 4.6's headers mix enumerations in arithmetic, which C++20 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-enum-enum-conversion"
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#pragma GCC diagnostic pop
#endif

#include "bitmap/mybitmap.h"

namespace bench {

struct Size {
  int32_t width;
  int32_t height;
};

inline constexpr Size kSizes[] = {{640, 480}, {1920, 1080}};

inline std::string Name(const std::string& op, const std::string& impl, Size size,
                        const std::string& variant = "") {
  std::string name =
      op + "/" + impl + "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
  return variant.empty() ? name : name + "/" + variant;
}

// One implementation prepared for timing: `work` is one timed call; `check`, when there is one,
// tells how the implementation's answer differs from the station's (empty when it agrees).
struct Case {
  std::function<void()> work;
  std::function<std::string()> check;
  int64_t bytes = 0;  // read by one call
};

// Registers `prepare` under `name`. The agreement check runs on the first run only; a peer that
// disagrees is reported as an error instead of a figure, which would compare nothing.
inline void Add(const std::string& name, std::function<Case()> prepare) {
  auto verdict = std::make_shared<std::optional<std::string>>();
  benchmark::RegisterBenchmark(name.c_str(), [prepare, verdict](benchmark::State& state) {
    Case c = prepare();
    if (!*verdict) *verdict = c.check ? c.check() : std::string();
    if (!(*verdict)->empty()) {
      state.SkipWithError((*verdict)->c_str());
      return;
    }
    for (auto _ : state) c.work();
    state.SetBytesProcessed(state.iterations() * c.bytes);
  })->Unit(benchmark::kMicrosecond);
}

// Pictures are made once per size and kept: the benchmark functions run several times each.
template <class T, class Make>
const T& Kept(int kind, Size size, Make make) {
  static std::map<std::tuple<int, int32_t, int32_t>, std::unique_ptr<T>> kept;
  auto& slot = kept[{kind, size.width, size.height}];
  if (!slot) slot = make();
  return *slot;
}

inline uint8_t Clamp(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// What a camera sees: smooth gradients, a few flat shapes, mild sensor noise (+-3).
inline const MyBitmap& CameraPicture(Size size) {
  return Kept<MyBitmap>(0, size, [size] {
    auto picture = std::make_unique<MyBitmap>(size.width, size.height);
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> noise(-3, 3);
    const int32_t w = size.width, h = size.height;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        int r = 40 + 160 * x / w, g = 30 + 180 * y / h, b = 200 - 120 * (x + y) / (w + h);
        const int dx = x - w / 3, dy = y - h / 2;
        if (dx * dx + dy * dy < h * h / 16) r = 220, g = 60, b = 50;  // a red disc
        if (x > w * 3 / 5 && x < w * 4 / 5 && y > h / 5 && y < h * 2 / 5)
          r = 30, g = 40, b = 150;  // a blue label
        picture->SetPixel(x, y, Clamp(r + noise(random)), Clamp(g + noise(random)),
                          Clamp(b + noise(random)));
      }
    return picture;
  });
}

inline std::unique_ptr<MyBitmap> Copy(const MyBitmap& picture) {
  auto copy = std::make_unique<MyBitmap>(picture.Width(), picture.Height());
  if (picture.Height() > 0)
    std::memcpy(copy->Row(0), picture.Row(0), size_t(picture.Width()) * picture.Height() * 3);
  return copy;
}

// Uniform random bytes: nothing for a table or a branch to predict.
inline const std::vector<uint8_t>& NoiseBytes(Size size, int bytesPerPixel) {
  return Kept<std::vector<uint8_t>>(100 + bytesPerPixel, size, [size, bytesPerPixel] {
    auto bytes =
        std::make_unique<std::vector<uint8_t>>(size_t(size.width) * size.height * bytesPerPixel);
    std::mt19937_64 random(99);
    for (uint8_t& byte : *bytes) byte = static_cast<uint8_t>(random() >> 56);
    return bytes;
  });
}

// The memory floor: every byte read once, OR-ed 64 bytes a step into four vector accumulators (two
// 64-bit lanes each), the rest byte by byte. Vector extensions, so that the default flags
// vectorise it without relying on the optimiser.
using Lanes = uint64_t __attribute__((vector_size(16)));

inline uint64_t ReadEveryByte(const uint8_t* data, size_t bytes) {
  Lanes a{}, b{}, c{}, d{};
  size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    Lanes va, vb, vc, vd;
    std::memcpy(&va, data + i, 16);
    std::memcpy(&vb, data + i + 16, 16);
    std::memcpy(&vc, data + i + 32, 16);
    std::memcpy(&vd, data + i + 48, 16);
    a |= va;
    b |= vb;
    c |= vc;
    d |= vd;
  }
  Lanes all = a | b | c | d;
  uint64_t result = all[0] | all[1];
  for (; i < bytes; ++i) result |= data[i];
  return result;
}

// The floor of a computation that reads the given spans.
inline Case FloorOf(std::vector<std::pair<const uint8_t*, size_t>> spans) {
  Case c;
  for (const auto& span : spans) c.bytes += static_cast<int64_t>(span.second);
  c.work = [spans] {
    uint64_t seen = 0;
    for (const auto& [data, bytes] : spans) seen |= ReadEveryByte(data, bytes);
    benchmark::DoNotOptimize(seen);
  };
  return c;
}

inline std::string SizeText(const MyBitmap& bitmap) {
  return std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height());
}

// Empty when both bitmaps hold the same bytes; otherwise the first pixel that differs.
inline std::string ExactDifference(const MyBitmap& mine, const MyBitmap& station) {
  if (mine.Width() != station.Width() || mine.Height() != station.Height())
    return "size " + SizeText(mine) + " where the station has " + SizeText(station);
  for (int32_t y = 0; y < mine.Height(); ++y)
    for (int32_t x = 0; x < mine.Width(); ++x) {
      uint8_t r, g, b, r0, g0, b0;
      mine.GetPixel(x, y, r, g, b);
      station.GetPixel(x, y, r0, g0, b0);
      if (r != r0 || g != g0 || b != b0)
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
    }
  return "";
}

// Per channel, the mean absolute difference between two bitmaps of the same size.
inline double MeanDifference(const MyBitmap& a, const MyBitmap& b, bool flipB, int channel) {
  double sum = 0;
  for (int32_t y = 0; y < a.Height(); ++y) {
    const uint8_t* rowA = a.Row(y);
    const uint8_t* rowB = b.Row(flipB ? b.Height() - 1 - y : y);
    for (int32_t x = 0; x < a.Width(); ++x) {
      const int d = rowA[3 * x + channel] - rowB[3 * x + channel];
      sum += d < 0 ? -d : d;
    }
  }
  return sum / (double(a.Width()) * a.Height());
}

// For peers whose colour matrix is not the station's: every channel's mean difference is at most
// `bound`, and all three together at most half of what the station's picture upside down gives, so
// that a wrong row order or channel order still shows.
inline std::string NearDifference(const MyBitmap& mine, const MyBitmap& station, double bound) {
  if (mine.Width() != station.Width() || mine.Height() != station.Height())
    return "size " + SizeText(mine) + " where the station has " + SizeText(station);
  double total = 0, flipped = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const double mean = MeanDifference(mine, station, false, channel);
    if (mean > bound)
      return "channel " + std::to_string(channel) + " differs by " + std::to_string(mean) +
             " on average";
    total += mean;
    flipped += MeanDifference(mine, station, true, channel);
  }
  if (total > flipped / 2)
    return "nearer to the station's picture upside down (" + std::to_string(flipped) +
           ") than to "
           "it (" +
           std::to_string(total) + ")";
  return "";
}

#if LUMIVEX_HAVE_OPENCV
// A bitmap's pixels as an OpenCV image, without copying: rows are contiguous, row 0 first in
// memory, and the channels are red, green, blue.
inline cv::Mat MatOf(const MyBitmap& bitmap) {
  return cv::Mat(bitmap.Height(), bitmap.Width(), CV_8UC3, const_cast<uint8_t*>(bitmap.Row(0)));
}
#endif

}  // namespace bench
