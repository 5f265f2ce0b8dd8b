/*
 * Deletes the ERR and EV daily logs, and any extra steps registered with AlsoDelete, at Start and
 * again shortly after each local midnight, through a single-shot timer re-armed after every run. A
 * retention of 0 or less disables both the deletion and the timer.
 */
#include "shell/logretention.h"

#include "foundation/myutl.h"

namespace {

// Past midnight by a few seconds, so that the new day's date is the one the files are judged by.
constexpr long long kAfterMidnightMs = 5000;

}  // namespace

LogRetention::LogRetention(std::string folder, int days, QObject* parent)
    : QObject(parent), logFolder(std::move(folder)), retentionDays(days) {
  timer.setSingleShot(true);
  // Single-shot and re-armed after each run, so every wait is recomputed from the clock and
  // follows daylight-saving changes.
  connect(&timer, &QTimer::timeout, this, [this] {
    DeleteOldLogs();
    ScheduleAfterMidnight();
  });
}

void LogRetention::Start() {
  DeleteOldLogs();
  ScheduleAfterMidnight();
}

void LogRetention::DeleteOldLogs() const {
  if (retentionDays <= 0) return;
  DeleteOldFiles(logFolder, "ERR*.txt", retentionDays, nullptr);
  DeleteOldFiles(logFolder, "EV*.txt", retentionDays, nullptr);
  for (const auto& step : alsoDelete) step();
}

void LogRetention::AlsoDelete(std::function<void()> step) {
  alsoDelete.push_back(std::move(step));
}

void LogRetention::ScheduleAfterMidnight() {
  if (retentionDays <= 0) return;
  // Under about 25 hours of milliseconds, well within int.
  timer.start(static_cast<int>(MillisecondsToNextMidnight(time(nullptr)) + kAfterMidnightMs));
}

long long MillisecondsToNextMidnight(time_t now) {
  tm local{};
  localtime_r(&now, &local);
  tm midnight = local;
  // mktime normalizes a day past the month's end, e.g. 31 January plus one becomes 1 February.
  midnight.tm_mday += 1;
  midnight.tm_hour = 0;
  midnight.tm_min = 0;
  midnight.tm_sec = 0;
  midnight.tm_isdst = -1;  // the next day's own offset
  const time_t next = mktime(&midnight);
  return static_cast<long long>(difftime(next, now) * 1000);
}
