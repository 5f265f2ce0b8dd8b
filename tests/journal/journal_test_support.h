#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/mybitmap.h"
#include "exchange/triggerrecord.h"

// The test's own look into a journal file: every row of `triggers`, oldest first, each column as
// text ("NULL" for a NULL).
class JournalFile {
 public:
  explicit JournalFile(const std::string& path) {
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", kName);
    database.setDatabaseName(QString::fromStdString(path));
    database.open();
  }
  ~JournalFile() {
    QSqlDatabase::database(kName, false).close();
    QSqlDatabase::removeDatabase(kName);
  }

  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    QSqlQuery query(QSqlDatabase::database(kName, false));
    query.exec(
        "SELECT time, channel, method, request, reply, check_us, frame_age_ms, picture "
        "FROM triggers ORDER BY rowid");
    while (query.next()) {
      std::vector<std::string> row;
      for (int i = 0; i < 8; ++i)
        row.push_back(query.value(i).isNull() ? "NULL" : query.value(i).toString().toStdString());
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::string Pragma(const char* name) {
    QSqlQuery query(QSqlDatabase::database(kName, false));
    query.exec(QString("PRAGMA ") + name);
    return query.next() ? query.value(0).toString().toStdString() : "";
  }

 private:
  static constexpr const char* kName = "journal-test";
};

// A frame whose every pixel tells where it is: red = x, green = y (row 0 at the bottom), blue 7.
inline std::shared_ptr<const MyBitmap> PositionFrame(int width, int height) {
  auto frame = std::make_shared<MyBitmap>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame->SetPixel(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
  return frame;
}

inline TriggerRecord Record(std::chrono::system_clock::time_point time, const char* channel,
                            const char* method, const char* request, const char* reply,
                            int64_t checkUs, int64_t frameAgeMs) {
  TriggerRecord record;
  record.time = time;
  record.channel = channel;
  record.method = method;
  record.request = request;
  record.reply = reply;
  record.checkUs = checkUs;
  record.frameAgeMs = frameAgeMs;
  return record;
}
