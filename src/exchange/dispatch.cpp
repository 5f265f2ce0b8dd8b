/*
 * Runs the inspection for a trigger and keeps what it did for that trigger's record.
 * DispatchInspection builds one slot per row of the method window table and times
 * DispatchInspectionOn over them. Only when an observer is set, it stores the deciding method, the
 * duration and the age of the last converted frame in a static LastInspection. ReportTrigger turns
 * that state, with the request and reply, into a TriggerRecord, so it describes whichever dispatch
 * ran last.
 */
#include "exchange/dispatch.h"

#include <chrono>
#include <cstdint>

#include "capture/webcam.h"
#include "exchange/triggerrecord.h"
#include "foundation/myutl.h"
#include "inspection/methodwindows.h"

namespace {

// "1" and the method's outputs.
std::string PassReply(int outputCount, const int32_t outputs[4]) {
  // Adds at most four outputs: outputCount 2 with outputs 12 and -3 gives "1,12,-3".
  std::string reply = "1";
  for (int i = 0; i < outputCount && i < 4; ++i) reply += "," + std::to_string(outputs[i]);
  return reply;
}

TriggerObserver& Observer() {
  static TriggerObserver observer;
  return observer;
}

// What the last dispatch did, kept for its trigger's record.
struct LastInspection {
  std::string method;
  int64_t checkUs = 0;
  int64_t frameAgeMs = 0;
  bool judgedByWindow = false;
};

LastInspection& Last() {
  static LastInspection last;
  return last;
}

}  // namespace

void SetTriggerObserver(TriggerObserver observer) {
  Observer() = std::move(observer);
}

std::string DispatchInspectionOn(const std::vector<DispatchSlot>& windows,
                                 const DispatchSlot** decided) {
  bool result = false;
  int32_t outputs[4] = {0, 0, 0, 0};
  const DispatchSlot* last = nullptr;
  // Every active window runs in order, writing into the same outputs array, and each result
  // overwrites the last. If A passes and then B fails, the reply is "0" and decided is B.
  for (const DispatchSlot& slot : windows) {
    if (slot.window == nullptr || !slot.window->IsTestActive()) continue;
    result = slot.window->RunTestOutputs(outputs);
    last = &slot;
  }
  if (decided) *decided = last;
  // The last window that ran decides the form of the reply, as it decided the result.
  if (!result || last == nullptr) return "0";
  return PassReply(last->outputs, outputs);
}

std::string DispatchInspection() {
  std::vector<DispatchSlot> windows;
  for (const MethodWindows& row : MethodWindowTable())
    windows.push_back({row.testWindow(), row.outputs, row.shortName});
  const auto start = std::chrono::steady_clock::now();
  const DispatchSlot* decided = nullptr;
  std::string reply = DispatchInspectionOn(windows, &decided);
  const auto end = std::chrono::steady_clock::now();
  // Without an observer nothing is recorded, and ReportTrigger returns at once as well.
  if (Observer()) {
    LastInspection& last = Last();
    last.method = decided ? decided->method : "";
    last.checkUs = std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
    // -1 when there is no camera or no frame has been converted yet, that is, frameTime is still
    // the epoch.
    last.frameAgeMs =
        currentWebCam && currentWebCam->frameTime != std::chrono::steady_clock::time_point{}
            ? std::chrono::duration_cast<std::chrono::milliseconds>(start -
                                                                    currentWebCam->frameTime)
                  .count()
            : -1;
    last.judgedByWindow = decided != nullptr;
  }
  return reply;
}

void ReportTrigger(const char* channel, const std::string& request, const std::string& reply) {
  if (!Observer()) return;
  const LastInspection& last = Last();
  TriggerRecord record;
  record.time = std::chrono::system_clock::now();
  record.channel = channel;
  record.method = last.method;
  record.request = CutText(request, kMaxPathText);  // never half a UTF-8 sequence
  record.reply = reply;
  record.checkUs = last.checkUs;
  record.frameAgeMs = last.frameAgeMs;
  // Copied only for a "0" that a window decided. A "0" because no window was active carries no
  // frame. Rows are copied at 3 bytes per pixel.
  if (reply == "0" && last.judgedByWindow && currentWebCam && currentWebCam->frame) {
    const MyBitmap& frame = *currentWebCam->frame;
    auto copy = std::make_shared<MyBitmap>(frame.Width(), frame.Height());
    for (int32_t y = 0; y < frame.Height(); ++y)
      std::copy(frame.Row(y), frame.Row(y) + 3 * size_t(frame.Width()), copy->Row(y));
    record.failedFrame = std::move(copy);
  }
  Observer()(std::move(record));
}
