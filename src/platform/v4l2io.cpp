/*
 * Wraps libv4l2 behind the V4l2Io interface and builds on it the queries the camera code needs:
 * whether a node captures, the formats and frame sizes a camera offers, its controls with their
 * menus, and the capture nodes under /dev matched to their by-id links. Every query goes through
 * XIoctl, so an interrupted ioctl is retried rather than taken as a failure. Discovery opens each
 * node through a caller-given factory, checks it and closes it again, so none of these helpers
 * leaves a device open.
 */
#include "platform/v4l2io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// Holds at most one libv4l2 descriptor, -1 when closed; Open closes any earlier one first and the
// destructor closes it, so a reopened or dropped object leaves no descriptor behind.
class LibV4l2Io : public V4l2Io {
 public:
  ~LibV4l2Io() override { Close(); }
  bool Open(const std::string& path) override {
    Close();
    // O_NONBLOCK keeps reads and dequeues from blocking, so waiting is done by WaitReadable with
    // its timeout; O_CLOEXEC keeps the descriptor out of child processes.
    fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC, 0);
    return fd >= 0;
  }
  void Close() override {
    if (fd >= 0) v4l2_close(fd);
    fd = -1;
  }
  int Ioctl(unsigned long request, void* argument) override {
    return v4l2_ioctl(fd, request, argument);
  }
  ssize_t Read(void* buffer, size_t length) override { return v4l2_read(fd, buffer, length); }
  void* Map(size_t length, int64_t offset) override {
    void* address = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    // MAP_FAILED is turned into nullptr to match the interface's failure value.
    return address == MAP_FAILED ? nullptr : address;
  }
  void Unmap(void* address, size_t length) override { v4l2_munmap(address, length); }
  int WaitReadable(int timeoutMs) override {
    // FD_SET needs a non-negative descriptor, so a closed object reports EBADF like any failed
    // wait.
    if (fd < 0) {
      errno = EBADF;
      return -1;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    // Splits milliseconds into seconds and microseconds, e.g. 1500 gives 1 s and 500000 µs.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int result = ::select(fd + 1, &set, nullptr, nullptr, &timeout);
    // With a single descriptor in the set, any positive count means it is readable.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
  }

 private:
  int fd = -1;
};

// V4L2 name fields are fixed-size arrays that need not end in NUL; strnlen stops at the first NUL
// or at size, so a full field is never read past its end.
std::string Text(const uint8_t* bytes, size_t size) {
  const char* text = reinterpret_cast<const char*>(bytes);
  return std::string(text, strnlen(text, size));
}

}  // namespace

std::unique_ptr<V4l2Io> MakeLibV4l2Io() {
  return std::make_unique<LibV4l2Io>();
}

int XIoctl(V4l2Io& io, unsigned long request, void* argument) {
  int result;
  do {
    result = io.Ioctl(request, argument);
  } while (result == -1 && errno == EINTR);
  return result;
}

// Only YUYV passes through untouched, tagged YUY2 at 16 bits; every other camera format is
// requested as BGR24 for libv4l2 to convert, with compression 0.
DeliveredFormat DeliveredFormatFor(uint32_t cameraPixelFormat) {
  if (cameraPixelFormat == V4L2_PIX_FMT_YUYV)
    return {V4L2_PIX_FMT_YUYV, 16, FourCc('Y', 'U', 'Y', '2')};
  return {V4L2_PIX_FMT_BGR24, 24, 0};
}

std::vector<V4l2FormatChoice> ListV4l2Formats(V4l2Io& io) {
  std::vector<V4l2FormatChoice> formats;
  // Indexes run up from 0 until the driver rejects one; an emulated format is skipped but still
  // uses up its index.
  for (uint32_t index = 0;; ++index) {
    v4l2_fmtdesc description{};
    description.index = index;
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (XIoctl(io, VIDIOC_ENUM_FMT, &description) != 0) break;
    if (description.flags & V4L2_FMT_FLAG_EMULATED) continue;
    V4l2FormatChoice choice;
    choice.pixelFormat = description.pixelformat;
    choice.description = Text(description.description, sizeof description.description);
    // Discrete entries are gathered one by one; the first non-discrete entry describes the whole
    // range, so the loop ends after handling it.
    for (uint32_t sizeIndex = 0;; ++sizeIndex) {
      v4l2_frmsizeenum size{};
      size.index = sizeIndex;
      size.pixel_format = description.pixelformat;
      if (XIoctl(io, VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        choice.sizes.push_back({size.discrete.width, size.discrete.height});
        continue;
      }
      // A range: its smallest and largest sizes and the common sizes that fit the steps.
      const auto& range = size.stepwise;
      // A step of 0 counts as 1 so the modulo never divides by zero. Example: min 160x120, max
      // 1280x960, steps 16x8: 640x480 fits since 480 % 16 and 360 % 8 are 0, while 1920x1080 is
      // over the maximum.
      auto fits = [&](uint32_t w, uint32_t h) {
        const uint32_t stepW = std::max(1u, range.step_width);
        const uint32_t stepH = std::max(1u, range.step_height);
        return w >= range.min_width && w <= range.max_width && h >= range.min_height &&
               h <= range.max_height && (w - range.min_width) % stepW == 0 &&
               (h - range.min_height) % stepH == 0;
      };
      choice.sizes.push_back({range.min_width, range.min_height});
      // Common sizes equal to the minimum or maximum are skipped here because those two are added
      // on their own, so no size is listed twice.
      for (V4l2FrameSize common :
           {V4l2FrameSize{320, 240}, V4l2FrameSize{640, 480}, V4l2FrameSize{800, 600},
            V4l2FrameSize{1280, 720}, V4l2FrameSize{1920, 1080}})
        if (fits(common.width, common.height) &&
            !(common.width == range.min_width && common.height == range.min_height) &&
            !(common.width == range.max_width && common.height == range.max_height))
          choice.sizes.push_back(common);
      // The maximum is added only when it differs from the minimum, so a one-size range lists that
      // size once.
      if (range.max_width != range.min_width || range.max_height != range.min_height)
        choice.sizes.push_back({range.max_width, range.max_height});
      break;
    }
    formats.push_back(std::move(choice));
  }
  return formats;
}

std::vector<V4l2Control> ListV4l2Controls(V4l2Io& io) {
  std::vector<V4l2Control> controls;
  v4l2_queryctrl query{};
  // With NEXT_CTRL the driver returns the first control whose id is above the given one, so the
  // flag alone starts at the lowest control.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (XIoctl(io, VIDIOC_QUERYCTRL, &query) == 0) {
    const uint32_t id = query.id;
    const bool shown =
        !(query.flags & V4L2_CTRL_FLAG_DISABLED) &&
        (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN ||
         query.type == V4L2_CTRL_TYPE_MENU || query.type == V4L2_CTRL_TYPE_INTEGER_MENU ||
         query.type == V4L2_CTRL_TYPE_BUTTON);
    if (shown) {
      V4l2Control control;
      control.id = id;
      control.type = query.type;
      control.name = Text(query.name, sizeof query.name);
      control.minimum = query.minimum;
      control.maximum = query.maximum;
      // A step of 0 is stored as 1 so that stepping through the range always moves.
      control.step = query.step == 0 ? 1 : query.step;
      control.defaultValue = query.default_value;
      // Grabbed controls, busy in the driver, are offered read-only along with truly read-only
      // ones.
      control.readOnly = (query.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) != 0;
      if (query.type != V4L2_CTRL_TYPE_BUTTON) {
        v4l2_control current{};
        current.id = id;
        // When the current value cannot be read, the default stands in so the control is still
        // listed.
        control.value =
            XIoctl(io, VIDIOC_G_CTRL, &current) == 0 ? current.value : query.default_value;
      }
      if (query.type == V4L2_CTRL_TYPE_MENU || query.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
        // Menu indexes run over the control's own range; integer menus show their numeric value as
        // the item name.
        for (int32_t item = query.minimum; item <= query.maximum; ++item) {
          v4l2_querymenu menu{};
          menu.id = id;
          menu.index = static_cast<uint32_t>(item);
          if (XIoctl(io, VIDIOC_QUERYMENU, &menu) != 0) continue;  // gaps are allowed
          control.menu.push_back({item, query.type == V4L2_CTRL_TYPE_MENU
                                            ? Text(menu.name, sizeof menu.name)
                                            : std::to_string(static_cast<long long>(menu.value))});
        }
      }
      controls.push_back(std::move(control));
    }
    // The driver filled the struct, so it is cleared and asked for the next id after the saved
    // one; the loop ends when no further control exists.
    query = v4l2_queryctrl{};
    query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  return controls;
}

bool SetV4l2Control(V4l2Io& io, uint32_t id, int32_t value) {
  v4l2_control control{};
  control.id = id;
  control.value = value;
  return XIoctl(io, VIDIOC_S_CTRL, &control) == 0;
}

bool CanCapture(V4l2Io& io) {
  v4l2_capability capability{};
  if (XIoctl(io, VIDIOC_QUERYCAP, &capability) != 0) return false;
  // device_caps describes this node when V4L2_CAP_DEVICE_CAPS is set; otherwise the whole device's
  // capabilities are used. Capture also needs streaming or read() support.
  const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                         : capability.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & (V4L2_CAP_STREAMING | V4L2_CAP_READWRITE));
}

std::string FindCaptureDevice(const std::vector<std::string>& paths,
                              const std::function<std::unique_ptr<V4l2Io>()>& makeIo) {
  for (const std::string& path : paths) {
    std::unique_ptr<V4l2Io> io = makeIo();
    if (!io->Open(path)) continue;
    const bool capture = CanCapture(*io);
    io->Close();
    if (capture) return path;
  }
  return {};
}

std::vector<std::string> VideoDevicePaths() {
  std::vector<std::pair<long, std::string>> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    // Keeps only names of "video" followed by digits: "video" alone and "videoX" are skipped.
    // Sorting by number puts video10 after video2, where name order would not; a missing /dev
    // leaves the list empty through error.
    if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
    const std::string number = name.substr(5);
    if (!std::all_of(number.begin(), number.end(), ::isdigit)) continue;
    found.emplace_back(std::stol(number), entry.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& item : found) paths.push_back(item.second);
  return paths;
}

bool SameDevice(const std::string& a, const std::string& b) {
  std::error_code error;
  // Any error, such as a missing file, makes the answer false.
  return std::filesystem::equivalent(a, b, error);
}

std::vector<CaptureDevice> ListCaptureDevices(
    const std::vector<std::string>& nodes, const std::string& byIdFolder,
    const std::function<std::unique_ptr<V4l2Io>()>& makeIo) {
  // Sorted so that when several by-id links lead to one node, the first by name is chosen.
  std::vector<std::string> links;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(byIdFolder, error))
    links.push_back(entry.path().string());
  std::sort(links.begin(), links.end());
  std::vector<CaptureDevice> devices;
  for (const std::string& node : nodes) {
    std::unique_ptr<V4l2Io> io = makeIo();
    if (!io->Open(node)) continue;
    v4l2_capability capability{};
    // CanCapture does not return its query, so QUERYCAP is issued again for the card name.
    const bool capture = CanCapture(*io) && XIoctl(*io, VIDIOC_QUERYCAP, &capability) == 0;
    io->Close();
    if (!capture) continue;
    CaptureDevice device{node, node, Text(capability.card, sizeof capability.card)};
    for (const std::string& link : links)
      if (SameDevice(link, node)) {
        device.path = link;
        break;
      }
    devices.push_back(std::move(device));
  }
  return devices;
}
