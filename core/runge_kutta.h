// The integration stage of a solution step: classical fourth-order Runge–Kutta.
//
// Written once for any record type: the record itself, which tests every value it stores, and its
// unchecked view (core/unchecked.h), on which the same formulas compute with plain doubles.
#pragma once

#include "core/diffur.h"

namespace zunk {

// Advances y by dt with four evaluations of Diffur1 (at T, T + dt/2 twice, T + dt) and copies
// the new positions, velocities and spins into their named fields. T is not changed.
template <typename Record>
void RungeKuttaStep(Record& e) {
  e.Tc = e.T;
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.ySave[e.k] = e.y[e.k];
  }

  Diffur1(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k1[e.k] = e.dt * e.dydt[e.k];
    e.y[e.k] = e.ySave[e.k] + e.k1[e.k] / 2;
  }

  e.Tc = e.dt / 2 + e.T;
  Diffur1(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k2[e.k] = e.dt * e.dydt[e.k];
    e.y[e.k] = e.ySave[e.k] + e.k2[e.k] / 2;
  }

  Diffur1(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k3[e.k] = e.dt * e.dydt[e.k];
    e.y[e.k] = e.ySave[e.k] + e.k3[e.k];
  }

  e.Tc = e.T + e.dt;
  Diffur1(e);
  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.k4[e.k] = e.dt * e.dydt[e.k];
  }

  for (e.k = sv::kFirst; e.k <= sv::kLast; e.k = e.k + 1) {
    e.y[e.k] = ((e.k1[e.k] + 2 * e.k2[e.k]) + 2 * e.k3[e.k] + e.k4[e.k]) / 6 + e.ySave[e.k];
  }

  // The rotation angles have no named copy.
  CopyPositionsAndVelocities(e);
  e.w1 = e.y[sv::kW1];
  e.w2 = e.y[sv::kW2];
}

}  // namespace zunk
