/*
 * Records triggers on a thread of the journal's own. Add and DeleteOld put Tasks on a deque
 * guarded by the mutex. Run, started by the constructor, opens the database, then takes one task
 * at a time: it either writes a row and its failure picture through a Writer, or deletes old rows
 * and pictures. queuedCount and writtenCount let Flush wait for the tasks queued before it. The
 * destructor sets stopping, and Run leaves only when the queue is empty, so whatever is still
 * queued gets written first.
 */
#include "journal/journal.h"

#include <cstdio>

#include "journal/failurepictures.h"
#include "journal/journaldatabase.h"
#include "journal/journaltime.h"

namespace {

// A disk that stalls must not let the queue eat the memory: beyond these, records are dropped
// (with a note on standard error), and frames are dropped before rows.
constexpr size_t kMaxQueuedRecords = 10000;
// The most frames that queued tasks hold at once; beyond it a record is still queued, but without
// its frame.
constexpr int kMaxQueuedPictures = 8;

JournalRow RowOf(const TriggerRecord& record) {
  JournalRow row;
  row.time = JournalTime(record.time);
  row.channel = record.channel;
  row.method = record.method;
  row.request = record.request;
  row.reply = record.reply;
  row.checkUs = record.checkUs;
  row.frameAgeMs = record.frameAgeMs;
  return row;
}

// The journal's own state for its thread: the database connection lives and dies there.
struct Writer {
  explicit Writer(const JournalSettings& settings)
      : database(settings.databasePath, JournalDatabase::Access::kWrite),
        pictures(settings.pictureFolder, settings.pictureQuotaBytes) {}

  void Report(const char* what) {
    // Only the first failure reaches standard error, since reported is never cleared.
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "lumivex: journal %s: %s\n", what, database.LastError().c_str());
  }

  JournalDatabase database;
  FailurePictures pictures;
  bool reported = false;
};

// One row, and the failure picture first when there is a frame.
void Write(Writer& writer, const TriggerRecord& record) {
  JournalRow row = RowOf(record);
  if (record.failedFrame) {
    const std::string name = FailurePictureName(record.time, record.method);
    // The picture is saved before the row is inserted, so a row names only a file that Save
    // reported as kept; otherwise picture stays empty.
    if (writer.pictures.Save(*record.failedFrame, name)) row.picture = name;
  }
  if (!writer.database.Insert(row)) writer.Report("cannot be written");
}

void DeleteOlderThan(Writer& writer, int retentionDays) {
  // A retention of 0 or less deletes neither rows nor pictures.
  if (retentionDays <= 0) return;
  if (!writer.database.DeleteBefore(
          JournalDayStart(std::chrono::system_clock::now(), retentionDays)))
    writer.Report("cannot delete old rows");
  writer.pictures.DeleteOlderThan(retentionDays);
}

}  // namespace

Journal::Journal(JournalSettings journalSettings)
    : settings(std::move(journalSettings)), thread([this] { Run(); }) {}

Journal::~Journal() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  thread.join();
}

void Journal::Add(TriggerRecord&& record) {
  Enqueue({std::move(record), false});
}

void Journal::DeleteOld() {
  Enqueue({TriggerRecord{}, true});
}

void Journal::Enqueue(Task&& task) {
  {
    std::lock_guard lock(mutex);
    // From 10000 queued tasks on, every new task is discarded, DeleteOld ones too. The note prints
    // once per stretch of drops, because the next accepted task clears dropping.
    if (queue.size() >= kMaxQueuedRecords) {
      if (!dropping) std::fprintf(stderr, "lumivex: journal falls behind, records are dropped\n");
      dropping = true;
      return;
    }
    dropping = false;
    // The frame is dropped when pictures are off or 8 are already queued; the record itself still
    // goes in.
    if (task.record.failedFrame) {
      if (!settings.failurePictures || queuedPictures >= kMaxQueuedPictures)
        task.record.failedFrame.reset();
      else
        ++queuedPictures;
    }
    queue.push_back(std::move(task));
    ++queuedCount;
  }
  wake.notify_one();
}

void Journal::Flush() {
  std::unique_lock lock(mutex);
  // A snapshot: tasks added after the call do not make Flush wait longer.
  const uint64_t target = queuedCount;
  done.wait(lock, [&] { return opened && writtenCount >= target; });
}

void Journal::Run() {
  Writer writer(settings);
  if (!writer.database.Open()) writer.Report("cannot be opened");
  std::unique_lock lock(mutex);
  opened = true;
  done.notify_all();
  for (;;) {
    wake.wait(lock, [&] { return stopping || !queue.empty(); });
    // The wait returns with an empty queue only when stopping is set.
    if (queue.empty()) break;  // stopping, and everything is written
    Task task = std::move(queue.front());
    queue.pop_front();
    // The lock is released during the disk work, so Add and Flush never wait for the disk.
    lock.unlock();
    if (task.deleteOld)
      DeleteOlderThan(writer, settings.retentionDays);
    else
      Write(writer, task.record);
    const bool hadPicture = task.record.failedFrame != nullptr;
    task = Task{};  // the frame's memory goes before the next record
    lock.lock();
    if (hadPicture) --queuedPictures;
    ++writtenCount;
    done.notify_all();
  }
}
