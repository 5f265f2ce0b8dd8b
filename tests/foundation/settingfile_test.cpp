/*
 * Pins down the setting-file format and its save path. SettingFileWriter lays out words and texts
 * byte by byte, and SettingFileReader reads them back. The reader's failure and end-of-file states
 * stop every later read, and ReplaceFileWhole swaps a file's contents through a temporary. The
 * cases run from tables, each under SCOPED_TRACE so that a failure names its case, and each file
 * lives in a TempStation folder. The replacement tests check that permissions and symbolic links
 * survive, that no .tmp file is left behind, and that a failed replace keeps the old contents.
 */
#include "foundation/settingfile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_station.h"

namespace {

// A word is four bytes, lowest first: 0x01020304 gives 04 03 02 01 and -2 gives FE FF FF FF. A
// text is its length as a word, then its bytes, then a zero byte, so "ab" takes 4 + 2 + 1 = 7
// bytes and the whole buffer is 15.
TEST(SettingFile, WordsAndTextsAreLittleEndianWithLengthAndZeroByte) {
  SettingFileWriter writer;
  writer.Word(0x01020304);
  writer.Word(-2);
  writer.Text("ab");
  EXPECT_EQ(writer.Contents(), std::string("\x04\x03\x02\x01\xFE\xFF\xFF\xFF\x02\x00\x00\x00"
                                           "ab\x00",
                                           15));
}

// Each case gives a file's raw bytes, whether Text succeeds, the text it yields and the stored
// length it reports. The length is reported even when the read fails, as the negative and
// oversized cases show.
TEST(SettingFile, StoredTexts) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string text;
    int32_t length;
  };
  // 400 characters are more than the 299 kept, so the over-long case checks the cut and also that
  // the reader skips the whole stored text to reach the word 7 behind it.
  const std::string longText(400, 'x');
  const Case cases[] = {
      {"plain", Words({3}) + std::string("abc\0", 4) + Words({7}), true, "abc", 3},
      {"empty", Words({0}) + std::string(1, '\0'), true, "", 0},
      {"stops at a zero byte", Words({3}) + std::string("a\0c\0", 4), true, "a", 3},
      {"over-long kept to 299", Words({400}) + longText + std::string(1, '\0') + Words({7}), true,
       std::string(299, 'x'), 400},
      {"negative length", Words({-1}) + "abc", false, "", -1},
      {"length past the end", Words({0x7FFFFFFF}) + "abc", false, "", 0x7FFFFFFF},
      // Enough bytes for the kept 299, but not for the whole text: only the file's length tells.
      {"length past the end of a long file", Words({1000}) + std::string(600, 'x'), false, "",
       1000},
      {"zero byte missing", Words({3}) + "abc", false, "", 3},
  };
  TempStation station;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The same path is rewritten for every case, so each reader sees only its own bytes.
    std::string path = station.Path("Data/text.dat");
    WriteFileBytes(path, test.bytes);
    SettingFileReader file(path);
    std::string text;
    int32_t length = 0;
    EXPECT_EQ(file.Text(text, length), test.ok);
    EXPECT_EQ(length, test.length);
    int32_t after = 7;
    if (test.ok) {
      EXPECT_EQ(text, test.text);
      // The next field follows the zero byte.
      file.Word(after);
      EXPECT_EQ(after, 7);
    } else {
      // A damaged text fails the file: nothing more is read.
      EXPECT_TRUE(file.Failed());
      EXPECT_FALSE(file.Word(after));
    }
  }
}

// Each case puts a file, a folder or nothing at the path and reads one word in the given
// PartialWord mode. With kKeepBytes a short tail lands in the low bytes and the rest keep their
// value: "\x02\x05" over 0x11223344 gives 0x11220502. Running out of bytes sets Ended but not
// Failed, while a folder or a missing path sets Failed.
TEST(SettingFile, WordsCutShortByTheEnd) {
  enum class Place { kFile, kFolder, kNothing };
  struct Case {
    const char* name;
    Place place;
    std::string bytes;
    PartialWord partial;
    bool whole;      // Word answers true
    int32_t result;  // the word after the read, 0x11223344 before it
    bool ended;
    bool failed;
  };
  const Case cases[] = {
      {"whole word", Place::kFile, Words({5}), PartialWord::kIgnore, true, 5, false, false},
      {"whole word, bytes kept", Place::kFile, Words({5}), PartialWord::kKeepBytes, true, 5, false,
       false},
      {"two bytes ignored", Place::kFile, "\x02\x05", PartialWord::kIgnore, false, 0x11223344, true,
       false},
      {"two bytes kept", Place::kFile, "\x02\x05", PartialWord::kKeepBytes, false, 0x11220502, true,
       false},
      {"three bytes kept", Place::kFile, "\xAA\xBB\xCC", PartialWord::kKeepBytes, false, 0x11CCBBAA,
       true, false},
      {"empty file, bytes kept", Place::kFile, "", PartialWord::kKeepBytes, false, 0x11223344, true,
       false},
      {"unreadable, bytes kept", Place::kFolder, "", PartialWord::kKeepBytes, false, 0x11223344,
       false, true},
      {"missing", Place::kNothing, "", PartialWord::kIgnore, false, 0x11223344, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh station per case, so the folder made at the path for one case does not stand there
    // in the next.
    TempStation station;
    std::string path = station.Path("Data/word.dat");
    if (test.place == Place::kFile) WriteFileBytes(path, test.bytes);
    if (test.place == Place::kFolder) {
      ASSERT_TRUE(std::filesystem::create_directory(path));
    }
    SettingFileReader file(path, test.partial);
    // 0x11223344 marks which bytes a read touched: every byte still equal to it was left alone.
    int32_t value = 0x11223344;
    EXPECT_EQ(file.Word(value), test.whole);
    EXPECT_EQ(value, test.result);
    EXPECT_EQ(file.Ended(), test.ended);
    EXPECT_EQ(file.Failed(), test.failed);
    // Past the end or after a failure, a further word is left as it is.
    int32_t next = 9;
    EXPECT_FALSE(file.Word(next));
    EXPECT_EQ(next, 9);
  }
}

// The old contents are longer than the new, so a leftover tail would show if the file were written
// in place without truncation. An empty read of path + ".tmp" is what the test takes as no
// temporary left behind.
TEST(SettingFile, ReplaceFileWholeLeavesNoTemporary) {
  TempStation station;
  std::string path = station.Path("Data/x.dat");
  WriteFileBytes(path, "old contents, longer than the new");
  ASSERT_TRUE(ReplaceFileWhole(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(ReadFileBytes(path + ".tmp"), "");
}

// An integrator's choices survive a save: the file's permissions, and a link that puts the file
// elsewhere (the file it leads to is replaced, in its own folder; the link stays as it was).
TEST(SettingFile, ReplacementKeepsPermissionsAndLinks) {
  namespace fs = std::filesystem;
  // Each case names the mode given to the target file, the text of the link at Data/x.dat if there
  // is one, an optional second link in the shared folder, and whether the final target exists
  // before the save.
  struct Case {
    const char* name;
    fs::perms mode;      // of the file replaced
    const char* link;    // the setting file is a link with this text; none: a plain file
    const char* linkTo;  // a link the link leads to first; none: straight to the file
    bool targetExists;
  } const cases[] = {
      {"plain file, owner only", fs::perms(0600), nullptr, nullptr, true},
      {"plain file, group reads", fs::perms(0640), nullptr, nullptr, true},
      {"plain file, all write", fs::perms(0666), nullptr, nullptr, true},
      {"relative link", fs::perms(0604), "../shared/x.dat", nullptr, true},
      {"absolute link", fs::perms(0660), "ABSOLUTE", nullptr, true},
      {"link to a link", fs::perms(0620), "../shared/hop.dat", "x.dat", true},
      {"link to a file not there yet", fs::perms(0), "../shared/x.dat", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempStation station;
    const std::string path = station.Path("Data/x.dat");
    const std::string shared = station.Path("shared");
    ASSERT_TRUE(fs::create_directory(shared));
    std::string file = path;
    std::string linkText;
    if (c.link) {
      file = shared + "/x.dat";
      // ABSOLUTE stands for the full path of the shared file, which depends on the station folder
      // and so can only be built here.
      linkText = std::string(c.link) == "ABSOLUTE" ? file : c.link;
      fs::create_symlink(linkText, path);
      // In the link-to-a-link case, Data/x.dat points to ../shared/hop.dat, and hop.dat points on
      // to x.dat in the same folder, so the file replaced is shared/x.dat, two hops away.
      if (c.linkTo) fs::create_symlink(c.linkTo, shared + "/hop.dat");
    }
    // When the target does not exist yet, the table's mode 0 is never applied and the permissions
    // are not checked afterwards.
    if (c.targetExists) {
      WriteFileBytes(file, "old contents");
      fs::permissions(file, c.mode);
    }

    ASSERT_TRUE(ReplaceFileWhole(path, "new"));
    EXPECT_EQ(ReadFileBytes(file), "new");
    if (c.targetExists) {
      EXPECT_EQ(fs::status(file).permissions(), c.mode);
    }
    if (c.link) {
      ASSERT_TRUE(fs::is_symlink(path));
      EXPECT_EQ(fs::read_symlink(path).string(), linkText);
      if (c.linkTo) {
        EXPECT_TRUE(fs::is_symlink(shared + "/hop.dat"));
      }
    }
    // No entry in either folder may have .tmp in its name, so a temporary made next to the link
    // and one made next to the target are both caught.
    for (const std::string& folder : {station.Path("Data"), shared})
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// Two failures: a path whose folder does not exist, and a directory standing where the temporary
// would go, which shows the temporary is path + ".tmp". In both the old bytes must stay.
TEST(SettingFile, FailedReplaceKeepsTheOldFile) {
  TempStation station;
  std::string path = station.Path("Data/x.dat");
  WriteFileBytes(path, "old");
  EXPECT_FALSE(ReplaceFileWhole(station.Path("Data/missing/x.dat"), "new"));
  ASSERT_TRUE(std::filesystem::create_directory(path + ".tmp"));  // the temporary is blocked
  EXPECT_FALSE(ReplaceFileWhole(path, "new"));
  EXPECT_EQ(ReadFileBytes(path), "old");
}

}  // namespace
