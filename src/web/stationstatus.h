#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "exchange/triggerrecord.h"

// The newest answered trigger, as the status page shows it.
struct LastTrigger {
  std::string time;  // JournalTime
  std::string reply;
  int64_t checkUs = 0;
  int64_t frameAgeMs = 0;
};

// The station's figures since start-up.
struct StatusSnapshot {
  std::string method;  // the active test window's method; empty: none
  int64_t triggers = 0;
  int64_t passed = 0;
  int64_t failed = 0;
  bool hasLast = false;
  LastTrigger last;
};

// Kept up to date on the user-interface thread, read by the status page's thread.
class StationStatus {
 public:
  void Count(const TriggerRecord& record);
  void SetMethod(const std::string& method);
  StatusSnapshot Snapshot() const;

 private:
  mutable std::mutex mutex;
  StatusSnapshot state;
};
