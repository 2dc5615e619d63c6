// The window program's command line: Qt's own options, --help, --version, --preset ID, --zoom Z,
// --autostart and a parameter file, each misuse told in Russian on standard error.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <memory>
#include <optional>
#include <string>

class QApplication;

namespace zunk {

class Form1;
struct Preset;

// What the command line asks of the window.
struct WindowRequest {
  std::optional<double> zoom;       // a fixed zoom, or the form fitted to the window
  const Preset* preset = nullptr;   // a ready experiment in the panel
  bool autostart = false;           // Start pressed once the window is open
  std::optional<std::string> file;  // parameters opened over the window
};

class CommandLine {
 public:
  // Parses the arguments as given, before the window's application exists: Qt's options are still
  // among them then and may not count as errors.
  CommandLine(int argc, char** argv);

  // Whether the help or the version is asked for; they need no display.
  bool AsksForText() const;
  // Prints the help or the version on standard output; the exit status.
  int PrintText(int& argc, char** argv) const;
  // Parsed again once the window's application has taken Qt's options: what the window is to do,
  // or nothing when a misuse was told (the exit status is 2 then).
  std::optional<WindowRequest> Request();

 private:
  QCommandLineParser parser_;
  const QCommandLineOption help_, version_, preset_, zoom_, autostart_;
};

// The window's application, with Qt's own texts in the user's language and the program's icon.
// Without a display the program ends with one line of its own on standard error (exit status 1).
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

// Zooms and fills the window as asked and shows it.
void ShowWindow(Form1& form1, const WindowRequest& request);

}  // namespace zunk
