#include "run/dostep.h"

#include <cmath>
#include <exception>
#include <string>

#include "core/contact.h"
#include "core/fast_mechanics.h"
#include "core/numtext.h"
#include "core/runge_kutta.h"
#include "files/files.h"
#include "view/fields.h"
#include "view/graph.h"
#include "view/readouts.h"
#include "view/record.h"
#include "view/trajectory.h"

namespace zunk {

const char* const kSolutionErrorMessage = "Ошибка решения уравнений";
const char* const kLightSpeedMessage = "Вы превысили скорость света, измените начальные данные";
const char* const kIncompatibilityMessage =
    "                Несовместимость параметров\r\n"
    "Быстрее всего получились слишком большие силы \r\n"
    "а следоватедьно ускорения, скорости и координаты, что при\r\n"
    "заданных масштабах не позволяет вывести их на зкран";
const char* const kFileErrorMessage = "Ошибка записи в файл";
const char* const kEqReturnQuestion =
    "    Потенциальная энергия системы Eq \r\n"
    "от действия электростатической силы Fq\r\n"
    "      достигла начального значения\r\n"
    "         Продолжить эксперимент ?";
const char* const kBufferFullMessage =
    "Чтобы увеличить время эксперимента, увеличьте время до удара";

namespace {

// The error regions of a step, in the order in which the step arms them.
enum Region { kSolving = 1, kMoving = 2, kShowing = 3, kFiling = 4 };

// The question whether to go on once the potential energy of the charges has come back to its
// start value: the balls are at least as far apart as at the start and Eq did not shrink in this
// step. After a Yes it is not asked again before the next Start or Reverse. False when answered No.
bool CheckEqReturn(Experiment& e, Window& w) {
  if (e.answer != kYes && e.q1 != 0.0 && e.q2 != 0.0 && std::fabs(e.Fq0) >= std::fabs(e.Fq) &&
      std::fabs(e.EqLast) <= std::fabs(e.Eq)) {
    e.Rec = kEqReturnQuestion;
    e.answer = w.Ask(e.Rec);
    return e.answer != kNo;
  }
  return true;
}

// The scales are read from their fields at every step but change only when the user edits one: a
// text whose version the window says is the one last read is not read again, and one that is
// read is converted again only when it differs from the one last converted for its field (or the
// decimal separator changed). A text that is not a number is never kept, so it fails every time.
double ReadScale(Experiment& e, const Window& w, Field field) {
  Experiment::ScaleReading& c = e.scaleReadings[field];
  const std::uint64_t version = w.TextVersion(field);
  const char separator = DecimalSeparator();
  if (version != 0 && version == c.version && c.separator == separator) {
    return c.value;
  }
  const std::string text = w.Text(field);
  if (c.separator != separator || c.text != text) {
    c.separator = 0;
    c.value = ReadReal(text);
    c.text = text;
    c.separator = separator;
  }
  c.version = version;
  return c.value;
}

void ShowFailure(Experiment& e, Window& w, int region, const std::exception& cause) {
  switch (region) {
    case kSolving:
      w.Message(kSolutionErrorMessage);
      break;
    case kMoving:
      w.Message(kLightSpeedMessage);
      break;
    case kShowing:
      e.Rec = kIncompatibilityMessage;
      w.Message(e.Rec);
      break;
    default:
      // Where the record should have gone and why it could not, on a line of its own.
      if (const auto* file = dynamic_cast<const FileError*>(&cause); file != nullptr) {
        w.Message(std::string(kFileErrorMessage) + "\r\n" + file->what());
      } else {
        w.Message(kFileErrorMessage);
      }
      break;
  }
}

}  // namespace

void DoStep(Experiment& e, Window& w, const std::string& recordFile, GraphStepObserver* observer) {
  int region = kSolving;
  try {
    e.KMx = 1 / ReadScale(e, w, kMx);
    e.MF = ReadScale(e, w, kMF);
    e.MFq = ReadScale(e, w, kMFq);
    e.Mt = ReadScale(e, w, kMt);
    e.KMv = 1 / ReadScale(e, w, kMv);
    const bool lorentz = w.Check1();
    if (!FastMechanics(e, lorentz)) {
      // Something in the step was not a finite number: the checked route finds the store.
      RungeKuttaStep(e);
      ContactFriction(e);
      region = kMoving;
      MassesAndEnergy(e, lorentz);
    }

    region = kMoving;
    if (e.nPic >= e.NPic) {
      // From two points before the end of the buffer on, every redraw stops the run, so that the
      // user is warned before the store that no longer fits.
      const Int32 lastFree = e.iTrackMax - 2LL;
      if (e.iTrack >= lastFree) {
        w.Message(kBufferFullMessage);
        w.EnableTimer(false);
      }
      DrawTrajectory(e, w.Picture1(), w.Shown());
    }
    if (e.nGraph >= e.NGraph) {
      region = kShowing;
      PlotGraphPoints(e, w.Picture2());
      UpdateReadouts(e, w);
      if (observer != nullptr) {
        observer->GraphStep(e);
      }
      if (w.Check2() && e.nFile >= e.NFile) {
        e.nFile = 0;
        BuildRecord(e);
        region = kFiling;
        if (!recordFile.empty()) {
          AppendRecord(recordFile, e.Rec);
        }
      }
    }

    if (!CheckEqReturn(e, w)) {
      w.EnableTimer(false);
      return;
    }
    e.T = e.T + e.dt;
    e.nGraph = e.nGraph + 1;
    e.nPic = e.nPic + 1;
    e.nFile = e.nFile + 1LL;
    e.EqLast = e.Eq;
    w.SetTimerInterval(e.interval);
  } catch (const std::exception& cause) {
    ShowFailure(e, w, region, cause);
    w.EnableTimer(false);
  }
}

}  // namespace zunk
