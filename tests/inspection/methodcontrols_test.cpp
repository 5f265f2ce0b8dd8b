#include "inspection/methodcontrols.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window that counts how often it is painted.
class CountingWindow : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(ImageControlTest, AnOpaquePictureRepaintsTheControlAlone) {
  struct Case {
    const char* name;
    int alpha;  // of the pictures' pixels
    bool windowPaintedAgain;
  } cases[] = {
      {"opaque picture", 255, false},
      {"picture with transparency", 128, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingWindow window;
    window.resize(100, 80);
    ImageControl control(&window, "curImage", 10, 10, 40, 30);
    window.show();
    QImage picture(60, 45, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, c.alpha));
    control.ShowPicture(QPixmap::fromImage(picture));
    QApplication::processEvents();
    const int paints = window.paints;
    picture.fill(QColor(0, 0, 255, c.alpha));
    control.ShowPicture(QPixmap::fromImage(picture));
    QApplication::processEvents();
    EXPECT_EQ(window.paints > paints, c.windowPaintedAgain);
    EXPECT_EQ(control.pixmap().toImage().pixelColor(20, 15), QColor(0, 0, 255, c.alpha));
  }
}

}  // namespace
