/*
 * Turns system_clock time points into local-time text. Local splits a time into the broken-down
 * local fields plus milliseconds. JournalTime and FailurePictureName format those fields in two
 * layouts, and JournalDayStart steps back whole days to local midnight and formats it as
 * JournalTime does.
 */
#include "journal/journaltime.h"

#include <cstdio>
#include <ctime>

namespace {

struct LocalTime {
  std::tm fields{};
  int milliseconds = 0;
};

LocalTime Local(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch()).count();
  // Floor division, so that a time before the epoch still gets 0..999 milliseconds.
  long long seconds = sinceEpoch / 1000;
  long long millis = sinceEpoch % 1000;
  // For -1500 ms, / and % truncate toward zero and give -1 s and -500 ms; this turns them into -2
  // s and 500 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  LocalTime local;
  const std::time_t whole = static_cast<std::time_t>(seconds);
  // The reentrant POSIX form fills local.fields instead of a buffer shared between calls.
  localtime_r(&whole, &local.fields);
  local.milliseconds = static_cast<int>(millis);
  return local;
}

}  // namespace

std::string JournalTime(std::chrono::system_clock::time_point time) {
  const LocalTime local = Local(time);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                local.fields.tm_year + 1900, local.fields.tm_mon + 1, local.fields.tm_mday,
                local.fields.tm_hour, local.fields.tm_min, local.fields.tm_sec, local.milliseconds);
  return text;
}

std::string JournalDayStart(std::chrono::system_clock::time_point now, int daysBack) {
  std::tm day = Local(now).fields;
  // The day may drop to zero or below; mktime carries it back into earlier months, so day 5 minus
  // 90 lands about three months back.
  day.tm_mday -= daysBack;
  day.tm_hour = 0;
  day.tm_min = 0;
  day.tm_sec = 0;
  // With -1, mktime works out whether daylight saving applies at that midnight instead of keeping
  // the flag of now.
  day.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&day);
  return JournalTime(std::chrono::system_clock::from_time_t(midnight));
}

std::string FailurePictureName(std::chrono::system_clock::time_point time,
                               const std::string& method) {
  const LocalTime local = Local(time);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%03d", local.fields.tm_year + 1900,
                local.fields.tm_mon + 1, local.fields.tm_mday, local.fields.tm_hour,
                local.fields.tm_min, local.fields.tm_sec, local.milliseconds);
  // An empty method is written as "none", so the name never ends in "-.png".
  return std::string(text) + "-" + (method.empty() ? "none" : method) + ".png";
}
