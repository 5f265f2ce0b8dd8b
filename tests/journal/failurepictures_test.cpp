/*
 * Tests FailurePictures, which saves a frame as a PNG into a folder and keeps the folder's
 * pictures within a byte quota by deleting the oldest first. MakePicture plants files of a known
 * size and age by setting their times with utimes. Names lists what is left in the folder.
 * PngBytes measures the saved frame's PNG, so each quota can be set relative to the new picture.
 */
#include "journal/failurepictures.h"

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <sys/time.h>

#include "bitmap/mybitmap.h"

namespace {

namespace fs = std::filesystem;

// A picture file of `bytes` bytes written `minutesAgo` minutes ago.
void MakePicture(const std::string& path, int64_t bytes, int minutesAgo) {
  // The file holds exactly `bytes` filler characters; its size is what the quota counts, so it
  // need not be a real picture.
  std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(bytes), 'p');
  const time_t when = time(nullptr) - static_cast<time_t>(minutesAgo) * 60;
  // Both the access and the modification time are set to the same instant, so the file has one age
  // whichever time is read.
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

int64_t PngBytes(const MyBitmap& frame) {
  QTemporaryDir dir;
  // A quota of 1 << 30 bytes is large enough that nothing is deleted while probing.
  FailurePictures probe(dir.path().toStdString(), 1 << 30);
  EXPECT_TRUE(probe.Save(frame, "probe.png"));
  return static_cast<int64_t>(fs::file_size(dir.filePath("probe.png").toStdString()));
}

TEST(FailurePicturesTest, TheOldestGoFirstToKeepWithinTheQuota) {
  MyBitmap frame(32, 24);
  frame.FillRect(0x0000FF, 0, 0, 16, 24);
  const int64_t png = PngBytes(frame);

  struct Case {
    const char* name;
    int64_t quotaExtra;  // the quota is the new picture plus this
    std::set<std::string> kept;
  };
  // Three pictures of 1000 bytes, written 30, 20 and 10 minutes ago (a.png oldest).
  const Case cases[] = {
      {"room for all", 3000, {"a.png", "b.png", "c.png", "new.png"}},
      {"room for two", 2500, {"b.png", "c.png", "new.png"}},
      {"room for one", 1000, {"c.png", "new.png"}},
      {"room for none", 999, {"new.png"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    MakePicture(folder + "/a.png", 1000, 30);
    MakePicture(folder + "/b.png", 1000, 20);
    MakePicture(folder + "/c.png", 1000, 10);
    // With a quota of png + 2500, two of the 1000-byte files fit, so only a.png, the oldest, goes.
    // With png + 1000, only c.png fits beside the new picture. With png + 999, not even c.png
    // fits.
    FailurePictures pictures(folder, png + row.quotaExtra);
    EXPECT_TRUE(pictures.Save(frame, "new.png"));
    EXPECT_EQ(Names(folder), row.kept);
  }
}

TEST(FailurePicturesTest, APictureLargerThanTheQuotaIsNotKeptAndTakesNothing) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  MakePicture(folder + "/a.png", 10, 30);
  MyBitmap frame(64, 64);
  // The 64 by 64 frame's PNG exceeds the 20-byte quota, so Save fails and writes nothing, and
  // a.png stays even though it alone would fit.
  FailurePictures pictures(folder, 20);
  EXPECT_FALSE(pictures.Save(frame, "new.png"));
  EXPECT_EQ(Names(folder), std::set<std::string>{"a.png"});
}

TEST(FailurePicturesTest, OnlyPicturesCountAndTheFolderIsMadeWhenMissing) {
  QTemporaryDir dir;
  // The folder is a subfolder that does not exist yet; the first Save creates it.
  const std::string folder = dir.filePath("failures").toStdString();
  MyBitmap frame(4, 4);
  // The quota equals exactly one picture of this frame, so saving second.png must delete
  // first.png. notes.txt, at 5000 bytes, would exceed the quota if it were counted.
  FailurePictures pictures(folder, PngBytes(frame));
  ASSERT_TRUE(pictures.Save(frame, "first.png"));
  // A note an integrator left is neither counted nor deleted.
  MakePicture(folder + "/notes.txt", 5000, 60);
  EXPECT_TRUE(pictures.Save(frame, "second.png"));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"notes.txt", "second.png"}));
}

}  // namespace
