/*
 * Counts answered triggers and keeps the newest one under a mutex. Readers get a copy of the whole
 * state, so the figures in one snapshot agree with each other.
 */
#include "web/stationstatus.h"

#include "journal/journaltime.h"

void StationStatus::Count(const TriggerRecord& record) {
  // Built before the lock is taken, so the time formatting runs outside it.
  LastTrigger last{JournalTime(record.time), record.reply, record.checkUs, record.frameAgeMs};
  std::lock_guard lock(mutex);
  ++state.triggers;
  // A pass is "1" with or without numbers; anything else is a fail.
  if (!record.reply.empty() && record.reply[0] == '1')
    ++state.passed;
  else
    ++state.failed;
  state.hasLast = true;
  state.last = std::move(last);
}

void StationStatus::SetMethod(const std::string& method) {
  std::lock_guard lock(mutex);
  if (state.method != method) state.method = method;
}

StatusSnapshot StationStatus::Snapshot() const {
  std::lock_guard lock(mutex);
  return state;
}
