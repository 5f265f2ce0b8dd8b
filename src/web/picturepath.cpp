/*
 * Turns a "/failures/NAME" request path into a file path. The name is checked character by
 * character, and the file is checked with lstat, so a symbolic link is refused rather than
 * followed. Slashes and dots cannot appear in the stem, so no name can climb out of the folder.
 */
#include "web/picturepath.h"

#include <cstring>

#include <sys/stat.h>

namespace {

constexpr size_t kMaxNameBytes = 100;

bool NameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool PictureName(const std::string& name) {
  constexpr const char* kExtension = ".png";
  const size_t extension = std::strlen(kExtension);
  // At least one stem character is needed. For example, ".png" fails, while "a.png" (size 5)
  // leaves a stem of 1. Names over 100 bytes fail.
  if (name.size() <= extension || name.size() > kMaxNameBytes) return false;
  const size_t stem = name.size() - extension;
  if (name.compare(stem, extension, kExtension) != 0) return false;
  for (size_t i = 0; i < stem; ++i)
    if (!NameCharacter(name[i])) return false;
  return true;
}

}  // namespace

std::string FailurePicturePath(const std::string& pictureFolder, const std::string& requestPath) {
  const std::string prefix = kFailuresPrefix;
  if (pictureFolder.empty() || requestPath.compare(0, prefix.size(), prefix) != 0) return "";
  const std::string name = requestPath.substr(prefix.size());
  if (!PictureName(name)) return "";
  const std::string path = pictureFolder + "/" + name;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
  return path;
}
