// "Опыт" → "Оценить точность": the window's run as its Start set it up, run again headless beside
// its twins at dt/2 and dt/4 (run/accuracy.h) off the window's thread, with a progress dialog,
// and the readouts' errors and orders in a small table window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <optional>
#include <thread>

#include "run/accuracy.h"

class QProgressDialog;

namespace zunk {

// What an estimate of the window's run needs, kept as the run goes: the panel as the last Start
// that went through read it (the panel may be edited since), the steps since then up to the first
// Reverse, which begins another experiment, and the first answer to the question on Eq.
class StartedRun {
 public:
  void Started(const PanelSnapshot& panel);
  // After the run moved to `steps` steps since the last Start, forwards or back; `answer` is the
  // record's (0 while the question was not asked).
  void SteppedTo(long long steps, int answer);
  // A Reverse after `steps` steps since the last Start; the first one ends the stretch estimated,
  // until a step back undoes it.
  void Reversed(long long steps);
  // None before the first Start.
  const std::optional<RunSetup>& Setup() const { return setup_; }

 private:
  std::optional<RunSetup> setup_;
  std::optional<long long> reversedAt_;
  bool answered_ = false;
};

// One estimate on a thread of its own, with a progress dialog modal to `parent` whose "Отмена"
// ends it soon; the window's run goes on meanwhile. It deletes itself once the thread is done.
class AccuracyEstimator : public QObject {
  Q_OBJECT

 public:
  AccuracyEstimator(RunSetup setup, QWidget* parent, const QFont& font);
  // Stops the thread and waits for it.
  ~AccuracyEstimator() override;

 signals:
  // The estimate came through, not cancelled.
  void Estimated(const AccuracyEstimate& estimate, const RunSetup& setup);

 private:
  void Finish(const std::optional<AccuracyEstimate>& estimate);

  const RunSetup setup_;
  QPointer<QProgressDialog> dialog_;
  std::atomic<bool> cancelled_{false};
  std::jthread thread_;  // last: it stops before what it uses goes
};

// The table of the estimate: each readout's value, its estimated error, its order and a note, the
// numbers as the readouts write them. A window of its own that deletes itself when closed, at the
// main form's zoom as the About window.
class AccuracyWindow : public QWidget {
  Q_OBJECT

 public:
  AccuracyWindow(double zoom, const AccuracyEstimate& estimate, const RunSetup& setup);

  double Zoom() const { return zoom_; }

 private:
  double zoom_ = 1;
};

}  // namespace zunk
