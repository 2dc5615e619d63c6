// The commands of the main window: the buttons' procedures and the step back, the timer's steps,
// the ready experiments, the About window, the window of the table before and after and the
// estimate of the accuracy. Every step goes through the timeline, so that a step back can return
// to the state before it.
#include "app/accuracy_window.h"
#include "app/ball_drag.h"
#include "app/form1.h"
#include "app/form2.h"
#include "app/impact_table_window.h"
#include "app/picture_box.h"
#include "run/show_balls.h"
#include "setup/panel.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/graph.h"
#include "view/trajectory.h"

namespace zunk {

template <typename Procedure>
void Form1::Run(Procedure procedure) {
  if (inProcedure_) {
    return;
  }
  inProcedure_ = true;
  // Cleared however the procedure ends, so that no escape can leave the window refusing steps.
  const struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{inProcedure_};
  procedure();
}

void Form1::Timer1Tick() {
  Run([this] { TakeTick(timeline_, *this, stepsPerTick_, recordFile_); });
  Moved();
}

void Form1::Moved() {
  started_.SteppedTo(timeline_.Position(), e_.answer);
  ScheduleRefresh();
}

void Form1::StartExperiment() {
  Run([this] {
    // A Start refused goes no further and the run goes on, its history with it.
    drag_->SetShowBallsDrawn(false);
    const PanelSnapshot panel = TakePanel(*this);
    if (zunk::StartExperiment(e_, *this)) {
      history_.Restart();
      timeline_.Begin();
      started_.Started(panel);
      startMoment_ = MomentOf(e_);
      graphDrawn_ = true;
    }
  });
  ScheduleRefresh();
}

void Form1::StopExperiment() {
  EnableTimer(false);
}

void Form1::ContinueExperiment() {
  EnableTimer(true);
}

void Form1::ExitProgram() {
  // Выход ends the program: the About window and the table of the estimate go too (closing the main
  // window by its title bar leaves it open).
  close();
  if (about_ != nullptr) {
    about_->close();
  }
  if (impactTable_ != nullptr) {
    impactTable_->close();
  }
  if (accuracy_ != nullptr) {
    accuracy_->close();
  }
}

void Form1::ClearPictures() {
  Run([this] {
    drag_->SetShowBallsDrawn(false);
    picture1_->Clear();
    picture2_->Clear();
    DrawFieldGrid(e_, *picture1_);
    DrawGraphGrid(*picture2_);
    graphDrawn_ = true;
  });
}

void Form1::ShowAbout() {
  // A closed About window is already on its way out; the next opening builds a new one.
  if (about_ == nullptr || about_->isHidden()) {
    about_ = new Form2(zoom_, AboutNotes());
  }
  about_->setWindowState(about_->windowState() & ~Qt::WindowMinimized);
  about_->show();
  about_->raise();
  about_->activateWindow();
}

Form2* Form1::AboutWindow() const {
  return about_ != nullptr && !about_->isHidden() ? about_.data() : nullptr;
}

void Form1::ShowImpactTable() {
  if (impactTable_ == nullptr) {
    impactTable_ = new ImpactTableWindow(
        [this]() -> std::optional<ImpactTable> {
          if (!startMoment_) {
            return std::nullopt;
          }
          return MakeImpactTable(*startMoment_, MomentOf(e_));
        },
        BoxFont(), this);
  }
  impactTable_->setWindowState(impactTable_->windowState() & ~Qt::WindowMinimized);
  impactTable_->show();
  impactTable_->raise();
  impactTable_->activateWindow();
}

void Form1::EstimateAccuracyOfRun() {
  const std::optional<RunSetup>& setup = started_.Setup();
  if (!setup) {
    Message(
        "Сначала начните эксперимент: точность оценивается для опыта, запущенного кнопкой "
        "«Начать эксперимент».");
    return;
  }
  if (setup->steps == 0) {
    Message("Эксперимент ещё не сделал ни одного шага: оценивать пока нечего.");
    return;
  }
  // One estimate at a time: a new one replaces one that is still stopping after its "Отмена".
  delete estimator_.data();
  estimator_ = new AccuracyEstimator(*setup, this, BoxFont());
  connect(estimator_, &AccuracyEstimator::Estimated, this,
          [this](const AccuracyEstimate& estimate, const RunSetup& run) {
            if (accuracy_ != nullptr) {
              accuracy_->close();
            }
            accuracy_ = new AccuracyWindow(zoom_, estimate, run);
            accuracy_->show();
            accuracy_->raise();
            accuracy_->activateWindow();
          });
}

AccuracyWindow* Form1::AccuracyTable() const {
  return accuracy_ != nullptr && !accuracy_->isHidden() ? accuracy_.data() : nullptr;
}

void Form1::ShowBalls() {
  Run([this] {
    zunk::ShowBalls(e_, *this);
    // The panel read anew sized the trail for another run: the states before are not this one's.
    timeline_.Begin();
  });
  drag_->SetShowBallsDrawn(true);
  ScheduleRefresh();
}

void Form1::SlowDown() {
  // Past one step a tick the pace goes down the steps first, then the timer's ladder.
  if (stepsPerTick_ > 1) {
    stepsPerTick_ /= 2;
  } else if (e_.interval < 9000) {
    e_.interval = e_.interval + 500;
  }
  ShowPace();
}

void Form1::SpeedUp() {
  // The timer goes no faster than 1 ms; there a tick takes more steps.
  if (e_.interval > 500) {
    e_.interval = e_.interval - 500;
  } else if (e_.interval == 1 && stepsPerTick_ < kMostStepsPerTick) {
    stepsPerTick_ *= 2;
  }
  ShowPace();
}

void Form1::OneStep() {
  Run([this] { timeline_.Step(recordFile_); });
  Moved();
}

void Form1::ReverseExperiment() {
  // The time counts from 0 again; the timeline restarts the history.
  Run([this] {
    drag_->SetShowBallsDrawn(false);
    timeline_.Reverse();
    started_.Reversed(timeline_.Position());
  });
  Moved();
}

void Form1::StepBack() {
  Run([this] {
    EnableTimer(false);
    timeline_.StepBack();
  });
  Moved();
}

void Form1::GoToTime(int steps) {
  if (steps == timeline_.Position()) {
    return;
  }
  Run([this, steps] {
    EnableTimer(false);
    timeline_.GoTo(steps);
  });
  Moved();
}

void Form1::ChoosePreset(const Preset& preset) {
  StopExperiment();
  ApplyPreset(preset, *this);
  // Its pace, which needs the 1 ms timer.
  e_.interval = 1;
  stepsPerTick_ = preset.stepsPerTick;
  ShowPace();
  // The pictures of another experiment would mislead; Start keeps them, for a comparison. A step
  // back would bring them back, so the steps before are forgotten.
  ClearPictures();
  Run([this] { timeline_.Begin(); });
  ScheduleRefresh();
}

}  // namespace zunk
