/*
 * Builds a failures folder holding one real picture among decoys: a subfolder named like a
 * picture, a hidden partial file, a text file and a link to the journal outside. The test checks
 * which request paths FailurePicturePath turns into a file path, and every refused request must
 * give an empty string.
 */
#include "web/picturepath.h"

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(PicturePathTest, OnlyPicturesDirectlyInTheFolder) {
  QTemporaryDir dir;
  const std::string log = dir.path().toStdString();
  const std::string folder = log + "/failures";
  // The folder's name ends in .png, so the extension alone cannot decide what is served.
  fs::create_directories(folder + "/sub.png");
  std::ofstream(folder + "/20261211-031245-123-point.png") << "png";
  std::ofstream(folder + "/.20261211-031245-123-point.png.part") << "half";
  std::ofstream(folder + "/notes.txt") << "notes";
  std::ofstream(log + "/journal.sqlite") << "db";
  // The link has a picture name but points at the journal outside the folder.
  fs::create_symlink(log + "/journal.sqlite", folder + "/link.png");

  struct Case {
    const char* path;
    bool served;
  };
  // Only the first case is served. The rest vary the prefix, repeated slashes, dot segments, a
  // trailing slash and the kind of file.
  const Case cases[] = {
      {"/failures/20261211-031245-123-point.png", true},
      {"/failures/", false},
      {"/failures", false},
      {"/failures/missing.png", false},
      {"/failures/notes.txt", false},
      {"/failures/.20261211-031245-123-point.png.part", false},
      {"/failures/sub.png", false},   // a folder
      {"/failures/link.png", false},  // a link out of the folder
      {"/failures/../journal.sqlite", false},
      {"/failures/sub.png/../20261211-031245-123-point.png", false},
      {"/failures//20261211-031245-123-point.png", false},
      {"/failures/20261211-031245-123-point.png/", false},
      {"/journal.sqlite", false},
      {"/log/failures/20261211-031245-123-point.png", false},
      {"failures/20261211-031245-123-point.png", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    const std::string path = FailurePicturePath(folder, row.path);
    EXPECT_EQ(path,
              row.served ? folder + std::string(row.path).substr(std::strlen("/failures")) : "");
  }
  // With an empty folder setting, even the valid request is refused.
  EXPECT_EQ(FailurePicturePath("", "/failures/20261211-031245-123-point.png"), "");
}

}  // namespace
