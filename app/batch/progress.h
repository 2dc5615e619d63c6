// The progress of a long run on a terminal: "tick N of M" on standard error, rewritten in place.
#pragma once

#include <chrono>

namespace zunk::batch {

class Progress {
 public:
  explicit Progress(long long total);

  // Shows the tick reached when standard error is a terminal, the run has taken a second and the
  // last showing is 200 ms old.
  void Show(long long tick);
  // Takes the line away, so that a message starts at the beginning of a clean line.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  long long total_;
  bool onTerminal_;
  bool visible_ = false;
  Clock::time_point start_;
  Clock::time_point shown_;
};

}  // namespace zunk::batch
