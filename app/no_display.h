// Without a display Qt ends the program with an English fatal text and a core dump. While a
// NoDisplayGuard lives (around the construction of the application object), Qt's messages are
// held back; a fatal one becomes one line of our own on standard error and exit status 1, and
// the others go out as usual once the guard ends.
#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace zunk {

class NoDisplayGuard {
 public:
  NoDisplayGuard();
  ~NoDisplayGuard();
  NoDisplayGuard(const NoDisplayGuard&) = delete;
  NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

 private:
  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);

  struct Held {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
  };
  static std::vector<Held> held_;
  QtMessageHandler previous_;
};

}  // namespace zunk
