#pragma once

#include <string>
#include <vector>

#include "journal/journaldatabase.h"
#include "web/stationstatus.h"

// The status page's JSON texts, keys in the order the page documents them. Texts from the
// exchange (requests may hold any bytes) come out as valid UTF-8, invalid bytes as U+FFFD.

// {"method": ..., "triggers": n, "passed": n, "failed": n, "last": {...} or null}
std::string StatusJson(const StatusSnapshot& status);
// [{"time", "channel", "method", "request", "reply", "check_us", "frame_age_ms", "picture"}, ...]
std::string JournalJson(const std::vector<JournalRow>& rows);

// What the page shows beside the status: today's counts, the last hour minute by minute and the
// newest failure pictures.
struct StatusSummary {
  JournalCounts today;
  std::vector<JournalMinute> lastHour;
  std::vector<JournalRow> failures;
};
std::string SummaryJson(const StatusSummary& summary);

// A JSON string literal of the text, quotes included.
std::string JsonString(const std::string& text);
