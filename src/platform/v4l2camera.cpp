/*
 * Drives a V4L2 capture device through an injectable V4l2Io. OpenCamera picks the configured path
 * or the first device found and checks that it captures. StartStream negotiates the format, reads
 * the frame period, maps buffers or sizes a read buffer, then starts a reader thread running Loop.
 * Store copies each frame unpadded and swaps it into newest under frameMutex, and TakeNewestFrame
 * swaps it out once. A device error sets lost; TakeNewestFrame then retries the device at most
 * once per kResumeInterval with the last format. The dialogs restart the stream or write controls
 * directly.
 */
#include "platform/v4l2camera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/videodev2.h>

#include "platform/formcontrols.h"

namespace {

// Buffers requested for memory mapping; the loop below uses the count the driver grants.
constexpr uint32_t kBufferCount = 4;
constexpr std::chrono::seconds kResumeInterval{1};

QString FourCcText(uint32_t code) {
  // Low byte first, as V4L2 packs four-character codes; the fifth byte ends the string.
  char text[5] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                  static_cast<char>((code >> 16) & 0xFF), static_cast<char>((code >> 24) & 0xFF),
                  0};
  return QString::fromLatin1(text);
}

}  // namespace

V4l2Camera::V4l2Camera(std::string path, IoFactory factory, CameraChosen chosen,
                       DeviceLister lister)
    : devicePath(std::move(path)),
      makeIo(std::move(factory)),
      cameraChosen(std::move(chosen)),
      listDevices(std::move(lister)) {}

V4l2Camera::~V4l2Camera() {
  CloseCamera();
}

bool V4l2Camera::OpenCamera(int index) {
  if (index != 0) return false;
  // Stops any running stream first, so reopening never leaves a reader thread on the old device.
  CloseCamera();
  std::string path = devicePath.empty() ? FindCaptureDevice(listDevices(), makeIo) : devicePath;
  if (path.empty()) return false;
  io = makeIo();
  if (!io->Open(path) || !CanCapture(*io)) {
    io.reset();
    return false;
  }
  // Zeros keep the camera's current pixel format and size.
  if (!StartStream(0, 0, 0)) {
    io->Close();
    io.reset();
    return false;
  }
  // Kept so the format dialog can mark and compare against the device actually open.
  openedPath = path;
  return true;
}

bool V4l2Camera::SwitchCamera(const std::string& path) {
  devicePath = path;
  resume = {};  // a camera of its own format
  // Saved before opening is tried, so the choice is kept even when opening fails.
  if (cameraChosen) cameraChosen(path);
  CloseCamera();
  if (OpenCamera(0)) return true;
  lost = true;  // looked for again until it captures
  return false;
}

void V4l2Camera::CloseCamera() {
  // StopStream joins the reader before the device closes, so Loop never touches a closed io.
  StopStream();
  if (io) io->Close();
  io.reset();
}

bool V4l2Camera::StartStream(uint32_t wantedFormat, uint32_t wantedWidth, uint32_t wantedHeight) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (XIoctl(*io, VIDIOC_G_FMT, &format) != 0) return false;
  // cameraPixelFormat records what was asked of the camera; delivered.requestPixelFormat is what
  // is actually requested.
  cameraPixelFormat = wantedFormat != 0 ? wantedFormat : format.fmt.pix.pixelformat;
  const DeliveredFormat delivered = DeliveredFormatFor(cameraPixelFormat);
  if (wantedWidth != 0) {
    format.fmt.pix.width = wantedWidth;
    format.fmt.pix.height = wantedHeight;
  }
  format.fmt.pix.pixelformat = delivered.requestPixelFormat;
  format.fmt.pix.field = V4L2_FIELD_NONE;
  // Zero lets the driver pick its own line length, read back below.
  format.fmt.pix.bytesperline = 0;
  // A refused format leaves the camera's own; what it really gives is read back below.
  XIoctl(*io, VIDIOC_S_FMT, &format);
  if (XIoctl(*io, VIDIOC_G_FMT, &format) != 0) return false;
  width = format.fmt.pix.width;
  height = format.fmt.pix.height;
  pixelFormat = format.fmt.pix.pixelformat;
  bytesPerLine = format.fmt.pix.bytesperline;
  if (width == 0 || height == 0) return false;
  if (pixelFormat == V4L2_PIX_FMT_YUYV) {
    pixels = FramePixels::kYuy2TopDown;
    // A missing or short line length from the driver becomes the packed length: 640 YUYV pixels
    // give at least 1280 bytes.
    bytesPerLine = std::max(bytesPerLine, width * 2);
  } else if (pixelFormat == V4L2_PIX_FMT_BGR24) {
    pixels = FramePixels::kBgrBottomUp;
    bytesPerLine = std::max(bytesPerLine, width * 3);
  } else {
    pixels = FramePixels::kOther;
  }

  v4l2_streamparm parameters{};
  parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  framePeriodMs = 33;
  if (XIoctl(*io, VIDIOC_G_PARM, &parameters) == 0 &&
      parameters.parm.capture.timeperframe.denominator != 0) {
    const auto& period = parameters.parm.capture.timeperframe;
    // timeperframe is seconds per frame: 1/30 gives 1000*1/30 = 33 ms, clamped to 1..2000.
    framePeriodMs = std::clamp<int>(1000 * period.numerator / period.denominator, 1, 2000);
  }

  v4l2_capability capability{};
  XIoctl(*io, VIDIOC_QUERYCAP, &capability);
  // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node; otherwise the capabilities
  // of the whole device are used.
  const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                         : capability.capabilities;
  // Without streaming I/O, Loop reads frames with read() into readBuffer.
  streaming = (caps & V4L2_CAP_STREAMING) != 0;
  if (streaming) {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (XIoctl(*io, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return false;
    for (uint32_t i = 0; i < request.count; ++i) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      buffer.index = i;
      void* address = nullptr;
      if (XIoctl(*io, VIDIOC_QUERYBUF, &buffer) == 0)
        address = io->Map(buffer.length, buffer.m.offset);
      // Each buffer is mapped and queued before the next. On a failure, this buffer is unmapped
      // here, and StopStream releases the ones already in buffers.
      if (address == nullptr || XIoctl(*io, VIDIOC_QBUF, &buffer) != 0) {
        if (address) io->Unmap(address, buffer.length);
        StopStream();
        return false;
      }
      buffers.push_back({address, buffer.length});
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (XIoctl(*io, VIDIOC_STREAMON, &type) != 0) {
      StopStream();
      return false;
    }
  } else {
    // Large enough for the driver's image size or a full padded frame, whichever is larger.
    readBuffer.resize(std::max<size_t>(format.fmt.pix.sizeimage, size_t{bytesPerLine} * height));
  }
  // Reset before the thread starts, so Loop never sees a stale stop request or loss.
  stopRequested = false;
  lost = false;
  // Kept so that ResumeWhenBack asks a replugged camera for the same format and size.
  resume = {cameraPixelFormat, width, height};
  {
    std::lock_guard lock(frameMutex);
    // A frame from before the restart is not handed out again.
    newestFresh = false;
  }
  reader = std::thread([this] { Loop(); });
  return true;
}

void V4l2Camera::StopStream() {
  // Loop checks this after every wait, at most timeoutMs later, so the join returns.
  stopRequested = true;
  if (reader.joinable()) reader.join();
  if (!io) return;
  if (streaming && !buffers.empty()) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    XIoctl(*io, VIDIOC_STREAMOFF, &type);
  }
  for (const Mapped& buffer : buffers) io->Unmap(buffer.address, buffer.length);
  if (streaming && !buffers.empty()) {
    v4l2_requestbuffers request{};
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // REQBUFS with count 0 frees the driver's buffers.
    XIoctl(*io, VIDIOC_REQBUFS, &request);
  }
  buffers.clear();
  readBuffer.clear();
}

void V4l2Camera::Loop() {
  // A few frame periods, short enough to notice a stop request soon.
  const int timeoutMs = std::clamp(framePeriodMs * 4, 100, 500);
  while (!stopRequested) {
    const int ready = io->WaitReadable(timeoutMs);
    if (ready < 0) {
      // A signal interrupted the wait; it is not a device failure.
      if (errno == EINTR) continue;
      lost = true;
      return;
    }
    if (ready == 0) continue;  // stalled camera: no frames, keep waiting
    if (streaming) {
      v4l2_buffer buffer{};
      buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      buffer.memory = V4L2_MEMORY_MMAP;
      if (XIoctl(*io, VIDIOC_DQBUF, &buffer) != 0) {
        if (errno == EAGAIN) continue;
        lost = true;  // ENODEV / EIO: unplugged
        return;
      }
      // Error-flagged buffers are skipped but still requeued; bytesused is capped at the mapping
      // length, so Store never reads past it.
      if (!(buffer.flags & V4L2_BUF_FLAG_ERROR) && buffer.index < buffers.size())
        Store(static_cast<const uint8_t*>(buffers[buffer.index].address),
              std::min<uint32_t>(buffer.bytesused, buffers[buffer.index].length));
      // Requeuing gives the buffer back to the driver for the next frame.
      if (XIoctl(*io, VIDIOC_QBUF, &buffer) != 0) {
        lost = true;
        return;
      }
    } else {
      const ssize_t count = io->Read(readBuffer.data(), readBuffer.size());
      if (count < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        lost = true;
        return;
      }
      Store(readBuffer.data(), static_cast<uint32_t>(count));
    }
  }
}

// Runs on the reader thread: filling is written without the lock, and only the swap is guarded.
void V4l2Camera::Store(const uint8_t* data, uint32_t used) {
  filling.width = static_cast<int32_t>(width);
  filling.height = static_cast<int32_t>(height);
  filling.pixels = pixels;
  const size_t rowBytes = pixels == FramePixels::kBgrBottomUp   ? size_t{width} * 3
                          : pixels == FramePixels::kYuy2TopDown ? size_t{width} * 2
                                                                : 0;
  // The last line needs only rowBytes, not a padded line: 640x480 BGR with 1920-byte lines needs
  // 1920*479+1920 bytes.
  if (rowBytes != 0 && used >= size_t{bytesPerLine} * (height - 1) + rowBytes) {
    // Rows without padding; BGR rows reversed to bottom line first.
    filling.bytes.resize(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y) {
      const uint32_t target = pixels == FramePixels::kBgrBottomUp ? height - 1 - y : y;
      std::memcpy(filling.bytes.data() + rowBytes * target, data + size_t{bytesPerLine} * y,
                  rowBytes);
    }
    filling.used = static_cast<uint32_t>(rowBytes * height);
  } else {
    // Short or unknown: handed over as it came, for the station to refuse.
    filling.bytes.assign(data, data + used);
    filling.used = used;
  }
  FeedRecorder(filling.bytes.data(), filling.used, filling.width, filling.height, filling.pixels);
  std::lock_guard lock(frameMutex);
  // A swap rather than a copy: the old newest becomes the next filling buffer and its memory is
  // reused.
  std::swap(filling, newest);
  newestFresh = true;
}

bool V4l2Camera::CameraFormat(CaptureVideoFormat& format) {
  if (!io || lost) return false;
  format.width = static_cast<int32_t>(width);
  format.height = static_cast<int32_t>(height);
  // An unreadable layout reports its raw pixel code and no bit count, so sizeImage comes out 0.
  if (pixels == FramePixels::kOther) {
    format.bitCount = 0;
    format.compression = pixelFormat;
  } else {
    const DeliveredFormat delivered = DeliveredFormatFor(pixelFormat);
    format.bitCount = delivered.bitCount;
    format.compression = delivered.compression;
  }
  // 640x480 at 16 bits gives 614400.
  format.sizeImage = width * height * (format.bitCount / 8);
  return true;
}

bool V4l2Camera::TakeNewestFrame(FrameBuffer& frame) {
  if (lost) ResumeWhenBack();
  if (!io || lost) return false;
  std::lock_guard lock(frameMutex);
  // Each stored frame is handed out once; this stays false until the reader stores another.
  if (!newestFresh) return false;
  // The caller gets the frame, and its old buffer goes back for reuse.
  std::swap(frame, newest);
  newestFresh = false;
  return true;
}

void V4l2Camera::ResumeWhenBack() {
  const auto now = std::chrono::steady_clock::now();
  // At most one attempt per kResumeInterval, since each one stops and reopens the device.
  if (now < nextResumeAttempt) return;
  nextResumeAttempt = now + kResumeInterval;
  // Closing at once frees the device's number, so that the camera plugged in again gets it back.
  StopStream();
  if (io) io->Close();
  io.reset();
  const std::string path =
      devicePath.empty() ? FindCaptureDevice(listDevices(), makeIo) : devicePath;
  // No device found yet; the next interval tries again.
  if (path.empty()) return;
  std::unique_ptr<V4l2Io> candidate = makeIo();
  if (!candidate->Open(path) || !CanCapture(*candidate)) return;
  io = std::move(candidate);
  if (StartStream(resume.cameraPixelFormat, resume.width, resume.height)) return;
  // StopStream also releases buffers that a failed StartStream left mapped.
  StopStream();
  io->Close();
  io.reset();
}

bool V4l2Camera::GetDriverCaps(CaptureCaps& caps) {
  if (!WindowExists() || !Connected() || !io || lost) return false;
  caps = CaptureCaps{};
  caps.hasDlgVideoFormat = true;
  // The source dialog is offered only when the device lists controls.
  caps.hasDlgVideoSource = !ListV4l2Controls(*io).empty();
  return true;
}

bool V4l2Camera::DlgVideoFormat() {
  if (!WindowExists() || !Connected() || !io || lost) return false;
  const std::vector<V4l2FormatChoice> formats = ListV4l2Formats(*io);
  QDialog dialog;
  dialog.setObjectName("V4l2FormatDialog");
  dialog.setWindowTitle("Formato video");
  auto* layout = new QFormLayout(&dialog);
  auto* camera = new QComboBox(&dialog);
  camera->setObjectName("Camera");
  for (const CaptureDevice& device : ListCaptureDevices(listDevices(), kV4l2ByIdFolder, makeIo)) {
    camera->addItem(QString::fromStdString(device.name + "  (" + device.path + ")"),
                    QString::fromStdString(device.path));
    if (SameDevice(device.node, openedPath)) camera->setCurrentIndex(camera->count() - 1);
  }
  layout->addRow("Telecamera", camera);
  auto* choice = new QComboBox(&dialog);
  choice->setObjectName("Format");
  for (const V4l2FormatChoice& format : formats)
    for (const V4l2FrameSize& size : format.sizes) {
      choice->addItem(
          QString("%1 (%2) %3x%4")
              .arg(QString::fromStdString(format.description), FourCcText(format.pixelFormat))
              .arg(size.width)
              .arg(size.height),
          QList<QVariant>{format.pixelFormat, size.width, size.height});
      if (format.pixelFormat == cameraPixelFormat && size.width == width && size.height == height)
        choice->setCurrentIndex(choice->count() - 1);
    }
  layout->addRow("Formato", choice);
  layout->addRow(MakeOkCancel(dialog));
  // io is checked again because the device can be dropped while the dialog's event loop runs.
  if (dialog.exec() != QDialog::Accepted || !io) return false;
  const std::string chosenCamera = camera->currentData().toString().toStdString();
  // Choosing another camera switches devices, and the format list, which belongs to the old one,
  // is ignored.
  if (!chosenCamera.empty() && !SameDevice(chosenCamera, openedPath))
    return SwitchCamera(chosenCamera);
  if (choice->count() == 0) return false;
  const QList<QVariant> chosen = choice->currentData().toList();
  StopStream();
  // Choosing the current format still restarts the stream.
  if (StartStream(chosen[0].toUInt(), chosen[1].toUInt(), chosen[2].toUInt())) return true;
  lost = true;  // the camera took neither the new format nor a restart
  return false;
}

bool V4l2Camera::DlgVideoSource() {
  if (!WindowExists() || !Connected() || !io || lost) return false;
  const std::vector<V4l2Control> controls = ListV4l2Controls(*io);
  if (controls.empty()) return false;
  QDialog dialog;
  dialog.setObjectName("V4l2SourceDialog");
  dialog.setWindowTitle("Sorgente video");
  auto* outer = new QVBoxLayout(&dialog);
  auto* area = new QScrollArea(&dialog);
  auto* page = new QWidget;
  auto* layout = new QFormLayout(page);
  // Controls write straight to the open device while the dialog is shown.
  V4l2Io* device = io.get();
  for (const V4l2Control& control : controls) {
    const QString name = QString::fromStdString(control.name);
    const uint32_t id = control.id;
    QWidget* editor = nullptr;
    if (control.type == V4L2_CTRL_TYPE_BOOLEAN) {
      auto* box = new QCheckBox(page);
      box->setChecked(control.value != 0);
      QObject::connect(box, &QCheckBox::toggled,
                       [device, id](bool on) { SetV4l2Control(*device, id, on ? 1 : 0); });
      editor = box;
    } else if (control.type == V4L2_CTRL_TYPE_MENU || control.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
      auto* box = new QComboBox(page);
      for (const V4l2MenuItem& item : control.menu) {
        box->addItem(QString::fromStdString(item.name), static_cast<int>(item.value));
        if (item.value == control.value) box->setCurrentIndex(box->count() - 1);
      }
      // activated fires only on a user choice, not on the setCurrentIndex above, so opening the
      // dialog writes nothing.
      QObject::connect(box, &QComboBox::activated, [device, id, box](int index) {
        SetV4l2Control(*device, id, box->itemData(index).toInt());
      });
      editor = box;
    } else if (control.type == V4L2_CTRL_TYPE_BUTTON) {
      auto* button = new QPushButton(name, page);
      QObject::connect(button, &QPushButton::clicked,
                       [device, id] { SetV4l2Control(*device, id, 1); });
      editor = button;
    } else {
      // Any other type, integers included, becomes a slider over the control's range and step.
      auto* slider = new QSlider(Qt::Horizontal, page);
      slider->setRange(control.minimum, control.maximum);
      slider->setSingleStep(control.step);
      slider->setValue(control.value);
      QObject::connect(slider, &QSlider::valueChanged,
                       [device, id](int value) { SetV4l2Control(*device, id, value); });
      editor = slider;
    }
    // The control's name identifies its editor, and read-only controls are shown disabled.
    editor->setObjectName(name);
    editor->setEnabled(!control.readOnly);
    layout->addRow(name, editor);
  }
  area->setWidget(page);
  area->setWidgetResizable(true);
  outer->addWidget(area);
  outer->addWidget(MakeOkCancel(dialog));
  if (dialog.exec() == QDialog::Accepted) return true;
  // Cancelled: the values the camera had when the dialog opened.
  if (io)
    for (const V4l2Control& control : controls)
      if (control.type != V4L2_CTRL_TYPE_BUTTON && !control.readOnly)
        SetV4l2Control(*io, control.id, control.value);
  return false;
}
