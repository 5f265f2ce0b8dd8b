#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/platformsettings.h"

class Journal;
class LivePicture;
class StationStatus;
class StatusServer;

// What watches the station for the integrator: the journal of answered triggers with the failure
// pictures, and the read-only status page. It takes no part in the exchange: it is told of each
// trigger after the reply went out, and its writing and serving run on threads of their own.
class StationMonitor : public QObject {
 public:
  // logFolder: the station's log folder, which holds journal.sqlite and failures/.
  StationMonitor(const PlatformSettings& settings, const std::string& logFolder,
                 QObject* parent = nullptr);
  ~StationMonitor() override;

  // Deletes the journal rows and pictures older than the log retention.
  void DeleteOld();
  // The status page's port; 0 when it is off.
  int WebPort() const;

 private:
  // The active method and, while a browser watches, the live picture, for the page.
  void Refresh();

  std::unique_ptr<StationStatus> status;
  std::unique_ptr<LivePicture> live;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<StatusServer> server;
  QTimer refresh;
};
