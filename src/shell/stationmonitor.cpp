/*
 * Exposes the station beyond the exchange. The constructor builds the journal from the platform
 * settings and installs a trigger observer that counts each record in the status before handing it
 * to the journal. Only when a web port is set and the server starts does a 200 ms timer feed the
 * page with the active method and, on demand, the preview picture. The destructor removes the
 * observer before it tears down the server and the journal.
 */
#include "shell/stationmonitor.h"

#include <QImage>
#include <algorithm>

#include "capture/webcam.h"
#include "exchange/triggerrecord.h"
#include "inspection/methodwindows.h"
#include "journal/journal.h"
#include "platform/capturepreview.h"
#include "web/livepicture.h"
#include "web/stationstatus.h"
#include "web/statusserver.h"

namespace {

constexpr int kRefreshMs = 200;
constexpr int64_t kBytesPerMb = 1000 * 1000;

// The method of the test window the dispatcher would ask: the last active one in its order.
std::string ActiveMethod() {
  // Every row is checked, so the last active window wins; the result is empty when none is active.
  std::string method;
  for (const MethodWindows& row : MethodWindowTable()) {
    TestWindowRef* window = row.testWindow();
    if (window != nullptr && window->IsTestActive()) method = row.shortName;
  }
  return method;
}

// The picture the capture's preview shows now; null without a capture.
QImage ShownPicture() {
  if (currentWebCam == nullptr || currentWebCam->captureWindow.isNull()) return {};
  // A preview that is not a CapturePreview gives an empty image.
  const auto* preview = dynamic_cast<const CapturePreview*>(currentWebCam->captureWindow.data());
  return preview != nullptr ? preview->Picture() : QImage();
}

}  // namespace

StationMonitor::StationMonitor(const PlatformSettings& settings, const std::string& logFolder,
                               QObject* parent)
    : QObject(parent),
      status(std::make_unique<StationStatus>()),
      live(std::make_unique<LivePicture>()) {
  JournalSettings journalSettings;
  journalSettings.databasePath = logFolder + "/journal.sqlite";
  journalSettings.pictureFolder = logFolder + "/failures";
  journalSettings.failurePictures = settings.saveFailurePictures;
  // A negative quota is clamped to 0, and 50 MB becomes 50,000,000 bytes.
  journalSettings.pictureQuotaBytes = std::max(0, settings.failureQuotaMb) * kBytesPerMb;
  journalSettings.retentionDays = settings.logRetentionDays;
  journal = std::make_unique<Journal>(journalSettings);

  SetTriggerObserver([this](TriggerRecord&& record) {
    // Counted before the record is moved into the journal.
    status->Count(record);
    journal->Add(std::move(record));
  });

  // With port 0, or when Start fails below, there is no server and no timer, and WebPort reports
  // 0.
  if (settings.webPort == 0) return;
  auto page = std::make_unique<StatusServer>(StatusSources{
      status.get(), live.get(), journalSettings.databasePath, journalSettings.pictureFolder});
  if (!page->Start(settings.webAddress, settings.webPort)) return;
  server = std::move(page);
  connect(&refresh, &QTimer::timeout, this, &StationMonitor::Refresh);
  refresh.start(kRefreshMs);
  // Runs once at once, so the page has a method before the first tick.
  Refresh();
}

StationMonitor::~StationMonitor() {
  // Cleared first, so no trigger reaches a journal that is being destroyed.
  SetTriggerObserver({});
  refresh.stop();
  server.reset();  // before what it shows
  journal.reset();
}

void StationMonitor::DeleteOld() {
  journal->DeleteOld();
}

int StationMonitor::WebPort() const {
  return server ? server->Port() : 0;
}

void StationMonitor::Refresh() {
  status->SetMethod(ActiveMethod());
  if (live->Wanted()) live->Publish(ShownPicture());
}
