// The program entry: one station per user, every window created hidden, then the message loop.

#include <QIcon>
#include <QThreadPool>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/mymessagebox.h"
#include "foundation/myutl.h"
#include "foundation/progdir.h"
#include "foundation/selecdir.h"
#include "platform/formcontrols.h"
#include "platform/platformsettings.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_message_box.h"
#include "platform/restart.h"
#include "shell/logretention.h"
#include "shell/mainform.h"
#include "shell/stationapplication.h"
#include "shell/stationmonitor.h"
#include "shell/stationrestart.h"
#include "shell/stationsignals.h"
#include "shell/stationwindows.h"

namespace {

// Runs the station until its main window closes or a change of exchange method quits it; true when
// it is to run again.
bool RunStation(int& argc, char** argv) {
  StationApplication application(argc, argv);
  application.setApplicationName("Lumivex");
  // Qt scales and converts large pictures on its global pool. Its threads are kept instead of
  // ending after half a minute idle and starting again, so a station running for days holds a
  // steady set.
  QThreadPool::globalInstance()->setExpiryTimeout(-1);
  QtMessageBoxBackend boxes;
  SetMessageBoxBackend(&boxes);
  QtDialogBackend dialogs;
  SetDialogBackend(&dialogs);
  LoadStationFonts();
  application.setFont(StationFont(false));
  application.setWindowIcon(QIcon(PicturePath("lumivex")));
  bool runAgain = false;
  InstallQuitForRestart(runAgain);

  // Outlives the windows, so that the last answered trigger is still written.
  std::unique_ptr<StationMonitor> monitor;
  std::unique_ptr<StationWindows> windows;
  try {
    windows = std::make_unique<StationWindows>();
    MainForm->startWatching = [&monitor](LogRetention& retention) {
      monitor = std::make_unique<StationMonitor>(LoadPlatformSettings(PlatformSettingsPath()),
                                                 ProgramSubfolder("log"));
      retention.AlsoDelete([watcher = monitor.get()] { watcher->DeleteOld(); });
    };
    InstallOperatorShutdown(MainForm);
    MainForm->show();
    application.exec();
  } catch (const std::exception& error) {
    ReportUncaughtError(error.what());
  } catch (...) {
    ReportUncaughtError("");
  }

  // A change of exchange method ends the loop without the shutdown: the channel's threads, the
  // ports and the capture still run and are stopped here, before the windows go.
  ReleaseWithoutShutdown();
  windows.reset();
  SetMessageBoxBackend(nullptr);
  SetDialogBackend(nullptr);
  return runAgain;
}

}  // namespace

int main(int argc, char** argv) {
  if (IsAlreadyRunning("Lumivex")) return 0;
  // The application object may take its own arguments out of argv; the restart passes them all.
  std::vector<char*> arguments(argv, argv + argc + 1);
  if (RunStation(argc, argv) && !HoldStopSignals()) {
    RestartProgram(arguments.data());
    std::perror("lumivex: cannot run the station again");
  }
  return 0;
}
