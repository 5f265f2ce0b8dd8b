/*
 * Picks the capture driver the program uses. A test factory installed through
 * SetCaptureDriverFactory wins; otherwise the camera environment variable selects one of three
 * drivers: one that never connects, a simulated camera filming a picture file in RGB or YUY2, or a
 * V4L2 camera. With the variable unset or empty, the V4L2 camera is given the device saved in the
 * platform settings file. Through its callback it writes a newly chosen device back to that file.
 */
#include "platform/capturedriver.h"

#include <cstdlib>

#include "platform/capturebase.h"
#include "platform/platformsettings.h"
#include "platform/simcamera.h"
#include "platform/v4l2camera.h"

namespace {

// LUMIVEX_CAMERA=none: the window exists, no camera ever connects.
class NoCamera : public CaptureDriverBase {
 public:
  bool GetDriverCaps(CaptureCaps&) override { return false; }
  bool DlgVideoFormat() override { return false; }
  bool DlgVideoSource() override { return false; }
  bool DlgVideoDisplay() override { return false; }

 protected:
  bool OpenCamera(int) override { return false; }
  void CloseCamera() override {}
  bool CameraFormat(CaptureVideoFormat&) override { return false; }
  bool TakeNewestFrame(FrameBuffer&) override { return false; }
};

// A function-local static, so the factory exists before its first use whatever the order of static
// initialisation; it stays empty until a factory is installed.
CaptureDriverFactory& InstalledFactory() {
  static CaptureDriverFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<CaptureDriver> CreateCaptureDriver() {
  if (InstalledFactory()) return InstalledFactory()();
  const char* setting = std::getenv("LUMIVEX_CAMERA");
  const std::string camera = setting ? setting : "";
  if (camera == "none") return std::make_unique<NoCamera>();
  // Prefix test at position 0: "sim:/a.bmp" films "/a.bmp" as RGB, and "sim-yuy2:/a.bmp" films it
  // as YUY2; 4 and 9 are the prefix lengths.
  if (camera.rfind("sim:", 0) == 0) return std::make_unique<SimCamera>(camera.substr(4), false);
  if (camera.rfind("sim-yuy2:", 0) == 0) return std::make_unique<SimCamera>(camera.substr(9), true);
  // The camera chosen in the format dialog, unless LUMIVEX_CAMERA names one.
  const std::string chosen =
      camera.empty() ? LoadPlatformSettings(PlatformSettingsPath()).cameraDevice : camera;
  // The callback saves the device path to the [camera] device key once a new camera is chosen.
  return std::make_unique<V4l2Camera>(chosen, MakeLibV4l2Io, [](const std::string& path) {
    SavePlatformSetting(PlatformSettingsPath(), "camera", "device", path);
  });
}

void SetCaptureDriverFactory(CaptureDriverFactory factory) {
  InstalledFactory() = std::move(factory);
}
