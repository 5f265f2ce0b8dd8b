/*
 * Checks which files DeleteOldLogs removes, when it runs the callbacks added with AlsoDelete, and
 * how long MillisecondsToNextMidnight waits from fixed local times. Each file gets a modification
 * time set back by a number of days. Each case works in a temporary folder of its own, so no case
 * sees another's files.
 */
#include "shell/logretention.h"

#include <QTemporaryDir>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

// A file whose modification date lies `daysAgo` days in the past.
void MakeFile(const std::string& path, int daysAgo) {
  std::ofstream(path) << "12:00:00:000 line\n";
  // Each day counts as 86400 seconds, so daysAgo 100 sets the date 8,640,000 seconds back. The
  // cast to time_t comes before the multiply, so the product is computed in that type.
  const time_t when = time(nullptr) - static_cast<time_t>(daysAgo) * 86400;
  // utimes takes the access time and then the modification time, and both get the same instant.
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST(LogRetentionTest, DeletesOnlyDailyLogsOlderThanTheRetention) {
  struct Case {
    const char* name;
    int daysAgo;
    int retentionDays;
    bool kept;
  };
  // The cases sit on both sides of the limit: 89 days against 90 is kept, while 40 against 30 is
  // deleted. Names that are not daily logs are kept whatever their age.
  const Case cases[] = {
      {"ERR20260101.txt", 100, 90, false}, {"EV20260101.txt", 100, 90, false},
      {"ERR20261201.txt", 10, 90, true},   {"EV20261130.txt", 89, 90, true},
      {"journal.sqlite", 400, 90, true},                                       // not a daily log
      {"notes.txt", 400, 90, true},        {"ERR20250101.txt", 400, 0, true},  // 0 keeps everything
      {"EV20250101.txt", 40, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string path = dir.filePath(c.name).toStdString();
    MakeFile(path, c.daysAgo);
    LogRetention(dir.path().toStdString(), c.retentionDays).DeleteOldLogs();
    EXPECT_EQ(std::filesystem::exists(path), c.kept);
  }
}

TEST(LogRetentionTest, WhatIsKeptWithTheLogsIsCleanedWithThem) {
  for (const int retentionDays : {90, 0}) {
    SCOPED_TRACE(retentionDays);
    QTemporaryDir dir;
    LogRetention retention(dir.path().toStdString(), retentionDays);
    int cleaned = 0;
    // The folder is empty, yet with retention 90 the callback is expected once, so it runs whether
    // or not any log was deleted.
    retention.AlsoDelete([&cleaned] { ++cleaned; });
    retention.DeleteOldLogs();
    // Retention 0 keeps everything, the journal too.
    EXPECT_EQ(cleaned, retentionDays > 0 ? 1 : 0);
  }
}

TEST(LogRetentionTest, WaitsUntilTheNextLocalMidnight) {
  struct Case {
    int hour, minute, second;
    long long expectedMs;
  };
  // At 23:59:59 one second is left, so 1000 ms. Noon leaves 12 hours. Exactly midnight waits a
  // whole day, 86,400,000 ms, not zero.
  const Case cases[] = {{23, 59, 59, 1000}, {12, 0, 0, 12 * 3600 * 1000LL}, {0, 0, 0, 86400000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 5;  // a June day: no daylight-saving change around it
    local.tm_mday = 10;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // With -1, mktime decides whether daylight-saving time applies.
    local.tm_isdst = -1;
    EXPECT_EQ(MillisecondsToNextMidnight(mktime(&local)), c.expectedMs);
  }
}

}  // namespace
