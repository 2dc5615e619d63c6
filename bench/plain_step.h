// The solution step written as lean as C++ allows: plain doubles, no checks, everything inlined,
// the same operations in the same order as the program's own step. It is the floor against which
// the checked step is timed, and its right-hand side is also the one handed to Boost.Odeint.
#pragma once

#include <array>
#include <cmath>

#include "core/experiment.h"
#include "core/lorentz.h"
#include "core/mechanics_fields.h"

namespace zunk::bench {

// The floor inlines everything, whatever the compiler would choose.
#define ZUNK_INLINE [[gnu::always_inline]] inline

// The state vector, entries sv::kFirst..sv::kLast of the program's y at indices 0..sv::kCount − 1.
using State = std::array<double, sv::kCount>;

// Where entry i of the program's y lies in a State.
constexpr int At(int i) {
  return i - sv::kFirst;
}

// Every field and array of the record that the step reads or writes.
struct PlainExperiment {
#define ZUNK_DECLARE(name) double name = 0;
  ZUNK_MECHANICS_FIELDS(ZUNK_DECLARE)
#undef ZUNK_DECLARE
#define ZUNK_DECLARE(name) State name{};
  ZUNK_MECHANICS_ARRAYS(ZUNK_DECLARE)
#undef ZUNK_DECLARE
};

// The record's fields and state vector; the working arrays are written before they are read.
inline PlainExperiment ToPlain(const Experiment& e) {
  PlainExperiment p;
#define ZUNK_COPY(name) p.name = e.name;
  ZUNK_MECHANICS_FIELDS(ZUNK_COPY)
#undef ZUNK_COPY
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
#define ZUNK_COPY(name) p.name[At(k)] = e.name[k];
    ZUNK_KEPT_ARRAYS(ZUNK_COPY)
#undef ZUNK_COPY
  }
  return p;
}

// Restores what a step leaves for the next, the kept fields and arrays, alike for the checked
// record and the plain one: the inputs stay and the working values are written before they are
// read, so every repetition of a step does the same work. Copies of stored values need no test,
// so the record's side goes past it, as the plain side has none.
inline void RestoreState(Experiment& to, const Experiment& from) {
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
#define ZUNK_COPY(name) to.name.Unchecked(k) = from.name[k];
    ZUNK_KEPT_ARRAYS(ZUNK_COPY)
#undef ZUNK_COPY
  }
#define ZUNK_COPY(name) to.name.Unchecked() = from.name;
  ZUNK_KEPT_FIELDS(ZUNK_COPY)
#undef ZUNK_COPY
}
inline void RestoreState(PlainExperiment& to, const PlainExperiment& from) {
  // Entry by entry: copied whole, the arrays led GCC to a floor some 10 % slower.
  for (int k = 0; k < sv::kCount; ++k) {
#define ZUNK_COPY(name) to.name[k] = from.name[k];
    ZUNK_KEPT_ARRAYS(ZUNK_COPY)
#undef ZUNK_COPY
  }
#define ZUNK_COPY(name) to.name = from.name;
  ZUNK_KEPT_FIELDS(ZUNK_COPY)
#undef ZUNK_COPY
}

ZUNK_INLINE double PlainSgn(double x) {
  return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

// The right-hand side at the state y and the time p.Tc.
ZUNK_INLINE void PlainDiffur(PlainExperiment& p, const State& y, State& dydt) {
  p.X1 = y[At(sv::kX1)];
  p.X2 = y[At(sv::kX2)];
  p.Y1 = y[At(sv::kY1)];
  p.Y2 = y[At(sv::kY2)];
  p.VX1 = y[At(sv::kVX1)];
  p.VX2 = y[At(sv::kVX2)];
  p.VY1 = y[At(sv::kVY1)];
  p.VY2 = y[At(sv::kVY2)];

  p.dX = p.X2 - p.X1;
  p.dY = p.Y2 - p.Y1;
  p.LR = std::sqrt(p.dX * p.dX + p.dY * p.dY);

  p.Fcj = 0;
  p.Fm = p.m1 * p.m2 * p.G / p.LR / p.LR;
  p.Fq = 9e9 * p.q1 * p.q2 / p.LR / p.LR;

  if (p.dX != 0) {
    if (std::fabs(p.dX) < 0.0001 * p.D1) {
      p.dX = 0.0001 * PlainSgn(p.dX);
    }
    p.Alfa = std::atan(std::fabs(p.dY / p.dX));
  }

  if (p.LR <= p.LR0) {
    if (p.LR != p.LRc) {
      p.Kd1 = ((p.LRc - p.LR) * p.Ce2 + p.C2 * p.DR2p - p.C1 * p.DR1p) / (p.LRc - p.LR) /
              (p.Ce1 + p.Ce2);
      p.Kd2 = 1 - p.Kd1;
    }
    if (p.Tc >= p.T + 0.1 * p.dt) {
      p.dDR1 = (p.LRc - p.LR) * p.Kd1;
      p.dDR2 = (p.LRc - p.LR) * p.Kd2;
      p.DR1 = p.DR1p + p.dDR1;
      p.DR2 = p.DR2p + p.dDR2;
      p.VR1 = p.dDR1 / (p.Tc - p.T);
      p.VR2 = p.dDR2 / (p.Tc - p.T);
    }
    p.F1 = p.C1 * p.DR1 + p.Kj1 * p.VR1;
    if (p.F1 < 0) {
      p.F1 = 0;
    }
    p.F2 = p.C2 * p.DR2 + p.Kj2 * p.VR2;
    if (p.F2 < 0) {
      p.F2 = 0;
    }
    p.Fcj = (p.F1 + p.F2) / 2;
  }

  p.F = p.Fcj - p.Fm + p.Fq;
  p.Fx = std::cos(p.Alfa) * p.F;
  if (p.dX < 0) {
    p.Fx = -p.Fx;
  }
  p.Fy = std::sin(p.Alfa) * p.F;
  if (p.dY < 0) {
    p.Fy = -p.Fy;
  }

  dydt[At(sv::kX1)] = y[At(sv::kVX1)];
  dydt[At(sv::kX2)] = y[At(sv::kVX2)];
  dydt[At(sv::kY1)] = y[At(sv::kVY1)];
  dydt[At(sv::kY2)] = y[At(sv::kVY2)];
  dydt[At(sv::kPhi1)] = y[At(sv::kW1)];
  dydt[At(sv::kPhi2)] = y[At(sv::kW2)];
  dydt[At(sv::kVX1)] = (p.Fsx - p.Fx) / p.m1;
  dydt[At(sv::kVX2)] = (p.Fx - p.Fsx) / p.m2;
  dydt[At(sv::kVY1)] = (p.Fsy - p.Fy) / p.m1;
  dydt[At(sv::kVY2)] = (p.Fy - p.Fsy) / p.m2;
  dydt[At(sv::kW1)] = p.Fs * p.sgnW * p.R1 / p.J1;
  dydt[At(sv::kW2)] = p.Fs * p.sgnW * p.R2 / p.J2;
}

// The named copies of the combined state; the rotation angles have none.
ZUNK_INLINE void PlainCopyBack(PlainExperiment& p, const State& y) {
  p.X1 = y[At(sv::kX1)];
  p.X2 = y[At(sv::kX2)];
  p.Y1 = y[At(sv::kY1)];
  p.Y2 = y[At(sv::kY2)];
  p.VX1 = y[At(sv::kVX1)];
  p.VX2 = y[At(sv::kVX2)];
  p.VY1 = y[At(sv::kVY1)];
  p.VY2 = y[At(sv::kVY2)];
  p.w1 = y[At(sv::kW1)];
  p.w2 = y[At(sv::kW2)];
}

ZUNK_INLINE void PlainRungeKutta(PlainExperiment& p) {
  p.Tc = p.T;
  for (int k = 0; k < sv::kCount; ++k) {
    p.ySave[k] = p.y[k];
  }

  PlainDiffur(p, p.y, p.dydt);
  for (int k = 0; k < sv::kCount; ++k) {
    p.k1[k] = p.dt * p.dydt[k];
    p.y[k] = p.ySave[k] + p.k1[k] / 2;
  }

  p.Tc = p.dt / 2 + p.T;
  PlainDiffur(p, p.y, p.dydt);
  for (int k = 0; k < sv::kCount; ++k) {
    p.k2[k] = p.dt * p.dydt[k];
    p.y[k] = p.ySave[k] + p.k2[k] / 2;
  }

  PlainDiffur(p, p.y, p.dydt);
  for (int k = 0; k < sv::kCount; ++k) {
    p.k3[k] = p.dt * p.dydt[k];
    p.y[k] = p.ySave[k] + p.k3[k];
  }

  p.Tc = p.T + p.dt;
  PlainDiffur(p, p.y, p.dydt);
  for (int k = 0; k < sv::kCount; ++k) {
    p.k4[k] = p.dt * p.dydt[k];
  }

  for (int k = 0; k < sv::kCount; ++k) {
    p.y[k] = ((p.k1[k] + 2 * p.k2[k]) + 2 * p.k3[k] + p.k4[k]) / 6 + p.ySave[k];
  }
  PlainCopyBack(p, p.y);
}

ZUNK_INLINE void PlainContactFriction(PlainExperiment& p) {
  p.Fs = 0;
  p.Fsx = 0;
  p.Fsy = 0;
  if (p.LR > p.LR0) {
    return;
  }

  p.Vty = (p.VY2 - p.VY1) * std::cos(p.Alfa);
  p.Vtx = (p.VX2 - p.VX1) * std::sin(p.Alfa);
  if (p.Y1 <= p.Y2) {
    if (p.X2 <= p.X1) {
      p.sgnW = PlainSgn(p.VY1 - p.VY2 + p.VX1 - p.VX2);
      p.Vc = p.Vty + p.Vtx;
    } else {
      p.sgnW = PlainSgn(p.VY2 - p.VY1 + p.VX1 - p.VX2);
      p.Vc = p.Vty - p.Vtx;
    }
  } else {
    if (p.X2 <= p.X1) {
      p.sgnW = PlainSgn(p.VY1 - p.VY2 + p.VX2 - p.VX1);
      p.Vc = p.Vty - p.Vtx;
    } else {
      p.sgnW = PlainSgn(p.VY2 - p.VY1 + p.VX2 - p.VX1);
      p.Vc = p.Vty + p.Vtx;
    }
  }

  p.Vr1 = p.R1 * p.w1;
  p.Vr2 = p.R2 * p.w2;
  p.Vs = std::fabs(p.Vc) - p.sgnW * p.Vr1 - p.sgnW * p.Vr2;
  p.Fs = p.F * p.Ks * PlainSgn(p.Vs);

  if (PlainSgn(p.Vs) == PlainSgn(p.VsLast)) {
    p.Ss = p.Vs * p.dt + p.Ss;
  } else {
    p.Ss = 0;
  }
  if (std::fabs(p.Ss) < 0.0001) {
    p.Fs = 0;
  }

  p.dAlfa = p.AlfaLast - p.Alfa;
  p.Fsx = std::sin(p.Alfa) * p.Fs * PlainSgn(p.X2 - p.X1) * PlainSgn(p.dAlfa);
  p.Fsy = std::cos(p.Alfa) * p.Fs * PlainSgn(p.Y1 - p.Y2) * PlainSgn(p.dAlfa);

  p.Es = std::fabs(p.Vs * p.Fs) * p.dt + p.Es;
  p.Ej = (p.Kj1 * p.VR1 * p.VR1 + p.Kj2 * p.VR2 * p.VR2) * p.dt + p.Ej;

  p.R1 = p.R10 - p.DR1;
  p.R2 = p.R20 - p.DR2;
  p.VsLast = p.Vs;
  p.DR1p = p.DR1;
  p.DR2p = p.DR2;
  p.LRc = p.LR;
}

ZUNK_INLINE void PlainMassesAndEnergy(PlainExperiment& p, bool lorentz) {
  p.V1 = std::sqrt(p.VX1 * p.VX1 + p.VY1 * p.VY1);
  p.V2 = std::sqrt(p.VX2 * p.VX2 + p.VY2 * p.VY2);
  if (lorentz) {
    p.m1 = LorentzMass(p.m10, p.V1, p.Vsv);
    p.m2 = LorentzMass(p.m20, p.V2, p.Vsv);
    p.J1 = 2 * p.m1 * p.R10 * p.R10 / 5;
    p.J2 = 2 * p.m2 * p.R20 * p.R20 / 5;
  }
  p.Em = p.Em - (p.LRp - p.LR) * p.Fm;
  p.Eq = (p.LRp - p.LR) * p.Fq + p.Eq;
  p.AlfaLast = p.Alfa;
  p.LRp = p.LR;
}

// One step of the floor: the Runge–Kutta stage and both halves of the contact mechanics.
ZUNK_INLINE void PlainStep(PlainExperiment& p, bool lorentz) {
  PlainRungeKutta(p);
  PlainContactFriction(p);
  PlainMassesAndEnergy(p, lorentz);
}

}  // namespace zunk::bench
