#pragma once

#include <QObject>
#include <QTimer>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Keeps the daily log files (ERRyyyymmdd.txt, EVyyyymmdd.txt) of the last retentionDays days:
// older ones are deleted at start-up and again after each midnight, so that months of unattended
// running cannot fill the disk. retentionDays 0 or less keeps every file.
class LogRetention : public QObject {
 public:
  LogRetention(std::string logFolder, int retentionDays, QObject* parent = nullptr);

  // Deletes the files now and waits for the next midnight.
  void Start();
  void DeleteOldLogs() const;
  // Something else kept for the same period (the journal), cleaned whenever the logs are.
  void AlsoDelete(std::function<void()> step);

 private:
  void ScheduleAfterMidnight();

  std::string logFolder;
  int retentionDays;
  QTimer timer;
  std::vector<std::function<void()>> alsoDelete;
};

// Milliseconds from local time `now` to a little after the next local midnight.
long long MillisecondsToNextMidnight(time_t now);
