/*
 * Checks the exact JSON text built from plain structs: StatusJson for the counts and last trigger,
 * JournalJson for journal rows, JsonString for quoting any request bytes, and SummaryJson for the
 * day and per-minute figures. Because whole strings are compared, field order and number
 * formatting are checked too.
 */
#include "web/statusjson.h"

#include <clocale>

#include <gtest/gtest.h>

namespace {

TEST(StatusJsonTest, TheStatusBeforeAndAfterTriggers) {
  StatusSnapshot status;
  // A default snapshot gives an empty method and zero counts, and last stays null until hasLast is
  // set.
  EXPECT_EQ(StatusJson(status), R"({"method":"","triggers":0,"passed":0,"failed":0,"last":null})");
  status.method = "dim";
  status.triggers = 12;
  status.passed = 10;
  status.failed = 2;
  status.hasLast = true;
  status.last = {"2026-12-11T03:12:45.123", "1,10,20,30,40", 2500, 33};
  EXPECT_EQ(StatusJson(status),
            R"({"method":"dim","triggers":12,"passed":10,"failed":2,"last":{"time":)"
            R"("2026-12-11T03:12:45.123","reply":"1,10,20,30,40","check_us":2500,)"
            R"("frame_age_ms":33}})");
}

TEST(StatusJsonTest, JournalRowsWithAndWithoutPicture) {
  const std::vector<JournalRow> rows = {
      {"2026-12-11T03:12:45.123", "tcp", "point", "T", "0", 1200, 66,
       "20261211-031245-123-point.png"},
      {"2026-12-11T03:12:44.000", "file", "", "A.txt", "0", 3, -1, ""},
  };
  // A row with an empty picture name writes null instead of an empty string, and a frame_age_ms of
  // -1 passes through unchanged.
  EXPECT_EQ(JournalJson(rows),
            R"([{"time":"2026-12-11T03:12:45.123","channel":"tcp","method":"point","request":"T",)"
            R"("reply":"0","check_us":1200,"frame_age_ms":66,)"
            R"("picture":"20261211-031245-123-point.png"},)"
            R"({"time":"2026-12-11T03:12:44.000","channel":"file","method":"","request":"A.txt",)"
            R"("reply":"0","check_us":3,"frame_age_ms":-1,"picture":null}])");
  // An empty list still gives a valid empty array.
  EXPECT_EQ(JournalJson({}), "[]");
}

// Requests hold whatever bytes a controller sent; the JSON stays valid whatever they are.
TEST(StatusJsonTest, AnyRequestTextBecomesAValidString) {
  struct Case {
    const char* name;
    std::string text;
    const char* json;
  };
  const Case cases[] = {
      {"plain", "T", R"("T")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"line ends", "T\r\n", R"("T\u000d\u000a")"},
      {"zero byte", std::string("A\0B", 3), R"("A\u0000B")"},
      {"accented letters", "città", "\"città\""},
      {"invalid UTF-8",
       "a\xff"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"markup", "</script>", R"("</script>")"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JsonString(row.text), row.json);
  }
}

TEST(StatusJsonTest, TheSummary) {
  // The station runs in the operator's locale, where a decimal separator may be a comma.
  const char* previous = std::setlocale(LC_NUMERIC, "it_IT.UTF-8");
  const std::string saved = previous ? previous : "C";
  StatusSummary summary;
  summary.today = {7, 6};
  summary.lastHour = {{"2026-12-11T03:12", 4, 3, 812.25}};
  // failed is derived as 7 - 6 = 1. The average 812.25 is written with one decimal and a dot, as
  // 812.2, whatever separator the numeric locale uses.
  EXPECT_EQ(SummaryJson(summary),
            R"({"today":{"triggers":7,"passed":6,"failed":1},"last_hour":[{"minute":)"
            R"("2026-12-11T03:12","triggers":4,"passed":3,"check_us":812.2}],"failures":[]})");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
