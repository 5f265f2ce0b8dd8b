#pragma once

#include <memory>
#include <string>

// Flag combinations of the station's message boxes.
constexpr unsigned kMbOk = 0x0000;           // OK only, no icon
constexpr unsigned kMbError = 0x2010;        // task-modal, stop icon, OK
constexpr unsigned kMbWarning = 0x2030;      // task-modal, exclamation icon, OK
constexpr unsigned kMbInformation = 0x2040;  // task-modal, information icon, OK
constexpr unsigned kMbQuestion = 0x2024;     // task-modal, question icon, Yes and No

constexpr unsigned kMbIconMask = 0x00F0;
constexpr unsigned kMbButtonMask = 0x000F;
constexpr unsigned kMbYesNo = 0x0004;

constexpr int kIdOk = 1;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Where message boxes are shown: QMessageBox in the program, a recorder in tests.
class MessageBoxBackend {
 public:
  virtual ~MessageBoxBackend() = default;
  virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// Installs the backend (not owned); nullptr restores "no backend" (boxes answer their default).
void SetMessageBoxBackend(MessageBoxBackend* backend);
MessageBoxBackend* CurrentMessageBoxBackend();

// Shows a modal box and answers the button pressed (kIdOk, kIdYes, kIdNo). Called from another
// thread, the box is shown on the user-interface thread while the caller waits.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

// Boxes that other threads ask for and that their owner can withdraw. Once the gate is closed, a
// box that has not reached the screen never does, and its caller, like every later one, gets the
// default button at once; a box already on screen stays until it is answered, but nobody waits for
// it any more. So a worker's box can neither hold its owner's stop nor appear after the windows
// have gone.
class MessageBoxGate {
 public:
  MessageBoxGate();
  ~MessageBoxGate();
  MessageBoxGate(const MessageBoxGate&) = delete;
  MessageBoxGate& operator=(const MessageBoxGate&) = delete;

  void Close();
  bool Closed() const;

  // Shared with the requests still in flight.
  struct State;

 private:
  friend int ShowMessageBox(const std::string&, const std::string&, unsigned, MessageBoxGate&);
  std::shared_ptr<State> state;
};

// ShowMessageBox through a gate.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                   MessageBoxGate& gate);

// The button a box answers when nobody can press one: OK, or Yes for a question.
int DefaultButton(unsigned flags);
