#pragma once

#include <cstdint>
#include <string>

class MyBitmap;

// The pictures of failed inspections: PNG files in one folder (log/failures/), together never
// more than a quota of bytes; to make room, the oldest go first. Each file appears whole, under its
// final name, or not at all.
class FailurePictures {
 public:
  FailurePictures(std::string folder, int64_t quotaBytes);

  // Writes the frame as `name` (row 0 at the bottom, as the station holds it); false when it is
  // not kept: larger than the whole quota, or the folder cannot be written.
  bool Save(const MyBitmap& frame, const std::string& name);
  // Deletes the pictures dated before today minus `days` days, as the daily logs are.
  void DeleteOlderThan(int days) const;

  const std::string& Folder() const { return folder; }

 private:
  // Deletes the oldest pictures until `incoming` more bytes fit; false when they never can.
  bool MakeRoom(int64_t incoming) const;

  std::string folder;
  int64_t quotaBytes;
};
