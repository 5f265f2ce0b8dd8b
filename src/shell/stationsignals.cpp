#include "shell/stationsignals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "exchange/sceltainout.h"
#include "platform/qt_message_box.h"
#include "shell/mainform.h"

namespace {

int signalPipe[2] = {-1, -1};
bool shutdownStarted = false;
// A window that keeps refusing its exit button is closed the hard way after this many steps.
constexpr int kPatientSteps = 40;

sigset_t StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  return stops;
}

void OnSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

// The window's own exit button, not one of a window it owns.
QAbstractButton* ExitButtonOf(QWidget* window) {
  QList<QWidget*> pending = {window};
  while (!pending.isEmpty()) {
    QWidget* widget = pending.takeFirst();
    for (QObject* child : widget->children()) {
      auto* childWidget = qobject_cast<QWidget*>(child);
      if (!childWidget || childWidget->isWindow()) continue;
      if (childWidget->objectName() == QLatin1String("ExitButton"))
        if (auto* button = qobject_cast<QAbstractButton*>(childWidget)) return button;
      pending.append(childWidget);
    }
  }
  return nullptr;
}

void CloseAsOperator(QWidget* modal, int attempts) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // A box that is not the backend's own.
    if (QAbstractButton* button = box->defaultButton()) {
      button->click();
      return;
    }
  }
  // Its Ok would save the new method and quit without the shutdown.
  if (auto* methodWindow = qobject_cast<TSceltaInOutForm*>(modal)) methodWindow->DiscardChoice();
  QAbstractButton* exitButton = ExitButtonOf(modal);
  if (attempts < kPatientSteps && exitButton && exitButton->isEnabled() &&
      exitButton->isVisible()) {
    exitButton->click();
  } else if (attempts < kPatientSteps) {
    modal->close();
  } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->QDialog::done(QDialog::Rejected);
  } else {
    modal->hide();
  }
}

void Step(QPointer<QWidget> mainWindow, QPointer<QWidget> lastModal, int attempts) {
  AnswerOpenMessageBoxesWithDefault();
  if (!mainWindow) {
    shutdownStarted = false;
    return;
  }

  QWidget* modal = QApplication::activeModalWidget();
  auto* mainForm = qobject_cast<TMainForm*>(mainWindow.data());
  if (modal) {
    attempts = modal == lastModal ? attempts + 1 : 0;
    CloseAsOperator(modal, attempts);
  } else if (mainForm && mainForm->StartupRunning()) {
    // Start-up is between two of its steps: wait for it.
  } else {
    mainWindow->close();
    // The stop is over once the main window has closed with the shutdown.
    if (!mainWindow->isVisible()) {
      shutdownStarted = false;
      return;
    }
  }
  QTimer::singleShot(kOperatorShutdownStepMs, [mainWindow, modal = QPointer<QWidget>(modal),
                                               attempts] { Step(mainWindow, modal, attempts); });
}

}  // namespace

void StartOperatorShutdown(QWidget* mainWindow) {
  if (shutdownStarted) return;
  shutdownStarted = true;
  Step(mainWindow, nullptr, 0);
}

bool OperatorShutdownStarted() {
  return shutdownStarted;
}

bool HoldStopSignals() {
  sigset_t stops = StopSignals();
  ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  if (shutdownStarted) return true;
  if (signalPipe[0] < 0) return false;
  pollfd unread = {signalPipe[0], POLLIN, 0};
  return ::poll(&unread, 1, 0) > 0;
}

void InstallOperatorShutdown(QWidget* mainWindow) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("lumivex: signal pipe");
    return;
  }
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QPointer<QWidget> window(mainWindow);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [window] {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (window) StartOperatorShutdown(window);
  });

  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // A run started anew by this process inherits them held back; one that arrived meanwhile comes
  // now.
  sigset_t stops = StopSignals();
  ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}
