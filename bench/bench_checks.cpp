// The station's checks (lumivex) beside the obviously correct loops (plain), OpenCV peers answering
// the same question (opencv) and one read of every byte the check reads (floor). Names and
// pictures: bench/README.md.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "benchcase.h"
#include "bitmap/mybitmap.h"
#include "methods/methodparams.h"
#include "methods/plainchecks.h"
#include "methods/webcam_sistemavisione_dim.h"
#include "methods/webcam_sistemavisione_image.h"
#include "methods/webcam_sistemavisione_lineaoriz.h"
#include "methods/webcam_sistemavisione_lineavert.h"
#include "methods/webcam_sistemavisione_point.h"
#include "methods/webcam_sistemavisione_zona.h"

namespace {

using bench::Add;
using bench::Case;
using bench::Kept;
using bench::Name;
using bench::Size;

constexpr uint8_t kRefR = 200, kRefG = 40, kRefB = 90;

int64_t FrameBytes(Size size) {
  return int64_t{size.width} * size.height * 3;
}

// A noisy scene in which the taught colour appears, never exactly, in a 40 x 40 square near the
// top right: the search cannot stop early and visits the whole frame; with N = 3 every pixel of
// the square is a candidate whose block is read. No row or column holds enough of the colour for
// a line, so the line searches visit every pixel too.
const MyBitmap& PointScene(Size size) {
  return Kept<MyBitmap>(1, size, [size] {
    auto frame = std::make_unique<MyBitmap>(size.width, size.height);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<int> near(1, 5);
    const int32_t width = size.width, height = size.height;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        bool inSquare = x >= width - 100 && x < width - 60 && y >= height - 100 && y < height - 60;
        if (inSquare)
          frame->SetPixel(x, y, kRefR - near(random), kRefG + near(random), kRefB + near(random));
        else
          frame->SetPixel(x, y, any(random) / 2, any(random), any(random));  // red never near 200
      }
    return frame;
  });
}

// The point scene with a one-pixel line of the taught colour longer than either search asks for:
// along row H/3 for the horizontal search, up column W/3 for the vertical one. Only the agreement
// check looks at it, to see a peer find the same line.
const MyBitmap& LineScene(Size size, LineAxis axis) {
  const bool horizontal = axis == LineAxis::kHorizontal;
  return Kept<MyBitmap>(horizontal ? 2 : 3, size, [size, horizontal] {
    auto frame = bench::Copy(PointScene(size));
    for (int32_t i = 0; i < 200; ++i) {
      if (horizontal)
        frame->SetPixel(size.width / 5 + i, size.height / 3, kRefR, kRefG, kRefB);
      else
        frame->SetPixel(size.width / 3, size.height / 5 + i, kRefR, kRefG, kRefB);
    }
    return frame;
  });
}

// The reference a zone or image check compares with: the same view, other sensor noise.
const MyBitmap& CameraReference(Size size) {
  return Kept<MyBitmap>(4, size, [size] {
    auto reference = bench::Copy(bench::CameraPicture(size));
    std::mt19937 random(77);
    std::uniform_int_distribution<int> noise(-4, 4);
    uint8_t* bytes = reference->Row(0);
    for (int64_t i = 0; i < FrameBytes(size); ++i)
      bytes[i] = bench::Clamp(bytes[i] + noise(random));
    return reference;
  });
}

// Columns x0 ... x1 and rows y0 ... y1 of the zone check: the middle half of each side.
struct Zone {
  int32_t x0, y0, x1, y1;
};

Zone ZoneOf(Size size) {
  return {size.width / 4, size.height / 4, size.width * 3 / 4 - 1, size.height * 3 / 4 - 1};
}

Zone WholeOf(Size size) {
  return {0, 0, size.width - 1, size.height - 1};
}

// The highest tolerance at which every channel's mean difference over the zone still passes. The
// agreement check asks there and one above, where the answer turns: an implementation whose sums
// are off shows there, where a comfortable pass would hide it.
int32_t EdgeTolerance(const MyBitmap& frame, const MyBitmap& reference, Zone zone) {
  double sum[3] = {};
  for (int32_t y = zone.y0; y <= zone.y1; ++y)
    for (int32_t x = zone.x0; x <= zone.x1; ++x)
      for (int c = 0; c < 3; ++c) {
        const int d = frame.Row(y)[3 * x + c] - reference.Row(y)[3 * x + c];
        sum[c] += d < 0 ? -d : d;
      }
  const double area = double(zone.x1 - zone.x0 + 1) * (zone.y1 - zone.y0 + 1);
  for (int32_t t = 100; t > 0; --t)
    if (WithinTolerance(sum[0] / area, t) && WithinTolerance(sum[1] / area, t) &&
        WithinTolerance(sum[2] / area, t))
      return t;
  return 0;
}

// Probe 0, the timed one, asks at the default tolerance; probes 1 and 2 at the edge and above it.
int32_t ToleranceOf(int probe, int32_t edge) {
  return probe == 0 ? 94 : edge + probe - 1;
}

// A search's answer: x and y of the pixel (point) or of the line's centre and the line (lines).
struct Found {
  bool found = false;
  int32_t x = -1;
  int32_t y = -1;
  bool operator==(const Found&) const = default;
};

std::string Text(const Found& answer) {
  if (!answer.found) return "nothing";
  return "(" + std::to_string(answer.x) + ", " + std::to_string(answer.y) + ")";
}

std::string Text(bool pass) {
  return pass ? "pass" : "fail";
}

// An implementation's answer to a probe. Probe 0 is the question timed; the agreement check asks
// every probe.
template <class Answer>
using Solve = std::function<Answer(int probe)>;

// How to prepare one implementation; the first is the station's.
template <class Answer>
using Impls = std::vector<std::pair<std::string, std::function<Solve<Answer>()>>>;

// Registers every implementation of one operation and picture size; each but the station's is
// checked, on its first run, to answer every probe as the station does.
template <class Answer>
void AddOp(const std::string& op, Size size, const std::string& variant, int probes, int64_t bytes,
           const Impls<Answer>& impls) {
  const auto station = impls.front().second;
  for (const auto& [impl, prepare] : impls) {
    const bool isStation = impl == impls.front().first;
    Add(Name(op, impl, size, variant), [prepare, station, isStation, probes, bytes] {
      Case c;
      c.bytes = bytes;
      const Solve<Answer> mine = prepare();
      c.work = [mine] {
        Answer answer = mine(0);
        benchmark::DoNotOptimize(answer);
      };
      if (!isStation)
        c.check = [mine, station, probes]() -> std::string {
          const Solve<Answer> theirs = station();
          for (int p = 0; p < probes; ++p) {
            const Answer a = mine(p), b = theirs(p);
            if (!(a == b))
              return "probe " + std::to_string(p) + ": " + Text(a) + " where the station answers " +
                     Text(b);
          }
          return "";
        };
      return c;
    });
  }
}

void AddFloor(const std::string& op, Size size, std::function<Case()> prepare) {
  Add(Name(op, "floor", size), std::move(prepare));
}

Case FrameFloor(const MyBitmap& frame) {
  return bench::FloorOf({{frame.Row(0), size_t(frame.Width()) * frame.Height() * 3}});
}

// ---- FindPoint

std::shared_ptr<const PointParams> TaughtPoint(int32_t checkPixels) {
  auto point = std::make_shared<PointParams>();
  point->colR = kRefR;
  point->colG = kRefG;
  point->colB = kRefB;
  point->tolerance = 94;
  point->checkPixels = checkPixels;
  point->searchWholeImage = true;
  return point;
}

#if LUMIVEX_HAVE_OPENCV
// The same search with OpenCV: per-channel |difference| <= limit, the 2(N-1) block by erosion
// (pixels outside the frame count as not matching), the smallest channel sum by minMaxLoc, whose
// first minimum in row order is the station's tie-break because row 0 is the bottom row here too.
struct OpenCvPoint {
  cv::Mat diff, wide, mask, sum;

  Found Find(const PointParams& point, const MyBitmap& bitmap) {
    const int32_t limit = ChannelLimit(point.tolerance);
    cv::absdiff(bench::MatOf(bitmap), cv::Scalar(point.colR, point.colG, point.colB), diff);
    cv::inRange(diff, cv::Scalar(0, 0, 0), cv::Scalar(limit, limit, limit), mask);
    if (point.checkPixels > 1) {
      int n = point.checkPixels - 1;
      cv::erode(mask, mask, cv::Mat::ones(2 * n, 2 * n, CV_8U), cv::Point(n, n), 1,
                cv::BORDER_CONSTANT, cv::Scalar(0));
    }
    diff.convertTo(wide, CV_16U);  // sums up to 765
    cv::transform(wide, sum, cv::Matx13f(1, 1, 1));
    sum.setTo(65535, mask == 0);
    double minimum;
    cv::Point best;
    cv::minMaxLoc(sum, &minimum, nullptr, &best, nullptr);
    if (minimum >= 65535) return {};
    return {true, best.x, best.y};
  }
};
#endif

void AddFindPoint(Size size, int32_t n) {
  const auto point = TaughtPoint(n);
  Impls<Found> impls = {
    {"lumivex",
     [=] {
       const MyBitmap* frame = &PointScene(size);
       return Solve<Found>([=](int) {
         Found f;
         f.found = FindPoint(*point, *frame, size.width, size.height, &f.x, &f.y);
         return f;
       });
     }},
    {"plain",
     [=] {
       const MyBitmap* frame = &PointScene(size);
       return Solve<Found>([=](int) {
         Found f;
         f.found = plain::FindPoint(*point, *frame, size.width, size.height, &f.x, &f.y);
         return f;
       });
     }},
#if LUMIVEX_HAVE_OPENCV
    {"opencv",
     [=] {
       const MyBitmap* frame = &PointScene(size);
       auto peer = std::make_shared<OpenCvPoint>();
       return Solve<Found>([=](int) { return peer->Find(*point, *frame); });
     }},
#endif
  };
  AddOp("FindPoint", size, "N" + std::to_string(n), 1, FrameBytes(size), impls);
}

// ---- CheckZone and CompareImage

#if LUMIVEX_HAVE_OPENCV
// absdiff and a per-channel sum over the rectangle, the means judged as the station judges them.
bool OpenCvMeanWithin(const MyBitmap& frame, const MyBitmap& reference, Zone zone,
                      int32_t tolerance, cv::Mat& diff) {
  const cv::Rect roi(zone.x0, zone.y0, zone.x1 - zone.x0 + 1, zone.y1 - zone.y0 + 1);
  cv::absdiff(bench::MatOf(frame)(roi), bench::MatOf(reference)(roi), diff);
  const cv::Scalar sum = cv::sum(diff);
  const double area = double(roi.width) * roi.height;
  return WithinTolerance(sum[0] / area, tolerance) && WithinTolerance(sum[1] / area, tolerance) &&
         WithinTolerance(sum[2] / area, tolerance);
}
#endif

// Both bitmaps' bytes of the rectangle, row by row.
Case ZoneFloor(const MyBitmap& frame, const MyBitmap& reference, Zone zone) {
  std::vector<std::pair<const uint8_t*, size_t>> spans;
  const size_t bytes = size_t(zone.x1 - zone.x0 + 1) * 3;
  for (int32_t y = zone.y0; y <= zone.y1; ++y) {
    spans.emplace_back(frame.Row(y) + 3 * zone.x0, bytes);
    spans.emplace_back(reference.Row(y) + 3 * zone.x0, bytes);
  }
  return bench::FloorOf(std::move(spans));
}

// What a zone or image check looks at, made on first use.
struct Area {
  const MyBitmap* frame;
  const MyBitmap* reference;
  Zone zone;
  int32_t edge;  // EdgeTolerance
};

const Area& AreaOf(Size size, bool whole) {
  return Kept<Area>(whole ? 6 : 5, size, [size, whole] {
    const MyBitmap& frame = bench::CameraPicture(size);
    const MyBitmap& reference = CameraReference(size);
    const Zone zone = whole ? WholeOf(size) : ZoneOf(size);
    return std::make_unique<Area>(
        Area{&frame, &reference, zone, EdgeTolerance(frame, reference, zone)});
  });
}

void AddCheckZone(Size size) {
  auto taught = [size] {
    const Area& area = AreaOf(size, false);
    auto params = std::make_shared<ZoneParams>();
    params->reference = bench::Copy(*area.reference);
    params->stored = true;
    params->zoneX1 = area.zone.x0;
    params->zoneY1 = area.zone.y0;
    params->zoneX2 = area.zone.x1;
    params->zoneY2 = area.zone.y1;
    return params;
  };
  Impls<bool> impls = {
    {"lumivex",
     [=] {
       const Area* area = &AreaOf(size, false);
       auto params = taught();
       return Solve<bool>([=](int probe) {
         params->tolerance = ToleranceOf(probe, area->edge);
         return CheckZone(*params, *area->frame);
       });
     }},
    {"plain",
     [=] {
       const Area* area = &AreaOf(size, false);
       auto params = taught();
       return Solve<bool>([=](int probe) {
         params->tolerance = ToleranceOf(probe, area->edge);
         return plain::CheckZone(*params, *area->frame);
       });
     }},
#if LUMIVEX_HAVE_OPENCV
    {"opencv",
     [=] {
       const Area* area = &AreaOf(size, false);
       auto diff = std::make_shared<cv::Mat>();
       return Solve<bool>([=](int probe) {
         return OpenCvMeanWithin(*area->frame, *area->reference, area->zone,
                                 ToleranceOf(probe, area->edge), *diff);
       });
     }},
#endif
  };
  const Zone zone = ZoneOf(size);
  const int64_t bytes = 2 * int64_t{zone.x1 - zone.x0 + 1} * (zone.y1 - zone.y0 + 1) * 3;
  AddOp("CheckZone", size, "", 3, bytes, impls);
  AddFloor("CheckZone", size, [=] {
    const Area& area = AreaOf(size, false);
    return ZoneFloor(*area.frame, *area.reference, area.zone);
  });
}

void AddCompareImage(Size size) {
  auto taught = [size] {
    auto params = std::make_shared<ImageParams>();
    params->reference = bench::Copy(*AreaOf(size, true).reference);
    params->stored = true;
    return params;
  };
  Impls<bool> impls = {
    {"lumivex",
     [=] {
       const Area* area = &AreaOf(size, true);
       auto params = taught();
       return Solve<bool>([=](int probe) {
         params->tolerance = ToleranceOf(probe, area->edge);
         return CompareImage(*params, *area->frame, size.width, size.height);
       });
     }},
    {"plain",
     [=] {
       const Area* area = &AreaOf(size, true);
       auto params = taught();
       return Solve<bool>([=](int probe) {
         params->tolerance = ToleranceOf(probe, area->edge);
         return plain::CompareImage(*params, *area->frame, size.width, size.height);
       });
     }},
#if LUMIVEX_HAVE_OPENCV
    {"opencv",
     [=] {
       const Area* area = &AreaOf(size, true);
       auto diff = std::make_shared<cv::Mat>();
       return Solve<bool>([=](int probe) {
         return OpenCvMeanWithin(*area->frame, *area->reference, area->zone,
                                 ToleranceOf(probe, area->edge), *diff);
       });
     }},
#endif
  };
  AddOp("CompareImage", size, "", 3, 2 * FrameBytes(size), impls);
  AddFloor("CompareImage", size, [=] {
    const Area& area = AreaOf(size, true);
    return ZoneFloor(*area.frame, *area.reference, area.zone);
  });
}

// ---- FindHorizontalLine and FindVerticalLine

#if LUMIVEX_HAVE_OPENCV
// inRange marks the matching pixels; lines are then counted whole (countNonZero per row, one
// reduce over the columns) and only a line that holds enough is walked to its lineLength-th match.
struct OpenCvLine {
  cv::Mat mask, counts;

  Found Find(const LineParams& line, LineAxis axis, const MyBitmap& frame) {
    const int32_t limit = ChannelLimit(line.tolerance);
    if (limit < 0) return {};
    const cv::Scalar low(std::max(line.colR - limit, 0), std::max(line.colG - limit, 0),
                         std::max(line.colB - limit, 0));
    const cv::Scalar high(std::min(line.colR + limit, 255), std::min(line.colG + limit, 255),
                          std::min(line.colB + limit, 255));
    cv::inRange(bench::MatOf(frame), low, high, mask);
    const int32_t needed = std::max(line.lineLength, 1);
    if (axis == LineAxis::kHorizontal) {
      for (int y = 0; y < mask.rows; ++y) {
        if (cv::countNonZero(mask.row(y)) < needed) continue;
        const uint8_t* row = mask.ptr<uint8_t>(y);
        for (int x = 0, count = 0;; ++x)
          if (row[x] && ++count == needed) return {true, x - line.lineLength / 2, y};
      }
    } else {
      cv::reduce(mask, counts, 0, cv::REDUCE_SUM, CV_32S);
      for (int x = 0; x < counts.cols; ++x) {
        if (counts.at<int32_t>(0, x) < needed * 255) continue;
        for (int y = 0, count = 0;; ++y)
          if (mask.at<uint8_t>(y, x) && ++count == needed)
            return {true, x, y - line.lineLength / 2};
      }
    }
    return {};
  }
};
#endif

template <class Method>
void AddFindLine(const std::string& op, Size size) {
  constexpr LineAxis axis = Method::kAxis;
  const bool horizontal = axis == LineAxis::kHorizontal;
  // Probe 0: no line qualifies, every pixel is visited (the worst case, timed). Probe 1: a line.
  auto scene = [size](int probe) {
    return probe == 0 ? &PointScene(size) : &LineScene(size, axis);
  };
  auto line = std::make_shared<typename Method::Record>();
  line->colR = kRefR;
  line->colG = kRefG;
  line->colB = kRefB;
  line->tolerance = 94;
  // The station's answers as (x, y): the line's centre along it and the line across.
  auto found = [horizontal](bool ok, int32_t across, int32_t centre) {
    return ok ? (horizontal ? Found{true, centre, across} : Found{true, across, centre}) : Found{};
  };
  Impls<Found> impls = {
    {"lumivex",
     [=] {
       return Solve<Found>([=](int probe) {
         int32_t across = -1, centre = -1;
         const bool ok = horizontal ? FindHorizontalLine(*line, *scene(probe), size.width,
                                                         size.height, &across, &centre)
                                    : FindVerticalLine(*line, *scene(probe), size.width,
                                                       size.height, &across, &centre);
         return found(ok, across, centre);
       });
     }},
    {"plain",
     [=] {
       return Solve<Found>([=](int probe) {
         int32_t across = -1, centre = -1;
         const bool ok =
             plain::FindLine(*line, axis, *scene(probe), size.width, size.height, &across, &centre);
         return found(ok, across, centre);
       });
     }},
#if LUMIVEX_HAVE_OPENCV
    {"opencv",
     [=] {
       auto peer = std::make_shared<OpenCvLine>();
       return Solve<Found>([=](int probe) { return peer->Find(*line, axis, *scene(probe)); });
     }},
#endif
  };
  AddOp(op, size, "", 2, FrameBytes(size), impls);
  AddFloor(op, size, [=] { return FrameFloor(*scene(0)); });
}

// ---- MeasureObject

// Measured on the point scene with the point search's colour and tolerance and N = 1: its seed
// search is FindPoint/N1's work, and what the measurement adds is the cost to keep small.
void AddMeasureObject(Size size) {
  Add(Name("MeasureObject", "lumivex", size), [=] {
    const MyBitmap* frame = &PointScene(size);
    auto dim = std::make_shared<DimParams>();
    dim->colR = kRefR;
    dim->colG = kRefG;
    dim->colB = kRefB;
    dim->tolerance = 94;
    dim->checkPixels = 1;
    dim->framesToAverage = 1;
    auto history = std::make_shared<DimHistory>();
    auto measure = [=](DimMeasurement& result) {
      return MeasureObject(*dim, *frame, size.width, size.height, result, *history);
    };
    Case c;
    c.bytes = FrameBytes(size);
    c.work = [measure] {
      DimMeasurement result;
      bool found = measure(result);
      benchmark::DoNotOptimize(found);
      benchmark::DoNotOptimize(result);
    };
    c.check = [measure]() -> std::string {
      DimMeasurement result;
      return measure(result) ? "" : "no object found";
    };
    return c;
  });
  AddFloor("MeasureObject", size, [=] { return FrameFloor(PointScene(size)); });
}

}  // namespace

int main(int argc, char** argv) {
#if LUMIVEX_HAVE_OPENCV
  // The station checks a frame on one thread; its peers get one too.
  cv::setNumThreads(1);
#endif
  for (Size size : bench::kSizes) {
    for (int32_t n : {1, 3}) AddFindPoint(size, n);
    Add(Name("FindPoint", "floor", size), [=] { return FrameFloor(PointScene(size)); });
  }
  for (Size size : bench::kSizes) AddCheckZone(size);
  for (Size size : bench::kSizes) AddCompareImage(size);
  for (Size size : bench::kSizes) AddFindLine<HorizontalLineMethod>("FindHorizontalLine", size);
  for (Size size : bench::kSizes) AddFindLine<VerticalLineMethod>("FindVerticalLine", size);
  for (Size size : bench::kSizes) AddMeasureObject(size);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
