#include "platform/platformsettings.h"

#include <QTemporaryDir>
#include <fstream>

#include <gtest/gtest.h>

namespace {

class PlatformSettingsTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { std::ofstream(path) << text; }
  std::string Read() {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  QTemporaryDir dir;
  std::string path = dir.filePath("lumivex.ini").toStdString();
};

TEST_F(PlatformSettingsTest, AMissingFileOrKeyGivesTheDefaults) {
  PlatformSettings settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.cameraDevice, "");
  EXPECT_EQ(settings.logRetentionDays, 90);
  Write("[log]\nretention_days=not a number\n");
  EXPECT_EQ(LoadPlatformSettings(path).logRetentionDays, 90);
}

TEST_F(PlatformSettingsTest, ReadsWhatAnIntegratorWrote) {
  Write("[camera]\ndevice=/dev/v4l/by-id/usb-Cam_1234-video-index0\n[log]\nretention_days=30\n");
  PlatformSettings settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.cameraDevice, "/dev/v4l/by-id/usb-Cam_1234-video-index0");
  EXPECT_EQ(settings.logRetentionDays, 30);
}

TEST_F(PlatformSettingsTest, SavingOneKeyKeepsTheOthers) {
  Write("[log]\nretention_days=30\n[web]\nport=0\n");
  ASSERT_TRUE(SavePlatformSetting(path, "camera", "device", "/dev/video2"));
  PlatformSettings settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.cameraDevice, "/dev/video2");
  EXPECT_EQ(settings.logRetentionDays, 30);
  EXPECT_NE(Read().find("port=0"), std::string::npos);
}

TEST_F(PlatformSettingsTest, AFolderThatCannotBeWrittenIsReported) {
  EXPECT_FALSE(SavePlatformSetting("/proc/lumivex-none/lumivex.ini", "camera", "device", "x"));
}

}  // namespace
