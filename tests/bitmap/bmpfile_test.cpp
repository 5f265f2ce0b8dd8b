#include "bitmap/bmpfile.h"

#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

namespace {

TEST(SwapRedBlue, MatchesAPlainPixelLoop) {
  struct Case {
    const char* name;
    int32_t width;
  };
  // Odd widths leave every vector length a tail to finish by hand.
  const Case cases[] = {
      {"none", 0},        {"one pixel", 1},   {"three", 3}, {"fifteen", 15}, {"seventeen", 17},
      {"thirty-one", 31}, {"sixty-five", 65}, {"641", 641}, {"1921", 1921},
  };
  constexpr size_t kGuard = 7;  // bytes past the row that must stay as they are
  std::mt19937 random(20240315);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t rowBytes = static_cast<size_t>(c.width) * 3;
    std::vector<uint8_t> source(rowBytes);
    for (uint8_t& byte : source) byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> expected(rowBytes + kGuard, 0xA5);
    for (int32_t x = 0; x < c.width; ++x) {
      expected[3 * x] = source[3 * x + 2];
      expected[3 * x + 1] = source[3 * x + 1];
      expected[3 * x + 2] = source[3 * x];
    }
    // Every instruction set compiled in that this processor has.
    for (int64_t instructions : hwy::SupportedAndGeneratedTargets()) {
      SCOPED_TRACE(hwy::TargetName(instructions));
      hwy::SetSupportedTargetsForTest(instructions);
      std::vector<uint8_t> target(rowBytes + kGuard, 0xA5);
      SwapRedBlue(source.data(), target.data(), c.width);
      EXPECT_EQ(target, expected);
      // Swapping back gives the source again.
      std::vector<uint8_t> back(rowBytes);
      SwapRedBlue(target.data(), back.data(), c.width);
      EXPECT_EQ(back, source);
    }
    hwy::SetSupportedTargetsForTest(0);
  }
}

// A picture written over an integrator's file keeps that file's permissions, a link to it stays a
// link, and a new picture is readable by everyone.
TEST(WriteBmp24File, ReplacementKeepsPermissionsAndLinks) {
  namespace fs = std::filesystem;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  const auto grey = [](int32_t, uint8_t* row) { std::memset(row, 0x80, 2 * 3); };  // 2 pixels
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  const std::string fresh = folder + "/fresh.bmp";
  ASSERT_TRUE(WriteBmp24File(fresh, 2, 1, grey));
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));

  const std::string kept = folder + "/kept.bmp";
  ASSERT_TRUE(WriteBmp24File(kept, 2, 1, grey));
  fs::permissions(kept, fs::perms(0660));
  ASSERT_TRUE(WriteBmp24File(kept, 2, 1, grey));
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0660));

  ASSERT_TRUE(fs::create_directory(folder + "/pictures"));
  const std::string link = folder + "/linked.bmp";
  fs::create_symlink("pictures/real.bmp", link);
  ASSERT_TRUE(WriteBmp24File(link, 2, 1, grey));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(bytes(folder + "/pictures/real.bmp"), bytes(fresh));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/pictures"), {}), 1);
}

}  // namespace
