#pragma once

#include <string>
#include <vector>

#include "inspection/testwindowref.h"

// Runs the active test window's test on the last converted frame and answers the reply text:
// "1,x,y", "1", "1,a,b,c,d" or "0" (also when no test window is active).
std::string DispatchInspection();

// A test window as the dispatcher visits it: null when it does not exist, how many of its outputs
// the pass reply carries, and the method's short name.
struct DispatchSlot {
  TestWindowRef* window = nullptr;
  int outputs = 0;
  const char* method = "";
};

// The same over the windows given in dispatch order; *decided gets the slot whose window decided
// the reply (null when no window was active).
std::string DispatchInspectionOn(const std::vector<DispatchSlot>& windows,
                                 const DispatchSlot** decided = nullptr);

// Tells the trigger observer (triggerrecord.h) of a reply that has just gone out, with what the
// last DispatchInspection did: the method, its duration, the frame's age and, for a "0" from a test
// window, a copy of the frame it judged. Call it on the same turn of the event loop as the
// dispatch, after writing the reply, so that the frame is still the one the check used.
void ReportTrigger(const char* channel, const std::string& request, const std::string& reply);
