// The capture's frame conversions (lumivex: WebCam::ConvertFrame) beside the obviously correct
// loops (plain), OpenCV and libyuv doing the same conversion into the station's bitmap (bottom row
// first, red-green-blue) and one read of every byte of the frame (floor); then the pixel access
// and table building the conversions rest on. Names and pictures: bench/README.md.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchcase.h"
#include "bitmap/mybitmap.h"
#include "capture/plainconvert.h"
#include "capture/webcam.h"
#include "capture/yuvtable.h"

#if LUMIVEX_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace {

using bench::Add;
using bench::Case;
using bench::Kept;
using bench::Name;
using bench::Size;

QTemporaryDir* pictures = nullptr;

// A connected capture whose simulated camera has the size and format of the benchmark; frames are
// handed to ConvertFrame by the benchmark itself.
std::shared_ptr<WebCam> CaptureOf(Size size, bool yuy2) {
  const std::string path = pictures->path().toStdString() + "/" + std::to_string(size.width) + "x" +
                           std::to_string(size.height) + ".bmp";
  MyBitmap picture(size.width, size.height);
  picture.SaveBmp(path);
  setenv("LUMIVEX_CAMERA", ((yuy2 ? "sim-yuy2:" : "sim:") + path).c_str(), 1);
  return std::make_shared<WebCam>(nullptr, 0, 0, 64, 48, 1000000, false);
}

CaptureFrame FrameOf(const std::vector<uint8_t>& bytes) {
  CaptureFrame frame;
  frame.data = bytes.data();
  frame.bufferLength = frame.bytesUsed = static_cast<uint32_t>(bytes.size());
  return frame;
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// ---- Frames

// The camera picture as a 24-bit frame: rows bottom first, blue-green-red.
const std::vector<uint8_t>& CameraRgb(Size size) {
  return Kept<std::vector<uint8_t>>(10, size, [size] {
    const MyBitmap& picture = bench::CameraPicture(size);
    auto frame = std::make_unique<std::vector<uint8_t>>(size_t(size.width) * size.height * 3);
    for (int32_t y = 0; y < size.height; ++y)
      for (int32_t x = 0; x < size.width; ++x) {
        uint8_t* pixel = frame->data() + (size_t(y) * size.width + x) * 3;
        picture.GetPixel(x, y, pixel[2], pixel[1], pixel[0]);
      }
    return frame;
  });
}

// The camera picture as a YUY2 frame (top line first), through the inverse of the station's
// matrix, each pair sharing the mean of its two chroma values, with mild noise on Y.
const std::vector<uint8_t>& CameraYuy2(Size size) {
  return Kept<std::vector<uint8_t>>(11, size, [size] {
    const MyBitmap& picture = bench::CameraPicture(size);
    auto frame = std::make_unique<std::vector<uint8_t>>(size_t(size.width) * size.height * 2);
    std::mt19937 random(31);
    std::uniform_int_distribution<int> noise(-2, 2);
    uint8_t* out = frame->data();
    for (int32_t line = 0; line < size.height; ++line)
      for (int32_t x = 0; x + 1 < size.width; x += 2) {
        double u = 0, v = 0, luma[2];
        for (int i = 0; i < 2; ++i) {
          uint8_t r, g, b;
          picture.GetPixel(x + i, size.height - 1 - line, r, g, b);
          luma[i] = 0.299 * r + 0.587 * g + 0.114 * b;
          u += 128 + (b - luma[i]) / 1.732;
          v += 128 + (r - luma[i]) / 1.371;
        }
        *out++ = bench::Clamp(int(luma[0]) + noise(random));
        *out++ = bench::Clamp(int(u / 2));
        *out++ = bench::Clamp(int(luma[1]) + noise(random));
        *out++ = bench::Clamp(int(v / 2));
      }
    return frame;
  });
}

const std::vector<uint8_t>& Yuy2Of(Size size, bool noise) {
  return noise ? bench::NoiseBytes(size, 2) : CameraYuy2(size);
}

// What the station makes of a frame, converted once and kept for the agreement checks.
const MyBitmap& StationPicture(Size size, bool yuy2, bool noise) {
  const int kind = yuy2 ? (noise ? 22 : 21) : 20;
  return Kept<MyBitmap>(kind, size, [=] {
    auto cam = CaptureOf(size, yuy2);
    auto target = std::make_unique<MyBitmap>(size.width, size.height);
    cam->ConvertFrame(FrameOf(yuy2 ? Yuy2Of(size, noise) : CameraRgb(size)), *target);
    return target;
  });
}

// The table plain::ConvertYuy2 reads, filled once.
const YuvTable& PlainTable() {
  static const std::unique_ptr<YuvTable> table = [] {
    auto filled = std::make_unique<YuvTable>();
    FillYuvTable(*filled);
    return filled;
  }();
  return *table;
}

// ---- Implementations

// A conversion into `target`; the agreement check runs it once and compares the picture with the
// station's, exactly or, for a peer with its own colour matrix, within `bound` (NearDifference).
Case ConversionCase(std::function<void()> convert, std::shared_ptr<MyBitmap> target,
                    const MyBitmap* station, double bound, size_t bytes) {
  Case c;
  c.bytes = static_cast<int64_t>(bytes);
  c.work = [convert] {
    convert();
    benchmark::ClobberMemory();
  };
  c.check = [convert, target, station, bound] {
    convert();
    return bound == 0 ? bench::ExactDifference(*target, *station)
                      : bench::NearDifference(*target, *station, bound);
  };
  return c;
}

// What a peer converts, its own bitmap and what the station made of the frame.
struct Peer {
  const std::vector<uint8_t>* data;
  std::shared_ptr<MyBitmap> target;
  const MyBitmap* station;
};

Case StationCase(Size size, bool yuy2, const std::vector<uint8_t>* data) {
  auto cam = CaptureOf(size, yuy2);
  Case c;
  c.bytes = static_cast<int64_t>(data->size());
  c.work = [cam, data] {
    benchmark::DoNotOptimize(cam->ConvertFrame(FrameOf(*data), *cam->frame));
  };
  c.check = [cam, data]() -> std::string {
    return cam->ConvertFrame(FrameOf(*data), *cam->frame) ? "" : "the frame was not converted";
  };
  return c;
}

#if LUMIVEX_HAVE_OPENCV || LUMIVEX_HAVE_LIBYUV
// YUY2 peers convert 16 lines at a time: the band's intermediate stays in the cache, and each band
// is written upside down into its place in the bitmap.
constexpr int32_t kBand = 16;
#endif

#if LUMIVEX_HAVE_OPENCV
// The frame's rows are already bottom first: one cvtColor straight into the bitmap.
void OpenCvRgb(const std::vector<uint8_t>& data, Size size, MyBitmap& target) {
  const cv::Mat source(size.height, size.width, CV_8UC3, const_cast<uint8_t*>(data.data()));
  cv::Mat bitmap = bench::MatOf(target);
  cv::cvtColor(source, bitmap, cv::COLOR_BGR2RGB);
}

// cvtColor YUV2RGB_YUY2 per band, flipped into place.
void OpenCvYuy2(const std::vector<uint8_t>& data, Size size, cv::Mat& band, MyBitmap& target) {
  for (int32_t top = 0; top < size.height; top += kBand) {
    const int32_t rows = std::min(kBand, size.height - top);
    const cv::Mat source(rows, size.width, CV_8UC2,
                         const_cast<uint8_t*>(data.data()) + size_t(top) * size.width * 2);
    cv::cvtColor(source, band, cv::COLOR_YUV2RGB_YUY2);
    cv::Mat place(rows, size.width, CV_8UC3, target.Row(size.height - top - rows));
    cv::flip(band, place, 0);
  }
}
#endif

#if LUMIVEX_HAVE_LIBYUV
// libyuv's RGB24 is blue-green-red in memory, its RAW red-green-blue: RGB24ToRAW is the swap.
void LibyuvRgb(const std::vector<uint8_t>& data, Size size, MyBitmap& target) {
  libyuv::RGB24ToRAW(data.data(), size.width * 3, target.Row(0), size.width * 3, size.width,
                     size.height);
}

// libyuv's fastest YUY2 conversion, to 32-bit ARGB (it has none to 24 bits): the peer timed. For
// the agreement check only, ARGBToRAW makes red-green-blue of it, bottom line first.
Case LibyuvYuy2Case(const std::vector<uint8_t>* data, Size size, std::shared_ptr<MyBitmap> target,
                    const MyBitmap* station, double bound, size_t bytes) {
  auto argb = std::make_shared<std::vector<uint8_t>>(size_t(size.width) * size.height * 4);
  auto convert = [=] {
    libyuv::YUY2ToARGB(data->data(), size.width * 2, argb->data(), size.width * 4, size.width,
                       size.height);
  };
  Case c;
  c.bytes = static_cast<int64_t>(bytes);
  c.work = [convert] {
    convert();
    benchmark::ClobberMemory();
  };
  c.check = [=] {
    convert();
    libyuv::ARGBToRAW(argb->data(), size.width * 4, target->Row(0), size.width * 3, size.width,
                      -size.height);
    return bench::NearDifference(*target, *station, bound);
  };
  return c;
}
#endif

void AddConvertRgb(Size size) {
  const size_t bytes = size_t(size.width) * size.height * 3;
  Add(Name("ConvertRgb", "lumivex", size),
      [=] { return StationCase(size, false, &CameraRgb(size)); });
  auto setup = [size] {
    return Peer{&CameraRgb(size), std::make_shared<MyBitmap>(size.width, size.height),
                &StationPicture(size, false, false)};
  };
  Add(Name("ConvertRgb", "plain", size), [=] {
    const Peer p = setup();
    return ConversionCase(
        [=] { plain::ConvertRgb(p.data->data(), size.width, size.height, *p.target); }, p.target,
        p.station, 0, bytes);
  });
#if LUMIVEX_HAVE_OPENCV
  Add(Name("ConvertRgb", "opencv", size), [=] {
    const Peer p = setup();
    return ConversionCase([=] { OpenCvRgb(*p.data, size, *p.target); }, p.target, p.station, 0,
                          bytes);
  });
#endif
#if LUMIVEX_HAVE_LIBYUV
  Add(Name("ConvertRgb", "libyuv", size), [=] {
    const Peer p = setup();
    return ConversionCase([=] { LibyuvRgb(*p.data, size, *p.target); }, p.target, p.station, 0,
                          bytes);
  });
#endif
  Add(Name("ConvertRgb", "floor", size), [=] {
    return bench::FloorOf({{CameraRgb(size).data(), bytes}});
  });
}

// Peers' colour matrices are not the station's (nor is their clamping: the station reflects
// negative values): their pictures may differ from the station's by this much per channel on
// average (NearDifference), no more. Measured: OpenCV 9 (camera) and 22 (noise), libyuv 1.4 and 17.
constexpr double kCameraBound = 16;
constexpr double kNoiseBound = 32;

void AddConvertYuy2(Size size, bool noise) {
  const std::string picture = noise ? "noise" : "camera";
  const size_t bytes = size_t(size.width) * size.height * 2;
  [[maybe_unused]] const double bound = noise ? kNoiseBound : kCameraBound;
  Add(Name("ConvertYuy2", "lumivex", size, picture),
      [=] { return StationCase(size, true, &Yuy2Of(size, noise)); });
  auto setup = [size, noise] {
    return Peer{&Yuy2Of(size, noise), std::make_shared<MyBitmap>(size.width, size.height),
                &StationPicture(size, true, noise)};
  };
  Add(Name("ConvertYuy2", "plain", size, picture), [=] {
    const Peer p = setup();
    const YuvTable* table = &PlainTable();
    return ConversionCase(
        [=] {
          plain::ConvertYuy2(*table, p.data->data(), static_cast<uint32_t>(p.data->size()),
                             size.width, size.height, *p.target);
        },
        p.target, p.station, 0, bytes);
  });
#if LUMIVEX_HAVE_OPENCV
  Add(Name("ConvertYuy2", "opencv", size, picture), [=] {
    const Peer p = setup();
    auto band = std::make_shared<cv::Mat>();
    return ConversionCase([=] { OpenCvYuy2(*p.data, size, *band, *p.target); }, p.target, p.station,
                          bound, bytes);
  });
#endif
#if LUMIVEX_HAVE_LIBYUV
  Add(Name("ConvertYuy2", "libyuv", size, picture), [=] {
    const Peer p = setup();
    return LibyuvYuy2Case(p.data, size, p.target, p.station, bound, bytes);
  });
#endif
  Add(Name("ConvertYuy2", "floor", size, picture), [=] {
    return bench::FloorOf({{Yuy2Of(size, noise).data(), bytes}});
  });
}

// ---- What the conversions rest on

void BM_YuvTableBuild(benchmark::State& state) {
  auto table = std::make_unique<YuvTable>();
  for (auto _ : state) {
    FillYuvTable(*table);
    benchmark::ClobberMemory();
  }
}

void BM_GetPixelLoop(benchmark::State& state) {
  MyBitmap bitmap(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  bitmap.FillRect(0x00102030, 0, 0, bitmap.Width(), bitmap.Height());
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x) {
        uint8_t r, g, b;
        bitmap.GetPixel(x, y, r, g, b);
        sum += r + g + b;
      }
    benchmark::DoNotOptimize(sum);
  }
  SetBytes(state, size_t(bitmap.Width()) * bitmap.Height() * 3);
}

void BM_SetPixelLoop(benchmark::State& state) {
  MyBitmap bitmap(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  for (auto _ : state) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
      for (int32_t x = 0; x < bitmap.Width(); ++x)
        bitmap.SetPixel(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
    benchmark::ClobberMemory();
  }
  SetBytes(state, size_t(bitmap.Width()) * bitmap.Height() * 3);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_YuvTableBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetPixelLoop)->Apply(Sizes);
BENCHMARK(BM_SetPixelLoop)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  pictures = &folder;
#if LUMIVEX_HAVE_OPENCV
  // The station converts a frame on one thread; its peers get one too.
  cv::setNumThreads(1);
#endif
  for (Size size : bench::kSizes) AddConvertRgb(size);
  for (bool noise : {false, true})
    for (Size size : bench::kSizes) AddConvertYuy2(size, noise);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
