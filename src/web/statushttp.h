#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerResponder>
#include <chrono>
#include <memory>
#include <string>

#include "web/statussources.h"

class JournalDatabase;
class QUrlQuery;

// The status page's HTTP answers, on the thread that created it. Read-only: GET only (anything
// else is "405"); the page and its script and style, /api/status, /api/journal?limit=N,
// /api/summary, /live.jpg and /failures/NAME.png; "404" for everything else.
class StatusHttp : public QAbstractHttpServer {
 public:
  explicit StatusHttp(StatusSources sources, QObject* parent = nullptr);
  ~StatusHttp() override;

  // One answer: status, content type and body.
  struct Answer {
    QHttpServerResponder::StatusCode status;
    QByteArray type;
    QByteArray body;
  };

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  Answer AnswerGet(const QString& path, const QUrlQuery& query);
  QByteArray Summary();
  // The journal, opened read-only on this thread at first use.
  JournalDatabase& Journal();

  StatusSources sources;
  std::unique_ptr<JournalDatabase> journal;
  QByteArray summary;
  std::chrono::steady_clock::time_point summaryTime;
};
