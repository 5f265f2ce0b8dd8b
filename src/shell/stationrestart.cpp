#include "shell/stationrestart.h"

#include <QCoreApplication>

#include "capture/webcam.h"
#include "exchange/rs232inout.h"
#include "exchange/sceltainout.h"
#include "exchange/tcpipinout.h"
#include "shell/stationsignals.h"

void InstallQuitForRestart(bool& runAgain) {
  runAgain = false;
  requestQuitWithoutShutdown = [&runAgain] {
    if (OperatorShutdownStarted()) return;
    runAgain = true;
    QCoreApplication::exit(0);
  };
}

void ReleaseWithoutShutdown() {
  // The connection threads first: nothing may arrive or ask for a box while the rest goes.
  CloseTcpExchange();
  CloseSerialExchange();
  delete currentWebCam;
  currentWebCam = nullptr;
}
