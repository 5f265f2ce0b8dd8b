/*
 * Checks that LoadPlatformSettings turns an ini file into a PlatformSettings, and that it falls
 * back to fixed defaults for a missing file, a missing key or a value that does not parse. It also
 * checks that SavePlatformSetting changes one key while the rest of the file stays. Every test
 * gets its own fixture, and the fixture's temporary folder supplies the file path. Write replaces
 * the whole file before a load, and Read returns the raw text so a test can check lines the loader
 * does not expose.
 */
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
  // Declared after dir because members are initialized in declaration order, so the folder already
  // exists when this path is built from it.
  std::string path = dir.filePath("lumivex.ini").toStdString();
};

TEST_F(PlatformSettingsTest, AMissingFileOrKeyGivesTheDefaults) {
  PlatformSettings settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.cameraDevice, "");
  EXPECT_EQ(settings.logRetentionDays, 90);
  EXPECT_TRUE(settings.saveFailurePictures);
  EXPECT_EQ(settings.failureQuotaMb, 500);
  EXPECT_EQ(settings.webAddress, "127.0.0.1");
  EXPECT_EQ(settings.webPort, 8080);
  // Each value here is unparseable or blank, so each field must land on the same default as when
  // the file is absent; an empty address counts as no address.
  Write(
      "[log]\nretention_days=not a number\n[failures]\nsave=maybe\nquota_mb=lots\n"
      "[web]\naddress=\nport=eighty\n");
  settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.logRetentionDays, 90);
  EXPECT_TRUE(settings.saveFailurePictures);
  EXPECT_EQ(settings.failureQuotaMb, 500);
  EXPECT_EQ(settings.webAddress, "127.0.0.1");
  EXPECT_EQ(settings.webPort, 8080);
}

TEST_F(PlatformSettingsTest, ReadsWhatAnIntegratorWrote) {
  Write("[camera]\ndevice=/dev/v4l/by-id/usb-Cam_1234-video-index0\n[log]\nretention_days=30\n");
  PlatformSettings settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.cameraDevice, "/dev/v4l/by-id/usb-Cam_1234-video-index0");
  EXPECT_EQ(settings.logRetentionDays, 30);
}

TEST_F(PlatformSettingsTest, ReadsTheJournalAndStatusPageSettings) {
  struct Case {
    const char* text;
    bool save;
    int quotaMb;
    const char* address;
    int port;
  };
  const Case cases[] = {
      {"[failures]\nsave=false\nquota_mb=20\n[web]\naddress=0.0.0.0\nport=8099\n", false, 20,
       "0.0.0.0", 8099},
      {"[failures]\nsave=Off\n[web]\nport=0\n", false, 500, "127.0.0.1", 0},
      {"[failures]\nsave=yes\nquota_mb=0\n[web]\naddress= 192.168.1.20 \n", true, 0, "192.168.1.20",
       8080},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    Write(row.text);
    PlatformSettings settings = LoadPlatformSettings(path);
    EXPECT_EQ(settings.saveFailurePictures, row.save);
    EXPECT_EQ(settings.failureQuotaMb, row.quotaMb);
    EXPECT_EQ(settings.webAddress, row.address);
    EXPECT_EQ(settings.webPort, row.port);
  }
}

TEST_F(PlatformSettingsTest, SavingOneKeyKeepsTheOthers) {
  Write("[log]\nretention_days=30\n[web]\nport=0\n");
  ASSERT_TRUE(SavePlatformSetting(path, "camera", "device", "/dev/video2"));
  PlatformSettings settings = LoadPlatformSettings(path);
  EXPECT_EQ(settings.cameraDevice, "/dev/video2");
  EXPECT_EQ(settings.logRetentionDays, 30);
  // Checked on the raw text instead of through the loader, because the untouched [web] line must
  // survive the rewrite as it was written.
  EXPECT_NE(Read().find("port=0"), std::string::npos);
}

TEST_F(PlatformSettingsTest, AFolderThatCannotBeWrittenIsReported) {
  // No folder can be created under /proc, so the save has nowhere to put its file and must report
  // that with false.
  EXPECT_FALSE(SavePlatformSetting("/proc/lumivex-none/lumivex.ini", "camera", "device", "x"));
}

}  // namespace
