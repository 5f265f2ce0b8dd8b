#pragma once

#include <QProcess>
#include <QString>
#include <string>
#include <vector>

// A private X server for a test, on a display number nobody else uses, with the operator's mouse
// and keyboard on it (xdotool). There is no window manager: windows stand where the station puts
// them and take the focus they ask for.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Empty when the server could not start.
  const QString& Display() const { return display; }

  // The visible windows whose caption matches the pattern (a regular expression), newest last.
  std::vector<std::string> Windows(const std::string& captionPattern) const;
  bool WaitForWindow(const std::string& captionPattern, int timeoutMs = 20000) const;
  // Clicks the middle of the control at (left, top, width, height) in the newest window whose
  // caption matches; false when there is none.
  bool Click(const std::string& captionPattern, int left, int top, int width, int height) const;
  // Gives that window the keyboard and presses the key there (an X key name such as "Return").
  bool PressKey(const std::string& captionPattern, const std::string& key) const;

  // Whether Xvfb and xdotool are installed.
  static bool ToolsPresent();

 private:
  std::string Xdotool(const QStringList& arguments) const;

  QProcess server;
  QString display;
};
