#pragma once

// What every fuzz target shares: a station folder of its own and a check that stops the run.

#include <cstddef>
#include <cstdint>
#include <string>

// A check on what the code under test did: a failure aborts, which libFuzzer reports as a crash
// with the input that caused it.
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : FuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

// The fuzzing process's station folder: programFolder becomes a fresh folder (on tmpfs when there
// is one) with Data and log, removed when the process ends. Both logs are installed with a fixed
// date, and their two files are links to /dev/null: every log line is built and written as the
// station does, without filling a disk over millions of inputs. No message-box backend: a box
// answers its default button at once.
class FuzzStation {
 public:
  static FuzzStation& Instance();

  // Replaces Data/<fileName> with the bytes and answers its path.
  std::string WriteData(const std::string& fileName, const uint8_t* data, size_t size) const;
  // A path in the station folder.
  std::string Path(const std::string& relative) const;

 private:
  FuzzStation();
  ~FuzzStation();
  std::string folder;
};

// Sizes of the pieces in which a stream arrives, drawn from a seed byte: 1 to 64 bytes, or 1 to 4
// for some seeds, so that every split point of short inputs is reached.
class ChunkSizes {
 public:
  explicit ChunkSizes(uint8_t seed) : state(seed * 2654435761u + 1), small(seed % 4 == 0) {}
  size_t Next(size_t left);

 private:
  uint32_t state;
  bool small;
};
