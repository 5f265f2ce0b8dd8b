/*
 * Exercises the message-box layer. ShowMessageBox hands text, caption and flags to the installed
 * MessageBoxBackend, and with no backend it returns DefaultButton for the flags. A call from a
 * worker thread is shown by the user-interface thread's event loop while the worker waits for the
 * answer. ThreadRecorder installs itself as the backend for its lifetime, restores the previous
 * one afterwards, and records which thread showed the box. The gate test checks that closing a
 * MessageBoxGate answers a queued box and every later box with the default, without showing them.
 */
#include "foundation/mymessagebox.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/message_box_recorder.h"

namespace {

// Records the thread each box is shown on.
class ThreadRecorder : public MessageBoxBackend {
 public:
  // Saves the backend in place and installs this one. The destructor restores it, so nested
  // recorders unwind in reverse order.
  ThreadRecorder() : previous(CurrentMessageBoxBackend()) { SetMessageBoxBackend(this); }
  ~ThreadRecorder() override { SetMessageBoxBackend(previous); }
  int Show(const std::string& text, const std::string&, unsigned) override {
    shownOn = QThread::currentThread();
    lastText = text;
    // Always answers kIdNo, which differs from every default button, so a test can tell a backend
    // answer from a fallback.
    return kIdNo;
  }
  // Atomic because Show writes it in the event loop while the test reads it after joining the
  // worker.
  std::atomic<QThread*> shownOn{nullptr};
  std::string lastText;

 private:
  MessageBoxBackend* previous;
};

// Only the question and yes/no flags default to yes; every other flag defaults to ok.
TEST(DefaultButton, IsYesForQuestionsAndOkOtherwise) {
  struct Case {
    unsigned flags;
    int expected;
  } cases[] = {{kMbOk, kIdOk},          {kMbError, kIdOk},     {kMbWarning, kIdOk},
               {kMbInformation, kIdOk}, {kMbQuestion, kIdYes}, {kMbYesNo, kIdYes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(DefaultButton(c.flags), c.expected);
  }
}

TEST(ShowMessageBox, GoesThroughTheBackendWithItsAnswer) {
  MessageBoxRecorder boxes;
  boxes.QueueAnswer(kIdNo);
  EXPECT_EQ(ShowMessageBox("Confermare?", "AVVISO", kMbQuestion), kIdNo);
  // The queued answer was used up by the first call, so the error box gets kIdOk.
  EXPECT_EQ(ShowMessageBox("WC001: errore", "ERRORE", kMbError), kIdOk);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Confermare?");
  EXPECT_EQ(boxes.Boxes()[0].caption, "AVVISO");
  EXPECT_EQ(boxes.Boxes()[0].flags, kMbQuestion);
  EXPECT_EQ(boxes.Boxes()[1].flags, kMbError);
}

TEST(ShowMessageBox, WithoutBackendAnswersTheDefault) {
  MessageBoxBackend* saved = CurrentMessageBoxBackend();
  SetMessageBoxBackend(nullptr);
  EXPECT_EQ(CurrentMessageBoxBackend(), nullptr);
  // Without a backend nothing is shown: a question gets yes and a warning gets ok.
  EXPECT_EQ(ShowMessageBox("?", "", kMbQuestion), kIdYes);
  EXPECT_EQ(ShowMessageBox("!", "", kMbWarning), kIdOk);
  SetMessageBoxBackend(saved);
}

TEST(ShowMessageBox, FromAnotherThreadIsShownOnTheUserInterfaceThread) {
  ThreadRecorder recorder;
  std::atomic<bool> done{false};
  int answer = 0;
  std::thread worker([&] {
    answer = ShowMessageBox("TCPS001: errore", "ERRORE", kMbError);
    done.store(true);
  });
  // The worker waits until this thread's event loop shows its box.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done.load() && std::chrono::steady_clock::now() < giveUp)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
  // The box must have been shown on the application's main thread, not the worker's.
  EXPECT_EQ(recorder.shownOn.load(), QCoreApplication::instance()->thread());
  EXPECT_EQ(recorder.lastText, "TCPS001: errore");
  // The backend's kIdNo travels back to the worker as its return value.
  EXPECT_EQ(answer, kIdNo);
}

TEST(ShowMessageBox, ManyThreadsAtOnceAreAllAnswered) {
  MessageBoxRecorder boxes;
  constexpr int kThreads = 4;
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  std::vector<int> answers(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      answers[t] = ShowMessageBox("domanda " + std::to_string(t), "AVVISO", kMbQuestion);
      finished.fetch_add(1);
    });
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // This one loop serves all four waiting workers. With nothing queued, each question is answered
  // yes.
  while (finished.load() < kThreads && std::chrono::steady_clock::now() < giveUp)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(boxes.Count(), static_cast<size_t>(kThreads));
  for (int answer : answers) EXPECT_EQ(answer, kIdYes);
}

// A worker's box that its owner withdraws: the worker is released with the default button at once,
// the box never reaches the screen, and later boxes through the gate are answered at once too. An
// answered box through an open gate keeps its answer.
TEST(MessageBoxGate, ClosingReleasesTheWaitingWorkerWithoutShowingItsBox) {
  ThreadRecorder recorder;
  MessageBoxGate gate;
  int answer = 0;
  std::thread answered([&] { answer = ShowMessageBox("domanda", "AVVISO", kMbQuestion, gate); });
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The first box goes through the still-open gate and is answered by the recorder.
  while (recorder.lastText.empty() && std::chrono::steady_clock::now() < giveUp)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  answered.join();
  EXPECT_EQ(answer, kIdNo);

  recorder.lastText.clear();
  std::atomic<int> withdrawn{0};
  std::thread waiting([&] { withdrawn = ShowMessageBox("TCPS001", "ERRORE", kMbQuestion, gate); });
  // No events run here: the box waits in the queue until the gate closes.
  ::usleep(100 * 1000);
  gate.Close();
  waiting.join();
  EXPECT_EQ(withdrawn.load(), kIdYes);
  // After closing, a call on this thread returns the default at once without waiting.
  EXPECT_EQ(ShowMessageBox("dopo", "ERRORE", kMbQuestion, gate), kIdYes);
  // Running events now must show nothing, proving the withdrawn box was discarded and not merely
  // deferred.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(recorder.lastText, "");
  EXPECT_TRUE(gate.Closed());
}

}  // namespace
