/*
 * Wraps one SQLite file behind a Qt SQL connection whose name belongs to this instance alone.
 * Every query method first calls Open, which opens lazily and caches success in ready. For the
 * writer, Open also runs Prepare, which switches the file to WAL mode, sets syncing and creates
 * the table and index. Inserts and selects bind their values positionally, and the reads take
 * their columns in the order of kColumns. Failures come back as false, or as empty or zero
 * results, with the driver's text kept for LastError.
 */
#include "journal/journaldatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS triggers ("
    "time TEXT NOT NULL, channel TEXT NOT NULL, method TEXT NOT NULL, request TEXT NOT NULL, "
    "reply TEXT NOT NULL, check_us INTEGER NOT NULL, frame_age_ms INTEGER NOT NULL, picture TEXT)";
constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS triggers_time ON triggers(time)";
constexpr const char* kColumns =
    "time, channel, method, request, reply, check_us, frame_age_ms, picture";

// Every connection has a name of its own: Qt SQL keeps connections in a table shared by all
// threads.
QString NewConnectionName() {
  // The atomic counter gives each instance a distinct name (lumivex-journal-0, -1, …), even when
  // instances are created on different threads at once.
  static std::atomic<int> next{0};
  return QStringLiteral("lumivex-journal-%1").arg(next.fetch_add(1));
}

QString Text(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Text(const QVariant& value) {
  return value.toString().toStdString();
}

// Only success counts here; no result row is read.
bool Exec(QSqlDatabase& database, const char* sql) {
  QSqlQuery query(database);
  return query.exec(QString::fromLatin1(sql));
}

}  // namespace

JournalDatabase::JournalDatabase(const std::string& file, Access mode)
    : path(file), access(mode), connection(NewConnectionName()) {}

JournalDatabase::~JournalDatabase() {
  {
    // The handle lives in its own scope so that it is gone before removeDatabase, which Qt refuses
    // to complete cleanly while a handle to the connection still exists.
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    if (database.isValid()) database.close();
  }
  if (QSqlDatabase::contains(connection)) QSqlDatabase::removeDatabase(connection);
}

bool JournalDatabase::Open() {
  // Once open, Open returns at once; a failed open is retried on every later query.
  if (ready) return true;
  // A reader gives up before touching the driver when the file does not exist yet, and error stays
  // as it was.
  if (access == Access::kRead && !QFileInfo::exists(Text(path))) return false;
  QSqlDatabase database = QSqlDatabase::contains(connection)
                              ? QSqlDatabase::database(connection, false)
                              : QSqlDatabase::addDatabase("QSQLITE", connection);
  // Invalid when no QSQLITE driver could be loaded.
  if (!database.isValid()) return false;
  database.setDatabaseName(Text(path));
  // The reader opens read-only and waits up to 2000 ms on a locked file; the writer waits up to
  // 5000 ms.
  database.setConnectOptions(access == Access::kRead
                                 ? "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"
                                 : "QSQLITE_BUSY_TIMEOUT=5000");
  if (!database.open()) {
    error = database.lastError().text().toStdString();
    return false;
  }
  // A reader needs no setup; a writer is ready only when every step of Prepare succeeded.
  ready = access == Access::kRead || Prepare();
  if (!ready) {
    error = database.lastError().text().toStdString();
    database.close();
  }
  return ready;
}

bool JournalDatabase::Prepare() {
  QSqlDatabase database = QSqlDatabase::database(connection, false);
  QSqlQuery mode(database);
  // WAL: readers and the writer never wait for each other; NORMAL syncs at checkpoints only,
  // which in WAL mode still keeps the file whole after a crash.
  if (!mode.exec("PRAGMA journal_mode=WAL") || !mode.next() ||
      mode.value(0).toString().compare("wal", Qt::CaseInsensitive) != 0)
    return false;
  return Exec(database, "PRAGMA synchronous=NORMAL") && Exec(database, kCreateTable) &&
         Exec(database, kCreateIndex);
}

std::string JournalDatabase::LastError() const {
  const QSqlDatabase database = QSqlDatabase::database(connection, false);
  if (!database.isValid()) return "Qt SQL has no SQLite driver";
  const std::string last = database.lastError().text().toStdString();
  // The driver's current error comes first; when it is empty, the text saved by the last failed
  // open is returned.
  return last.empty() ? error : last;
}

bool JournalDatabase::Insert(const JournalRow& row) {
  if (!Open()) return false;
  QSqlQuery query(QSqlDatabase::database(connection, false));
  query.prepare(QStringLiteral("INSERT INTO triggers (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(QLatin1String(kColumns)));
  query.addBindValue(Text(row.time));
  query.addBindValue(Text(row.channel));
  query.addBindValue(Text(row.method));
  query.addBindValue(Text(row.request));
  query.addBindValue(Text(row.reply));
  query.addBindValue(static_cast<qlonglong>(row.checkUs));
  query.addBindValue(static_cast<qlonglong>(row.frameAgeMs));
  // An empty picture is bound as a null QString and stored as SQL NULL, which is what LastFailures
  // filters out with IS NOT NULL.
  query.addBindValue(row.picture.empty() ? QVariant(QMetaType::fromType<QString>())
                                         : QVariant(Text(row.picture)));
  return query.exec();
}

bool JournalDatabase::DeleteBefore(const std::string& time) {
  if (!Open()) return false;
  QSqlQuery query(QSqlDatabase::database(connection, false));
  // Comparing text works because JournalTime texts sort in time order.
  query.prepare("DELETE FROM triggers WHERE time < ?");
  query.addBindValue(Text(time));
  return query.exec();
}

std::vector<JournalRow> JournalDatabase::Rows(const QString& sql, int limit) {
  std::vector<JournalRow> rows;
  if (!Open()) return rows;
  QSqlQuery query(QSqlDatabase::database(connection, false));
  query.setForwardOnly(true);
  query.prepare(sql);
  // The single placeholder in both callers' SQL is the LIMIT.
  query.addBindValue(limit);
  if (!query.exec()) return rows;
  while (query.next()) {
    JournalRow row;
    // Indices follow kColumns. A NULL picture reads back as an empty string, because a null
    // QVariant converts to an empty QString.
    row.time = Text(query.value(0));
    row.channel = Text(query.value(1));
    row.method = Text(query.value(2));
    row.request = Text(query.value(3));
    row.reply = Text(query.value(4));
    row.checkUs = query.value(5).toLongLong();
    row.frameAgeMs = query.value(6).toLongLong();
    row.picture = Text(query.value(7));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<JournalRow> JournalDatabase::LastRows(int limit) {
  // rowid orders rows of the same millisecond, the later insert first.
  return Rows(QStringLiteral("SELECT %1 FROM triggers ORDER BY time DESC, rowid DESC LIMIT ?")
                  .arg(QLatin1String(kColumns)),
              limit);
}

std::vector<JournalRow> JournalDatabase::LastFailures(int limit) {
  return Rows(QStringLiteral("SELECT %1 FROM triggers WHERE picture IS NOT NULL "
                             "ORDER BY time DESC, rowid DESC LIMIT ?")
                  .arg(QLatin1String(kColumns)),
              limit);
}

JournalCounts JournalDatabase::CountsSince(const std::string& time) {
  JournalCounts counts;
  if (!Open()) return counts;
  QSqlQuery query(QSqlDatabase::database(connection, false));
  query.prepare("SELECT COUNT(*), TOTAL(substr(reply, 1, 1) = '1') FROM triggers WHERE time >= ?");
  query.addBindValue(Text(time));
  if (query.exec() && query.next()) {
    counts.triggers = query.value(0).toLongLong();
    // When exec or next fails, both counts stay 0.
    counts.passed = static_cast<int64_t>(query.value(1).toDouble());
  }
  return counts;
}

std::vector<JournalMinute> JournalDatabase::MinutesSince(const std::string& time) {
  std::vector<JournalMinute> minutes;
  if (!Open()) return minutes;
  QSqlQuery query(QSqlDatabase::database(connection, false));
  query.setForwardOnly(true);
  query.prepare(
      "SELECT substr(time, 1, 16) AS minute, COUNT(*), TOTAL(substr(reply, 1, 1) = '1'), "
      "AVG(check_us) FROM triggers WHERE time >= ? GROUP BY minute ORDER BY minute");
  query.addBindValue(Text(time));
  if (!query.exec()) return minutes;
  while (query.next()) {
    JournalMinute minute;
    minute.minute = Text(query.value(0));
    minute.triggers = query.value(1).toLongLong();
    minute.passed = static_cast<int64_t>(query.value(2).toDouble());
    minute.meanCheckUs = query.value(3).toDouble();
    minutes.push_back(std::move(minute));
  }
  return minutes;
}
