#include "app/no_display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zunk {

namespace {

// Why the window cannot be shown, for the display that the environment names.
std::string NoDisplayLine() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool none =
      (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
  const std::string cause =
      none ? std::string("дисплей не задан (переменные DISPLAY и WAYLAND_DISPLAY пусты)")
           : "не удалось открыть дисплей «" +
                 std::string(display != nullptr && *display != '\0' ? display : wayland) + "»";
  return "zunk2: окно не может быть показано: " + cause +
         ". Без дисплея опыты проводит zunk2-batch.";
}

}  // namespace

std::vector<NoDisplayGuard::Held> NoDisplayGuard::held_;

NoDisplayGuard::NoDisplayGuard() : previous_(qInstallMessageHandler(&NoDisplayGuard::Hold)) {}

NoDisplayGuard::~NoDisplayGuard() {
  qInstallMessageHandler(previous_);
  for (const Held& h : held_) {
    const QMessageLogContext context(h.file.c_str(), h.line, h.function.c_str(),
                                     h.category.c_str());
    qt_message_output(h.type, context, h.text);
  }
  held_.clear();
}

void NoDisplayGuard::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    const std::string line = NoDisplayLine() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Qt is half set up: nothing of it may run any more, not even its exit handlers.
    _exit(1);
  }
  held_.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                   context.category ? context.category : "", context.line, text});
}

}  // namespace zunk
