#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

// Layout of a camera frame's bytes.
enum class FramePixels {
  kBgrBottomUp,  // 3 bytes per pixel blue, green, red; bottom line first, no row padding
  kYuy2TopDown,  // groups Y0 U Y1 V for two pixels; top line first, pixels in reading order
  kOther,        // a format the station does not read; handed over untouched
};

// The data hold every pixel of a frame of that size in a layout the station reads.
bool FrameIsWhole(const uint8_t* data, uint32_t used, int32_t width, int32_t height,
                  FramePixels pixels);

// The frame as a top-down RGB picture for the screen and for still files (plain BT.601 for YUY2;
// the station's own conversion is WebCam's). Null when the data are short.
QImage FrameToImage(const uint8_t* data, uint32_t used, int32_t width, int32_t height,
                    FramePixels pixels);

// A frame's bytes as the camera delivered them.
struct FrameView {
  const uint8_t* data = nullptr;
  uint32_t used = 0;
  int32_t width = 0;
  int32_t height = 0;
  FramePixels pixels = FramePixels::kOther;
};

// The preview: paints the newest frame as FrameToImage converts it, stretched to the widget when
// scaling is on (unsmoothed, as QPainter::drawImage stretches), black where the frame does not
// reach. A frame becomes the widget's picture when it arrives, reading only the frame pixels the
// picture shows; painting copies that picture.
class CapturePreview : public QWidget {
 public:
  explicit CapturePreview(QWidget* parent);

  // False, and the previous picture stays, for a frame that is short or in another layout.
  bool ShowFrame(const FrameView& frame);
  void SetScale(bool on);
  // The newest frame again, for a picture that must be redone (size or scaling changed).
  void SetFrameSource(std::function<FrameView()> source);
  // The picture painted, in device pixels; null before the first frame.
  const QImage& Picture() const { return picture; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Which frame pixel shows at each device pixel: a frame column per device column and a frame
  // row per device row, as far as the frame reaches (black beyond). Qt's unsmoothed stretch picks
  // pixels by column and row alone.
  struct Sampling {
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    QSize device;
    qreal ratio = 0;
    bool scale = false;
    bool valid = false;  // false: the picture is drawn the long way
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
  };
  QSize DeviceSize() const;
  bool Current(const Sampling& map, int32_t frameWidth, int32_t frameHeight) const;
  void DrawFrame(QPainter& painter, const QImage& image) const;
  void Sample(int32_t frameWidth, int32_t frameHeight);
  bool Build(const FrameView& frame);

  QImage picture;
  Sampling sampling;
  std::function<FrameView()> source;
  bool scale = false;
};
