#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// One row of the table `triggers`.
struct JournalRow {
  std::string time;  // JournalTime
  std::string channel;
  std::string method;
  std::string request;
  std::string reply;
  int64_t checkUs = 0;
  int64_t frameAgeMs = 0;
  std::string picture;  // empty: NULL, no failure picture
};

// Trigger counts of a stretch of the journal.
struct JournalCounts {
  int64_t triggers = 0;
  int64_t passed = 0;
};

// The triggers of one minute ("2026-12-11T03:12").
struct JournalMinute {
  std::string minute;
  int64_t triggers = 0;
  int64_t passed = 0;
  double meanCheckUs = 0;
};

// log/journal.sqlite through a Qt SQL connection of its own, to be used only on the thread that
// created it. The writer creates the file and its table and keeps it in WAL mode, so that readers
// on other threads never wait for it, nor it for them. A reader opens the file read-only and finds
// nothing until the writer has created it.
class JournalDatabase {
 public:
  enum class Access { kWrite, kRead };
  JournalDatabase(const std::string& path, Access access);
  ~JournalDatabase();
  JournalDatabase(const JournalDatabase&) = delete;
  JournalDatabase& operator=(const JournalDatabase&) = delete;

  // Opens the file when it is not open yet; false when it cannot.
  bool Open();
  // The driver's last error, for a note on standard error.
  std::string LastError() const;

  bool Insert(const JournalRow& row);
  // Deletes the rows of times before `time`; false on a database error.
  bool DeleteBefore(const std::string& time);

  // Newest first.
  std::vector<JournalRow> LastRows(int limit);
  std::vector<JournalRow> LastFailures(int limit);
  JournalCounts CountsSince(const std::string& time);
  // Oldest first.
  std::vector<JournalMinute> MinutesSince(const std::string& time);

 private:
  std::vector<JournalRow> Rows(const QString& sql, int limit);
  bool Prepare();

  std::string path;
  Access access;
  QString connection;
  bool ready = false;
  std::string error;  // why the last opening failed
};
