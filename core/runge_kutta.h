// The step rule of the solution: classical fourth-order Runge–Kutta with the fixed step dt.
//
// Written once for any record type: the record itself, which tests every value it stores, and its
// unchecked view (core/unchecked.h), on which the same formulas compute with plain doubles.
//
// What else depends on dt, and so changes with this rule:
// - Ce1, Ce2 (Start): StepStiffness below, the viscous force at the rate over one whole step;
// - iTrackMax (Start): StepsIn below, the trail of a run of 4·T0 at one point every NPic steps;
// - Diffur1 tells the first evaluation of a step (Tc = T) from the later ones by Tc ≥ T + 0.1·dt
//   and takes the deformation rates over Tc − T;
// - ContactFriction adds the slip Ss and the energies Es and Ej over a step as rate × dt;
// - the step driver advances T by dt once the step is done.
#pragma once

#include "core/diffur.h"

namespace zunk {

// The stiffness [N/m] with which a ball of stiffness C [N/m] and internal viscous friction Kj
// [N·s/m] meets its share of an approach: the last evaluation of a step takes the deformation
// rate over the step dt [s], so the viscous force Kj·dDR/dt adds Kj/dt to C.
inline double StepStiffness(double Kj, double C, double dt) {
  return Kj / dt + C;
}

// How many steps of dt [s] a duration [s] takes, unrounded.
inline double StepsIn(double duration, double dt) {
  return duration / dt;
}

// The right-hand side of the solution step, Diffur1 on the record's state vector.
struct EquationsOfMotion {
  template <typename Record>
  void operator()(Record& e) const {
    Diffur1(e);
  }
};

// The named copies of the positions, velocities and spins in y after a step; the rotation angles
// have none.
template <typename Record>
void CopyBack(Record& e) {
  CopyPositionsAndVelocities(e, e.y);
  e.w1 = e.y[sv::kW1];
  e.w2 = e.y[sv::kW2];
}

// Advances y by dt with four evaluations of the derivative (at T, T + dt/2 twice, T + dt) and
// copies the new positions, velocities and spins into their named fields. T is not changed.
// derivative(e) writes dydt for the state in y at the time Tc; a type of its own rather than a
// function pointer, so that the compiler inlines it.
template <typename Record, typename Derivative = EquationsOfMotion>
void RungeKuttaStep(Record& e, Derivative derivative = {}) {
  // ySave = y(T).
  e.Tc = e.T;
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.ySave[e.k] = e.y[e.k];
  }

  // k1 = dt·f(T, ySave); y = ySave + k1/2.
  derivative(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k1[e.k] = e.dt * e.dydt[e.k];
    e.y[e.k] = e.ySave[e.k] + e.k1[e.k] / 2;
  }

  // k2 = dt·f(T + dt/2, ySave + k1/2); y = ySave + k2/2.
  e.Tc = e.dt / 2 + e.T;
  derivative(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k2[e.k] = e.dt * e.dydt[e.k];
    e.y[e.k] = e.ySave[e.k] + e.k2[e.k] / 2;
  }

  // k3 = dt·f(T + dt/2, ySave + k2/2); y = ySave + k3.
  derivative(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k3[e.k] = e.dt * e.dydt[e.k];
    e.y[e.k] = e.ySave[e.k] + e.k3[e.k];
  }

  // k4 = dt·f(T + dt, ySave + k3).
  e.Tc = e.T + e.dt;
  derivative(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k4[e.k] = e.dt * e.dydt[e.k];
  }

  // y(T + dt) = (k1 + 2·k2 + 2·k3 + k4)/6 + ySave, summed from the left.
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.y[e.k] = ((e.k1[e.k] + 2 * e.k2[e.k]) + 2 * e.k3[e.k] + e.k4[e.k]) / 6 + e.ySave[e.k];
  }

  CopyBack(e);
}

}  // namespace zunk
