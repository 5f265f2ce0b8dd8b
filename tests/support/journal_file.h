#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <string>
#include <vector>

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
    // The false argument only looks the connection up, without reopening it, before it is closed
    // and removed.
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
      // The eight indices follow the SELECT list, so index 0 is the time and index 7 the picture.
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
