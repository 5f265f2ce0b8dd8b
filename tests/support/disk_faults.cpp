/*
 * Sets up the faults declared in the header by changing the process's own limits, or a folder's
 * mode or attributes, and undoes them in the destructors. FullDisk swaps the file-size limit and
 * the SIGXFSZ action. ReadOnlyFolder tries plain permissions first and turns to the immutable flag
 * only when the folder stays writable.
 */
#include "disk_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

FullDisk::FullDisk(off_t room) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // With SIGXFSZ ignored, a write past the limit fails as a call instead of ending the process.
  // The old action is kept for the destructor.
  sigaction(SIGXFSZ, &ignore, &savedSignal);
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit full = saved;
  // Only the soft limit changes, so the destructor can set the saved values back.
  full.rlim_cur = static_cast<rlim_t>(room);
  setrlimit(RLIMIT_FSIZE, &full);
}

FullDisk::~FullDisk() {
  // Undone in reverse order: the limit first, then the signal action.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &savedSignal, nullptr);
}

namespace {

// Whether a file can be created in the folder.
bool Writable(const std::string& folder) {
  const std::string probe = folder + "/.probe";
  // Because of O_EXCL, a leftover .probe file makes the folder count as not writable.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool SetImmutable(const std::string& folder, bool on) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that only the immutable bit changes.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& path) : path(path) {
  ::chmod(path.c_str(), 0555);
  // When chmod alone stops creation, the immutable flag is never touched and the destructor only
  // restores the mode.
  if (!Writable(path)) {
    active = true;
    return;
  }
  immutable = SetImmutable(path, true);
  // Active only when the flag was set and the folder then really refuses new files.
  active = immutable && !Writable(path);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (immutable) SetImmutable(path, false);
  ::chmod(path.c_str(), 0755);
}

off_t FileSize(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}
