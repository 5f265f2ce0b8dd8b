#include "foundation/mymessagebox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

struct MessageBoxGate::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool closed = false;
};

namespace {

std::atomic<MessageBoxBackend*> installedBackend{nullptr};

// A box asked for on another thread travels to the user-interface thread in the call object that
// Qt posts, ordered by Qt's own locks, out of the thread sanitizer's sight. These tell it (and do
// nothing in other builds).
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

int ShowOnThisThread(const std::string& text, const std::string& caption, unsigned flags) {
  MessageBoxBackend* backend = installedBackend.load();
  if (backend == nullptr) return DefaultButton(flags);
  return backend->Show(text, caption, flags);
}

using GateState = MessageBoxGate::State;

// The gate of the boxes that nobody withdraws.
std::shared_ptr<GateState> NeverClosedGate() {
  static const std::shared_ptr<GateState> gate = std::make_shared<GateState>();
  return gate;
}

// What the asking thread waits for; guarded by its gate's mutex.
struct BoxAnswer {
  bool finished = false;  // shown and answered, or dropped without being shown
  bool answered = false;
  int button = 0;
};

// The box's trip to the user-interface thread. Its end, run or dropped undelivered with the
// application's events, releases the asking thread.
class BoxDelivery {
 public:
  BoxDelivery(std::shared_ptr<GateState> gate, std::shared_ptr<BoxAnswer> answer,
              const std::string& text, const std::string& caption, unsigned flags)
      : gate(std::move(gate)),
        answer(std::move(answer)),
        text(text),
        caption(caption),
        flags(flags) {}
  ~BoxDelivery() {
    std::lock_guard lock(gate->mutex);
    answer->finished = true;
    gate->changed.notify_all();
  }
  BoxDelivery(const BoxDelivery&) = delete;
  BoxDelivery& operator=(const BoxDelivery&) = delete;

  void Show() {
    {
      std::lock_guard lock(gate->mutex);
      if (gate->closed) return;
    }
    const int button = ShowOnThisThread(text, caption, flags);
    std::lock_guard lock(gate->mutex);
    answer->answered = true;
    answer->button = button;
  }

 private:
  std::shared_ptr<GateState> gate;
  std::shared_ptr<BoxAnswer> answer;
  std::string text;
  std::string caption;
  unsigned flags;
};

// The one thing the posted call holds. Each copy is handed over once it is written, so that the
// copy inside Qt's call object is ordered before the user-interface thread reads it.
struct PostedDelivery {
  explicit PostedDelivery(std::shared_ptr<BoxDelivery> delivery) : delivery(std::move(delivery)) {}
  PostedDelivery(const PostedDelivery& other) : delivery(other.delivery) { HandOver(this); }
  PostedDelivery& operator=(const PostedDelivery&) = delete;

  std::shared_ptr<BoxDelivery> delivery;
};

int ShowThroughGate(const std::string& text, const std::string& caption, unsigned flags,
                    const std::shared_ptr<GateState>& gate) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return DefaultButton(flags);
  if (QThread::currentThread() == app->thread()) {
    {
      std::lock_guard lock(gate->mutex);
      if (gate->closed) return DefaultButton(flags);
    }
    return ShowOnThisThread(text, caption, flags);
  }
  // Boxes belong to the user-interface thread; the caller waits for the answer. The backend is
  // looked up there, so a backend replaced meanwhile is never used.
  auto answer = std::make_shared<BoxAnswer>();
  {
    std::lock_guard lock(gate->mutex);
    if (gate->closed) return DefaultButton(flags);
  }
  PostedDelivery posted{std::make_shared<BoxDelivery>(gate, answer, text, caption, flags)};
  if (!QMetaObject::invokeMethod(
          app,
          [posted] {
            TakeOver(&posted);
            posted.delivery->Show();
          },
          Qt::QueuedConnection))
    return DefaultButton(flags);
  posted.delivery.reset();
  std::unique_lock lock(gate->mutex);
  gate->changed.wait(lock, [&] { return answer->finished || gate->closed; });
  return answer->answered ? answer->button : DefaultButton(flags);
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
  return ShowThroughGate(text, caption, flags, NeverClosedGate());
}

MessageBoxGate::MessageBoxGate() : state(std::make_shared<State>()) {}

MessageBoxGate::~MessageBoxGate() {
  Close();
}

void MessageBoxGate::Close() {
  std::lock_guard lock(state->mutex);
  state->closed = true;
  state->changed.notify_all();
}

bool MessageBoxGate::Closed() const {
  std::lock_guard lock(state->mutex);
  return state->closed;
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                   MessageBoxGate& gate) {
  return ShowThroughGate(text, caption, flags, gate.state);
}
