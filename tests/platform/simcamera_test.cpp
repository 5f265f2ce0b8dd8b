/*
 * Tests the simulated camera and the 24-bit BMP reader and writer it is built on. The BMP tests
 * compare exact bytes and check row padding, orientation and the refusal of other layouts or short
 * files. The YUY2 tests compare PictureToYuy2 against numbers worked out by hand. SimDriverTest
 * opens a SimCamera in a shown parent widget, connects and previews it, and counts frames through
 * the callback. It then checks formats, a rebuild after the file is replaced, stills, repeated
 * teardown, and an AVI recording read back through FFmpeg.
 */
#include <QTest>
#include <QWidget>
#include <cstdio>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "bitmap/bmpfile.h"
#include "platform/simcamera.h"
#include "support/temp_station.h"

namespace {

// Milliseconds each qWaitFor may wait for frames before the test fails.
constexpr int kWait = 10000;

// bgr bytes, bottom line first.
Bmp24 Picture(int w, int h, std::initializer_list<uint8_t> bgr) {
  // The bytes are used as given, so the caller must pass exactly w * h * 3 of them with no row
  // padding.
  return Bmp24{w, h, std::vector<uint8_t>(bgr)};
}

bool Save(const std::string& path, const Bmp24& picture) {
  return WriteBmp24File(path, picture.width, picture.height, [&](int32_t y, uint8_t* row) {
    // Copies line y of the unpadded picture, so rows reach the writer in the order Bmp24 keeps
    // them, bottom line first; the written file shows the padding added after each row.
    std::copy_n(picture.bgr.data() + y * picture.width * 3, picture.width * 3, row);
  });
}

TEST(CaptureBmpTest, WritesPaddedRowsAndReadsThemBack) {
  TempStation station;
  const std::string path = station.Path("Data/p.bmp");
  const Bmp24 picture = Picture(1, 2, {1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(Save(path, picture));
  // A 1 x 2 picture has 3-byte lines, and each gets one zero byte to reach a multiple of four: 54
  // header bytes plus 2 * 4 pixel bytes give the 62-byte file.
  EXPECT_EQ(ReadFileBytes(path),
            "BM" + Words({62, 0, 54, 40, 1, 2}) + std::string("\x01\x00\x18\x00", 4) +
                Words({0, 0, 0, 0, 0, 0}) + std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8));
  Bmp24 read;
  ASSERT_TRUE(ReadBmp24File(path, read));
  EXPECT_EQ(read.width, 1);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.bgr, picture.bgr);
}

TEST(CaptureBmpTest, ReadsTopDownAndRefusesOtherPictures) {
  TempStation station;
  // Builds the 54 header bytes with a chosen height, bit depth, compression and pixel offset; a
  // negative height marks a picture stored top line first.
  auto header = [](int32_t height, int bits, int32_t compression, int32_t pixelsAt = 54) {
    return "BM" + Words({0, 0, pixelsAt, 40, 1, height}) + std::string("\x01\x00", 2) +
           std::string(1, char(bits)) + std::string(1, '\0') + Words({compression, 0, 0, 0, 0, 0});
  };
  // Two one-pixel rows of 3 bytes plus one padding byte each, 8 bytes in all.
  const std::string rows("\x01\x02\x03\x00\x04\x05\x06\x00", 8);
  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
  } cases[] = {{"top-down 24-bit", header(-2, 24, 0) + rows, true},
               {"32-bit", header(2, 32, 0) + rows, false},
               {"8-bit", header(2, 8, 0) + rows, false},
               {"compressed", header(2, 24, 1) + rows, false},
               {"short pixel data", header(2, 24, 0) + rows.substr(0, 5), false},
               {"last row without its padding", header(-2, 24, 0) + rows.substr(0, 7), true},
               {"pixels inside the headers", header(2, 24, 0, 30) + rows, false},
               {"pixels after the end", header(2, 24, 0, 60) + rows, false},
               {"not a BMP", "GIF89a", false},
               {"empty", "", false}};
  // The same path is rewritten for each case. With height -2 the first stored row is the top line,
  // so the read picture comes back flipped to bottom first, {4, 5, 6, 1, 2, 3}. Seven bytes still
  // read because only the last row's padding is cut, while five bytes cut into pixels and are
  // refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = station.Path("Data/c.bmp");
    WriteFileBytes(path, c.bytes);
    Bmp24 read;
    EXPECT_EQ(ReadBmp24File(path, read), c.readable);
    if (c.readable) {
      EXPECT_EQ(read.bgr, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
    }
  }
}

// The simulated camera reads whatever file it is pointed at whenever it changes: a short file whose
// header claims the largest picture is refused from its length, before the 800 MB that picture
// would take are allocated. Measured in a child process, whose peak starts from what this one
// holds.
TEST(CaptureBmpTest, AShortFileClaimingAHugePictureAllocatesNothing) {
  TempStation station;
  const std::string path = station.Path("Data/huge.bmp");
  // The headers claim 16384 x 16384 at 24 bits, 3 * 16384 * 16384 bytes (about 805 MB), but only
  // 12 pixel bytes follow.
  WriteFileBytes(path, "BM" + Words({0, 0, 54, 40, 16384, 16384}) +
                           std::string("\x01\x00\x18\x00", 4) + Words({0, 0, 0, 0, 0, 0}) +
                           std::string(12, '\x01'));
  long pages = 0, resident = 0;
  // This process's resident size now: the second field of statm counts pages and is converted to
  // kB through the page size, because the forked child starts out sharing this much memory.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  ASSERT_NE(statm, nullptr);
  ASSERT_EQ(std::fscanf(statm, "%ld %ld", &pages, &resident), 2);
  std::fclose(statm);
  const long residentKb = resident * (::sysconf(_SC_PAGESIZE) / 1024);

  const pid_t child = ::fork();
  // The child exits 0 only when the read is refused, so a refusal shows as exit status 0 in the
  // parent.
  if (child == 0) {
    Bmp24 read;
    ::_exit(ReadBmp24File(path, read) ? 1 : 0);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // ru_maxrss is in kB on Linux; after the shared baseline is subtracted, the child's peak must
  // stay under 100 MB, far below what allocating the claimed picture would take.
  EXPECT_LT(usage.ru_maxrss - residentKb, 100 * 1024);
}

TEST(SimCameraTest, Yuy2GroupsFollowTheRoundedFormula) {
  // 2 x 2: bottom line red, green; top line blue, white. Worked out by hand from
  // Y = round(.299R + .587G + .114B), U = clamp(round(128 + .564(B - Y))),
  // V = clamp(round(128 + .713(R - Y))) of each pair's first pixel.
  const Bmp24 picture = Picture(2, 2, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
  struct Case {
    const char* name;
    size_t offset;
    uint8_t y0, u, y1, v;
  } cases[] = {
      {"top line first: blue, white", 0, 29, 255, 255, 107},
      {"then bottom: red (V 255.6 clamped), green", 4, 76, 85, 150, 255},
  };
  // Groups run top line first, and each is Y0 U Y1 V for two pixels, so 2 x 2 gives 8 bytes. For
  // example, blue gives Y = round(.114 * 255) = 29, U = round(128 + .564 * 226) = 255 and V =
  // round(128 + .713 * -29) = 107.
  const std::vector<uint8_t> groups = PictureToYuy2(picture);
  ASSERT_EQ(groups.size(), 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(groups[c.offset], c.y0);
    EXPECT_EQ(groups[c.offset + 1], c.u);
    EXPECT_EQ(groups[c.offset + 2], c.y1);
    EXPECT_EQ(groups[c.offset + 3], c.v);
  }
}

TEST(SimCameraTest, OddPixelCountsPairAcrossLines) {
  // 3 x 1 grey 100: two groups, the last one's second pixel outside the picture.
  const Bmp24 picture = Picture(3, 1, {100, 100, 100, 100, 100, 100, 100, 100, 100});
  // For grey, B - Y and R - Y are 0, so U and V are 128, and the slot past the last pixel still
  // carries Y 100.
  EXPECT_EQ(PictureToYuy2(picture), (std::vector<uint8_t>{100, 128, 100, 128, 100, 128, 100, 128}));
}

class SimDriverTest : public ::testing::Test {
 protected:
  // The parent is shown before each test so the capture window that Open makes inside it has a
  // visible parent.
  void SetUp() override {
    parent.resize(100, 100);
    parent.show();
  }
  // Window, callback counting frames, connected and previewing.
  bool Open(SimCamera& camera) {
    if (!camera.CreateCaptureWindow("myWebCam", &parent, 0, 0, 64, 48)) return false;
    camera.SetCallbackOnFrame([this](QWidget*, const CaptureFrame& frame) {
      ++frames;
      // lastData keeps the address of the delivered buffer so a test can see whether the same
      // buffer is handed out again; lastBytes copies only the bytes used.
      lastData = frame.data;
      lastBytes.assign(frame.data, frame.data + frame.bytesUsed);
      lastBits = frame.bitCount;
    });
    // Connect, then set the rate, then start the preview: the && chain stops at the first call
    // that fails, so Open reports false without making the later calls.
    return camera.DriverConnect(0) && camera.SetPreviewRate(20) && camera.SetPreview(true);
  }

  TempStation station;
  QWidget parent;
  int frames = 0;
  const uint8_t* lastData = nullptr;
  std::vector<uint8_t> lastBytes;
  uint16_t lastBits = 0;
};

TEST_F(SimDriverTest, ServesThePictureAsRgbOrYuy2) {
  const std::string path = station.Path("Data/cam.bmp");
  const Bmp24 picture = Picture(2, 1, {1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(Save(path, picture));
  struct Case {
    const char* name;
    bool yuy2;
    std::vector<uint8_t> expected;
    uint16_t bits;
    uint32_t compression;
  } cases[] = {{"rgb", false, picture.bgr, 24, 0},
               {"yuy2", true, PictureToYuy2(picture), 16, kFourccYuy2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new camera for each case; its second argument chooses between 24-bit BGR frames and 16-bit
    // YUY2 groups.
    SimCamera camera(path, c.yuy2);
    frames = 0;
    ASSERT_TRUE(Open(camera));
    // Waiting for two frames, not one, shows that delivery repeats from the same picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 2; }, kWait));
    EXPECT_EQ(lastBytes, c.expected);
    EXPECT_EQ(lastBits, c.bits);
    CaptureVideoFormat format;
    EXPECT_EQ(camera.GetVideoFormat(format), 40u);
    EXPECT_EQ(format.bitCount, c.bits);
    EXPECT_EQ(format.compression, c.compression);
    CaptureStatus status;
    ASSERT_TRUE(camera.GetStatus(status));
    EXPECT_EQ(status.imageWidth, 2);
    EXPECT_EQ(status.imageHeight, 1);
    CaptureCaps caps;
    ASSERT_TRUE(camera.GetDriverCaps(caps));
    // Of the three dialogs only the format one is reported, and DlgVideoSource accordingly returns
    // false.
    EXPECT_TRUE(caps.hasDlgVideoFormat);
    EXPECT_FALSE(caps.hasDlgVideoSource);
    EXPECT_FALSE(caps.hasDlgVideoDisplay);
    EXPECT_FALSE(camera.DlgVideoSource());
  }
}

TEST_F(SimDriverTest, BuildsItsFrameOncePerPictureAndHandsTheSameBytesOut) {
  const std::string path = station.Path("Data/cam.bmp");
  const Bmp24 first = Picture(2, 1, {1, 2, 3, 4, 5, 6});
  const Bmp24 second = Picture(2, 1, {7, 8, 9, 10, 11, 12});
  struct Case {
    const char* name;
    bool yuy2;
    std::vector<uint8_t> firstFrame, secondFrame;
  } cases[] = {{"rgb", false, first.bgr, second.bgr},
               {"yuy2", true, PictureToYuy2(first), PictureToYuy2(second)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Save(path, first));
    SimCamera camera(path, c.yuy2);
    frames = 0;
    ASSERT_TRUE(Open(camera));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, kWait));
    // Address of the first frame's buffer; the same address three frames later, with FramesBuilt
    // still 1, shows the frame was not rebuilt for each delivery.
    const uint8_t* firstData = lastData;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 4; }, kWait));
    EXPECT_EQ(lastData, firstData);
    EXPECT_EQ(lastBytes, c.firstFrame);
    EXPECT_EQ(camera.FramesBuilt(), 1);
    // A new picture renamed over the old one: one frame more is built.
    const std::string next = station.Path("Data/next.bmp");
    ASSERT_TRUE(Save(next, second));
    // The rename replaces the file in one step, so the camera sees either the old picture or the
    // whole new one and has to notice the change to rebuild.
    ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastBytes == c.secondFrame; }, kWait));
    const int seen = frames;
    // Three more frames after the switch; FramesBuilt of 2 then shows the second picture was built
    // once, not once per frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= seen + 3; }, kWait));
    EXPECT_EQ(lastBytes, c.secondFrame);
    EXPECT_EQ(camera.FramesBuilt(), 2);
  }
}

TEST_F(SimDriverTest, SavesTheNewestFrameAsThePreviewShowsIt) {
  const std::string path = station.Path("Data/cam.bmp");
  // Bottom line red, green; top line blue, white.
  const Bmp24 picture = Picture(2, 2, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
  ASSERT_TRUE(Save(path, picture));
  struct Case {
    const char* name;
    bool yuy2;
    std::vector<uint8_t> bgr;  // the still's pixels, bottom line first
  } cases[] = {
      {"rgb frame as delivered", false, picture.bgr},
      // BT.601 of the groups 76 85 150 255 (bottom) and 29 255 255 107 (top), clamped.
      {"yuy2 frame as the preview converts it",
       true,
       {0, 0, 255, 69, 70, 255, 255, 0, 0, 255, 246, 245}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimCamera camera(path, c.yuy2);
    frames = 0;
    ASSERT_TRUE(Open(camera));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 1; }, kWait));
    const std::string still = station.Path("Data/still.bmp");
    // SaveDib writes the newest frame. For YUY2 the still holds the preview's conversion, and
    // because a pair shares its first pixel's U and V, the green pixel comes back as {69, 70, 255}
    // instead of pure green.
    ASSERT_TRUE(camera.SaveDib(still));
    Bmp24 read;
    ASSERT_TRUE(ReadBmp24File(still, read));
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.bgr, c.bgr);
  }
}

TEST_F(SimDriverTest, StopAndDisconnectAreSafeTwice) {
  const std::string path = station.Path("Data/cam.bmp");
  ASSERT_TRUE(Save(path, Picture(1, 1, {1, 2, 3})));
  SimCamera camera(path, false);
  ASSERT_TRUE(Open(camera));
  // With nothing recording, Stop returns false. Repeated DriverDisconnect and DestroyCaptureWindow
  // calls must stay harmless, and once the window is gone DriverConnect fails.
  EXPECT_FALSE(camera.Stop());
  EXPECT_TRUE(camera.DriverDisconnect());
  EXPECT_TRUE(camera.DriverDisconnect());
  CaptureStatus status;
  EXPECT_FALSE(camera.GetStatus(status));
  camera.DestroyCaptureWindow();
  camera.DestroyCaptureWindow();
  EXPECT_FALSE(camera.WindowExists());
  EXPECT_FALSE(camera.DriverConnect(0));
}

TEST_F(SimDriverTest, RecordsAnAviWithMjpegAt15Fps) {
  const std::string path = station.Path("Data/cam.bmp");
  std::vector<uint8_t> bgr;
  // Bytes vary with the position, so the encoder gets a picture that is not flat; i runs to 767,
  // and uint8_t wraps the first two bytes at 256.
  for (int i = 0; i < 32 * 24; ++i) bgr.insert(bgr.end(), {uint8_t(i), uint8_t(i * 3), 200});
  ASSERT_TRUE(Save(path, Bmp24{32, 24, bgr}));
  SimCamera camera(path, false);
  ASSERT_TRUE(Open(camera));
  CaptureSequenceSetup setup;
  ASSERT_TRUE(camera.GetSequenceSetup(setup));
  // 15 frames per second given as microseconds per frame: 1000000 / 15 = 66666 with integer
  // division.
  setup.microSecPerFrame = 1000000 / 15;
  ASSERT_TRUE(camera.SetSequenceSetup(setup));
  const std::string video = station.Path("video.avi");
  ASSERT_TRUE(camera.SetCaptureFile(video));
  ASSERT_TRUE(camera.Sequence());
  const int start = frames;
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= start + 50; }, kWait));  // about 1 s
  // The first Stop ends the recording and returns true; the second finds nothing to stop.
  ASSERT_TRUE(camera.Stop());
  EXPECT_FALSE(camera.Stop());

  AVFormatContext* input = nullptr;
  ASSERT_EQ(avformat_open_input(&input, video.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
  EXPECT_STREQ(input->iformat->name, "avi");
  ASSERT_EQ(input->nb_streams, 1u);
  const AVStream* stream = input->streams[0];
  EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_MJPEG);
  EXPECT_EQ(stream->codecpar->width, 32);
  EXPECT_EQ(stream->codecpar->height, 24);
  EXPECT_EQ(av_q2d(stream->r_frame_rate), 15.0);
  // The file plays: every packet decodes to a whole 32 x 24 picture.
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  ASSERT_NE(decoder, nullptr);
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  ASSERT_GE(avcodec_parameters_to_context(context, stream->codecpar), 0);
  ASSERT_GE(avcodec_open2(context, decoder, nullptr), 0);
  int packets = 0;
  int pictures = 0;
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  // Counts the non-empty packets and the decoded pictures of the full 32 x 24 size; any packet
  // that fails to decode, or decodes to another size, leaves the two counts unequal below.
  while (av_read_frame(input, packet) >= 0) {
    if (packet->size > 0) ++packets;
    if (avcodec_send_packet(context, packet) >= 0)
      while (avcodec_receive_frame(context, picture) >= 0)
        if (picture->width == 32 && picture->height == 24) ++pictures;
    av_packet_unref(packet);
  }
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&input);
  EXPECT_GE(packets, 2);
  // At least two packets shows that more than one frame was written during the recording.
  EXPECT_EQ(pictures, packets);
}

TEST_F(SimDriverTest, RecordingRefusesAFileThatCannotBeCreated) {
  const std::string path = station.Path("Data/cam.bmp");
  ASSERT_TRUE(Save(path, Picture(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})));
  SimCamera camera(path, false);
  ASSERT_TRUE(Open(camera));
  // SetCaptureFile accepts a path inside a folder that does not exist; the failure shows only when
  // Sequence tries to start, and Stop then has nothing to stop.
  ASSERT_TRUE(camera.SetCaptureFile(station.Path("missing/video.avi")));
  EXPECT_FALSE(camera.Sequence());
  EXPECT_FALSE(camera.Stop());
}

}  // namespace
