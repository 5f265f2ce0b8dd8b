#pragma once

// Disk faults for tests, without special rights: a full disk and a read-only folder.

#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/types.h>

// A full disk, as far as this process's files go: no file may grow past `room` bytes
// (RLIMIT_FSIZE) and the signal that limit raises is ignored, so a write that does not fit fails
// (EFBIG), or is cut short where it crosses the limit, as on a full disk (ENOSPC). Files already
// longer than `room` can no longer grow at all. Everything is restored when the object goes.
class FullDisk {
 public:
  explicit FullDisk(off_t room = 0);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved{};
  struct sigaction savedSignal {};
};

// A folder in which nothing can be created, replaced or removed: its write permission taken away
// or, for root (whom permissions do not stop), its immutable attribute set. Restored when the
// object goes. Active() is false where neither works (a test then skips).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Active() const { return active; }

 private:
  std::string path;
  bool immutable = false;
  bool active = false;
};

// The size of a file; -1 when it is missing.
off_t FileSize(const std::string& path);
