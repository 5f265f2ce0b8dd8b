/*
 * Drives the station's one camera through a capture driver. The constructor creates the driver and
 * its capture window, connects, reads the frame format, then allocates the frame bitmap and the
 * parameter records; the destructor undoes this in reverse. The static OnFrame callback works on
 * currentWebCam and serves three things in order through ConvertFrame: a pending one-shot memo
 * conversion, a pending snapshot saved to the sample file, and the running frame handler. Once
 * connectFailed is set, Connect, ReadVideoFormat, SetPreviewRate, SaveFrame and StartVideo refuse
 * to reach the driver.
 */
#include "capture/webcam.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>

#include "capture/frameconvert.h"
#include "foundation/mymessagebox.h"
#include "foundation/progdir.h"

WebCam* currentWebCam = nullptr;
bool frameBusy = false;

namespace {

void Pause100ms() {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

WebCam::WebCam(QWidget* parent, int x, int y, int w, int h, unsigned period, bool scalePreview) {
  frame = nullptr;
  snapshotBitmap = nullptr;
  driver = CreateCaptureDriver();
  captureWindow = driver ? driver->CreateCaptureWindow("myWebCam", parent, x, y, w, h) : nullptr;
  previewPeriod = period;
  // No driver or no capture window marks the camera failed. Returning here leaves frame null, so
  // OnFrame never converts into it.
  connectFailed = captureWindow.isNull();
  if (connectFailed) return;

  frameHandler = nullptr;
  if (!driver->SetCallbackOnFrame(&WebCam::OnFrame))
    ShowMessageBox("Errore nella chiamata alla funzione capSetCallbackOnFrame", "ERRORE",
                   kMbInformation);
  recording = false;
  snapshotRequested = false;
  snapshotHandler = nullptr;
  samplePath = DataFilePath("webcam_sample.bmp");
  frameCount = 0;
  windowWidth = w;
  windowHeight = h;

  // Connect reads frameWidth and frameHeight through ReadVideoFormat, so the frame bitmap and the
  // records below can only be sized after it.
  Connect();
  if (connectFailed) return;  // no parameter file is read, none will be written

  frame = new MyBitmap(frameWidth, frameHeight);
  memoRequested = false;
  memoHandler = nullptr;
  if (scalePreview && WindowAlive()) driver->SetScale(true);
  records.InitAll(frameWidth, frameHeight);
}

WebCam::~WebCam() {
  // Recording is stopped while the driver is still connected. The window is disconnected and
  // destroyed only when it still exists.
  if (recording) StopVideo();
  records.FreeAll(frameWidth, frameHeight);
  delete frame;
  frame = nullptr;
  if (WindowAlive()) {
    Disconnect();
    driver->DestroyCaptureWindow();
  }
  driver.reset();
}

bool WebCam::WindowAlive() const {
  return !captureWindow.isNull() && driver->WindowExists();
}

// The steps short-circuit: connect driver 0, set the preview period, turn preview on. Any failure
// sets connectFailed, and Connect itself then refuses for good. ReadVideoFormat's answer is
// ignored here.
bool WebCam::Connect() {
  if (connectFailed) return false;
  const bool ok = WindowAlive() && driver->DriverConnect(0) &&
                  driver->SetPreviewRate(previewPeriod) && driver->SetPreview(true);
  if (!ok) {
    connectFailed = true;
    return false;
  }
  ReadVideoFormat();
  return true;
}

void WebCam::Disconnect() {
  if (WindowAlive()) driver->DriverDisconnect();
}

// Takes the size from the driver status and the bit count and compression from the video format.
// It answers false when the status cannot be read, yet still updates the format fields. Only
// 24-bit uncompressed and 16-bit YUY2 are accepted; for example, 16 bits with compression 0 brings
// up the warning box.
bool WebCam::ReadVideoFormat() {
  if (connectFailed || !WindowAlive()) return false;
  bool answer = true;
  CaptureStatus status;
  if (driver->GetStatus(status)) {
    frameWidth = status.imageWidth;
    frameHeight = status.imageHeight;
  } else {
    answer = false;
  }
  CaptureVideoFormat format;
  const uint32_t size = driver->GetVideoFormat(format);
  if (size == 0) return false;  // no camera to ask: not a format the operator could change
  formatSize = size;
  bitCount = format.bitCount;
  compression = format.compression;
  const bool yuy2 = bitCount == 16 && compression == kFourccYuy2;
  if (!yuy2 && !(bitCount == 24 && compression == 0)) {
    ShowMessageBox(
        "Il formato immagine della webcam non è supportato.\nModificare le impostazioni della "
        "webcam. \n(formati supportati RGB a 24 bit - YUY2 a 16 bit)",
        "AVVISO", kMbWarning);
    return false;
  }
  return answer;
}

bool WebCam::ConvertFrame(const CaptureFrame& frameData, MyBitmap& target) {
  // The frame's own size, when the driver gives it, shows a camera that changed its size before
  // anybody read the format again.
  const bool frameResized = frameData.width > 0 && frameData.height > 0 &&
                            (frameData.width != frameWidth || frameData.height != frameHeight);
  // When the frame or the target disagrees with the stored size, the format is read again. The
  // target is resized and cleared only if it still differs afterwards.
  if (frameResized || target.Width() != frameWidth || target.Height() != frameHeight) {
    ReadVideoFormat();
    if (target.Width() != frameWidth || target.Height() != frameHeight) {
      target.SetSize(frameWidth, frameHeight);
      target.Clear();
    }
  }
  // Stored in a member because ConvertYuy2 uses it as the limit on how much data it reads. The
  // smaller of the used and buffer lengths is taken.
  frameBytes = std::min(frameData.bytesUsed, frameData.bufferLength);
  // Negative sizes count as 0, and 64-bit arithmetic keeps the product from overflowing. For
  // example, 640x480 YUY2 needs 2 * 307200 = 614400 bytes.
  const uint64_t pixelCount = static_cast<uint64_t>(std::max(frameWidth, 0)) *
                              static_cast<uint64_t>(std::max(frameHeight, 0));
  if ((bitCount == 24 && frameBytes < 3 * pixelCount) ||
      (bitCount == 16 && frameBytes < 2 * pixelCount) || frameData.data == nullptr) {
    ShowMessageBox("WC001: Insufficente numero di dati", "ERRORE", kMbError);
    return false;
  }
  // A bitmap without storage has nothing to fill.
  if (target.Width() != frameWidth || target.Height() != frameHeight) return false;
  // 24-bit data goes to the RGB converter without checking compression. Any other combination
  // leaves target untouched and answers false.
  if (bitCount == 24) {
    ConvertRgb(frameData.data, target);
    return true;
  }
  if (bitCount == 16 && compression == kFourccYuy2) {
    ConvertYuy2(frameData.data, target);
    return true;
  }
  return false;
}

void WebCam::ConvertRgb(const uint8_t* data, MyBitmap& target) const {
  ConvertRgbFrame(data, frameWidth, frameHeight, target);
}

void WebCam::ConvertYuy2(const uint8_t* data, MyBitmap& target) const {
  // frameBytes from the ConvertFrame that called this bounds the YUY2 bytes read.
  ConvertYuy2Frame(data, frameBytes, frameWidth, frameHeight, target);
}

// The period is stored even when the driver rejects it. A rejection sets connectFailed, after
// which this method and Connect refuse.
bool WebCam::SetPreviewRate(unsigned period) {
  if (connectFailed) return false;
  previewPeriod = period;
  if (!WindowAlive() || !driver->SetPreviewRate(period)) {
    connectFailed = true;
    return false;
  }
  return true;
}

void WebCam::SetFrameHandler(WebCamHandler handler) {
  frameHandler = std::move(handler);
}

// A one-shot request: OnFrame clears the flag on the next frame and calls the handler whether or
// not the conversion worked.
void WebCam::MemoFrame(WebCamMemoHandler handler) {
  memoHandler = std::move(handler);
  memoRequested = true;
}

// Only the pointer is kept, so the bitmap must stay alive until a frame callback has served the
// request.
void WebCam::RequestSnapshot(MyBitmap* target, WebCamHandler handler) {
  snapshotBitmap = target;
  snapshotHandler = std::move(handler);
  snapshotRequested = true;
}

bool WebCam::SaveFrame(const std::string& path) {
  if (connectFailed || !WindowAlive()) return false;
  return driver->SaveDib(path);
}

bool WebCam::StartVideo(const std::string& path, bool withoutAudio, bool yield,
                        int framesPerSecond) {
  // There is no early return, so the wait cursor is restored on every path. framesPerSecond above
  // 0 also guards the division: 25 gives 40000 microseconds per frame.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool ok = !connectFailed && WindowAlive() && framesPerSecond > 0;
  CaptureSequenceSetup setup;
  ok = ok && driver->GetSequenceSetup(setup);
  if (ok) {
    setup.microSecPerFrame = static_cast<uint32_t>(1000000 / framesPerSecond);
    setup.captureAudio = !withoutAudio;
    setup.yield = yield;
  }
  ok = ok && driver->SetSequenceSetup(setup);
  ok = ok && driver->SetCaptureFile(path);
  ok = ok && driver->Sequence();
  if (ok) recording = true;
  QApplication::restoreOverrideCursor();
  return ok;
}

bool WebCam::StopVideo() {
  if (!recording) return false;
  // Cleared first, so a stop that fails still leaves the camera counted as not recording.
  recording = false;
  if (connectFailed || !WindowAlive()) return false;
  return driver->Stop();
}

bool WebCam::ShowFormatDialog() {
  CaptureCaps caps;
  if (!WindowAlive() || !driver->GetDriverCaps(caps) || !caps.hasDlgVideoFormat) {
    ShowMessageBox("Funzione di impostazione proprietà non supportata dalla webcam.", "AVVISO",
                   kMbWarning);
    return false;
  }
  // After the dialog closes, the format is read again following a 100 ms pause, since the operator
  // may have changed it.
  if (!driver->DlgVideoFormat()) return false;
  Pause100ms();
  ReadVideoFormat();
  return true;
}

bool WebCam::ShowSourceDialog() {
  CaptureCaps caps;
  if (!WindowAlive() || !driver->GetDriverCaps(caps) || !caps.hasDlgVideoSource) {
    ShowMessageBox("Funzione di selezione sorgente video non supportata dalla webcam.", "AVVISO",
                   kMbWarning);
    return false;
  }
  if (!driver->DlgVideoSource()) return false;
  Pause100ms();
  ReadVideoFormat();
  return true;
}

bool WebCam::ShowDisplayDialog() {
  CaptureCaps caps;
  if (!WindowAlive() || !driver->GetDriverCaps(caps) || !caps.hasDlgVideoDisplay) {
    ShowMessageBox("Funzione non supportata dalla webcam.", "AVVISO", kMbWarning);
    return false;
  }
  if (!driver->DlgVideoDisplay()) return false;
  Pause100ms();
  ReadVideoFormat();
  return true;
}

// No capability check is made here. The driver is reconnected after the dialog, and the answer is
// true whatever Connect gives.
bool WebCam::ShowCompressionDialog() {
  if (!WindowAlive() || !driver->DlgVideoCompression()) return false;
  Disconnect();
  Pause100ms();
  Connect();
  return true;
}

void WebCam::OnFrame(QWidget*, const CaptureFrame& frameData) {
  // Drops callbacks that arrive while one is running. BusyGuard clears the flag on every return
  // path.
  if (frameBusy) return;
  frameBusy = true;
  struct BusyGuard {
    ~BusyGuard() { frameBusy = false; }
  } guard;
  WebCam* cam = currentWebCam;
  if (cam == nullptr) return;
  // Counts every frame that reaches a live camera, converted or not.
  ++cam->frameCount;
  if (cam->memoRequested && cam->frame) {
    cam->memoRequested = false;
    const bool converted = cam->ConvertFrame(frameData, *cam->frame);
    if (converted) cam->frameTime = std::chrono::steady_clock::now();
    if (cam->memoHandler) cam->memoHandler(*cam, converted);
    if (currentWebCam != cam) return;  // the handler ended the capture
  }
  if (cam->snapshotRequested && cam->snapshotBitmap) {
    cam->snapshotRequested = false;
    // The snapshot file is written and the handler called even when the conversion failed.
    cam->ConvertFrame(frameData, *cam->snapshotBitmap);
    cam->snapshotBitmap->SaveBmp(cam->samplePath);
    if (cam->snapshotHandler) cam->snapshotHandler(*cam);
    if (currentWebCam != cam) return;
  }
  if (cam->frameHandler && cam->frame) {
    // The frame handler runs even when conversion failed; frameTime then keeps its earlier value.
    if (cam->ConvertFrame(frameData, *cam->frame))
      cam->frameTime = std::chrono::steady_clock::now();
    cam->frameHandler(*cam);
  }
}
