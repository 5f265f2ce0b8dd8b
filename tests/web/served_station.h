/*
 * Writes a small station to a temporary folder: a journal of three triggers and the failure
 * picture of the second. It also fills the in-memory status and live picture, and starts a
 * StatusServer over these sources on a local port. Serve can be called again with other connection
 * limits, while the flag written keeps the station from being written twice.
 */
#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "journal/journal.h"
#include "journal/journaltime.h"
#include "web/livepicture.h"
#include "web/stationstatus.h"
#include "web/statusserver.h"

using Clock = std::chrono::system_clock;

// Channel and method are always "tcp" and "point"; only the time, texts and timings vary.
inline TriggerRecord Record(Clock::time_point time, const char* request, const char* reply,
                            int64_t checkUs, int64_t frameAgeMs) {
  TriggerRecord record;
  record.time = time;
  record.channel = "tcp";
  record.method = "point";
  record.request = request;
  record.reply = reply;
  record.checkUs = checkUs;
  record.frameAgeMs = frameAgeMs;
  return record;
}

// A station that answered three triggers (pass, fail with its picture, pass), with the point test
// active and a 64 x 48 orange live picture, and its status page on a free port.
class StatusServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Serve()); }

  bool Serve(ConnectionLimits limits = {}) {
    // A second Serve reuses the journal and counts already written instead of adding the triggers
    // again.
    if (!written) WriteStation();
    server = std::make_unique<StatusServer>(
        StatusSources{&status, &live, Path("journal.sqlite"), Path("failures")}, limits);
    // Port 0 lets the system choose, and Port() then reports the port actually taken.
    return server->Start("127.0.0.1", 0);
  }

  void WriteStation() {
    written = true;
    JournalSettings settings;
    settings.databasePath = Path("journal.sqlite");
    settings.pictureFolder = Path("failures");
    Journal journal(settings);
    // The triggers are 150 ms apart, all measured from the single start instant taken when the
    // fixture was built.
    const Clock::time_point times[] = {start, start + std::chrono::milliseconds(150),
                                       start + std::chrono::milliseconds(300)};
    TriggerRecord records[] = {Record(times[0], "T", "1,20,10", 410, 30),
                               Record(times[1], "T", "0", 520, 45),
                               Record(times[2], "T\"2\"", "1,21,10", 430, 12)};
    auto frame = std::make_shared<MyBitmap>(16, 8);
    frame->FillRect(0x808080, 0, 0, 16, 8);
    // Only the failing second record carries a frame, and its picture name is worked out below
    // from the same time.
    records[1].failedFrame = frame;
    for (TriggerRecord& record : records) {
      // The status is counted before the move, since journal.Add takes the record by move.
      status.Count(record);
      journal.Add(std::move(record));
    }
    status.SetMethod("point");
    // Keeps the expected file name of the failure picture for tests to request.
    picture = FailurePictureName(times[1], "point");
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(0xF0, 0x80, 0x20));
    live.Publish(image);
  }

  std::string Path(const std::string& name) const {
    return dir.filePath(name.c_str()).toStdString();
  }
  int Port() const { return server->Port(); }

  QTemporaryDir dir;
  bool written = false;
  const Clock::time_point start = Clock::now();
  StationStatus status;
  LivePicture live;
  std::string picture;
  std::unique_ptr<StatusServer> server;
};
