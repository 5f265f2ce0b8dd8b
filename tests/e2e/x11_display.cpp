/*
 * Runs a private Xvfb server for a test and drives its windows with the xdotool command. The
 * constructor looks for a display number whose socket does not exist yet and starts Xvfb there. It
 * keeps that number only once the socket appears. Every window lookup, click and key press runs
 * xdotool as a child process with DISPLAY set to that number, so Display() must be non-empty
 * before the rest is used.
 */
#include "x11_display.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "station_process.h"

XvfbServer::XvfbServer() {
  QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) return;
  // The search starts at 90 plus the process id modulo 50, so parallel test runs spread over
  // different numbers. The loop stops at the first number that gives a display, or at 200.
  for (int number = 90 + getpid() % 50; number < 200 && display.isEmpty(); ++number) {
    if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
    server.start(xvfb,
                 {QString(":%1").arg(number), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // A started process is not yet a usable display, so the appearance of its socket marks it
    // ready. If the socket does not appear, the loop moves on to the next number.
    if (server.waitForStarted(5000) &&
        WaitUntil([&] { return std::filesystem::exists(socket); }, 10000))
      display = QString(":%1").arg(number);
  }
}

XvfbServer::~XvfbServer() {
  server.terminate();
  server.waitForFinished(5000);
}

bool XvfbServer::ToolsPresent() {
  return !QStandardPaths::findExecutable("Xvfb").isEmpty() &&
         !QStandardPaths::findExecutable("xdotool").isEmpty();
}

std::string XvfbServer::Xdotool(const QStringList& arguments) const {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  tool.setProcessEnvironment(env);
  tool.start("xdotool", arguments);
  tool.waitForFinished(15000);
  return tool.readAllStandardOutput().toStdString();
}

std::vector<std::string> XvfbServer::Windows(const std::string& captionPattern) const {
  std::istringstream found(
      Xdotool({"search", "--onlyvisible", "--name", QString::fromStdString(captionPattern)}));
  std::vector<std::string> windows;
  // xdotool prints one window id per line; reading word by word collects them, and empty output
  // gives an empty list.
  for (std::string window; found >> window;) windows.push_back(window);
  return windows;
}

bool XvfbServer::WaitForWindow(const std::string& captionPattern, int timeoutMs) const {
  return WaitUntil([&] { return !Windows(captionPattern).empty(); }, timeoutMs);
}

bool XvfbServer::Click(const std::string& captionPattern, int left, int top, int width,
                       int height) const {
  const std::vector<std::string> windows = Windows(captionPattern);
  if (windows.empty()) return false;
  // The coordinates are relative to the window. For a 100 by 30 control at (10, 20), the click
  // lands at (60, 35).
  Xdotool({"mousemove", "--sync", "--window", QString::fromStdString(windows.back()),
           QString::number(left + width / 2), QString::number(top + height / 2), "click", "1"});
  return true;
}

bool XvfbServer::PressKey(const std::string& captionPattern, const std::string& key) const {
  const std::vector<std::string> windows = Windows(captionPattern);
  if (windows.empty()) return false;
  Xdotool({"windowfocus", "--sync", QString::fromStdString(windows.back())});
  Xdotool({"key", QString::fromStdString(key)});
  return true;
}
