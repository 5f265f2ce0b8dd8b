#pragma once

#include <string>

class LivePicture;
class StationStatus;

// What the status page shows, and where it finds it.
struct StatusSources {
  StationStatus* status = nullptr;
  LivePicture* live = nullptr;
  std::string journalPath;    // log/journal.sqlite, read-only
  std::string pictureFolder;  // log/failures
};
