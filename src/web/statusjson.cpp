/*
 * Builds JSON by joining strings. Object and Array join already-encoded member texts with commas,
 * Number and JsonString encode the single values, and each public function composes these in a
 * fixed key order. Whatever is passed to Object must already be valid JSON, which is why strings
 * go through JsonString and absent values are spelled "null".
 */
#include "web/statusjson.h"

#include <QString>
#include <charconv>
#include <cstdio>

namespace {

std::string Number(int64_t value) {
  return std::to_string(value);
}

// One decimal, with a point whatever the locale (the station runs in the operator's).
std::string Number(double value) {
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  // For example, 1234.56 gives "1234.6". A value whose digits do not fit in 64 characters, such as
  // 1e300, gives "0".
  return error == std::errc() ? std::string(text, end) : "0";
}

// "key": value pairs in the given order.
std::string Object(std::initializer_list<std::pair<const char*, std::string>> members) {
  std::string json = "{";
  for (const auto& [key, value] : members) {
    // A comma goes before every member but the first; the first is recognised by the text still
    // being just the opening brace.
    if (json.size() > 1) json += ",";
    json += JsonString(key) + ":" + value;
  }
  return json + "}";
}

template <class Item, class Write>
std::string Array(const std::vector<Item>& items, Write write) {
  std::string json = "[";
  for (const Item& item : items) {
    if (json.size() > 1) json += ",";
    json += write(item);
  }
  return json + "]";
}

std::string RowJson(const JournalRow& row) {
  return Object({{"time", JsonString(row.time)},
                 {"channel", JsonString(row.channel)},
                 {"method", JsonString(row.method)},
                 {"request", JsonString(row.request)},
                 {"reply", JsonString(row.reply)},
                 {"check_us", Number(row.checkUs)},
                 {"frame_age_ms", Number(row.frameAgeMs)},
                 {"picture", row.picture.empty() ? "null" : JsonString(row.picture)}});
}

}  // namespace

std::string JsonString(const std::string& text) {
  // The round trip through QString replaces invalid UTF-8 with U+FFFD. The loop below therefore
  // sees only valid UTF-8 and can copy bytes of 0x80 and above unchanged.
  const std::string valid =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
  std::string json = "\"";
  for (const char c : valid) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string StatusJson(const StatusSnapshot& status) {
  const std::string last = status.hasLast
                               ? Object({{"time", JsonString(status.last.time)},
                                         {"reply", JsonString(status.last.reply)},
                                         {"check_us", Number(status.last.checkUs)},
                                         {"frame_age_ms", Number(status.last.frameAgeMs)}})
                               : "null";
  return Object({{"method", JsonString(status.method)},
                 {"triggers", Number(status.triggers)},
                 {"passed", Number(status.passed)},
                 {"failed", Number(status.failed)},
                 {"last", last}});
}

std::string JournalJson(const std::vector<JournalRow>& rows) {
  return Array(rows, RowJson);
}

std::string SummaryJson(const StatusSummary& summary) {
  const std::string today =
      Object({{"triggers", Number(summary.today.triggers)},
              {"passed", Number(summary.today.passed)},
              {"failed", Number(summary.today.triggers - summary.today.passed)}});
  const std::string hour = Array(summary.lastHour, [](const JournalMinute& minute) {
    return Object({{"minute", JsonString(minute.minute)},
                   {"triggers", Number(minute.triggers)},
                   {"passed", Number(minute.passed)},
                   {"check_us", Number(minute.meanCheckUs)}});
  });
  return Object(
      {{"today", today}, {"last_hour", hour}, {"failures", JournalJson(summary.failures)}});
}
