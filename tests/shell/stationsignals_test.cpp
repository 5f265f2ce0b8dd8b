#include "shell/stationsignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "exchange/sceltainout.h"
#include "platform/qt_message_box.h"
#include "shell/stationrestart.h"
#include "support/message_box_recorder.h"
#include "support/temp_station.h"

namespace {

std::vector<std::string> events;

class MainWindow : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override {
    events.push_back("main window closed");
    event->accept();
  }
};

// A modal window whose exit button is its way out; what happens after its exec is noted too.
class Window : public QDialog {
 public:
  Window(QWidget* owner, const std::string& name, bool exitEnabled) : QDialog(owner), name(name) {
    auto* exit = new QPushButton("Esci", this);
    exit->setObjectName("ExitButton");
    exit->setEnabled(exitEnabled);
    connect(exit, &QPushButton::clicked, this, [this] {
      events.push_back(this->name + " exit button");
      accept();
    });
  }
  void closeEvent(QCloseEvent* event) override {
    events.push_back(this->name + " closed by the window manager");
    QDialog::closeEvent(event);
  }
  std::string name;
};

TEST(OperatorShutdown, SignalClosesModalWindowsInnermostFirstThenTheMainWindow) {
  MainWindow main;
  main.show();
  InstallOperatorShutdown(&main);

  Window teach(&main, "teach", true);
  QTimer::singleShot(0, &teach, [&] {
    // The test window cannot be left by its button right now: it is closed as by the system box.
    Window test(&teach, "test", false);
    QTimer::singleShot(0, &test, [] { std::raise(SIGTERM); });
    test.exec();
    events.push_back("test returned");
  });
  teach.exec();
  events.push_back("teach returned");
  QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 30000);

  const std::vector<std::string> expected = {"test closed by the window manager", "test returned",
                                             "teach exit button", "teach returned",
                                             "main window closed"};
  EXPECT_EQ(events, expected);
}

// A stop that arrives after the quit for a restart, before the program runs anew, ends the program
// instead; one arriving later is held back, pending, for the new run.
TEST(OperatorShutdown, StopArrivedBeforeTheRestartIsNotLost) {
  MainWindow main;
  main.show();
  InstallOperatorShutdown(&main);
  std::raise(SIGINT);  // the loop has ended: nobody reads the signal any more
  EXPECT_TRUE(HoldStopSignals());
  std::raise(SIGTERM);
  sigset_t pending;
  sigemptyset(&pending);
  ASSERT_EQ(sigpending(&pending), 0);
  EXPECT_EQ(sigismember(&pending, SIGTERM), 1);
}

// The method window with a new choice the operator has not confirmed: a stop closes it as its Ok
// would, but without saving the choice (its Ok would also quit without the shutdown), and the stop
// goes on to the main window.
class MethodWindowStop : public ::testing::Test {
 protected:
  void SetUp() override {
    events.clear();
    WriteFileBytes(station.Path("Data/MetodoInOut.dat"), Words({0, 1}));
    method.Load();
    exchangeMethod = &method;
    savedQuit = requestQuitWithoutShutdown;
    requestQuitWithoutShutdown = [this] { quitAsked = true; };
    main.show();
    InstallOperatorShutdown(&main);
  }
  void TearDown() override {
    exchangeMethod = nullptr;
    requestQuitWithoutShutdown = savedQuit;
  }

  TempStation station;
  MessageBoxRecorder boxes;
  MetodoInOut method;
  std::function<void()> savedQuit;
  bool quitAsked = false;
  MainWindow main;
};

TEST_F(MethodWindowStop, UnconfirmedChoiceIsDroppedAndTheShutdownRuns) {
  TSceltaInOutForm window(&main);
  QTimer::singleShot(0, &window, [&] {
    window.findChild<QRadioButton*>("TCPIP_RB")->click();
    std::raise(SIGTERM);
  });
  window.exec();
  QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 30000);

  EXPECT_EQ(ReadFileBytes(station.Path("Data/MetodoInOut.dat")), Words({0, 1}));
  EXPECT_EQ(method.metodo, 1);
  EXPECT_EQ(station.EventLogText().find("Modificata impostazione metodo in-out"),
            std::string::npos);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(quitAsked);
  EXPECT_EQ(events, std::vector<std::string>{"main window closed"});
}

// A stop while the "Verrà riavviato" box of a confirmed change is open: the change stays saved,
// but the station ends with the normal shutdown instead of running anew.
TEST_F(MethodWindowStop, StopDuringTheRestartBoxEndsWithTheShutdown) {
  bool runAgain = true;
  InstallQuitForRestart(runAgain);
  QtMessageBoxBackend screenBoxes;  // a box that stays open until the stop answers it
  SetMessageBoxBackend(&screenBoxes);
  TSceltaInOutForm window(&main);
  QTimer::singleShot(0, &window, [&] {
    window.findChild<QRadioButton*>("TCPIP_RB")->click();
    QTimer::singleShot(200, [] { std::raise(SIGTERM); });
    window.findChild<QPushButton*>("ExitButton")->click();
  });
  window.exec();
  QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 30000);
  SetMessageBoxBackend(&boxes);

  EXPECT_EQ(ReadFileBytes(station.Path("Data/MetodoInOut.dat")), Words({0, 3}));
  EXPECT_NE(station.EventLogText().find(
                "Modificata impostazione metodo in-out, nuovo metodo: Ethernet TCP/IP"),
            std::string::npos);
  EXPECT_FALSE(runAgain);
  EXPECT_EQ(events, std::vector<std::string>{"main window closed"});
}

}  // namespace
