#include "setup/start.h"

#include <cmath>
#include <exception>

#include "core/constants.h"
#include "core/numtext.h"
#include "core/runge_kutta.h"
#include "setup/panel.h"
#include "setup/scales.h"
#include "setup/start_values.h"
#include "view/fields.h"
#include "view/graph.h"
#include "view/readouts.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

// The start placement: the positions typed are those at the start, and the impact is expected
// when the last coordinate in motion reaches zero.
void TimeToImpactFromStart(Experiment& e) {
  e.TX1 = 0;
  e.TY1 = 0;
  e.TX2 = 0;
  e.TY2 = 0;
  if (e.VX1 != 0.0) {
    e.TX1 = std::fabs(-e.X1 / e.VX1);
  }
  if (e.VY1 != 0.0) {
    e.TY1 = std::fabs(-e.Y1 / e.VY1);
  }
  if (e.VX2 != 0.0) {
    e.TX2 = std::fabs(-e.X2 / e.VX2);
  }
  if (e.VY2 != 0.0) {
    e.TY2 = std::fabs(-e.Y2 / e.VY2);
  }
  e.T0 = e.TX1;
  if (e.TY1 > e.T0) {
    e.T0 = e.TY1;
  }
  if (e.TX2 > e.T0) {
    e.T0 = e.TX2;
  }
  if (e.TY2 > e.T0) {
    e.T0 = e.TY2;
  }
}

void ResetAccounts(Experiment& e) {
  e.T = 0;
  e.nPic = e.NPic + 1;  // the first step redraws the picture
  e.iTrack = 0;
  ClearAccounts(e);
}

// Angles of the entered placement, after StartValues. An angle whose direction is undefined
// (coincident x of the centres, no X velocity) is not computed and keeps what it held; it is shown
// as it stands, so the field and its display never disagree, and the first readout of the run
// replaces both.
void InitialAngles(Experiment& e, Window& w) {
  if (e.dX != 0.0) {
    e.Alfa = std::atan(std::fabs(e.dY / e.dX));
    e.Alfa12 = TruncatedDegrees(e.Alfa);
  }
  if (e.VX1 != 0.0) {
    e.Angle1 = TruncatedDegrees(std::atan(std::fabs(e.VY1 / e.VX1)));
  }
  if (e.VX2 != 0.0) {
    e.Angle2 = TruncatedDegrees(std::atan(std::fabs(e.VY2 / e.VX2)));
  }
  w.SetText(kShownAngle1, RealText(e.Angle1));
  w.SetText(kShownAngle2, RealText(e.Angle2));
  w.SetText(kShownAngle12, RealText(e.Alfa12));
}

// Everything that the panel decides, up to the size of the trajectory buffer.
void ReadAndScale(Experiment& e, Window& w) {
  ReadExponents(e, w);
  ReadBall1(e, w);
  DrawFieldGrid(e, w.Picture1());
  ReadRunSettings(e, w);
  DrawGraphGrid(w.Picture2());
  ReadBall2(e, w);
  VelocityScale(e, w);
  if (w.Option1()) {
    TimeToImpactFromStart(e);
    CoordinateExtent(e, true);
  } else {
    CoordinateExtent(e, false);
  }
  CoordinateAndTimeScales(e, w);
  ResetAccounts(e);
  StartValues(e, w, AtLightSpeed::kFail);
  InitialAngles(e, w);
  TrajectoryBufferSize(e);
}

// The start of the motion itself, which the show-only pass leaves out.
void PrepareMotion(Experiment& e, Window& w) {
  e.Ce1 = StepStiffness(e.Kj1, e.C1, e.dt);
  e.Ce2 = StepStiffness(e.Kj2, e.C2, e.dt);
  if (!w.Option1()) {
    // The panel gives the places of the contact; the motion starts T0 earlier.
    e.X1 = e.X1 - e.T0 * e.VX1;
    e.Y1 = e.Y1 - e.T0 * e.VY1;
    e.X2 = e.X2 - e.T0 * e.VX2;
    e.Y2 = e.Y2 - e.T0 * e.VY2;
  }
  e.dX = e.X2 - e.X1;
  e.dY = e.Y2 - e.Y1;
  e.LRp = std::sqrt(e.dX * e.dX + e.dY * e.dY);
  e.Fq0 = kCoulomb * e.q1 * e.q2 / e.LRp / e.LRp;

  TakeFrame(e, w.Shown());

  e.y[sv::kX1] = e.X1;
  e.y[sv::kX2] = e.X2;
  e.y[sv::kY1] = e.Y1;
  e.y[sv::kY2] = e.Y2;
  e.y[sv::kPhi1] = 0;
  e.y[sv::kPhi2] = 0;
  e.y[sv::kVX1] = e.VX1;
  e.y[sv::kVX2] = e.VX2;
  e.y[sv::kVY1] = e.VY1;
  e.y[sv::kVY2] = e.VY2;
  e.y[sv::kW1] = e.w1;
  e.y[sv::kW2] = e.w2;
  w.EnableTimer(true);
  w.SetTimerInterval(e.interval);
}

}  // namespace

bool StartExperiment(Experiment& e, Window& w) {
  // Nothing is rolled back on an error: what was stored stays, and a running timer keeps running.
  try {
    ReadAndScale(e, w);
  } catch (const FieldFailure& failure) {
    // Once the message is read, the field it is about has the focus.
    w.Message(InputErrorMessage(e, w, failure.field));
    w.FocusField(failure.field);
    return false;
  } catch (const std::exception&) {
    w.Message(kInputErrorMessage);
    return false;
  }
  try {
    AllocateTrajectoryBuffers(e);
    if (e.fullStart != 0) {
      PrepareMotion(e, w);
    }
  } catch (const std::exception&) {
    e.Rec = kBufferOverflowMessage;
    w.Message(e.Rec);
    return false;
  }
  e.fullStart = 1;
  return true;
}

}  // namespace zunk
