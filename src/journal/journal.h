#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "exchange/triggerrecord.h"

// Where and how the journal keeps its records.
struct JournalSettings {
  std::string databasePath;   // log/journal.sqlite
  std::string pictureFolder;  // log/failures
  bool failurePictures = true;
  int64_t pictureQuotaBytes = 500LL * 1000 * 1000;
  int retentionDays = 90;  // 0 or less keeps everything
};

// The station's record of what it answered: every trigger becomes one row of the table `triggers`
// and every "0" from a test window also keeps the frame it judged. Add only queues the record; a
// thread of the journal's own does the writing, so no reply ever waits for the disk.
class Journal {
 public:
  explicit Journal(JournalSettings settings);
  // Writes what is still queued, then ends the thread.
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  void Add(TriggerRecord&& record);
  // Deletes the rows and pictures older than the retention, on the journal's thread.
  void DeleteOld();
  // Waits until the file is open (or could not be) and everything queued before the call is
  // written.
  void Flush();

 private:
  struct Task {
    TriggerRecord record;
    bool deleteOld = false;
  };
  void Run();
  void Enqueue(Task&& task);

  const JournalSettings settings;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::deque<Task> queue;
  int queuedPictures = 0;
  uint64_t queuedCount = 0;   // tasks ever queued
  uint64_t writtenCount = 0;  // tasks ever finished
  bool opened = false;        // the writer has tried to open the file
  bool dropping = false;      // records are being dropped, and that has been told
  bool stopping = false;
  std::thread thread;
};
