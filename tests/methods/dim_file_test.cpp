/*
 * Tests how the dim method's parameters are saved to and loaded from Data/webcam_dim.dat through
 * the shared method-file fixture. The file is 32-bit words in a fixed field order, two of them
 * floats, optionally followed by a picture. Fresh builds a default record for a given frame size,
 * and SaveParams writes it. LoadParams reads it back and reports read, missing or failed.
 * InitParams and FreeParams cover a record's whole life. Errors are checked through the station's
 * error log and the recorded message boxes.
 */
#include <QDir>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "method_file_test.h"
#include "methods/methodtable.h"
#include "support/message_box_recorder.h"
#include "support/temp_station.h"

namespace {

const char kReadLog[] = "WCD01: errore nella lettura dei dati del punto della webcamo.\r\n";
const char kReadBox[] =
    "WCD01: errore nella lettura dei dati del punto della webcam. Reimpostare i valori.";
const char kMissingLog[] = "WCD03: errore nella lettura dei dati del punto della webcam.\r\n";
const char kWriteText[] = "WCD02: errore nella scrittura dei dati del punto della webcam.";

// IEEE 754 single-precision words of the sizes used below.
constexpr int32_t k300 = 0x43960000;    // 300.0
constexpr int32_t k200 = 0x43480000;    // 200.0
constexpr int32_t k320_5 = 0x43A04000;  // 320.5
constexpr int32_t k0_1 = 0x3DCCCCCD;    // 0.1 rounded to a float

class DimFile : public MethodFileTest<DimMethod> {
 protected:
  std::string FilePath() const { return station.Path("Data/webcam_dim.dat"); }

  // The fixture's record, under this method's name.
  DimParams& dim = record;
};

TEST_F(DimFile, DefaultsMake56BytesWithTheTwoFloats) {
  Fresh(4, 3);
  EXPECT_EQ(dim.tolerance, 90);
  ASSERT_TRUE(SaveParams<DimMethod>(dim, frameWidth, frameHeight));
  const std::string file = ReadFileBytes(FilePath());
  // Fourteen words: two leading words, the second being the stored flag (0, so no picture
  // follows), then the fields in the order EveryFieldInFileOrderAndBack sets them.
  EXPECT_EQ(file, Words({0, 0, 0, 0, 0, 0, 0, 0, 0, 90, 1, k300, k200, 1}));
  ASSERT_EQ(file.size(), 56u);
  float width, height;
  // Bytes 44 and 48 are words 11 and 12, counting from zero, read directly as floats.
  std::memcpy(&width, file.data() + 44, 4);
  std::memcpy(&height, file.data() + 48, 4);
  EXPECT_EQ(width, 300.0f);
  EXPECT_EQ(height, 200.0f);
}

TEST_F(DimFile, EveryFieldInFileOrderAndBack) {
  Fresh(4, 3);
  dim.colR = 10;
  dim.colG = 20;
  dim.colB = 250;
  dim.clickX = 101;
  // A negative click and a point outside the 4 by 3 frame are written as given.
  dim.clickY = -2;
  dim.pointX = 640;
  dim.pointY = 479;
  dim.tolerance = 80;
  dim.checkPixels = 3;
  dim.frameWidthMm = 320.5f;
  dim.frameHeightMm = 0.1f;
  dim.framesToAverage = 25;
  ASSERT_TRUE(SaveParams<DimMethod>(dim, frameWidth, frameHeight));
  EXPECT_EQ(ReadFileBytes(FilePath()),
            Words({0, 0, 10, 20, 250, 101, -2, 640, 479, 80, 3, k320_5, k0_1, 25}));

  // Fresh resets the record again, so each field that comes back proves it was read from the file.
  Fresh(4, 3);
  EXPECT_EQ(LoadParams<DimMethod>(dim, frameWidth, frameHeight), ParamFileLoad::kRead);
  EXPECT_FALSE(dim.stored);
  EXPECT_EQ(dim.colR, 10);
  EXPECT_EQ(dim.colG, 20);
  EXPECT_EQ(dim.colB, 250);
  EXPECT_EQ(dim.clickX, 101);
  EXPECT_EQ(dim.clickY, -2);
  EXPECT_EQ(dim.pointX, 640);
  EXPECT_EQ(dim.pointY, 479);
  EXPECT_EQ(dim.tolerance, 80);
  EXPECT_EQ(dim.checkPixels, 3);
  EXPECT_EQ(dim.frameWidthMm, 320.5f);
  EXPECT_EQ(dim.frameHeightMm, 0.1f);
  EXPECT_EQ(dim.framesToAverage, 25);
  EXPECT_EQ(station.ErrorLogText(), "");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DimFile, PictureComesLastRowsBottomFirst) {
  Fresh(2, 2);
  dim.stored = true;
  dim.colR = 1;
  dim.colG = 2;
  dim.colB = 3;
  PaintTwoByTwo();
  ASSERT_TRUE(SaveParams<DimMethod>(dim, frameWidth, frameHeight));
  // After the fourteen words come the picture's two size words (2 and 2) and the rows of
  // TwoByTwoRows, and the stored word is now 1.
  const std::string expected =
      Words({0, 1, 1, 2, 3, 0, 0, 0, 0, 90, 1, k300, k200, 1, 2, 2}) + TwoByTwoRows();
  EXPECT_EQ(ReadFileBytes(FilePath()), expected);

  // Read back into a capture that has not met the size yet: the size goes to the frame fields.
  Fresh(2, 2);
  // The frame fields start at 640 by 480 and must take the picture's 2 by 2 from the file.
  frameWidth = 640;
  frameHeight = 480;
  EXPECT_EQ(LoadParams<DimMethod>(dim, frameWidth, frameHeight), ParamFileLoad::kRead);
  EXPECT_TRUE(dim.stored);
  EXPECT_EQ(frameWidth, 2);
  EXPECT_EQ(frameHeight, 2);
  uint8_t r, g, b;
  // Pixel (1, 1) must match what PaintTwoByTwo painted there before the save.
  dim.reference->GetPixel(1, 1, r, g, b);
  EXPECT_EQ(r, 0x41);
  EXPECT_EQ(g, 0x42);
  EXPECT_EQ(b, 0x43);
  EXPECT_EQ(dim.frameWidthMm, 300.0f);
  EXPECT_EQ(dim.framesToAverage, 1);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DimFile, ShortFilesKeepWhatWasReadWithoutAMessage) {
  const std::string whole = Words({0, 0, 5, 6, 7, 8, 9, 10, 11, 70, 2, k320_5, k0_1, 25});
  struct Case {
    size_t bytes;
    float widthMm, heightMm;
    int32_t framesToAverage;
  } cases[] = {{44, 300, 200, 1},     {46, 300, 200, 1},     {48, 320.5f, 200, 1},
               {52, 320.5f, 0.1f, 1}, {55, 320.5f, 0.1f, 1}, {56, 320.5f, 0.1f, 25}};
  // The lengths cut around the float words: 44 bytes stop before the width, and 46 or 55 bytes end
  // inside a word whose partial bytes are dropped. Only 56 bytes reach framesToAverage. Every case
  // keeps checkPixels at 2 from word 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFileBytes(FilePath(), whole.substr(0, c.bytes));
    Fresh(1, 1);
    EXPECT_EQ(LoadParams<DimMethod>(dim, frameWidth, frameHeight), ParamFileLoad::kRead);
    EXPECT_EQ(dim.checkPixels, 2);
    EXPECT_EQ(dim.frameWidthMm, c.widthMm);
    EXPECT_EQ(dim.frameHeightMm, c.heightMm);
    EXPECT_EQ(dim.framesToAverage, c.framesToAverage);
  }
  // Short files still count as read and leave neither a log line nor a box.
  EXPECT_EQ(station.ErrorLogText(), "");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DimFile, MissingFileLogsWCD03OnlyAndKeepsDefaults) {
  Fresh(4, 3);
  EXPECT_EQ(LoadParams<DimMethod>(dim, frameWidth, frameHeight), ParamFileLoad::kMissing);
  EXPECT_EQ(dim.tolerance, 90);
  EXPECT_EQ(dim.frameWidthMm, 300.0f);
  EXPECT_EQ(dim.frameHeightMm, 200.0f);
  EXPECT_EQ(dim.framesToAverage, 1);
  EXPECT_EQ(station.ErrorLogText(), kMissingLog);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(ReadFileBytes(FilePath()), "");  // the load creates nothing
}

TEST_F(DimFile, InitSetsDefaultsPathAndReferenceThenReadsAndFreeWrites) {
  const std::string file = Words({0, 0, 5, 6, 7, 0, 0, 2, 1, 70, 2, k320_5, k200, 4});
  WriteFileBytes(FilePath(), file);
  int32_t width = 8, height = 6;
  // stored and tolerance are set first to show that InitParams resets the record and then reads
  // the file: stored ends false from the file's second word, and tolerance ends 70.
  dim.stored = true;
  dim.tolerance = 5;
  InitParams<DimMethod>(dim, width, height);
  EXPECT_EQ(dim.path, station.Path("Data/webcam_dim.dat"));
  ASSERT_TRUE(dim.reference);
  // The reference takes the 8 by 6 passed in, since the file stores no picture.
  EXPECT_EQ(dim.reference->Width(), 8);
  EXPECT_EQ(dim.reference->Height(), 6);
  EXPECT_FALSE(dim.stored);
  EXPECT_EQ(dim.tolerance, 70);
  EXPECT_EQ(dim.frameWidthMm, 320.5f);
  EXPECT_EQ(dim.framesToAverage, 4);

  FreeParams<DimMethod>(dim, width, height);
  EXPECT_FALSE(dim.reference);
  // The file's bytes are unchanged after FreeParams, so what is written back equals what was read.
  EXPECT_EQ(ReadFileBytes(FilePath()), file);
}

TEST_F(DimFile, AFolderInPlaceOfTheFileIsAReadError) {
  // A folder at the file's path exists but cannot be read as a file, so the load reports a failure
  // rather than a missing file.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FilePath())));
  Fresh(2, 2);
  EXPECT_EQ(LoadParams<DimMethod>(dim, frameWidth, frameHeight), ParamFileLoad::kFailed);
  EXPECT_EQ(station.ErrorLogText(), kReadLog);
  ExpectErrorBox(kReadBox);
}

TEST_F(DimFile, ABrokenPictureSizeIsAReadError) {
  WriteFileBytes(FilePath(),
                 Words({0, 1, 5, 6, 7, 0, 0, 0, 0, 70, 2, k320_5, k200, 4, 1, 3334, 10002}));
  Fresh(2, 2);
  EXPECT_EQ(LoadParams<DimMethod>(dim, frameWidth, frameHeight), ParamFileLoad::kFailed);
  EXPECT_EQ(station.ErrorLogText(), kReadLog);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kReadBox);
  // What came before the picture stays.
  EXPECT_EQ(dim.framesToAverage, 4);
  // The broken picture's size does not reach the frame fields.
  EXPECT_EQ(frameWidth, 2);
}

TEST_F(DimFile, UnwritableFileReportsWCD02) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FilePath())));  // a folder cannot be replaced
  Fresh(2, 2);
  EXPECT_FALSE(SaveParams<DimMethod>(dim, frameWidth, frameHeight));
  // The write error goes to the log with CRLF added and to a box with the same text.
  EXPECT_EQ(station.ErrorLogText(), std::string(kWriteText) + "\r\n");
  ExpectErrorBox(kWriteText);
}

}  // namespace
