/*
 * Tests CapturePreview, a widget that converts each incoming frame once, through FrameToImage,
 * into a picture it keeps, and paints that picture over black, either stretched or at its top-left
 * corner. Expected rebuilds the wanted image with QPainter, and Difference compares it pixel by
 * pixel with both Picture() and a grab of the widget. Cases cover the BGR bottom-up and YUY2
 * layouts, rebuilding from the frame source after a resize or a scaling change, repaints that
 * never ask for the frame again, and rejected frames that keep the previous picture.
 */
#include "platform/capturepreview.h"

#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Bytes that differ from pixel to pixel, so that a pixel taken from the wrong place shows.
std::vector<uint8_t> FrameBytes(int32_t width, int32_t height, FramePixels pixels) {
  const size_t pixelCount = static_cast<size_t>(width) * height;
  // BGR takes 3 bytes per pixel. YUY2 takes 4 bytes per pixel pair, rounded up: 7 x 5 = 35 pixels
  // need 18 pairs, or 72 bytes.
  std::vector<uint8_t> bytes(pixels == FramePixels::kBgrBottomUp ? pixelCount * 3
                                                                 : (pixelCount + 1) / 2 * 4);
  // A linear congruential sequence with a fixed seed, so every run makes the same bytes.
  uint32_t state = 12345;
  for (uint8_t& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23 of the state, which vary more than its low bits.
    byte = static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

// What the preview painted before it kept its own picture: black, then the converted frame drawn
// stretched to the widget or at its corner.
QImage Expected(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                FramePixels pixels, QSize widget, bool scale) {
  // RGB32 matches the format Difference converts to.
  QImage expected(widget, QImage::Format_RGB32);
  QPainter painter(&expected);
  painter.fillRect(expected.rect(), Qt::black);
  const QImage frame =
      FrameToImage(bytes.data(), static_cast<uint32_t>(bytes.size()), width, height, pixels);
  if (scale)
    painter.drawImage(expected.rect(), frame);
  else
    painter.drawImage(QPoint(0, 0), frame);
  return expected;
}

// "" when the pictures are the same, otherwise where they first differ.
std::string Difference(const QImage& shown, const QImage& expected) {
  // Both sides are converted to RGB32, so only pixel values count and not the stored format.
  const QImage a = shown.convertToFormat(QImage::Format_RGB32);
  const QImage b = expected.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size())
    return QString("size %1x%2, expected %3x%4")
        .arg(a.width())
        .arg(a.height())
        .arg(b.width())
        .arg(b.height())
        .toStdString();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QString("pixel %1,%2 is %3, expected %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16)
            .toStdString();
  return "";
}

class CapturePreviewTest : public ::testing::Test {
 protected:
  // The parent is shown, so child previews become visible and grab() paints them.
  void SetUp() override {
    parent.resize(700, 500);
    parent.show();
  }
  QWidget parent;
};

TEST_F(CapturePreviewTest, ShowsTheConvertedFrameAsDrawingItWould) {
  struct Case {
    const char* name;
    int32_t width, height;
    FramePixels pixels;
    QSize widget;
    bool scale;
  } cases[] = {
      {"1080p rgb stretched into a test window's panel",
       1920,
       1080,
       FramePixels::kBgrBottomUp,
       {596, 480},
       true},
      {"vga rgb stretched", 640, 480, FramePixels::kBgrBottomUp, {596, 480}, true},
      {"vga yuy2 stretched", 640, 480, FramePixels::kYuy2TopDown, {596, 480}, true},
      {"yuy2 of odd width (pairs across lines) stretched",
       7,
       5,
       FramePixels::kYuy2TopDown,
       {64, 48},
       true},
      {"rgb larger than the widget, unscaled: cut",
       100,
       80,
       FramePixels::kBgrBottomUp,
       {64, 48},
       false},
      {"yuy2 smaller than the widget, unscaled: black around",
       30,
       20,
       FramePixels::kYuy2TopDown,
       {64, 48},
       false},
      {"rgb too wide to sample, stretched", 4100, 2, FramePixels::kBgrBottomUp, {64, 48}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new preview per case, made as a child of the shown parent.
    CapturePreview preview(&parent);
    preview.setGeometry(QRect(QPoint(8, 8), c.widget));
    preview.SetScale(c.scale);
    preview.show();
    const std::vector<uint8_t> bytes = FrameBytes(c.width, c.height, c.pixels);
    ASSERT_TRUE(preview.ShowFrame(
        {bytes.data(), static_cast<uint32_t>(bytes.size()), c.width, c.height, c.pixels}));
    const QImage expected = Expected(bytes, c.width, c.height, c.pixels, c.widget, c.scale);
    // Checks both the kept picture and what painting puts on screen.
    EXPECT_EQ(Difference(preview.Picture(), expected), "");
    EXPECT_EQ(Difference(preview.grab().toImage(), expected), "");
  }
}

TEST_F(CapturePreviewTest, ASizeOrScalingChangeRedoesThePictureFromTheNewestFrame) {
  const std::vector<uint8_t> bytes = FrameBytes(100, 80, FramePixels::kBgrBottomUp);
  const FrameView frame{bytes.data(), static_cast<uint32_t>(bytes.size()), 100, 80,
                        FramePixels::kBgrBottomUp};
  struct Case {
    const char* name;
    QSize before;
    bool scaleBefore;
    QSize after;
    bool scaleAfter;
  } cases[] = {
      {"scaling turned on", {64, 48}, false, {64, 48}, true},
      {"resized while scaling", {64, 48}, true, {50, 30}, true},
      {"given its size after the frame", {0, 0}, true, {64, 48}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturePreview preview(&parent);
    preview.setGeometry(QRect(QPoint(0, 0), c.before));
    preview.SetScale(c.scaleBefore);
    // The lambda holds frame by reference, and frame outlives every preview in the loop.
    preview.SetFrameSource([&] { return frame; });
    ASSERT_TRUE(preview.ShowFrame(frame));
    // The resize and the scaling change come after the frame, so the picture must be rebuilt from
    // the source.
    preview.resize(c.after);
    preview.SetScale(c.scaleAfter);
    EXPECT_EQ(
        Difference(preview.grab().toImage(),
                   Expected(bytes, 100, 80, FramePixels::kBgrBottomUp, c.after, c.scaleAfter)),
        "");
  }
}

TEST_F(CapturePreviewTest, PaintingCopiesThePictureWithoutReadingTheFrameAgain) {
  // A frame is converted once, when it arrives: the screen and a copy of the window (a test
  // window's marked picture) both paint that picture.
  for (FramePixels pixels : {FramePixels::kBgrBottomUp, FramePixels::kYuy2TopDown}) {
    SCOPED_TRACE(pixels == FramePixels::kBgrBottomUp ? "rgb" : "yuy2");
    const std::vector<uint8_t> bytes = FrameBytes(640, 480, pixels);
    const FrameView frame{bytes.data(), static_cast<uint32_t>(bytes.size()), 640, 480, pixels};
    CapturePreview preview(&parent);
    preview.setGeometry(0, 0, 596, 480);
    preview.SetScale(true);
    preview.show();
    int framesAskedFor = 0;
    preview.SetFrameSource([&] {
      ++framesAskedFor;
      return frame;
    });
    ASSERT_TRUE(preview.ShowFrame(frame));
    // cacheKey stays the same while the same QImage is kept, so an unchanged key after repainting
    // shows no rebuild happened.
    const qint64 built = preview.Picture().cacheKey();
    const QImage shown = preview.grab().toImage();
    preview.repaint();
    EXPECT_EQ(Difference(preview.grab().toImage(), shown), "");
    // Painting never calls the frame source.
    EXPECT_EQ(framesAskedFor, 0);
    EXPECT_EQ(preview.Picture().cacheKey(), built);
    ASSERT_TRUE(preview.ShowFrame(frame));
    // A new frame always makes a new picture, even with the same bytes.
    EXPECT_NE(preview.Picture().cacheKey(), built);
  }
}

TEST_F(CapturePreviewTest, AFrameItCannotReadLeavesThePreviousPicture) {
  const std::vector<uint8_t> bytes = FrameBytes(4, 4, FramePixels::kBgrBottomUp);
  CapturePreview preview(&parent);
  preview.setGeometry(0, 0, 4, 4);
  // 48 bytes is exactly 4 x 4 pixels x 3.
  ASSERT_TRUE(preview.ShowFrame({bytes.data(), 48, 4, 4, FramePixels::kBgrBottomUp}));
  // copy() detaches the image, so the later comparisons are against the picture as it was here.
  const QImage shown = preview.Picture().copy();
  struct Case {
    const char* name;
    FrameView frame;
  } cases[] = {
      {"short", {bytes.data(), 47, 4, 4, FramePixels::kBgrBottomUp}},
      {"another layout", {bytes.data(), 48, 4, 4, FramePixels::kOther}},
      {"no data", {nullptr, 48, 4, 4, FramePixels::kBgrBottomUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(preview.ShowFrame(c.frame));
    EXPECT_EQ(preview.Picture(), shown);
  }
}

}  // namespace
