/*
 * Exercises the day-file log. A Log given a prefix and a clock writes each text as one line into
 * log/<prefix><yyyymmdd>.txt under a TempStation. Each line starts with a "hh:nn:ss:zzz " stamp
 * and ends with CRLF. FakeClock fixes the readings so file names and stamps can be predicted. The
 * tests check LogLineText's 279-byte cut, appending, how one line reads the clock twice, rollover
 * at midnight, and dropped lines on a missing folder, an unopenable file or a full disk.
 * Concurrent writers are parsed back line by line. Further tests cover the LogError and LogEvent
 * helpers with null logs, ReportError's log-plus-box pair, and SystemLocalTime's field ranges.
 */
#include "foundation/log.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/myutl.h"
#include "support/disk_faults.h"
#include "support/message_box_recorder.h"
#include "support/temp_station.h"

namespace {

// A clock the test sets; every reading returns the time set last.
class FakeClock {
 public:
  // Takes the same mutex as Read, so a reading never sees a time that is only partly assigned.
  void Set(LocalTime time) {
    std::lock_guard lock(mutex);
    now = time;
  }
  LocalTime Read() {
    std::lock_guard lock(mutex);
    // Counts calls so a test can check how often the log consulted the clock.
    ++readings;
    return now;
  }
  // The lambda captures this, so the FakeClock must outlive any Log holding the function; each
  // test declares the clock before the log.
  ClockFunction Function() {
    return [this] { return Read(); };
  }
  int readings = 0;

 private:
  std::mutex mutex;
  // This default of 2024-03-15 12:34:56.789 is why most expected files end in 20240315 and most
  // stamps read 12:34:56:789.
  LocalTime now{2024, 3, 15, 12, 34, 56, 789};
};

// Splits only on CRLF and adds no empty element after a final terminator. For example,
// "a\r\nb\r\n" gives {"a","b"}, but so does "a\r\nb", so a caller that needs the last CRLF checks
// it separately.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Up to 279 bytes a text passes unchanged. From 280 bytes on, it keeps 270 bytes plus " segue..."
// (9 bytes, 279 in all). An è starting at byte 269 would straddle the 270-byte cut, so it is
// dropped and 269 bytes remain. Starting at byte 268, it ends exactly at 270 and stays.
TEST(LogLineText, CutsLongTextsWithoutSplittingCharacters) {
  const std::string e = "\xC3\xA8";  // è
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"279 bytes whole", std::string(279, 'x'), std::string(279, 'x')},
      {"280 bytes cut", std::string(280, 'x'), std::string(270, 'x') + " segue..."},
      {"1000 bytes cut", std::string(1000, 'y'), std::string(270, 'y') + " segue..."},
      {"accent across the cut", std::string(269, 'x') + e + std::string(20, 'z'),
       std::string(269, 'x') + " segue..."},
      {"accent before the cut", std::string(268, 'x') + e + std::string(20, 'z'),
       std::string(268, 'x') + e + " segue..."},
      {"279 bytes with accents whole", std::string(277, 'x') + e, std::string(277, 'x') + e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogLineText(c.text), c.expected);
    // Whatever the case, the result never exceeds 279 bytes.
    EXPECT_LE(LogLineText(c.text).size(), 279u);
  }
}

TEST(Log, WritesStampedLinesToTheFileOfTheDay) {
  FakeClock clock;
  TempStation station;
  Log log("ERR", clock.Function());
  // Even an empty text produces a line: the stamp, its space and CRLF.
  log.Write("");
  log.Write("MTC003: errore è");
  log.Write(std::string(280, 'a'));
  // Small fields are zero-padded: 7:5:3 and 9 ms become "07:05:03:009".
  clock.Set({2024, 3, 15, 7, 5, 3, 9});
  log.Write("secondo");
  EXPECT_EQ(ReadFileBytes(station.Path("log/ERR20240315.txt")),
            "12:34:56:789 \r\n"
            "12:34:56:789 MTC003: errore \xC3\xA8\r\n"
            "12:34:56:789 " +
                std::string(270, 'a') +
                " segue...\r\n"
                "07:05:03:009 secondo\r\n");
}

TEST(Log, AppendsToTheFileAnotherRunLeft) {
  FakeClock clock;
  TempStation station;
  // A file left by an earlier run keeps its bytes; the new line is added after them.
  WriteFileBytes(station.Path("log/EV20240315.txt"), "00:00:00:000 prima\r\n");
  Log("EV", clock.Function()).Write("dopo");
  EXPECT_EQ(ReadFileBytes(station.Path("log/EV20240315.txt")),
            "00:00:00:000 prima\r\n12:34:56:789 dopo\r\n");
}

TEST(Log, DateAndTimeAreTwoReadingsOfTheClock) {
  // The line written across midnight: the date read before, the time after.
  int reading = 0;
  TempStation station;
  Log log("EV", [&reading] {
    return ++reading == 1 ? LocalTime{2024, 12, 31, 23, 59, 59, 999}
                          : LocalTime{2025, 1, 1, 0, 0, 0, 1};
  });
  log.Write("a cavallo");
  // Exactly two readings per Write. The 2024-12-31 date of the first reading names the file, and
  // the stamp comes from the second.
  EXPECT_EQ(reading, 2);
  EXPECT_EQ(ReadFileBytes(station.Path("log/EV20241231.txt")), "00:00:00:001 a cavallo\r\n");
}

TEST(Log, TheFirstLineAfterMidnightStartsANewFile) {
  FakeClock clock;
  TempStation station;
  Log log("ERR", clock.Function());
  // A leap day is a valid date, so its file is ERR20240229.txt.
  clock.Set({2024, 2, 29, 23, 59, 59, 998});
  log.Write("ultimo");
  std::string previous = ReadFileBytes(station.Path("log/ERR20240229.txt"));
  clock.Set({2024, 3, 1, 0, 0, 0, 0});
  log.Write("primo");
  // After the rollover, the previous day's file must stay byte-identical.
  EXPECT_EQ(ReadFileBytes(station.Path("log/ERR20240229.txt")), previous);
  EXPECT_EQ(previous, "23:59:59:998 ultimo\r\n");
  EXPECT_EQ(ReadFileBytes(station.Path("log/ERR20240301.txt")), "00:00:00:000 primo\r\n");
}

TEST(Log, LinesOfTheSameMillisecondKeepTheirOrder) {
  FakeClock clock;
  TempStation station;
  Log log("EV", clock.Function());
  // Three writes with one stamp must come out in call order.
  for (const char* text : {"uno", "due", "tre"}) log.Write(text);
  EXPECT_EQ(ReadFileBytes(station.Path("log/EV20240315.txt")),
            "12:34:56:789 uno\r\n12:34:56:789 due\r\n12:34:56:789 tre\r\n");
}

TEST(Log, FindsTheLogFolderWithoutRegardToCase) {
  FakeClock clock;
  TempStation station;
  // The folder now exists only as "LOG"; the line must land inside it.
  ASSERT_EQ(rename(station.Path("log").c_str(), station.Path("LOG").c_str()), 0);
  Log("ERR", clock.Function()).Write("maiuscolo");
  EXPECT_EQ(ReadFileBytes(station.Path("LOG/ERR20240315.txt")), "12:34:56:789 maiuscolo\r\n");
}

TEST(Log, AMissingFolderDropsTheLineAndTheNextWriteWorks) {
  FakeClock clock;
  TempStation station;
  // The folder is removed before the Log exists, so construction itself must not need it.
  ASSERT_EQ(rmdir(station.Path("log").c_str()), 0);
  Log log("ERR", clock.Function());
  log.Write("perso");
  struct stat info;
  EXPECT_NE(stat(station.Path("log").c_str(), &info), 0) << "the log must not create its folder";
  ASSERT_EQ(mkdir(station.Path("log").c_str(), 0755), 0);
  // The failed write leaves no stuck state, and the lost line does not reappear later.
  log.Write("scritto");
  EXPECT_EQ(ReadFileBytes(station.Path("log/ERR20240315.txt")), "12:34:56:789 scritto\r\n");
}

TEST(Log, AFileThatCannotBeOpenedDropsTheLineWithoutBlockingTheLog) {
  FakeClock clock;
  TempStation station;
  // A folder in the place of the day's file cannot be opened for writing.
  ASSERT_EQ(mkdir(station.Path("log/EV20240315.txt").c_str(), 0755), 0);
  Log log("EV", clock.Function());
  log.Write("perso");
  // The next day's file differs from the blocked one, and the failed open must not stop this
  // write.
  clock.Set({2024, 3, 16, 8, 0, 0, 0});
  log.Write("scritto");
  EXPECT_EQ(ReadFileBytes(station.Path("log/EV20240316.txt")), "08:00:00:000 scritto\r\n");
}

TEST(Log, ALineThatDoesNotFitOnAFullDiskIsDroppedWhole) {
  FakeClock clock;
  TempStation station;
  Log log("EV", clock.Function());
  log.Write("prima");
  const std::string path = station.Path("log/EV20240315.txt");
  const off_t size = FileSize(path);
  {
    // Room for the time stamp only: the line would be cut in the middle.
    FullDisk disk(size + 10);
    log.Write("una riga che non ci sta");
    // The file keeps its previous size: no partial line is left.
    EXPECT_EQ(FileSize(path), size);
  }
  // Once the FullDisk scope ends, writing resumes right after "prima" with no stray bytes between.
  log.Write("dopo");
  EXPECT_EQ(ReadFileBytes(path), "12:34:56:789 prima\r\n12:34:56:789 dopo\r\n");
}

TEST(Log, ConcurrentWritersLoseNoLineAndNeverMixTwoLines) {
  TempStation station;
  // No clock is given, so this Log reads the real time, and the run may span two day files.
  Log log("MT");
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> writers;
  // The flag holds every writer until all threads exist, so their writes overlap.
  std::atomic<bool> go{false};
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&log, &go, t] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kLines; ++i) log.Write(StrFormat("scrittore %d riga %d", t, i));
    });
  go.store(true);
  for (std::thread& writer : writers) writer.join();

  // Every file of the family: the run may cross midnight.
  std::string bytes;
  for (const std::string& name : {std::string("MT")}) {
    std::vector<std::string> files;
    // The mask MT*.txt is read with no age limit, no subfolders, and at most 10 files.
    ListFiles(station.Path("log/") + name + "*.txt", files, -1, false, 10);
    for (const std::string& file : files) bytes += ReadFileBytes(station.Path("log/" + file));
  }
  // The bytes must end with CRLF, because Lines would quietly accept an unterminated last line.
  ASSERT_EQ(bytes.size() >= 2 ? bytes.substr(bytes.size() - 2) : "", "\r\n");
  std::vector<std::string> lines = Lines(bytes);
  // 8 writers × 500 lines = 4000 lines expected.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    // "hh:nn:ss:zzz scrittore T riga N", whole.
    int h, m, s, ms, thread, number, end = 0;
    // %n records the number of characters consumed and is not counted in the return value, hence
    // 6.
    ASSERT_EQ(std::sscanf(line.c_str(), "%2d:%2d:%2d:%3d scrittore %d riga %d%n", &h, &m, &s, &ms,
                          &thread, &number, &end),
              6)
        << line;
    // Consumed length must equal the line length, so a line with another writer's text attached
    // fails here.
    ASSERT_EQ(static_cast<size_t>(end), line.size()) << line;
    ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
    // Each writer's lines arrive in its own order, none missing.
    EXPECT_EQ(number, next[thread]++);
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLines);
}

TEST(LogHelpers, AreQuietWithoutLogsAndWriteWithThem) {
  // With both globals null, the helpers must return without writing or crashing. The saved
  // pointers are put back before the rest of the test.
  Log* savedError = errorLog;
  Log* savedEvent = eventLog;
  errorLog = nullptr;
  eventLog = nullptr;
  LogError("nessuno");
  LogEvent("nessuno");
  errorLog = savedError;
  eventLog = savedEvent;

  TempStation station;
  LogError("errore");
  LogEvent("evento");
  // Each helper writes only into its own log.
  EXPECT_EQ(station.ErrorLogText(), "errore\r\n");
  EXPECT_EQ(station.EventLogText(), "evento\r\n");
}

// With one text, ReportError both logs and shows it. With two, it logs the first and shows the
// second. Either way there is exactly one box captioned ERRORE with kMbError, and nothing goes to
// the event log.
TEST(ReportError, LogsTheTextAndShowsItInAnErrorBox) {
  struct Case {
    const char* name;
    std::function<void()> report;
    std::string logged;
    std::string shown;
  };
  const Case cases[] = {
      {"same text", [] { ReportError("E001: errore."); }, "E001: errore.\r\n", "E001: errore."},
      {"box says more", [] { ReportError("E002: errore.", "E002: errore. Reimpostare i valori."); },
       "E002: errore.\r\n", "E002: errore. Reimpostare i valori."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempStation station;
    MessageBoxRecorder boxes;
    c.report();
    EXPECT_EQ(station.ErrorLogText(), c.logged);
    EXPECT_EQ(station.EventLogText(), "");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.shown);
    EXPECT_EQ(boxes.Boxes()[0].caption, "ERRORE");
    EXPECT_EQ(boxes.Boxes()[0].flags, kMbError);
  }
}

TEST(SystemLocalTime, IsACalendarTime) {
  LocalTime now = SystemLocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  // Sixty is allowed for a leap second.
  EXPECT_TRUE(now.second >= 0 && now.second <= 60);
  EXPECT_TRUE(now.millisecond >= 0 && now.millisecond <= 999);
}

}  // namespace
