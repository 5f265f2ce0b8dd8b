/*
 * Builds the widgets shared by the method windows and draws the result marker. ShapeControl paints
 * a filled circle or rounded rectangle in a 0x00BBGGRR colour word. MakeResultLamps stacks two
 * shapes per lamp with a caption raised over them, and ResultLamps::Show switches them between
 * pass and fail. ImageControl shows a pixmap stretched without smoothing and forwards mouse
 * presses, moves and releases to optional callbacks in widget coordinates. The label, group,
 * button and preview-panel makers create children of the given parent and set their name,
 * geometry, and font or palette.
 */
#include "inspection/methodcontrols.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/formcontrols.h"

// Red sits in the low byte: kLampOkOff 0x004B00 gives (0, 0x4B, 0), and kMarkerColour 0x0000FF
// gives pure red.
QColor ColourOf(uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

ShapeControl::ShapeControl(QWidget* parent, const char* name, Kind kind, int left, int top,
                           int width, int height, uint32_t brush)
    : QWidget(parent), kind(kind), brush(brush) {
  setObjectName(name);
  setGeometry(left, top, width, height);
}

void ShapeControl::SetBrush(uint32_t colour) {
  // Setting the colour the shape already has schedules no repaint.
  if (colour == brush) return;
  brush = colour;
  update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(ColourOf(brush));
  // The rectangle is inset by half a pixel so the one-pixel pen falls on pixel centres and the
  // outline is not clipped at the widget's edge.
  QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (kind == Kind::kCircle)
    painter.drawEllipse(area);
  else
    painter.drawRoundedRect(area, 8, 8);
}

ImageControl::ImageControl(QWidget* parent, const char* name, int left, int top, int width,
                           int height)
    : QLabel(parent) {
  setObjectName(name);
  setGeometry(left, top, width, height);
  setScaledContents(true);
}

void ImageControl::LoadPicture(const std::string& path) {
  setPixmap(QPixmap(QString::fromStdString(path)));
}

void ImageControl::ShowPicture(const QPixmap& picture) {
  // The flag follows each picture. A null picture or one with alpha leaves the control non-opaque,
  // so whatever is behind it shows through.
  setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull() && !picture.hasAlphaChannel());
  setPixmap(picture);
}

void ImageControl::paintEvent(QPaintEvent* event) {
  const QPixmap shown = pixmap();
  // Without a pixmap, QLabel paints as usual, text included.
  if (shown.isNull()) {
    QLabel::paintEvent(event);
    return;
  }
  // A test window shows a new picture every frame: a smooth stretch of it cost the station more
  // than the check itself, an unsmoothed one next to nothing.
  QPainter painter(this);
  drawFrame(&painter);
  // No SmoothPixmapTransform hint is set, so the stretch to contentsRect samples the nearest
  // pixels.
  painter.drawPixmap(contentsRect(), shown);
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
  // Each callback is optional, and an unset one drops the event. Positions are rounded to whole
  // pixels before they are passed on.
  if (onMouseDown) onMouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove) onMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
  if (onMouseUp) onMouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

QFont LampFont() {
  QFont font(QStringLiteral("Comic Sans MS"));
  font.setPixelSize(19);
  font.setBold(true);
  return font;
}

namespace {

QLabel* MakeCentredLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                         int width, int height) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setGeometry(left, top, width, height);
  // Text is centred across and aligned to the top, so it stays at the top whatever height the
  // label is given.
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

}  // namespace

QLabel* MakeInstructionLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                             int width, int height) {
  QLabel* label = MakeCentredLabel(parent, name, text, left, top, width, height);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  // Only WindowText changes; the rest of the palette is kept from the label.
  palette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));  // maroon
  label->setPalette(palette);
  return label;
}

QLabel* MakeUnderlinedLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                            int width, int height) {
  QLabel* label = MakeCentredLabel(parent, name, text, left, top, width, height);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height, const char* picture) {
  return MakeImageButton(parent, name, caption, left, top, width, height, picture);
}

namespace {

// Underlines the title only: the box's controls take back the font of the window.
class TitledGroup : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void childEvent(QChildEvent* event) override {
    QGroupBox::childEvent(event);
    // Acts only on the polished event of a widget child. Adding or removing a child, and
    // non-widget objects, are passed over.
    if (!event->polished() || !event->child()->isWidgetType()) return;
    auto* child = static_cast<QWidget*>(event->child());
    QFont font = child->font();
    font.setUnderline(false);  // set explicitly, or the box's underline would be inherited
    child->setFont(font);
  }
};

}  // namespace

QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* title, int left, int top,
                     int width, int height) {
  auto* group = new TitledGroup(QString::fromUtf8(title), parent);
  group->setObjectName(name);
  group->setGeometry(left, top, width, height);
  // Starts from the parent's font, so the title matches the window except for the underline.
  QFont font = parent->font();
  font.setUnderline(true);
  group->setFont(font);
  return group;
}

QWidget* MakePreviewPanel(QWidget* parent, int left, int top, int width, int height) {
  auto* panel = new QWidget(parent);
  panel->setObjectName("WC_Panel");
  panel->setGeometry(left, top, width, height);
  // The panel fills itself black and starts hidden; TestWindow::FormShow shows it.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::black);
  panel->setPalette(palette);
  panel->hide();
  return panel;
}

void ResultLamps::Show(bool pass) {
  // Exactly one caption shows, and each lamp gets its on or off colour. A pass lights the OK lamp
  // and dims the NOK lamp; a fail does the reverse.
  LabelOk->setVisible(pass);
  SpiaOk->SetBrush(pass ? kLampOkOn : kLampOkOff);
  LabelNok->setVisible(!pass);
  SpiaNok->SetBrush(pass ? kLampNokOff : kLampNokOn);
}

ResultLamps MakeResultLamps(QWidget* parent, QPoint okBack, QPoint okLabel, const char* okText,
                            QPoint nokBack, QPoint nokLabel, const char* nokText) {
  // 120 - 2 x 4 = 112, so each lamp sits 4 pixels inside its grey back circle on every side.
  constexpr int kBack = 120, kLamp = 112, kInset = 4;
  constexpr uint32_t kBackColour = 0x808080;
  ResultLamps lamps;
  lamps.SpiaOkBack = new ShapeControl(parent, "SpiaOkBack", ShapeControl::Kind::kCircle, okBack.x(),
                                      okBack.y(), kBack, kBack, kBackColour);
  lamps.SpiaOk =
      new ShapeControl(parent, "SpiaOk", ShapeControl::Kind::kCircle, okBack.x() + kInset,
                       okBack.y() + kInset, kLamp, kLamp, kLampOkOff);
  lamps.SpiaNokBack = new ShapeControl(parent, "SpiaNokBack", ShapeControl::Kind::kCircle,
                                       nokBack.x(), nokBack.y(), kBack, kBack, kBackColour);
  lamps.SpiaNok =
      new ShapeControl(parent, "SpiaNok", ShapeControl::Kind::kCircle, nokBack.x() + kInset,
                       nokBack.y() + kInset, kLamp, kLamp, kLampNokOff);
  lamps.LabelOk = MakeLabel(parent, "LabelOk", okText, okLabel.x(), okLabel.y());
  lamps.LabelNok = MakeLabel(parent, "LabelNok", nokText, nokLabel.x(), nokLabel.y());
  // The labels are made after the shapes, and raise() keeps them on top. The translucent
  // background lets the lamp colour show around the caption, and adjustSize fits each label to its
  // text in the lamp font.
  for (QLabel* label : {lamps.LabelOk, lamps.LabelNok}) {
    label->setFont(LampFont());
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    label->raise();
  }
  return lamps;
}

void SetMarkerPen(QPainter& painter) {
  painter.setPen(QPen(ColourOf(kMarkerColour), kMarkerPenWidth));
  painter.setBrush(Qt::NoBrush);
}

void DrawMarkerCircle(QPainter& painter, int x, int y) {
  // The radius is twice the pen width: 20 pixels for the 10-pixel pen.
  constexpr int kRadius = 2 * kMarkerPenWidth;
  painter.drawEllipse(QPoint(x, y), kRadius, kRadius);
}

void DrawCircleMarker(QPixmap& picture, int x, int y) {
  // A null pixmap cannot be painted on, so it is left as it is.
  if (picture.isNull()) return;
  QPainter painter(&picture);
  SetMarkerPen(painter);
  DrawMarkerCircle(painter, x, y);
}
