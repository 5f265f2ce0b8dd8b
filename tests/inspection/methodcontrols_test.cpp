/*
 * Checks ImageControl, a control placed at 10,10 with size 40 by 30 on a parent window. A new
 * opaque picture repaints the control alone, while a translucent one makes the parent repaint as
 * well. A picture of another size is scaled to the control's size without smoothing. Each test
 * builds a window, hands a picture to ShowPicture, lets Qt process its events and then inspects
 * the paint counts or the grabbed pixels.
 */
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
  // Raised on each paint event; the first test compares it before and after the second picture to
  // tell whether the parent repainted.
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
  // The first ShowPicture and processEvents absorb the paints from showing the window and the
  // first picture, so only the second picture can raise the count past the saved value.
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
    // Read inside the control's 40 by 30 area, the control's own pixmap must hold the second
    // picture's colour with the case's alpha kept as it was.
    EXPECT_EQ(control.pixmap().toImage().pixelColor(20, 15), QColor(0, 0, 255, c.alpha));
  }
}

TEST(ImageControlTest, StretchesItsPictureUnsmoothed) {
  // Columns alternately red and blue: every control pixel shows one of them, never a blend.
  struct Case {
    const char* name;
    int pictureWidth, pictureHeight;
  } cases[] = {
      {"enlarged", 4, 3},
      {"reduced", 61, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Odd widths such as 61 give a non-integral reduction (61 to 40), and 4 enlarges each column
    // to 10 control pixels; a smoothing scaler would produce mixed colours at column edges.
    QImage picture(c.pictureWidth, c.pictureHeight, QImage::Format_RGB32);
    for (int x = 0; x < c.pictureWidth; ++x)
      for (int y = 0; y < c.pictureHeight; ++y)
        picture.setPixelColor(x, y, x % 2 == 0 ? Qt::red : Qt::blue);
    QWidget window;
    window.resize(100, 80);
    ImageControl control(&window, "curImage", 10, 10, 40, 30);
    control.ShowPicture(QPixmap::fromImage(picture));
    // grab renders the control as it is painted, so the image has the control's size and not the
    // picture's.
    const QImage shown = control.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    int red = 0, blue = 0, blends = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor colour = shown.pixelColor(x, y);
        red += colour == QColor(Qt::red);
        blue += colour == QColor(Qt::blue);
        blends += colour != QColor(Qt::red) && colour != QColor(Qt::blue);
      }
    EXPECT_EQ(blends, 0);
    // Both colours must survive, since a single-colour result would also contain no blends.
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
  }
}

}  // namespace
