/*
 * Tests the V4L2 camera layer against FakeV4l2Io, a V4l2Io that answers ioctls from tables, and
 * against CardIo, which gives each device path its own name and capabilities. The format, control
 * and device tests call the listing functions directly on a fake. V4l2CameraTest builds a
 * V4l2Camera whose factory makes a new fake on every open and keeps a pointer to the newest one.
 * That lets a test set what the device reports, refuse a format or unplug it. It then watches
 * frames, the reported format and reconnection through the capture callback.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/v4l2camera.h"
#include "platform/v4l2io.h"

namespace {

// A camera made of tables: formats with sizes, controls with values, a read() that gives frames.
class FakeV4l2Io : public V4l2Io {
 public:
  // One VIDIOC_ENUM_FMT entry, where the position in formats is the enumeration index; sizes
  // answer VIDIOC_ENUM_FRAMESIZES for this pixel format.
  struct Format {
    uint32_t pixelFormat;
    const char* description;
    bool emulated;
    std::vector<v4l2_frmsizeenum> sizes;
  };
  // A control as VIDIOC_QUERYCTRL reports it, with the menu items VIDIOC_QUERYMENU looks up by
  // their index.
  struct Control {
    v4l2_queryctrl query;
    std::vector<std::pair<uint32_t, const char*>> menu;  // index, name
  };

  // The path is recorded even when the open is refused, so tests can check which device was tried.
  bool Open(const std::string& path) override {
    opened = path;
    return openable;
  }
  void Close() override {}
  // Answers only the requests handled below; any other request fails with EINVAL, as an
  // unsupported ioctl does.
  int Ioctl(unsigned long request, void* argument) override {
    switch (request) {
      case VIDIOC_QUERYCAP: {
        auto* cap = static_cast<v4l2_capability*>(argument);
        *cap = {};
        // V4L2_CAP_DEVICE_CAPS tells the caller to read device_caps, which is where the test's
        // capability bits go.
        cap->capabilities = V4L2_CAP_DEVICE_CAPS;
        cap->device_caps = deviceCaps;
        return 0;
      }
      case VIDIOC_ENUM_FMT: {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        // Enumeration ends with EINVAL at the first index past the table, the way a driver ends
        // it.
        if (description->index >= formats.size()) return Fail(EINVAL);
        const Format& format = formats[description->index];
        description->pixelformat = format.pixelFormat;
        description->flags = format.emulated ? V4L2_FMT_FLAG_EMULATED : 0;
        std::strncpy(reinterpret_cast<char*>(description->description), format.description, 31);
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        for (const Format& format : formats)
          if (format.pixelFormat == size->pixel_format && size->index < format.sizes.size()) {
            // The caller's index is put back, because the copied table entry carries its own
            // index, which Discrete leaves at 0.
            const uint32_t index = size->index;
            *size = format.sizes[index];
            size->index = index;
            return 0;
          }
        return Fail(EINVAL);
      }
      case VIDIOC_QUERYCTRL: {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        // Only the NEXT_CTRL walk is answered: the id with the flag cleared is the last control
        // seen, and the first table entry with a larger id comes back, so controls must be listed
        // in ascending id order.
        if (!(query->id & V4L2_CTRL_FLAG_NEXT_CTRL)) return Fail(EINVAL);
        const uint32_t after = query->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
        for (const Control& control : controls)
          if (control.query.id > after) {
            *query = control.query;
            return 0;
          }
        return Fail(EINVAL);
      }
      case VIDIOC_QUERYMENU: {
        auto* menu = static_cast<v4l2_querymenu*>(argument);
        for (const Control& control : controls)
          if (control.query.id == menu->id)
            for (const auto& item : control.menu)
              if (item.first == menu->index) {
                std::strncpy(reinterpret_cast<char*>(menu->name), item.second, 31);
                return 0;
              }
        // A missing index gives EINVAL, which is how the gap at index 1 in the control test
        // appears to the caller.
        return Fail(EINVAL);
      }
      case VIDIOC_G_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        // A control with no entry in values cannot be read; the disabled Contrast in the control
        // test has none.
        if (!values.count(control->id)) return Fail(EINVAL);
        control->value = values[control->id];
        return 0;
      }
      case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        values[control->id] = control->value;
        return 0;
      }
      case VIDIOC_G_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        format->fmt.pix = current;
        return 0;
      }
      case VIDIOC_S_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        // Every requested pixel format is logged before the accept check, so tests also see
        // requests that were refused.
        requested.push_back(format->fmt.pix.pixelformat);
        if (!acceptsFormat) return Fail(EINVAL);
        current.pixelformat = format->fmt.pix.pixelformat;
        current.width = format->fmt.pix.width;
        current.height = format->fmt.pix.height;
        current.bytesperline = 0;
        return 0;
      }
      default:
        return Fail(EINVAL);
    }
  }
  ssize_t Read(void* buffer, size_t length) override {
    // Copies as much of the fixed frame as fits, and returns 0 bytes when the frame is empty.
    const size_t count = std::min(length, frame.size());
    // A camera whose format was refused reads into an empty buffer.
    if (count > 0) std::memcpy(buffer, frame.data(), count);
    return static_cast<ssize_t>(count);
  }
  // No memory mapping: Map yields null, and the default capabilities offer READWRITE rather than
  // STREAMING.
  void* Map(size_t, int64_t) override { return nullptr; }
  void Unmap(void*, size_t) override {}
  // Paces frames at about one per 5 ms, and once unplugged is set it fails with ENODEV, as a
  // removed device does.
  int WaitReadable(int) override {
    if (unplugged) return Fail(ENODEV);
    QThread::msleep(5);
    return 1;
  }

  static int Fail(int error) {
    errno = error;
    return -1;
  }

  std::string opened;
  bool openable = true;
  uint32_t deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE;
  std::vector<Format> formats;
  std::vector<Control> controls;
  std::map<uint32_t, int32_t> values;
  v4l2_pix_format current{};
  bool acceptsFormat = true;
  std::vector<uint32_t> requested;
  std::vector<uint8_t> frame;
  // Atomic because the test sets it while the camera may be calling WaitReadable.
  std::atomic<bool> unplugged{false};
};

// Devices that differ only in their name and capabilities.
class CardIo : public FakeV4l2Io {
 public:
  using Cards = std::map<std::string, std::pair<const char*, uint32_t>>;  // name, capabilities
  // Holds a reference, so the Cards map must outlive every CardIo the factory makes.
  explicit CardIo(const Cards& cards) : table(cards) {}
  bool Open(const std::string& path) override {
    opened = path;
    // at() throws for a path that is not in the table, so every node passed to the listing needs
    // an entry.
    deviceCaps = table.at(path).second;
    return true;
  }
  int Ioctl(unsigned long request, void* argument) override {
    const int result = FakeV4l2Io::Ioctl(request, argument);
    // The card name is written after the base answer, because the base clears the whole struct
    // first.
    if (request == VIDIOC_QUERYCAP)
      std::strncpy(reinterpret_cast<char*>(static_cast<v4l2_capability*>(argument)->card),
                   table.at(opened).first, 31);
    return result;
  }

 private:
  const Cards& table;
};

// A fixed-size entry whose index stays 0 until the ENUM_FRAMESIZES answer sets it.
v4l2_frmsizeenum Discrete(uint32_t w, uint32_t h) {
  v4l2_frmsizeenum size{};
  size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
  size.discrete = {w, h};
  return size;
}

// Step 1 for every control; the name is cut to 31 characters inside the zeroed 32-byte field.
v4l2_queryctrl Query(uint32_t id, uint32_t type, const char* name, int32_t minimum, int32_t maximum,
                     uint32_t flags = 0) {
  v4l2_queryctrl query{};
  query.id = id;
  query.type = type;
  std::strncpy(reinterpret_cast<char*>(query.name), name, 31);
  query.minimum = minimum;
  query.maximum = maximum;
  query.step = 1;
  query.flags = flags;
  return query;
}

TEST(V4l2FormatTest, YuyvIsDeliveredAsYuy2AndEverythingElseAsRgb24) {
  struct Case {
    const char* name;
    uint32_t camera;
    uint32_t request;
    uint16_t bits;
    uint32_t compression;
  } cases[] = {
      {"YUYV", V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_YUYV, 16, 0x32595559},
      {"MJPEG", V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_BGR24, 24, 0},
      {"UYVY", V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_BGR24, 24, 0},
      {"RGB24", V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24, 24, 0},
      {"H264", V4L2_PIX_FMT_H264, V4L2_PIX_FMT_BGR24, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only YUYV passes through as 16-bit YUY2; every other camera format, compressed or not, is
    // requested as BGR24 and delivered as 24-bit uncompressed.
    const DeliveredFormat delivered = DeliveredFormatFor(c.camera);
    EXPECT_EQ(delivered.requestPixelFormat, c.request);
    EXPECT_EQ(delivered.bitCount, c.bits);
    EXPECT_EQ(delivered.compression, c.compression);
  }
}

TEST(V4l2FormatTest, ListsTheCamerasOwnFormatsAndSizes) {
  FakeV4l2Io io;
  v4l2_frmsizeenum range{};
  range.type = V4L2_FRMSIZE_TYPE_STEPWISE;
  // Stepwise range: widths 160 to 1280 and heights 120 to 720, in steps of 160 and 120. The
  // listing turns it into the five sizes expected below, smallest first, not every width and
  // height pair the range allows.
  range.stepwise = {160, 1280, 160, 120, 720, 120};
  io.formats = {{V4L2_PIX_FMT_YUYV, "YUYV 4:2:2", false, {Discrete(640, 480), Discrete(320, 240)}},
                {V4L2_PIX_FMT_RGB24, "RGB3 (emulated)", true, {Discrete(640, 480)}},
                {V4L2_PIX_FMT_MJPEG, "Motion-JPEG", false, {range}}};
  const std::vector<V4l2FormatChoice> formats = ListV4l2Formats(io);
  // Two, not three: the RGB3 entry flagged emulated is left out, so only formats the camera itself
  // produces are offered.
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].pixelFormat, V4L2_PIX_FMT_YUYV);
  EXPECT_EQ(formats[0].description, "YUYV 4:2:2");
  ASSERT_EQ(formats[0].sizes.size(), 2u);
  EXPECT_EQ(formats[0].sizes[1].width, 320u);
  EXPECT_EQ(formats[1].pixelFormat, V4L2_PIX_FMT_MJPEG);
  struct Case {
    uint32_t w, h;
  } expected[] = {{160, 120}, {320, 240}, {640, 480}, {800, 600}, {1280, 720}};
  ASSERT_EQ(formats[1].sizes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(formats[1].sizes[i].width, expected[i].w);
    EXPECT_EQ(formats[1].sizes[i].height, expected[i].h);
  }
}

TEST(V4l2ControlTest, ListsUserControlsWithValuesAndMenus) {
  FakeV4l2Io io;
  io.controls = {
      {Query(V4L2_CID_USER_CLASS, V4L2_CTRL_TYPE_CTRL_CLASS, "User Controls", 0, 0), {}},
      {Query(V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", -64, 64), {}},
      {Query(V4L2_CID_CONTRAST, V4L2_CTRL_TYPE_INTEGER, "Contrast", 0, 95, V4L2_CTRL_FLAG_DISABLED),
       {}},
      {Query(V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CTRL_TYPE_BOOLEAN, "White Balance Automatic", 0, 1),
       {}},
      {Query(V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CTRL_TYPE_MENU, "Power Line Frequency", 0, 2),
       {{0, "Disabled"}, {2, "60 Hz"}}},  // index 1 missing: gaps are allowed
      {Query(V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Exposure Time", 1, 5000,
             V4L2_CTRL_FLAG_READ_ONLY),
       {}},
  };
  io.values = {{V4L2_CID_BRIGHTNESS, -10},
               {V4L2_CID_AUTO_WHITE_BALANCE, 1},
               {V4L2_CID_POWER_LINE_FREQUENCY, 2},
               {V4L2_CID_EXPOSURE_ABSOLUTE, 156}};
  // Four of the six come back: the control-class heading and the disabled Contrast are dropped,
  // while the read-only Exposure Time stays and is marked readOnly.
  const std::vector<V4l2Control> controls = ListV4l2Controls(io);
  struct Case {
    const char* name;
    uint32_t type;
    int32_t value;
    bool readOnly;
    size_t menuItems;
  } expected[] = {{"Brightness", V4L2_CTRL_TYPE_INTEGER, -10, false, 0},
                  {"White Balance Automatic", V4L2_CTRL_TYPE_BOOLEAN, 1, false, 0},
                  {"Power Line Frequency", V4L2_CTRL_TYPE_MENU, 2, false, 2},
                  {"Exposure Time", V4L2_CTRL_TYPE_INTEGER, 156, true, 0}};
  ASSERT_EQ(controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(controls[i].name, expected[i].name);
    EXPECT_EQ(controls[i].type, expected[i].type);
    EXPECT_EQ(controls[i].value, expected[i].value);
    EXPECT_EQ(controls[i].readOnly, expected[i].readOnly);
    EXPECT_EQ(controls[i].menu.size(), expected[i].menuItems);
  }
  EXPECT_EQ(controls[0].minimum, -64);
  // menu[1] is the item with index 2: the list holds only the items the camera answered, each with
  // its own index as value.
  EXPECT_EQ(controls[2].menu[1].value, 2);
  EXPECT_EQ(controls[2].menu[1].name, "60 Hz");
  // SetV4l2Control must reach VIDIOC_S_CTRL, the only request that stores into values.
  EXPECT_TRUE(SetV4l2Control(io, V4L2_CID_BRIGHTNESS, 30));
  EXPECT_EQ(io.values[V4L2_CID_BRIGHTNESS], 30);
}

TEST(V4l2DeviceTest, TheFirstDeviceThatCapturesIsDriverZero) {
  std::vector<FakeV4l2Io*> made;
  auto factory = [&]() -> std::unique_ptr<V4l2Io> {
    auto io = std::make_unique<FakeV4l2Io>();
    const size_t n = made.size();
    io->openable = n != 0;                                                    // video0 busy
    if (n == 1) io->deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;  // metadata node
    made.push_back(io.get());
    return io;
  };
  // video0 fails to open and video1 captures only metadata, so video2 is the first that captures
  // video; the search stops there and never opens video3, which is why three fakes were made.
  EXPECT_EQ(
      FindCaptureDevice({"/dev/video0", "/dev/video1", "/dev/video2", "/dev/video3"}, factory),
      "/dev/video2");
  EXPECT_EQ(made.size(), 3u);
  // An empty list of nodes gives an empty path.
  EXPECT_EQ(FindCaptureDevice({}, factory), "");
}

TEST(V4l2DeviceTest, CaptureDevicesAreListedByNameWithTheirStableLink) {
  // Device files stand in for /dev/video0..2; video1 is a camera's metadata node.
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  std::vector<std::string> nodes;
  for (const char* name : {"video0", "video1", "video2"}) {
    nodes.push_back(folder + "/" + name);
    // Empty regular files: CardIo answers for them by path, and they give the by-id link a real
    // target to resolve to.
    std::ofstream(nodes.back()) << "";
  }
  ASSERT_EQ(mkdir((folder + "/by-id").c_str(), 0755), 0);
  // Only video2 gets a stable link; the listing reports that link as path and keeps the node
  // separately.
  ASSERT_EQ(symlink(nodes[2].c_str(), (folder + "/by-id/usb-Acme_Cam_42-video-index0").c_str()), 0);
  const CardIo::Cards cards{
      {nodes[0], {"Integrated Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING}},
      {nodes[1], {"Acme Cam", V4L2_CAP_META_CAPTURE}},
      {nodes[2], {"Acme Cam", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING}},
  };
  const std::vector<CaptureDevice> devices =
      ListCaptureDevices(nodes, folder + "/by-id", [&] { return std::make_unique<CardIo>(cards); });
  // video1 has only metadata capture and is left out, although it shares its name with video2.
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].path, nodes[0]);  // no link leads to it: kept by its node
  EXPECT_EQ(devices[0].name, "Integrated Camera");
  EXPECT_EQ(devices[1].path, folder + "/by-id/usb-Acme_Cam_42-video-index0");
  EXPECT_EQ(devices[1].node, nodes[2]);
  EXPECT_EQ(devices[1].name, "Acme Cam");
}

class V4l2CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { parent.show(); }
  // Every factory call makes a new fake, runs the test's setup on it and points fake at it, so
  // after a reconnect fake is the newest device and the setup has run again.
  std::unique_ptr<V4l2Camera> Camera(std::function<void(FakeV4l2Io&)> setUp) {
    return std::make_unique<V4l2Camera>("/dev/video7", [this, setUp] {
      auto io = std::make_unique<FakeV4l2Io>();
      setUp(*io);
      fake = io.get();
      return io;
    });
  }
  bool Open(V4l2Camera& camera) {
    camera.CreateCaptureWindow("myWebCam", &parent, 0, 0, 40, 30);
    camera.SetCallbackOnFrame([this](QWidget*, const CaptureFrame& frame) {
      ++frames;
      last.assign(frame.data, frame.data + frame.bytesUsed);
    });
    return camera.DriverConnect(0) && camera.SetPreviewRate(10) && camera.SetPreview(true);
  }
  QWidget parent;
  FakeV4l2Io* fake = nullptr;
  int frames = 0;
  std::vector<uint8_t> last;
};

TEST_F(V4l2CameraTest, YuyvFramesArriveAsTheCameraGivesThem) {
  auto camera = Camera([](FakeV4l2Io& io) {
    io.current = {};
    io.current.width = 2;
    io.current.height = 2;
    io.current.pixelformat = V4L2_PIX_FMT_YUYV;
    io.frame = {1, 2, 3, 4, 5, 6, 7, 8};
  });
  ASSERT_TRUE(Open(*camera));
  EXPECT_EQ(fake->opened, "/dev/video7");
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, 10000));
  // YUYV bytes arrive untouched, in the order the camera read them.
  EXPECT_EQ(last, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  CaptureVideoFormat format;
  ASSERT_EQ(camera->GetVideoFormat(format), 40u);
  EXPECT_EQ(format.bitCount, 16);
  EXPECT_EQ(format.compression, kFourccYuy2);
}

TEST_F(V4l2CameraTest, ConvertedFramesArriveBottomLineFirst) {
  auto camera = Camera([](FakeV4l2Io& io) {
    io.current = {};
    io.current.width = 1;
    io.current.height = 2;
    io.current.pixelformat = V4L2_PIX_FMT_MJPEG;
    io.frame = {1, 2, 3, 4, 5, 6};  // BGR24 as libv4l2 gives it: top line first
  });
  ASSERT_TRUE(Open(*camera));
  // The only format request is BGR24, because the camera's MJPEG has to be converted.
  EXPECT_EQ(fake->requested, (std::vector<uint32_t>{V4L2_PIX_FMT_BGR24}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, 10000));
  // Lines swapped: the top line {1, 2, 3} becomes last, so the frame is bottom line first, as a
  // BMP stores it.
  EXPECT_EQ(last, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
  CaptureVideoFormat format;
  ASSERT_EQ(camera->GetVideoFormat(format), 40u);
  EXPECT_EQ(format.bitCount, 24);
  EXPECT_EQ(format.compression, 0u);
}

TEST_F(V4l2CameraTest, ARefusedConversionReportsTheCamerasOwnFormat) {
  auto camera = Camera([](FakeV4l2Io& io) {
    io.current = {};
    io.current.width = 4;
    io.current.height = 4;
    io.current.pixelformat = V4L2_PIX_FMT_MJPEG;
    io.acceptsFormat = false;
    io.frame = {0xFF, 0xD8};
  });
  ASSERT_TRUE(Open(*camera));
  CaptureVideoFormat format;
  ASSERT_EQ(camera->GetVideoFormat(format), 40u);
  EXPECT_EQ(format.bitCount, 0);  // not one the station reads: its warning follows
  // With the conversion refused, compression holds the camera's own pixel format code instead of
  // 0.
  EXPECT_EQ(format.compression, static_cast<uint32_t>(V4L2_PIX_FMT_MJPEG));
}

TEST_F(V4l2CameraTest, AnUnpluggedCameraStopsDeliveringAndIsGone) {
  bool plugged = true;
  auto camera = Camera([&](FakeV4l2Io& io) {
    io.openable = plugged;
    io.current = {};
    io.current.width = 2;
    io.current.height = 1;
    io.current.pixelformat = V4L2_PIX_FMT_YUYV;
    io.frame = {1, 2, 3, 4};
  });
  ASSERT_TRUE(Open(*camera));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, 10000));
  plugged = false;
  // Both are needed: plugged makes the next fake refuse to open, and unplugged makes the current
  // fake's wait fail with ENODEV.
  fake->unplugged = true;
  CaptureStatus status;
  // GetStatus turning false is the sign that the camera has noticed the loss.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !camera->GetStatus(status); }, 10000));
  const int count = frames;
  // 100 ms with no new frame shows that delivery stopped and was not just delayed.
  QTest::qWait(100);
  EXPECT_EQ(frames, count);
  CaptureCaps caps;
  EXPECT_FALSE(camera->GetDriverCaps(caps));
  // Disconnecting a camera that is already gone still succeeds.
  EXPECT_TRUE(camera->DriverDisconnect());
}

TEST_F(V4l2CameraTest, AnUnpluggedCameraResumesWithItsFormatWhenItComesBack) {
  // The device comes back offering another format of its own; the camera asks for the old one.
  bool plugged = true;
  int opened = 0;
  auto camera = Camera([&](FakeV4l2Io& io) {
    io.current = {};
    // The first open reports 2 x 1 YUYV and any later open reports 8 x 8 MJPEG, so a reconnect
    // that took the device's current format would show up in the checks below.
    io.current.width = opened == 0 ? 2 : 8;
    io.current.height = opened == 0 ? 1 : 8;
    io.current.pixelformat = opened == 0 ? V4L2_PIX_FMT_YUYV : V4L2_PIX_FMT_MJPEG;
    io.openable = plugged;
    io.frame = {1, 2, 3, 4};
    ++opened;
  });
  ASSERT_TRUE(Open(*camera));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, 10000));
  plugged = false;
  fake->unplugged = true;
  CaptureStatus status;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !camera->GetStatus(status); }, 10000));
  QTest::qWait(300);  // looked for while gone: not found
  EXPECT_FALSE(camera->GetStatus(status));

  plugged = true;
  const int before = frames;
  // Once plugged is true the next attempt opens, and frames resume from the new fake.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames > before; }, 10000));
  EXPECT_EQ(fake->opened, "/dev/video7");
  // The new fake saw a single request, for YUYV, so the camera asked for its old format instead of
  // converting the MJPEG now offered; the size stays 2 x 1.
  EXPECT_EQ(fake->requested, (std::vector<uint32_t>{V4L2_PIX_FMT_YUYV}));
  CaptureVideoFormat format;
  ASSERT_EQ(camera->GetVideoFormat(format), 40u);
  EXPECT_EQ(format.width, 2);
  EXPECT_EQ(format.height, 1);
  EXPECT_EQ(format.bitCount, 16);
  EXPECT_EQ(last, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Without a chosen camera the first one that captures is taken, also when the lost camera comes
// back under another device number.
TEST_F(V4l2CameraTest, WithoutAChoiceTheFirstCameraThatAppearsResumesTheCapture) {
  // The device list the camera polls; the test edits it to make devices disappear and appear.
  std::vector<std::string> present{"/dev/video3"};
  // An empty path means no chosen camera; the last argument supplies the present devices each time
  // the camera looks for one.
  auto camera = std::make_unique<V4l2Camera>(
      "",
      [this] {
        auto io = std::make_unique<FakeV4l2Io>();
        io->current = {};
        io->current.width = 2;
        io->current.height = 1;
        io->current.pixelformat = V4L2_PIX_FMT_YUYV;
        io->frame = {1, 2, 3, 4};
        fake = io.get();
        return io;
      },
      V4l2Camera::CameraChosen{}, [&present] { return present; });
  ASSERT_TRUE(Open(*camera));
  // With no choice made, the only present device, video3, is opened.
  EXPECT_EQ(fake->opened, "/dev/video3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, 10000));
  present.clear();
  fake->unplugged = true;
  CaptureStatus status;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !camera->GetStatus(status); }, 10000));
  QTest::qWait(300);  // looked for while no device is there: not found
  EXPECT_FALSE(camera->GetStatus(status));

  present = {"/dev/video5"};
  const int before = frames;
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames > before; }, 10000));
  // The camera is found again under a new number and resumes with the same YUYV request.
  EXPECT_EQ(fake->opened, "/dev/video5");
  EXPECT_EQ(fake->requested, (std::vector<uint32_t>{V4L2_PIX_FMT_YUYV}));
  EXPECT_TRUE(camera->GetStatus(status));
}

TEST_F(V4l2CameraTest, ADeviceThatDoesNotCaptureDoesNotConnect) {
  // With output-only capabilities the connect chain in Open returns false, because the device
  // offers no video capture.
  auto camera = Camera([](FakeV4l2Io& io) { io.deviceCaps = V4L2_CAP_VIDEO_OUTPUT; });
  EXPECT_FALSE(Open(*camera));
}

}  // namespace
