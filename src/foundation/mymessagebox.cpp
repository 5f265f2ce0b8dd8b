#include "foundation/mymessagebox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <string>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

std::atomic<MessageBoxBackend*> installedBackend{nullptr};

// A box asked for on another thread travels to the user-interface thread in the call object that
// Qt posts, and its answer comes back when Qt's semaphore lets the asking thread go: both ordered
// inside Qt, out of the thread sanitizer's sight. These tell it (and do nothing in other builds).
void HandOver([[maybe_unused]] const void* data) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(data));
#endif
}
void TakeOver([[maybe_unused]] const void* data) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(data));
#endif
}

// What the user-interface thread needs of a box asked for on another thread: the one thing the
// posted call holds. Each copy is handed over once it is written, so that the copy inside Qt's call
// object is ordered before the user-interface thread reads it.
struct BoxCall {
  BoxCall(const std::string& text, const std::string& caption, unsigned flags, int& answer)
      : text(text), caption(caption), flags(flags), answer(answer) {}
  BoxCall(const BoxCall& other)
      : text(other.text), caption(other.caption), flags(other.flags), answer(other.answer) {
    HandOver(this);
  }

  const std::string& text;
  const std::string& caption;
  const unsigned flags;
  int& answer;
};

int ShowOnThisThread(const std::string& text, const std::string& caption, unsigned flags) {
  MessageBoxBackend* backend = installedBackend.load();
  if (backend == nullptr) return DefaultButton(flags);
  return backend->Show(text, caption, flags);
}

}  // namespace

void SetMessageBoxBackend(MessageBoxBackend* backend) {
  installedBackend.store(backend);
}

MessageBoxBackend* CurrentMessageBoxBackend() {
  return installedBackend.load();
}

int DefaultButton(unsigned flags) {
  return (flags & kMbButtonMask) == kMbYesNo ? kIdYes : kIdOk;
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return DefaultButton(flags);
  if (QThread::currentThread() == app->thread()) return ShowOnThisThread(text, caption, flags);
  // Boxes belong to the user-interface thread; the caller waits for the answer. The backend is
  // looked up there, so a backend replaced meanwhile is never used.
  int answer = DefaultButton(flags);
  const BoxCall call(text, caption, flags, answer);
  bool delivered = QMetaObject::invokeMethod(
      app,
      [call] {
        TakeOver(&call);
        call.answer = ShowOnThisThread(call.text, call.caption, call.flags);
        HandOver(&call.answer);
      },
      Qt::BlockingQueuedConnection);
  TakeOver(&answer);
  return delivered ? answer : DefaultButton(flags);
}
