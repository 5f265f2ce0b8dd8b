#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bitmap/mybitmap.h"

// One answered trigger, as an observer of the exchange sees it after the reply has gone out.
struct TriggerRecord {
  std::chrono::system_clock::time_point time;  // when the reply was made
  std::string channel;                         // "file", "serial" or "tcp"
  std::string method;   // "point", "zone", "vline", "hline", "image", "dim"; empty: no test window
  std::string request;  // the request text (the file name for the file channel), at most 299 bytes
  std::string reply;
  int64_t checkUs = 0;     // how long the inspection took
  int64_t frameAgeMs = 0;  // age of the frame the inspection used
  // The frame the inspection used, when an active test window answered "0"; null otherwise.
  std::shared_ptr<const MyBitmap> failedFrame;
};

// Told of every answered trigger, on the user-interface thread, after the reply; it must return at
// once (anything slow belongs on a thread of its own). Empty: nobody watches.
using TriggerObserver = std::function<void(TriggerRecord&&)>;
void SetTriggerObserver(TriggerObserver observer);
