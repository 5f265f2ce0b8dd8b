/*
 * Checks how the point method saves and loads its parameter file: the exact bytes with and without
 * a stored picture, and how short, malformed, oversized, missing and unwritable files are handled.
 * The PointFile fixture builds on MethodFileTest. It calls SaveParams and LoadParams, or the
 * base's Save and Load, on its record. It then compares file bytes, field values, the frame size,
 * the station's error log and the recorded boxes. The point file ends with a word for
 * searchWholeImage, written after the picture when one is stored.
 */
#include <QDir>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "method_file_test.h"
#include "methods/methodtable.h"
#include "support/message_box_recorder.h"
#include "support/temp_station.h"

namespace {

// Appended once per failed load; ExpectReadError repeats it to match the log as it has built up.
const char kReadLog[] = "WCP001: errore nella lettura dei dati del punto della webcamo.\r\n";
const char kReadBox[] =
    "WCP001: errore nella lettura dei dati del punto della webcam. Reimpostare i valori.";
// Logged when the file does not exist; no box goes with it.
const char kMissingLog[] = "WCP003: errore nella lettura dei dati del punto della webcam.\r\n";
// Logged with CR LF and shown in a box when a save fails.
const char kWriteText[] = "WCP002: errore nella scrittura dei dati del punto della webcam.";

class PointFile : public MethodFileTest<PointMethod> {
 protected:
  std::string FilePath() const { return station.Path("Data/webcam_point.dat"); }

  // Fields in file order (1 stored ... 10 checkPixels); those from `field` on keep their defaults.
  // The mode word is never complete in the files these tests cut short.
  void ExpectDefaultsAfter(int32_t field) const {
    // A default-constructed PointParams gives the expected values, so these checks follow whatever
    // the defaults are.
    const PointParams defaults;
    const int32_t got[] = {point.stored,    point.colR,       point.colG,   point.colB,
                           point.clickX,    point.clickY,     point.pointX, point.pointY,
                           point.tolerance, point.checkPixels};
    const int32_t want[] = {defaults.stored,     defaults.colR,   defaults.colG,
                            defaults.colB,       defaults.clickX, defaults.clickY,
                            defaults.pointX,     defaults.pointY, defaults.tolerance,
                            defaults.checkPixels};
    // A field of 0 is raised to 1, so every field is checked; a field of 11 checks none of the
    // ten.
    for (int32_t i = std::max(field, 1); i <= 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i - 1], want[i - 1]);
    }
    EXPECT_FALSE(point.searchWholeImage);
  }

  // The error log holds `lines` WCP001 lines and one box has been shown since the last Clear.
  void ExpectReadError(int lines = 1) {
    // The log is not cleared between loads within a test, so callers pass the running count of
    // failures.
    std::string log;
    for (int i = 0; i < lines; ++i) log += kReadLog;
    EXPECT_EQ(station.ErrorLogText(), log);
    ExpectErrorBox(kReadBox);
  }

  // The tests use this name for the base's record object.
  PointParams& point = record;
};

// Without a picture the 11 field words are followed directly by the mode word: 12 words, 48 bytes,
// with searchWholeImage true written as 1.
TEST_F(PointFile, WithoutPictureIs48ExactBytes) {
  Fresh(4, 3);
  point.colR = 10;
  point.colG = 20;
  point.colB = 250;
  point.clickX = 101;
  point.clickY = -2;
  point.pointX = 640;
  point.pointY = 479;
  point.tolerance = 80;
  point.checkPixels = 3;
  point.searchWholeImage = true;
  ASSERT_TRUE(SaveParams<PointMethod>(point, frameWidth, frameHeight));
  EXPECT_EQ(ReadFileBytes(FilePath()), Words({0, 0, 10, 20, 250, 101, -2, 640, 479, 80, 3, 1}));

  Fresh(4, 3);
  EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kRead);
  EXPECT_FALSE(point.stored);
  EXPECT_EQ(point.colR, 10);
  EXPECT_EQ(point.colG, 20);
  EXPECT_EQ(point.colB, 250);
  EXPECT_EQ(point.clickX, 101);
  EXPECT_EQ(point.clickY, -2);
  EXPECT_EQ(point.pointX, 640);
  EXPECT_EQ(point.pointY, 479);
  EXPECT_EQ(point.tolerance, 80);
  EXPECT_EQ(point.checkPixels, 3);
  EXPECT_TRUE(point.searchWholeImage);
  EXPECT_EQ(station.ErrorLogText(), "");
  EXPECT_EQ(boxes.Count(), 0u);
}

// With a picture the mode word comes after the rows, here 0.
TEST_F(PointFile, WithPictureRowsBottomFirstThenTheModeWord) {
  Fresh(2, 2);
  point.stored = true;
  point.colR = 1;
  point.colG = 2;
  point.colB = 3;
  PaintTwoByTwo();
  ASSERT_TRUE(SaveParams<PointMethod>(point, frameWidth, frameHeight));
  std::string expected =
      Words({0, 1, 1, 2, 3, 0, 0, 0, 0, 94, 1, 2, 2}) + TwoByTwoRows() + Words({0});
  EXPECT_EQ(ReadFileBytes(FilePath()), expected);
  // 14 words (11 fields, height, width, mode) make 56 bytes; 2 rows of a 4-byte count plus 3 × 2
  // pixel bytes add 20, for 76.
  EXPECT_EQ(expected.size(), 56u + 2 * (4 + 3 * 2));

  // Read back into a capture that has not met the size yet: the size goes to the frame fields.
  Fresh(2, 2);
  // A size unlike the stored one, so that LoadParams must overwrite it with the file's 2 × 2.
  frameWidth = 640;
  frameHeight = 480;
  EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kRead);
  EXPECT_TRUE(point.stored);
  EXPECT_EQ(frameWidth, 2);
  EXPECT_EQ(frameHeight, 2);
  uint8_t r, g, b;
  point.reference->GetPixel(1, 1, r, g, b);
  EXPECT_EQ(r, 0x41);
  EXPECT_EQ(g, 0x42);
  EXPECT_EQ(b, 0x43);
  point.reference->GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 0x11);
  EXPECT_FALSE(point.searchWholeImage);
  EXPECT_EQ(boxes.Count(), 0u);
}

// The picture is written at the size SaveParams is given, not the reference's. The bytes are
// height 1, width 2, row count 6, the reference pixel 9, 8, 7, then 0, 0, 0 for the column the
// reference lacks.
TEST_F(PointFile, PictureUsesTheCaptureSizeAndBlackOutsideTheReference) {
  // The reference is 1 x 1 but the capture now knows 2 x 1.
  Fresh(1, 1);
  point.stored = true;
  point.reference->SetPixel(0, 0, 9, 8, 7);
  ASSERT_TRUE(SaveParams<PointMethod>(point, 2, 1));
  EXPECT_EQ(ReadFileBytes(FilePath()), Words({0, 1, 0, 0, 0, 0, 0, 0, 0, 94, 1, 1, 2, 6}) +
                                           Bytes({9, 8, 7, 0, 0, 0}) + Words({0}));
}

// Each row takes 4 + 3 × 640 = 1924 bytes, so 480 rows plus the 56 bytes of words give 923,576
// bytes.
TEST_F(PointFile, A640x480PictureMakesTheDocumentedSize) {
  Fresh(640, 480);
  point.stored = true;
  ASSERT_TRUE(SaveParams<PointMethod>(point, frameWidth, frameHeight));
  EXPECT_EQ(ReadFileBytes(FilePath()).size(), 56u + 480u * 1924u);
}

// Unlike the line tests, LoadParams itself is checked here and must report kMissing.
TEST_F(PointFile, MissingFileLogs003OnlyAndKeepsDefaults) {
  Fresh(4, 3);
  EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kMissing);
  ExpectDefaultsAfter(0);
  EXPECT_EQ(station.ErrorLogText(), kMissingLog);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(ReadFileBytes(FilePath()), "");  // the load creates nothing
}

// The file holds stored 0, colR 5, tolerance 70, checkPixels 2 and mode word 1. The stored and
// colR values set first are replaced from the file, and the reference takes the 8 × 6 frame size.
TEST_F(PointFile, InitSetsDefaultsPathAndReferenceThenReads) {
  WriteFileBytes(FilePath(), Words({0, 0, 5, 6, 7, 0, 0, 2, 1, 70, 2, 1}));
  int32_t width = 8, height = 6;
  point.stored = true;
  point.colR = 99;
  InitParams<PointMethod>(point, width, height);
  EXPECT_EQ(point.path, station.Path("Data/webcam_point.dat"));
  ASSERT_TRUE(point.reference);
  EXPECT_EQ(point.reference->Width(), 8);
  EXPECT_EQ(point.reference->Height(), 6);
  EXPECT_FALSE(point.stored);
  EXPECT_EQ(point.colR, 5);
  EXPECT_EQ(point.tolerance, 70);
  EXPECT_TRUE(point.searchWholeImage);

  // FreeParams saves the loaded values back, giving the same 48 bytes, since stored is false.
  FreeParams<PointMethod>(point, width, height);
  EXPECT_FALSE(point.reference);
  EXPECT_EQ(ReadFileBytes(FilePath()), Words({0, 0, 5, 6, 7, 0, 0, 2, 1, 70, 2, 1}));
}

// whole is 63 bytes: 13 words (checkPixels 2, height 1, width 1), a row count of 3, one pixel and
// the mode word 1. Every cut still loads as kRead with no message. From 44 bytes on, all ten
// fields come from the file, while the picture and the mode word stay unread.
TEST_F(PointFile, ShortFilesKeepWhatWasReadWithoutAMessage) {
  const std::string whole = Words({0, 1, 5, 6, 7, 8, 9, 10, 11, 70, 2, 1, 1}) + Words({3}) +
                            Bytes({1, 2, 3}) + Words({1});
  struct Case {
    size_t bytes;
    int32_t firstDefault;  // field number (file order) from which defaults stay
  } cases[] = {{0, 0}, {3, 0}, {8, 2}, {20, 5}, {38, 9}, {44, 11}, {48, 11}, {56, 11}, {62, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFileBytes(FilePath(), whole.substr(0, c.bytes));
    Fresh(1, 1);
    EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kRead);
    ExpectDefaultsAfter(c.firstDefault);
    if (c.firstDefault > 10) {
      EXPECT_TRUE(point.stored);
      EXPECT_EQ(point.checkPixels, 2);
    }
  }
  EXPECT_EQ(station.ErrorLogText(), "");
  EXPECT_EQ(boxes.Count(), 0u);
  // The whole file for comparison: the picture and the mode word arrive.
  WriteFileBytes(FilePath(), whole);
  Fresh(1, 1);
  LoadParams<PointMethod>(point, frameWidth, frameHeight);
  uint8_t r, g, b;
  point.reference->GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(point.searchWholeImage);
}

TEST_F(PointFile, StoredMinusOneIsFalseAndNoPictureFollows) {
  // With stored false, the word after checkPixels is taken as the mode word, not as a picture
  // height.
  WriteFileBytes(FilePath(), Words({0, -1, 0x1234, 0x7FFFFF05, -1, 0, 0, 0, 0, 94, 1, 1}));
  Fresh(2, 2);
  EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kRead);
  EXPECT_FALSE(point.stored);
  // Colours come back from the low byte of their words.
  EXPECT_EQ(point.colR, 0x34);
  EXPECT_EQ(point.colG, 0x05);
  EXPECT_EQ(point.colB, 0xFF);
  EXPECT_TRUE(point.searchWholeImage);  // the word right after checkPixels
  // No picture was read, so the frame size is untouched.
  EXPECT_EQ(frameWidth, 2);
  EXPECT_EQ(boxes.Count(), 0u);
}

// head holds 11 words with stored 1, tolerance 70 and checkPixels 2; each case appends a bad
// picture and a mode word 1. The first five cases are refused before the size reaches frameWidth
// and frameHeight. The rest are refused at a row count, after the size was taken.
TEST_F(PointFile, BrokenPictureSizesAreReadErrors) {
  const std::string head = Words({0, 1, 5, 6, 7, 0, 0, 0, 0, 70, 2});
  struct Case {
    const char* name;
    std::string image;
    bool sizeTaken;  // the stored size reached the frame fields before the refusal
  } cases[] = {
      {"huge height", Words({0x7FFFFFFF, 2, 6}), false},
      {"height above 10000 without its rows", Words({10001, 1, 3}), false},
      {"negative height", Words({-1, 2}), false},
      {"negative width", Words({1, -2}), false},
      {"width above 3333 without its row", Words({1, 3334, 10002}), false},
      {"row count above 10000", Words({1, 2, 10001}), true},
      {"row count unlike 3 * width", Words({1, 2, 9}) + Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), true},
      {"negative row count", Words({1, 2, -6}), true},
      {"second row count wrong", Words({2, 1, 3}) + Bytes({1, 2, 3}) + Words({4}), true},
  };
  // Every failure appends one more log line, so the expected count grows across cases.
  int failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(FilePath(), head + c.image + Words({1}));
    boxes.Clear();
    Fresh(2, 2);
    EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kFailed);
    ExpectReadError(++failures);
    // Values read so far stay; the mode word after the picture is never reached.
    EXPECT_TRUE(point.stored);
    EXPECT_EQ(point.tolerance, 70);
    EXPECT_EQ(point.checkPixels, 2);
    EXPECT_FALSE(point.searchWholeImage);
    if (!c.sizeTaken) {
      EXPECT_EQ(frameWidth, 2);
      EXPECT_EQ(frameHeight, 2);
    }
  }
}

// A width of 3333 with its single row of 3 × 3333 = 9999 bytes present loads, and the mode word
// after it is still read.
TEST_F(PointFile, WidestStorablePictureIsAccepted) {
  std::string row(3 * 3333, '\x7F');
  WriteFileBytes(FilePath(),
                 Words({0, 1, 5, 6, 7, 0, 0, 0, 0, 70, 2, 1, 3333, 9999}) + row + Words({1}));
  Fresh(3333, 1);
  EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kRead);
  EXPECT_EQ(frameWidth, 3333);
  EXPECT_TRUE(point.searchWholeImage);
  EXPECT_EQ(boxes.Count(), 0u);
}

// A camera wider than the row buffer: the file the station wrote reads back whole, the word after
// the picture included.
TEST_F(PointFile, PicturesLargerThanTheRowBufferReadBack) {
  const struct Case {
    const char* name;
    int32_t width, height;
  } cases[] = {
      {"one pixel wider", 3334, 2},
      {"4K camera", 3840, 3},
      {"taller than 10000 rows", 2, 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    Fresh(c.width, c.height);
    point.stored = true;
    point.searchWholeImage = true;
    // Opposite corners are painted so that both the first and the last row, and both ends of a
    // row, are checked after reading back.
    const int32_t top = c.height - 1;
    const int32_t right = c.width - 1;
    point.reference->SetPixel(right, top, 0xA1, 0xB2, 0xC3);
    point.reference->SetPixel(0, 0, 0x01, 0x02, 0x03);
    ASSERT_TRUE(Save());
    // 14 words plus, per row, a 4-byte count and 3 × width bytes; for 3334 × 2 that is 56 + 2 ×
    // 10006 = 20068.
    ASSERT_EQ(ReadFileBytes(FilePath()).size(),
              4u * 14 + static_cast<size_t>(c.height) * (4 + 3 * static_cast<size_t>(c.width)));

    Fresh(c.width, c.height);
    EXPECT_EQ(Load(), ParamFileLoad::kRead);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(station.ErrorLogText(), "");
    EXPECT_EQ(frameWidth, c.width);
    EXPECT_EQ(frameHeight, c.height);
    EXPECT_TRUE(point.searchWholeImage);
    uint8_t r = 0, g = 0, b = 0;
    point.reference->GetPixel(right, top, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0xA1, 0xB2, 0xC3}));
    point.reference->GetPixel(0, 0, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0x01, 0x02, 0x03}));
  }
}

// Beyond the row buffer a size is believed only when the file holds the whole picture: a cut file
// allocates nothing from its sizes and is a read error, sizes unchanged.
TEST_F(PointFile, LargePictureTheFileDoesNotHoldIsAReadError) {
  const std::string head = Words({0, 1, 5, 6, 7, 0, 0, 0, 0, 70, 2});
  // One complete row of a 3334-wide picture: its count word and its bytes.
  const std::string row3334 = Words({3 * 3334}) + std::string(3 * 3334, '\x55');
  const struct Case {
    const char* name;
    std::string image;
  } cases[] = {
      {"second wide row missing", Words({2, 3334}) + row3334},
      {"wide row cut short", Words({1, 3334}) + row3334.substr(0, 5000)},
      {"width of a 2 GiB row", Words({1, 0x3FFFFFFF})},
      {"no rows of a 2 GiB width", Words({0, 0x25000000})},
      {"width whose byte count overflows", Words({1, 0x7FFFFFFF})},
      {"row 10001 missing", Words({10001, 1}) + Words({3}) + Bytes({1, 2, 3})},
  };
  // Counts refusals, since each one appends a log line.
  int failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(FilePath(), head + c.image);
    boxes.Clear();
    Fresh(2, 2);
    EXPECT_EQ(Load(), ParamFileLoad::kFailed);
    ExpectReadError(++failures);
    // The frame size stays 2 × 2 in every case, while field values read before the picture, such
    // as tolerance 70, stay.
    EXPECT_EQ(frameWidth, 2);
    EXPECT_EQ(frameHeight, 2);
    EXPECT_EQ(point.tolerance, 70);
  }
}

// A folder cannot be read, so the load fails with one read error and every field, searchWholeImage
// included, keeps its default.
TEST_F(PointFile, AFolderInPlaceOfTheFileIsAReadError) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FilePath())));
  Fresh(2, 2);
  EXPECT_EQ(LoadParams<PointMethod>(point, frameWidth, frameHeight), ParamFileLoad::kFailed);
  ExpectReadError();
  ExpectDefaultsAfter(0);
}

TEST_F(PointFile, UnwritableFileReports002) {
  // SaveParams must return false, and the text must appear both in the log and in a box.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FilePath())));  // a folder cannot be replaced
  Fresh(2, 2);
  EXPECT_FALSE(SaveParams<PointMethod>(point, frameWidth, frameHeight));
  EXPECT_EQ(station.ErrorLogText(), std::string(kWriteText) + "\r\n");
  ExpectErrorBox(kWriteText);
}

// With an empty path SaveParams still returns true, yet neither it nor FreeParams writes anything.
// Nothing appears at the method's usual path and no box is shown.
TEST_F(PointFile, ARecordWithoutPathIsNeverWritten) {
  Fresh(2, 2);
  point.path.clear();  // as in a capture that did not connect
  EXPECT_TRUE(SaveParams<PointMethod>(point, frameWidth, frameHeight));
  FreeParams<PointMethod>(point, frameWidth, frameHeight);
  EXPECT_EQ(ReadFileBytes(FilePath()), "");
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
