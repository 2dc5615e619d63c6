/*
 * Keeps a tick counter on standard error, limited in how often it is redrawn, and wipes it before
 * other messages.
 */
#include "app/batch/progress.h"

#include <unistd.h>

#include <cstdio>

namespace zunk::batch {

Progress::Progress(long long total)
    : total_(total), onTerminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

void Progress::Show(long long tick) {
  if (!onTerminal_) {
    return;
  }
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - shown_ < std::chrono::milliseconds(200)) {
    return;
  }
  shown_ = now;
  std::fprintf(stderr, "\rzunk2-batch: tick %lld of %lld", tick, total_);
  std::fflush(stderr);
  visible_ = true;
}

void Progress::Clear() {
  if (visible_) {
    // Returns to the first column, then erases to the end of the line with a terminal escape.
    std::fputs("\r\033[K", stderr);
    visible_ = false;
  }
}

}  // namespace zunk::batch
