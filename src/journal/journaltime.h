#pragma once

#include <chrono>
#include <string>

// Local time with milliseconds, ISO 8601 without an offset: "2026-12-11T03:12:45.123". Texts of
// this form sort as the times they stand for, so the journal compares them as text.
std::string JournalTime(std::chrono::system_clock::time_point time);

// Local midnight at the start of the day `daysBack` days before the day of `now`, in the same form.
std::string JournalDayStart(std::chrono::system_clock::time_point now, int daysBack);

// The name of a failure picture: time and method, "20261211-031245-123-point.png".
std::string FailurePictureName(std::chrono::system_clock::time_point time,
                               const std::string& method);
