/*
 * Converts camera frames, stored as bottom-up BGR or YUY2, to RGB and shows them in a preview
 * widget. FrameIsWhole checks that a frame carries enough bytes, and FrameToImage converts a whole
 * frame. CapturePreview rebuilds a device-pixel picture in Build on each ShowFrame. Sample first
 * learns which frame column and row Qt's painter puts on each device pixel, by drawing a frame
 * whose pixels encode their own coordinates. While that map is exact, frames are copied straight
 * through it; otherwise each frame is converted and drawn by QPainter. The map is redone when the
 * frame size, widget size, pixel ratio or scaling changes.
 */
#include "platform/capturepreview.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <bit>
#include <cstring>

#include "bitmap/bmpfile.h"

namespace {

uint8_t Clamp(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// The pixel whose luma byte is at yAt: plain BT.601 of it and its group's U and V.
QRgb Yuy2Pixel(const uint8_t* data, size_t yAt) {
  // yAt & ~3 rounds down to the start of the four-byte Y0 U Y1 V group: luma at byte 6 takes U
  // from byte 5 and V from byte 7 of the group starting at byte 4.
  const uint8_t* group = data + (yAt & ~size_t{3});
  const int y = data[yAt] - 16;
  const int u = group[1] - 128;
  const int v = group[3] - 128;
  // Integer BT.601 with 8 fractional bits, where +128 rounds. For example, Y=235 and U=V=128 give
  // y=219; 298*219+128=65390, and >>8 gives 255 in every channel.
  return qRgb(Clamp((298 * y + 409 * v + 128) >> 8),
              Clamp((298 * y - 100 * u - 208 * v + 128) >> 8),
              Clamp((298 * y + 516 * u + 128) >> 8));
}

// A picture carries 12 bits of column and 12 of row in its 24 bits of colour; larger frames are
// drawn the long way.
constexpr int32_t kLargestSampled = 4095;
constexpr QRgb kUnpainted = 0xFFFFFFFF;  // column and row 4095: never a sampled pixel
constexpr QRgb kBlack = 0xFF000000;

}  // namespace

bool FrameIsWhole(const uint8_t* data, uint32_t used, int32_t width, int32_t height,
                  FramePixels pixels) {
  if (width <= 0 || height <= 0 || data == nullptr) return false;
  const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
  // Three bytes per pixel: 640x480 needs 921600 bytes.
  if (pixels == FramePixels::kBgrBottomUp) return used >= pixelCount * 3;
  // Two pixels share four bytes, and a lone last pixel still takes a whole group: 3x1 needs
  // (3+1)/2*4 = 8 bytes. kOther is never whole.
  return pixels == FramePixels::kYuy2TopDown && used >= (pixelCount + 1) / 2 * 4;
}

QImage FrameToImage(const uint8_t* data, uint32_t used, int32_t width, int32_t height,
                    FramePixels pixels) {
  if (!FrameIsWhole(data, used, width, height, pixels)) return {};
  QImage image(width, height, QImage::Format_RGB888);
  // A very large size can fail to allocate and gives a null image.
  if (image.isNull()) return {};
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* target = image.scanLine(y);
    if (pixels == FramePixels::kBgrBottomUp) {
      // Output line y comes from stored line height-1-y, because BGR frames hold the bottom line
      // first.
      SwapRedBlue(data + static_cast<size_t>(height - 1 - y) * width * 3, target, width);
      continue;
    }
    // YUY2 lines have no padding: 2 bytes per pixel, with pixel x's luma at byte 2x of its line.
    const size_t lineStart = static_cast<size_t>(y) * width * 2;
    for (int32_t x = 0; x < width; ++x, target += 3) {
      const QRgb rgb = Yuy2Pixel(data, lineStart + 2 * static_cast<size_t>(x));
      target[0] = static_cast<uint8_t>(qRed(rgb));
      target[1] = static_cast<uint8_t>(qGreen(rgb));
      target[2] = static_cast<uint8_t>(qBlue(rgb));
    }
  }
  return image;
}

CapturePreview::CapturePreview(QWidget* parent) : QWidget(parent) {
  // paintEvent covers the whole widget with black or the picture, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CapturePreview::SetScale(bool on) {
  if (scale == on) return;
  scale = on;
  update();
}

void CapturePreview::SetFrameSource(std::function<FrameView()> newSource) {
  source = std::move(newSource);
}

bool CapturePreview::ShowFrame(const FrameView& frame) {
  if (!Build(frame)) return false;
  update();
  return true;
}

QSize CapturePreview::DeviceSize() const {
  const qreal ratio = devicePixelRatioF();
  // Widget size in physical pixels, rounded up: 101 logical pixels at ratio 1.5 give 152.
  return QSize(qCeil(width() * ratio), qCeil(height() * ratio));
}

bool CapturePreview::Current(const Sampling& map, int32_t frameWidth, int32_t frameHeight) const {
  // The map is reused only while every input it was built from is unchanged.
  return map.frameWidth == frameWidth && map.frameHeight == frameHeight &&
         map.device == DeviceSize() && map.ratio == devicePixelRatioF() && map.scale == scale;
}

void CapturePreview::DrawFrame(QPainter& painter, const QImage& image) const {
  if (scale)
    painter.drawImage(rect(), image);
  else
    painter.drawImage(QPoint(0, 0), image);
}

void CapturePreview::Sample(int32_t frameWidth, int32_t frameHeight) {
  // Resetting first leaves valid false and the vectors empty on every early return below.
  sampling = Sampling{};
  sampling.frameWidth = frameWidth;
  sampling.frameHeight = frameHeight;
  sampling.device = DeviceSize();
  sampling.ratio = devicePixelRatioF();
  sampling.scale = scale;
  const QSize device = sampling.device;
  // Each coordinate has 12 bits, so a side above 4095 cannot be encoded, and an empty widget has
  // nothing to map; in both cases valid stays false.
  if (frameWidth > kLargestSampled || frameHeight > kLargestSampled || device.isEmpty()) return;
  // Qt draws a frame whose pixels hold their own column and row; what lands on each device pixel
  // says which frame pixel the preview shows there.
  QImage coordinates(frameWidth, frameHeight, QImage::Format_RGB888);
  for (int32_t y = 0; y < frameHeight; ++y) {
    uint8_t* line = coordinates.scanLine(y);
    for (int32_t x = 0; x < frameWidth; ++x, line += 3) {
      // Row in bits 12-23 and column in bits 0-11, stored red, green, blue from the high byte
      // down: column 5, row 2 is 0x002005.
      const uint32_t code = static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
      line[0] = static_cast<uint8_t>(code >> 16);
      line[1] = static_cast<uint8_t>(code >> 8);
      line[2] = static_cast<uint8_t>(code);
    }
  }
  // RGB32 reads back as QRgb with red in bits 16-23, which matches the encoding; starting white
  // marks pixels the painter never touched.
  QImage drawn(device, QImage::Format_RGB32);
  drawn.setDevicePixelRatio(sampling.ratio);
  drawn.fill(kUnpainted);
  {
    QPainter painter(&drawn);
    DrawFrame(painter, coordinates);
  }
  auto line = [&](int y) { return reinterpret_cast<const QRgb*>(drawn.constScanLine(y)); };
  auto column = [](QRgb p) { return static_cast<int32_t>(p & 0xFFF); };
  auto row = [](QRgb p) { return static_cast<int32_t>((p >> 12) & 0xFFF); };
  // The frame lands in the top left corner: painted columns and rows first, black after them.
  for (int x = 0; x < device.width() && line(0)[x] != kUnpainted; ++x)
    sampling.columns.push_back(column(line(0)[x]));
  // The first device column likewise gives each device row's frame row.
  for (int y = 0; y < device.height() && line(y)[0] != kUnpainted; ++y)
    sampling.rows.push_back(row(line(y)[0]));
  // Only a picture made of whole frame columns and rows is sampled; anything else is drawn.
  const int paintedWidth = static_cast<int>(sampling.columns.size());
  const int paintedHeight = static_cast<int>(sampling.rows.size());
  // Beyond the painted area every pixel must be untouched. Inside it, each pixel must decode to
  // its device column's frame column and its device row's frame row. Any blended or shifted pixel
  // abandons the map.
  for (int y = 0; y < device.height(); ++y) {
    for (int x = 0; x < device.width(); ++x) {
      const QRgb p = line(y)[x];
      if (y >= paintedHeight || x >= paintedWidth) {
        if (p != kUnpainted) return;
        continue;
      }
      const int32_t frameColumn = sampling.columns[x];
      const int32_t frameRow = sampling.rows[y];
      if (frameColumn >= frameWidth || frameRow >= frameHeight || column(p) != frameColumn ||
          row(p) != frameRow)
        return;
    }
  }
  sampling.valid = true;
}

bool CapturePreview::Build(const FrameView& frame) {
  // A short frame leaves the previous picture and map as they are.
  if (!FrameIsWhole(frame.data, frame.used, frame.width, frame.height, frame.pixels)) return false;
  if (!Current(sampling, frame.width, frame.height)) Sample(frame.width, frame.height);
  if (sampling.device.isEmpty()) {
    picture = QImage();  // nothing to paint until the widget has a size
    return true;
  }
  QImage image;
  if (!sampling.valid) {
    image = FrameToImage(frame.data, frame.used, frame.width, frame.height, frame.pixels);
    if (image.isNull()) return false;
  }
  // Reallocated only when the size or format changed, so steady frames reuse one buffer.
  if (picture.size() != sampling.device || picture.format() != QImage::Format_RGB32)
    picture = QImage(sampling.device, QImage::Format_RGB32);
  picture.setDevicePixelRatio(sampling.ratio);
  if (!sampling.valid) {
    // Black first, so the area the unscaled frame does not reach stays black.
    picture.fill(kBlack);
    QPainter painter(&picture);
    DrawFrame(painter, image);
    return true;
  }
  const bool yuy2 = frame.pixels == FramePixels::kYuy2TopDown;
  const int pictureWidth = picture.width();
  const int paintedWidth = static_cast<int>(sampling.columns.size());
  const int32_t* columns = sampling.columns.data();
  for (int y = 0; y < picture.height(); ++y) {
    QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
    // Device rows below the frame's reach.
    if (y >= static_cast<int>(sampling.rows.size())) {
      std::fill(out, out + pictureWidth, kBlack);
      continue;
    }
    const int32_t frameRow = sampling.rows[y];
    if (yuy2) {
      // Through the map, device pixel x shows frame column columns[x] of this frame row.
      const size_t lineStart = static_cast<size_t>(frameRow) * frame.width * 2;
      for (int x = 0; x < paintedWidth; ++x)
        out[x] = Yuy2Pixel(frame.data, lineStart + 2 * static_cast<size_t>(columns[x]));
    } else {
      // Frame row r is stored at line height-1-r of the bottom-up BGR data.
      const size_t lineStart = static_cast<size_t>(frame.height - 1 - frameRow) * frame.width * 3;
      const uint8_t* bgr = frame.data + lineStart;
      // Blue, green, red and one byte more read as a little-endian word are 0x..RRGGBB; the last
      // pixel of the frame's bytes has no byte after it.
      if (std::endian::native == std::endian::little &&
          lineStart + static_cast<size_t>(frame.width) * 3 < frame.used) {
        // The test above keeps every four-byte read inside the frame's bytes; kBlack forces the
        // alpha over the stray fourth byte.
        for (int x = 0; x < paintedWidth; ++x) {
          uint32_t word;
          std::memcpy(&word, bgr + 3 * static_cast<size_t>(columns[x]), sizeof word);
          out[x] = word | kBlack;
        }
      } else {
        // Big-endian hosts, or the frame's last stored line: three bytes read one by one.
        for (int x = 0; x < paintedWidth; ++x) {
          const uint8_t* p = bgr + 3 * static_cast<size_t>(columns[x]);
          out[x] = qRgb(p[2], p[1], p[0]);
        }
      }
    }
    // Device columns right of the frame's reach.
    std::fill(out + paintedWidth, out + pictureWidth, kBlack);
  }
  return true;
}

void CapturePreview::paintEvent(QPaintEvent*) {
  // A change of size or scaling redoes the picture from the newest frame.
  const bool framed = sampling.frameWidth > 0;
  if (framed && source && !Current(sampling, sampling.frameWidth, sampling.frameHeight))
    Build(source());
  QPainter painter(this);
  // Black where there is no picture or its map is stale (no source, or the rebuild refused the
  // frame); the picture, if any, is drawn over it.
  if (picture.isNull() || !Current(sampling, sampling.frameWidth, sampling.frameHeight))
    painter.fillRect(rect(), Qt::black);
  if (!picture.isNull()) painter.drawImage(QPoint(0, 0), picture);
}
