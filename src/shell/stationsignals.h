#pragma once

class QWidget;

// SIGTERM and SIGINT end the station as an operator would: open message boxes are answered with
// their default button, open modal windows are closed by their exit buttons one after the other
// (each closes inside its own loop, so the code after its exec runs as after a click), then the
// main window is closed and its close handler runs the shutdown. A choice of exchange method not
// yet confirmed is dropped, not saved. Nothing is logged for the signal.
// Call once from the user-interface thread.
void InstallOperatorShutdown(QWidget* mainWindow);

// What a signal starts, for callers on the user-interface thread (and tests).
void StartOperatorShutdown(QWidget* mainWindow);

// Whether a stop has begun: from then on the station ends with the normal shutdown, whatever an
// open window would otherwise do on its way out.
bool OperatorShutdownStarted();

// Holds SIGTERM and SIGINT back from here on, so that a stop arriving while the program is about to
// run anew in this process reaches the new run (InstallOperatorShutdown lets them through again);
// answers whether a stop had already arrived, in which case the program must end instead.
bool HoldStopSignals();

// How long the sequence waits between two steps, so that each closed window's loop unwinds.
constexpr int kOperatorShutdownStepMs = 50;
