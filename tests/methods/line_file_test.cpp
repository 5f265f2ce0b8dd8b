/*
 * Checks, for both the vertical and the horizontal line method, the exact bytes their parameter
 * files are saved as and how loading treats complete, short, malformed, missing and unwritable
 * files. Each Expected specialization holds one method's file name, default line length and
 * message texts. The typed LineFile fixture runs every test once per method against those values.
 * A test prepares the record with Fresh, changes fields, then calls Save or Load through the
 * MethodFileTest base. It then compares the file bytes, field values, the station's error log and
 * the recorded message boxes.
 */
#include <QDir>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "method_file_test.h"
#include "methods/methodtable.h"
#include "support/message_box_recorder.h"
#include "support/temp_station.h"

namespace {

// What each line method's file and messages must be, written out.
template <class Row>
struct Expected;

template <>
struct Expected<VerticalLineMethod> {
  static constexpr char kFile[] = "Data/webcam_lineavert.dat";
  // Default lineLength: after a missing file it is what the record holds, and it is the last word
  // FreeParams then writes.
  static constexpr int32_t kLength = 120;
  // Logged when the file does not exist; no box goes with it.
  static constexpr char kMissingLog[] =
      "WCLV003: errore nella lettura dei dati del punto della webcam.\r\n";
  // Appended to the log on each failed load, while kReadBox is what the box shows.
  static constexpr char kReadLog[] =
      "WCLV001: errore nella lettura dei dati del punto della webcamo.\r\n";
  static constexpr char kReadBox[] =
      "WCLV001: errore nella lettura dei dati del punto della webcam. Reimpostare i valori.";
  // Logged with a trailing CR LF and shown in a box without it when a save fails.
  static constexpr char kWriteText[] =
      "WCLV002: errore nella scrittura dei dati del punto della webcam.";
};

// The horizontal method differs only in its file, the WCLO prefix and a default lineLength of 160.
template <>
struct Expected<HorizontalLineMethod> {
  static constexpr char kFile[] = "Data/webcam_lineaoriz.dat";
  static constexpr int32_t kLength = 160;
  static constexpr char kMissingLog[] =
      "WCLO003: errore nella lettura dei dati del punto della webcam.\r\n";
  static constexpr char kReadLog[] =
      "WCLO001: errore nella lettura dei dati del punto della webcamo.\r\n";
  static constexpr char kReadBox[] =
      "WCLO001: errore nella lettura dei dati del punto della webcam. Reimpostare i valori.";
  static constexpr char kWriteText[] =
      "WCLO002: errore nella scrittura dei dati del punto della webcam.";
};

template <class Row>
class LineFile : public MethodFileTest<Row> {
 protected:
  using Want = Expected<Row>;

  // Used both to plant bytes before a load and to read back what a save wrote.
  std::string FilePath() const { return this->station.Path(Want::kFile); }

  // Fields in file order (1 stored ... 10 lineLength); those from `field` on keep their defaults.
  void ExpectDefaultsAfter(int32_t field) const {
    // Laid out in file order so that got[field - 1] is the field numbered field; stored is widened
    // to int32_t for the comparison.
    const int32_t got[] = {line.stored, line.colR,   line.colG,   line.colB,      line.clickX,
                           line.clickY, line.pointX, line.pointY, line.tolerance, line.lineLength};
    // Defaults: not stored, black, zero positions, tolerance 94 and the method's own line length.
    const int32_t want[] = {false, 0, 0, 0, 0, 0, 0, 0, 94, Want::kLength};
    // A field of 0 is raised to 1, so ExpectDefaultsAfter(0) checks all ten fields, and a field of
    // 11 checks none.
    for (int32_t i = std::max(field, 1); i <= 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i - 1], want[i - 1]);
    }
  }

  // The tests use this name for the base's record object.
  typename Row::Record& line = this->record;
};

using LineMethods = ::testing::Types<VerticalLineMethod, HorizontalLineMethod>;
// TypeParam and TestFixture::Want name the method of the current run.
TYPED_TEST_SUITE(LineFile, LineMethods);

// With stored false the file is 11 four-byte words: a leading 0, then the ten fields in order,
// including negative values that must round-trip unchanged.
TYPED_TEST(LineFile, WithoutPictureIs44ExactBytes) {
  this->Fresh(4, 3);
  auto& line = this->line;
  line.colR = 10;
  line.colG = 20;
  line.colB = 250;
  line.clickX = 101;
  line.clickY = -2;
  line.pointX = 640;
  line.pointY = 479;
  line.tolerance = 80;
  line.lineLength = -3;
  ASSERT_TRUE(this->Save());
  EXPECT_EQ(ReadFileBytes(this->FilePath()), Words({0, 0, 10, 20, 250, 101, -2, 640, 479, 80, -3}));

  // The record is prepared again before loading, so the checks below see what Load put there.
  this->Fresh(4, 3);
  EXPECT_EQ(this->Load(), ParamFileLoad::kRead);
  EXPECT_FALSE(line.stored);
  EXPECT_EQ(line.colR, 10);
  EXPECT_EQ(line.colG, 20);
  EXPECT_EQ(line.colB, 250);
  EXPECT_EQ(line.clickX, 101);
  EXPECT_EQ(line.clickY, -2);
  EXPECT_EQ(line.pointX, 640);
  EXPECT_EQ(line.pointY, 479);
  EXPECT_EQ(line.tolerance, 80);
  EXPECT_EQ(line.lineLength, -3);
  EXPECT_EQ(this->station.ErrorLogText(), "");
  EXPECT_EQ(this->boxes.Count(), 0u);
}

// With stored true the 11 words are followed by height, width and, for each row from the bottom
// up, a byte count of 3 × width and that row's bytes; nothing comes after the last row.
TYPED_TEST(LineFile, WithPictureRowsBottomFirstAndNothingAfter) {
  this->Fresh(2, 2);
  auto& line = this->line;
  line.stored = true;
  line.colR = 1;
  line.colG = 2;
  line.colB = 3;
  line.pointX = 1;
  line.lineLength = 7;
  this->PaintTwoByTwo();
  ASSERT_TRUE(this->Save());
  // Trace: 11 field words, then 2 (height) and 2 (width), then the two rows of TwoByTwoRows().
  std::string expected = Words({0, 1, 1, 2, 3, 0, 0, 1, 0, 94, 7, 2, 2}) + TwoByTwoRows();
  EXPECT_EQ(ReadFileBytes(this->FilePath()), expected);

  // Read back into a capture that has not met the size yet: the size goes to the frame fields.
  this->Fresh(2, 2);
  // A size unlike the stored one, so that Load must overwrite it with the file's 2 × 2.
  this->frameWidth = 640;
  this->frameHeight = 480;
  EXPECT_EQ(this->Load(), ParamFileLoad::kRead);
  EXPECT_TRUE(line.stored);
  EXPECT_EQ(line.lineLength, 7);
  EXPECT_EQ(this->frameWidth, 2);
  EXPECT_EQ(this->frameHeight, 2);
  uint8_t r, g, b;
  // The corner pixels must read as PaintTwoByTwo set them, so the bottom-first rows are placed
  // back at their own heights.
  line.reference->GetPixel(1, 1, r, g, b);
  EXPECT_EQ(r, 0x41);
  EXPECT_EQ(g, 0x42);
  EXPECT_EQ(b, 0x43);
  line.reference->GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 0x11);
  EXPECT_EQ(this->boxes.Count(), 0u);
}

// InitParams on a missing file sets the path and a reference of the frame width, resets every
// field to its default, including the stored and lineLength values set above, and logs only the
// 003 line.
TYPED_TEST(LineFile, MissingFileLogs003OnlyThenFreeWritesTheDefaults) {
  int32_t width = 4, height = 3;
  auto& line = this->line;
  line.stored = true;
  line.lineLength = 5;
  InitParams<TypeParam>(line, width, height);
  EXPECT_EQ(line.path, this->FilePath());
  ASSERT_TRUE(line.reference);
  EXPECT_EQ(line.reference->Width(), 4);
  this->ExpectDefaultsAfter(0);
  EXPECT_EQ(this->station.ErrorLogText(), TestFixture::Want::kMissingLog);
  EXPECT_EQ(this->boxes.Count(), 0u);
  EXPECT_EQ(ReadFileBytes(this->FilePath()), "");  // the load creates nothing

  // FreeParams drops the reference and saves, creating the file with the defaults: 11 words and no
  // picture, since stored is false.
  FreeParams<TypeParam>(line, width, height);
  EXPECT_FALSE(line.reference);
  EXPECT_EQ(ReadFileBytes(this->FilePath()),
            Words({0, 0, 0, 0, 0, 0, 0, 0, 0, 94, TestFixture::Want::kLength}));
}

// whole is 59 bytes: 13 words with height 1 and width 1, a row count of 3 and one pixel. A cut
// inside a word leaves that word unread. For example, 20 bytes hold five words (the leading word,
// stored and the three colours), so defaults stay from field 5, clickX.
TYPED_TEST(LineFile, ShortFilesKeepWhatWasReadWithoutAMessage) {
  const std::string whole =
      Words({0, 1, 5, 6, 7, 8, 9, 10, 11, 70, 33, 1, 1}) + Words({3}) + Bytes({1, 2, 3});
  const struct {
    size_t bytes;
    int32_t firstDefault;  // field number (file order) from which defaults stay
  } cases[] = {{0, 0}, {3, 0}, {8, 2}, {20, 5}, {38, 9}, {42, 10}, {44, 11}, {52, 11}, {58, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFileBytes(this->FilePath(), whole.substr(0, c.bytes));
    this->Fresh(1, 1);
    // Even a cut inside the picture loads as kRead.
    EXPECT_EQ(this->Load(), ParamFileLoad::kRead);
    this->ExpectDefaultsAfter(c.firstDefault);
  }
  // Checked after the loop: no case logged a line or showed a box.
  EXPECT_EQ(this->station.ErrorLogText(), "");
  EXPECT_EQ(this->boxes.Count(), 0u);
  // The whole file for comparison: the picture arrives.
  WriteFileBytes(this->FilePath(), whole);
  this->Fresh(1, 1);
  EXPECT_EQ(this->Load(), ParamFileLoad::kRead);
  uint8_t r, g, b;
  this->line.reference->GetPixel(0, 0, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(b, 3);
}

// A stored word of -1 reads as false. Each colour keeps the low byte of its word: 0x1234 gives
// 0x34, 0x7FFFFF05 gives 0x05 and -1 gives 0xFF. With no picture read, the frame width stays 2.
TYPED_TEST(LineFile, StoredMinusOneIsFalseAndColoursComeFromTheLowByte) {
  WriteFileBytes(this->FilePath(), Words({0, -1, 0x1234, 0x7FFFFF05, -1, 0, 0, 0, 0, 94, 9}));
  this->Fresh(2, 2);
  EXPECT_EQ(this->Load(), ParamFileLoad::kRead);
  EXPECT_FALSE(this->line.stored);
  EXPECT_EQ(this->line.colR, 0x34);
  EXPECT_EQ(this->line.colG, 0x05);
  EXPECT_EQ(this->line.colB, 0xFF);
  EXPECT_EQ(this->line.lineLength, 9);
  EXPECT_EQ(this->frameWidth, 2);
  EXPECT_EQ(this->boxes.Count(), 0u);
}

// Each case must make Load return kFailed, append one more kReadLog line and show kReadBox.
TYPED_TEST(LineFile, BrokenFilesReport001AndKeepWhatWasRead) {
  const std::string head = Words({0, 1, 5, 6, 7, 0, 0, 0, 0, 70, 33});
  const struct {
    const char* name;
    std::string bytes;  // empty: a folder in place of the file
  } cases[] = {
      {"a folder in place of the file", ""},
      {"width above 3333 without its row", head + Words({1, 3334, 10002})},
      {"row count unlike 3 * width", head + Words({1, 2, 9}) + Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9})},
  };
  using Want = typename TestFixture::Want;
  // The station's log is not cleared between cases, so the expected text grows by one line each
  // time; boxes are cleared, so the box check sees only this case.
  std::string log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes.empty())
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(this->FilePath())));
    else
      WriteFileBytes(this->FilePath(), c.bytes);
    this->boxes.Clear();
    this->Fresh(2, 2);
    EXPECT_EQ(this->Load(), ParamFileLoad::kFailed);
    log += Want::kReadLog;
    EXPECT_EQ(this->station.ErrorLogText(), log);
    this->ExpectErrorBox(Want::kReadBox);
    // A folder cannot be read at all, so every field keeps its default. It is removed so the next
    // case can write a file at that path.
    if (c.bytes.empty()) {
      this->ExpectDefaultsAfter(0);
      ASSERT_TRUE(QDir().rmdir(QString::fromStdString(this->FilePath())));
    } else {
      // In the other cases the field words were read before the picture was refused, and their
      // values stay.
      EXPECT_TRUE(this->line.stored);
      EXPECT_EQ(this->line.tolerance, 70);
      EXPECT_EQ(this->line.lineLength, 33);
    }
  }
}

// A folder at the file's path makes Save return false; the text goes to the log with CR LF and
// into a box.
TYPED_TEST(LineFile, UnwritableFileReports002) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(this->FilePath())));
  this->Fresh(2, 2);
  EXPECT_FALSE(this->Save());
  const std::string text = TestFixture::Want::kWriteText;
  EXPECT_EQ(this->station.ErrorLogText(), text + "\r\n");
  this->ExpectErrorBox(text);
}

}  // namespace
