/*
 * Tests Journal, which records one database row per trigger and saves the judged frame of a failed
 * check as a picture. Each test builds settings that point into a temporary folder and adds
 * TriggerRecords. It then reads the SQLite file back through JournalFile, either after Flush or
 * after the journal is destroyed. Cases cover a fail's row and picture, pictures turned off,
 * adding while another connection holds the write lock, and removing rows and pictures older than
 * the retention days.
 */
#include "journal/journal.h"

#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/time.h>

#include "journal/journaltime.h"
#include "journal_test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using Row = std::vector<std::string>;

class JournalTest : public ::testing::Test {
 protected:
  // Defaults to pictures on and 90 days of retention, with the database and the picture folder
  // inside the test's temporary folder.
  JournalSettings Settings(bool pictures = true, int retentionDays = 90) const {
    JournalSettings settings;
    settings.databasePath = Path("journal.sqlite");
    settings.pictureFolder = Path("failures");
    settings.failurePictures = pictures;
    settings.retentionDays = retentionDays;
    return settings;
  }
  std::string Path(const std::string& name) const {
    return dir.filePath(name.c_str()).toStdString();
  }
  // Counts regular files only; std::filesystem::directory_iterator throws if the folder does not
  // exist.
  int Pictures() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(Path("failures")))
      count += entry.is_regular_file();
    return count;
  }

  QTemporaryDir dir;
  // Taken once per test, so the expected rows are built from the same instants that were added.
  const Clock::time_point now = Clock::now();
};

TEST_F(JournalTest, OneRowPerTriggerOfEachChannelAndThePictureOfAFail) {
  const auto failTime = now + std::chrono::milliseconds(20);
  {
    // The journal is destroyed at the end of this block, before the file is opened for reading.
    Journal journal(Settings());
    journal.Add(Record(now, "file", "zone", "A.txt", "1", 850, 12));
    journal.Add(
        Record(now + std::chrono::milliseconds(10), "serial", "point", "T\r", "1,20,10", 310, 40));
    TriggerRecord fail = Record(failTime, "tcp", "point", "T", "0", 1200, 66);
    fail.failedFrame = PositionFrame(40, 30);
    journal.Add(std::move(fail));
    // No test window: "0" without a method and without a picture.
    journal.Add(Record(now + std::chrono::milliseconds(30), "tcp", "", "ping", "0", 2, -1));
    journal.Flush();
  }
  // The name comes from the fail's time and method, so it matches the name the journal stored in
  // the row.
  const std::string picture = FailurePictureName(failTime, "point");
  JournalFile file(Path("journal.sqlite"));
  EXPECT_EQ(file.Pragma("journal_mode"), "wal");
  // Rows come back in the order they were added. A record without a failed frame has NULL in the
  // picture column, and the numbers are compared as text.
  const std::vector<Row> expected = {
      {JournalTime(now), "file", "zone", "A.txt", "1", "850", "12", "NULL"},
      {JournalTime(now + std::chrono::milliseconds(10)), "serial", "point", "T\r", "1,20,10", "310",
       "40", "NULL"},
      {JournalTime(failTime), "tcp", "point", "T", "0", "1200", "66", picture},
      {JournalTime(now + std::chrono::milliseconds(30)), "tcp", "", "ping", "0", "2", "-1", "NULL"},
  };
  EXPECT_EQ(file.Rows(), expected);

  // The picture is the frame the check judged, upright: row 0 of the frame is the bottom row.
  const QImage image(QString::fromStdString(Path("failures/" + picture)));
  ASSERT_EQ(image.size(), QSize(40, 30));
  // PositionFrame puts row 0 at the bottom, so the image's top row (y 0) is frame row 29, giving
  // qRgb(5, 29, 7); the image's bottom row at x 39 is frame row 0, giving qRgb(39, 0, 7).
  EXPECT_EQ(image.pixel(5, 0), qRgb(5, 29, 7));
  EXPECT_EQ(image.pixel(39, 29), qRgb(39, 0, 7));
  EXPECT_EQ(Pictures(), 1);
}

TEST_F(JournalTest, WithPicturesOffAFailIsARowWithoutPicture) {
  {
    Journal journal(Settings(false));
    TriggerRecord fail = Record(now, "tcp", "image", "T", "0", 5, 5);
    fail.failedFrame = PositionFrame(8, 8);
    journal.Add(std::move(fail));
  }
  JournalFile file(Path("journal.sqlite"));
  const std::vector<Row> expected = {
      {JournalTime(now), "tcp", "image", "T", "0", "5", "5", "NULL"}};
  EXPECT_EQ(file.Rows(), expected);
  // With pictures off, the picture folder is not even created.
  EXPECT_FALSE(fs::exists(Path("failures")));
}

// The writer is held up by a lock on the file: adding still returns at once, and the frames
// waiting for the disk are bounded.
TEST_F(JournalTest, AddingNeverWaitsForTheDisk) {
  Journal journal(Settings());
  journal.Flush();  // the file and its table exist
  QSqlDatabase blocker = QSqlDatabase::addDatabase("QSQLITE", "blocker");
  blocker.setDatabaseName(QString::fromStdString(Path("journal.sqlite")));
  ASSERT_TRUE(blocker.open());
  QSqlQuery lock(blocker);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, and the uncommitted insert keeps it, so the
  // journal's writer cannot commit until the rollback.
  ASSERT_TRUE(lock.exec("BEGIN IMMEDIATE"));
  ASSERT_TRUE(lock.exec("INSERT INTO triggers VALUES ('x', 'tcp', '', '', '0', 0, 0, NULL)"));

  constexpr int kFails = 20;
  for (int i = 0; i < kFails; ++i) {
    TriggerRecord fail = Record(now + std::chrono::milliseconds(i), "tcp", "point", "T", "0", i, 0);
    fail.failedFrame = PositionFrame(16, 16);
    journal.Add(std::move(fail));
  }
  {
    JournalFile file(Path("journal.sqlite"));
    // Read through a separate connection, which sees neither the journal's waiting rows nor the
    // blocker's uncommitted insert.
    EXPECT_EQ(file.Rows().size(), 0u);  // the writer still waits for the lock
  }
  ASSERT_TRUE(lock.exec("ROLLBACK"));
  blocker.close();
  // The query and the database handle are released before removeDatabase, since Qt warns and keeps
  // a connection while handles to it still exist.
  lock = QSqlQuery();
  blocker = QSqlDatabase();
  QSqlDatabase::removeDatabase("blocker");

  journal.Flush();
  JournalFile file(Path("journal.sqlite"));
  // All 20 rows arrive once the lock is gone, while the pictures fall short of 20.
  EXPECT_EQ(file.Rows().size(), static_cast<size_t>(kFails));
  EXPECT_EQ(Pictures(), 8);  // the frames beyond those queued were let go; their rows stay
}

// A file whose modification date lies `daysAgo` days in the past.
void MakeOldFile(const std::string& path, int daysAgo) {
  std::ofstream(path) << "png";
  // 86400 seconds per day.
  const time_t when = time(nullptr) - static_cast<time_t>(daysAgo) * 86400;
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST_F(JournalTest, RowsAndPicturesOlderThanTheRetentionGoWithTheLogs) {
  struct Case {
    int daysAgo;
    bool kept;
  };
  // Against 90 days, rows 91 and 400 days old fall before the cutoff and rows 89 days old or newer
  // stay; the pass with 0 days expects every row kept.
  const Case cases[] = {{400, false}, {91, false}, {89, true}, {1, true}, {0, true}};
  for (const int retentionDays : {90, 0}) {
    SCOPED_TRACE(retentionDays);
    // A fresh folder for each pass, so the two retention values do not share a file or pictures.
    QTemporaryDir folder;
    JournalSettings settings = Settings(true, retentionDays);
    settings.databasePath = folder.filePath("journal.sqlite").toStdString();
    settings.pictureFolder = folder.filePath("failures").toStdString();
    fs::create_directories(settings.pictureFolder);
    Journal journal(settings);
    for (const Case& row : cases) {
      const auto time = now - std::chrono::hours(24 * row.daysAgo);
      journal.Add(Record(time, "tcp", "point", "T", "1", 1, 1));
      // Each row gets a picture named after it, dated the same number of days back as its row.
      MakeOldFile(settings.pictureFolder + "/" + FailurePictureName(time, "point"), row.daysAgo);
    }
    journal.DeleteOld();
    journal.Flush();

    JournalFile file(settings.databasePath);
    const std::vector<Row> rows = file.Rows();
    size_t index = 0;
    for (const Case& row : cases) {
      SCOPED_TRACE(row.daysAgo);
      // A retention of 0 keeps everything, whatever its age.
      const bool kept = row.kept || retentionDays == 0;
      const auto time = now - std::chrono::hours(24 * row.daysAgo);
      // Rows are walked in the order they were added, and index advances only on a match; the
      // final check on index then rules out any row that should have gone.
      const bool rowThere = index < rows.size() && rows[index][0] == JournalTime(time);
      EXPECT_EQ(rowThere, kept);
      index += rowThere;
      EXPECT_EQ(fs::exists(settings.pictureFolder + "/" + FailurePictureName(time, "point")), kept);
    }
    EXPECT_EQ(index, rows.size());
  }
}

}  // namespace
