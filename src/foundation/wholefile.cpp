#include "foundation/wholefile.h"

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

}  // namespace

std::string ReplacementTarget(const std::string& path) {
  std::string target = path;
  for (int links = 0; links < kMaxLinks; ++links) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    char text[PATH_MAX];
    const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return target;
    std::string next(text, static_cast<size_t>(length));
    // A relative link counts from the folder that holds it.
    if (next.front() != '/') {
      const size_t slash = target.rfind('/');
      if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    }
    target = next;
  }
  return target;
}

bool TakeOverPermissions(int fd, const std::string& target) {
  struct stat old;
  if (::stat(target.c_str(), &old) != 0) return false;
  // Another user's file keeps at least its group where this user belongs to it.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  // After the owner: changing it may clear the set-id bits.
  ::fchmod(fd, old.st_mode & 07777);
  return true;
}
