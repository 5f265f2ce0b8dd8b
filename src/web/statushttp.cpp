/*
 * Answers each GET by its path. The fixed page files come from compiled-in resources, JSON from
 * StationStatus snapshots and the journal, the JPEG from LivePicture, and failure pictures from
 * the folder once FailurePicturePath has vetted them. Every GET answer goes through Respond, which
 * adds the same no-store and content-security headers. The summary is cached for a second, so many
 * watching browsers cost one set of journal queries.
 */
#include "web/statushttp.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>

#include "journal/journaldatabase.h"
#include "journal/journaltime.h"
#include "web/livepicture.h"
#include "web/picturepath.h"
#include "web/stationstatus.h"
#include "web/statusjson.h"

namespace {

using Status = QHttpServerResponder::StatusCode;

constexpr int kDefaultJournalRows = 20;
constexpr int kMaxJournalRows = 1000;
constexpr int kSummaryFailures = 8;
// However many browsers watch, the summary is read from the journal at most this often.
constexpr auto kSummaryLifetime = std::chrono::milliseconds(1000);
// Caps every file read, page files included: a larger file reads as empty.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;

// A page file compiled into the program.
struct PageFile {
  const char* path;
  const char* resource;
  const char* type;
};
constexpr PageFile kPageFiles[] = {
    {"/", ":/lumivex/web/status.html", "text/html; charset=utf-8"},
    {"/status.js", ":/lumivex/web/status.js", "text/javascript; charset=utf-8"},
    {"/status.css", ":/lumivex/web/status.css", "text/css; charset=utf-8"},
};

void Respond(QHttpServerResponder& responder, Status status, const QByteArray& type,
             const QByteArray& body) {
  responder.write(
      body,
      {{"Content-Type", type},
       {"Cache-Control", "no-store"},
       {"X-Content-Type-Options", "nosniff"},
       {"Referrer-Policy", "no-referrer"},
       {"Content-Security-Policy",
        "default-src 'self'; img-src 'self'; frame-ancestors 'none'; form-action 'none'"}},
      status);
}

StatusHttp::Answer Text(Status status, const char* text) {
  return {status, "text/plain; charset=utf-8", QByteArray(text) + "\n"};
}

StatusHttp::Answer Json(const std::string& json) {
  return {Status::Ok, "application/json", QByteArray::fromStdString(json)};
}

QByteArray ReadFile(const QString& path, qint64 maxBytes) {
  QFile file(path);
  // The size is checked before reading, so an oversized file is never loaded. A file that cannot
  // be opened also gives an empty array.
  if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes) return {};
  return file.readAll();
}

// The limit of /api/journal: the default when absent, clamped to 1..kMaxJournalRows; -1 when it
// is not a number.
int JournalLimit(const QUrlQuery& query) {
  if (!query.hasQueryItem("limit")) return kDefaultJournalRows;
  bool ok = false;
  const qlonglong limit = query.queryItemValue("limit").toLongLong(&ok);
  if (!ok) return -1;
  // For example, limit=5000 gives 1000, limit=0 or limit=-3 gives 1, and limit=abc or an empty
  // limit= gives -1, which AnswerGet turns into a 400.
  return static_cast<int>(std::clamp<qlonglong>(limit, 1, kMaxJournalRows));
}

}  // namespace

StatusHttp::StatusHttp(StatusSources statusSources, QObject* parent)
    : QAbstractHttpServer(parent), sources(std::move(statusSources)) {}

StatusHttp::~StatusHttp() = default;

bool StatusHttp::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  // This reply is written directly rather than through Respond, so it carries only Content-Type
  // and Allow.
  if (request.method() != QHttpServerRequest::Method::Get) {
    responder.write(QByteArray("GET only\n"),
                    {{"Content-Type", "text/plain; charset=utf-8"}, {"Allow", "GET"}},
                    Status::MethodNotAllowed);
    return true;
  }
  const Answer answer = AnswerGet(request.url().path(), request.query());
  Respond(responder, answer.status, answer.type, answer.body);
  return true;
}

StatusHttp::Answer StatusHttp::AnswerGet(const QString& path, const QUrlQuery& query) {
  // Page files are matched first and on the exact path. The query is kept apart, so "/status.js?x"
  // still finds the script.
  for (const PageFile& file : kPageFiles)
    if (path == QLatin1String(file.path))
      return {Status::Ok, file.type, ReadFile(file.resource, kMaxPictureBytes)};
  if (path == "/api/status") return Json(StatusJson(sources.status->Snapshot()));
  if (path == "/api/summary") return {Status::Ok, "application/json", Summary()};
  if (path == "/api/journal") {
    const int limit = JournalLimit(query);
    if (limit < 0) return Text(Status::BadRequest, "limit must be a number");
    return Json(JournalJson(Journal().LastRows(limit)));
  }
  if (path == "/live.jpg") {
    const QByteArray jpeg = sources.live->Jpeg();
    if (jpeg.isEmpty()) return Text(Status::ServiceUnavailable, "no live picture");
    return {Status::Ok, "image/jpeg", jpeg};
  }
  // Everything else is tried as a failure picture. A rejected path and an unreadable or empty file
  // both fall to the same 404.
  const std::string picture = FailurePicturePath(sources.pictureFolder, path.toStdString());
  const QByteArray png =
      picture.empty() ? QByteArray() : ReadFile(QString::fromStdString(picture), kMaxPictureBytes);
  if (png.isEmpty()) return Text(Status::NotFound, "not found");
  return {Status::Ok, "image/png", png};
}

void StatusHttp::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  const Answer answer = Text(Status::NotFound, "not found");
  Respond(responder, answer.status, answer.type, answer.body);
}

JournalDatabase& StatusHttp::Journal() {
  // Opened on first use, so a page that never asks for journal data never opens it. It then stays
  // open for the object's life.
  if (!journal)
    journal =
        std::make_unique<JournalDatabase>(sources.journalPath, JournalDatabase::Access::kRead);
  return *journal;
}

QByteArray StatusHttp::Summary() {
  const auto now = std::chrono::steady_clock::now();
  // The empty check catches the first call, before summaryTime is set. After that, for example, a
  // request 300 ms after a build gets the same bytes, and one 1.2 s after it reads the journal
  // again.
  if (!summary.isEmpty() && now - summaryTime < kSummaryLifetime) return summary;
  const auto wallNow = std::chrono::system_clock::now();
  StatusSummary figures;
  // The day start and the hour-ago bound come from the wall clock, while the cache age uses the
  // steady clock, so a clock change cannot freeze the cache.
  figures.today = Journal().CountsSince(JournalDayStart(wallNow, 0));
  figures.lastHour = Journal().MinutesSince(JournalTime(wallNow - std::chrono::hours(1)));
  // Only pictures still there: the quota may have taken the oldest.
  for (JournalRow& row : Journal().LastFailures(kSummaryFailures))
    if (!FailurePicturePath(sources.pictureFolder, kFailuresPrefix + row.picture).empty())
      figures.failures.push_back(std::move(row));
  summary = QByteArray::fromStdString(SummaryJson(figures));
  summaryTime = now;
  return summary;
}
