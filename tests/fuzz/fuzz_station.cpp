/*
 * Builds the single station folder every fuzz target shares and the check that stops a run.
 * Instance creates the station on first use: a temporary folder with Data and log, programFolder
 * pointed at it, and both logs opened on a fixed day whose files are links to /dev/null. The
 * destructor deletes the logs before removing the folder. WriteData drops each input into Data,
 * and ChunkSizes draws stream piece sizes from a small linear congruential generator.
 */
#include "fuzz_station.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "foundation/log.h"
#include "foundation/progdir.h"

namespace {

// The year 2000, month 1, day 1 matches the two log file names linked to /dev/null in the
// constructor, so every log line goes to those links.
LocalTime FixedDay() {
  LocalTime time;
  time.year = 2000;
  time.month = 1;
  time.day = 1;
  return time;
}

// Memory rather than disk when the system has a tmpfs for it: millions of small files.
std::string NewFolder() {
  std::error_code error;
  for (std::string base :
       {std::string("/dev/shm"), std::filesystem::temp_directory_path(error).string()}) {
    std::string folder = base + "/lumivex-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, which is why the folder's own buffer is passed. If
    // both bases fail, the run aborts.
    if (::mkdtemp(folder.data()) != nullptr) return folder;
  }
  FuzzCheckFailed("mkdtemp", __FILE__, __LINE__);
}

}  // namespace

void FuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

FuzzStation& FuzzStation::Instance() {
  static FuzzStation station;
  return station;
}

FuzzStation::FuzzStation() : folder(NewFolder()) {
  std::filesystem::create_directory(folder + "/Data");
  std::filesystem::create_directory(folder + "/log");
  for (const char* name : {"/log/ERR20000101.txt", "/log/EV20000101.txt"})
    std::filesystem::create_symlink("/dev/null", folder + name);
  programFolder = folder;
  errorLog = new Log("ERR", FixedDay);
  eventLog = new Log("EV", FixedDay);
}

FuzzStation::~FuzzStation() {
  delete errorLog;
  delete eventLog;
  errorLog = eventLog = nullptr;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

std::string FuzzStation::WriteData(const std::string& fileName, const uint8_t* data,
                                   size_t size) const {
  std::string path = DataFilePath(fileName);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size));
  ::close(fd);
  return path;
}

std::string FuzzStation::Path(const std::string& relative) const {
  return folder + "/" + relative;
}

size_t ChunkSizes::Next(size_t left) {
  // state wraps modulo 2^32. The bits from 16 up pick a size of 1 to 4 or 1 to 64, cut to what is
  // left, so Next(2) never answers more than 2.
  state = state * 1103515245u + 12345u;
  size_t size = 1 + (state >> 16) % (small ? 4 : 64);
  return size < left ? size : left;
}
