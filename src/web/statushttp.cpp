#include "web/statushttp.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrlQuery>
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

void RespondText(QHttpServerResponder& responder, Status status, const char* text) {
  Respond(responder, status, "text/plain; charset=utf-8", QByteArray(text) + "\n");
}

void RespondJson(QHttpServerResponder& responder, const std::string& json) {
  Respond(responder, Status::Ok, "application/json", QByteArray::fromStdString(json));
}

QByteArray ReadFile(const QString& path, qint64 maxBytes) {
  QFile file(path);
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
  return static_cast<int>(std::clamp<qlonglong>(limit, 1, kMaxJournalRows));
}

}  // namespace

StatusHttp::StatusHttp(StatusSources statusSources, QObject* parent)
    : QAbstractHttpServer(parent), sources(std::move(statusSources)) {}

StatusHttp::~StatusHttp() = default;

bool StatusHttp::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  if (request.method() != QHttpServerRequest::Method::Get) {
    responder.write(QByteArray("GET only\n"),
                    {{"Content-Type", "text/plain; charset=utf-8"}, {"Allow", "GET"}},
                    Status::MethodNotAllowed);
    return true;
  }
  const QString path = request.url().path();
  for (const PageFile& file : kPageFiles) {
    if (path != QLatin1String(file.path)) continue;
    Respond(responder, Status::Ok, file.type, ReadFile(file.resource, kMaxPictureBytes));
    return true;
  }
  if (path == "/api/status") {
    RespondJson(responder, StatusJson(sources.status->Snapshot()));
  } else if (path == "/api/journal") {
    const int limit = JournalLimit(request.query());
    if (limit < 0)
      RespondText(responder, Status::BadRequest, "limit must be a number");
    else
      RespondJson(responder, JournalJson(Journal().LastRows(limit)));
  } else if (path == "/api/summary") {
    Respond(responder, Status::Ok, "application/json", Summary());
  } else if (path == "/live.jpg") {
    const QByteArray jpeg = sources.live->Jpeg();
    if (jpeg.isEmpty())
      RespondText(responder, Status::ServiceUnavailable, "no live picture");
    else
      Respond(responder, Status::Ok, "image/jpeg", jpeg);
  } else {
    const std::string picture = FailurePicturePath(sources.pictureFolder, path.toStdString());
    const QByteArray bytes = picture.empty()
                                 ? QByteArray()
                                 : ReadFile(QString::fromStdString(picture), kMaxPictureBytes);
    if (bytes.isEmpty())
      RespondText(responder, Status::NotFound, "not found");
    else
      Respond(responder, Status::Ok, "image/png", bytes);
  }
  return true;
}

void StatusHttp::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  QHttpServerResponder responder = makeResponder(request, socket);
  RespondText(responder, Status::NotFound, "not found");
}

JournalDatabase& StatusHttp::Journal() {
  if (!journal)
    journal =
        std::make_unique<JournalDatabase>(sources.journalPath, JournalDatabase::Access::kRead);
  return *journal;
}

QByteArray StatusHttp::Summary() {
  const auto now = std::chrono::steady_clock::now();
  if (!summary.isEmpty() && now - summaryTime < kSummaryLifetime) return summary;
  const auto wallNow = std::chrono::system_clock::now();
  StatusSummary figures;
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
