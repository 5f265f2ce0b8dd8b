/*
 * Checks the journal's time text (local time with milliseconds), the failure picture name built
 * from a time and a method, and JournalDayStart, the local midnight a number of days back.
 */
#include "journal/journaltime.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::system_clock;

// A local time, whatever the machine's time zone.
Clock::time_point Local(int year, int month, int day, int hour, int minute, int second,
                        int millisecond) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // With tm_isdst at -1, mktime decides daylight saving itself, so the instant is the given
  // wall-clock time in any time zone.
  fields.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&fields)) + std::chrono::milliseconds(millisecond);
}

TEST(JournalTimeTest, LocalTimeWithMillisecondsAndThePictureName) {
  struct Case {
    Clock::time_point time;
    const char* method;
    const char* journalTime;
    const char* pictureName;
  };
  const Case cases[] = {
      {Local(2026, 12, 11, 3, 12, 45, 123), "point", "2026-12-11T03:12:45.123",
       "20261211-031245-123-point.png"},
      {Local(2026, 1, 2, 23, 59, 59, 999), "dim", "2026-01-02T23:59:59.999",
       "20260102-235959-999-dim.png"},
      {Local(2026, 6, 30, 0, 0, 0, 0), "", "2026-06-30T00:00:00.000",
       "20260630-000000-000-none.png"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.journalTime);
    EXPECT_EQ(JournalTime(row.time), row.journalTime);
    // An empty method gives the picture name the word none in its place.
    EXPECT_EQ(FailurePictureName(row.time, row.method), row.pictureName);
  }
}

TEST(JournalTimeTest, DayStartIsLocalMidnightDaysBack) {
  const Clock::time_point now = Local(2026, 3, 10, 15, 30, 0, 500);
  // Zero days back is today's own midnight; the 500 ms and the afternoon time are dropped.
  EXPECT_EQ(JournalDayStart(now, 0), "2026-03-10T00:00:00.000");
  EXPECT_EQ(JournalDayStart(now, 1), "2026-03-09T00:00:00.000");
  // Ninety days back crosses the year: 10 March 2026 minus 90 days, through a 28-day February, is
  // 10 December 2025.
  EXPECT_EQ(JournalDayStart(now, 90), "2025-12-10T00:00:00.000");
}

}  // namespace
