// The program entry: one station per user, every window created hidden, then the message loop.

#include <QIcon>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/mymessagebox.h"
#include "foundation/myutl.h"
#include "foundation/selecdir.h"
#include "platform/formcontrols.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_message_box.h"
#include "platform/restart.h"
#include "shell/mainform.h"
#include "shell/stationapplication.h"
#include "shell/stationrestart.h"
#include "shell/stationsignals.h"
#include "shell/stationwindows.h"

namespace {

// Runs the station until its main window closes or a change of exchange method quits it; true when
// it is to run again.
bool RunStation(int& argc, char** argv) {
  StationApplication application(argc, argv);
  application.setApplicationName("Lumivex");
  QtMessageBoxBackend boxes;
  SetMessageBoxBackend(&boxes);
  QtDialogBackend dialogs;
  SetDialogBackend(&dialogs);
  LoadStationFonts();
  application.setFont(StationFont(false));
  application.setWindowIcon(QIcon(PicturePath("lumivex")));
  bool runAgain = false;
  InstallQuitForRestart(runAgain);

  std::unique_ptr<StationWindows> windows;
  try {
    windows = std::make_unique<StationWindows>();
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
