// The mass of a moving ball, as the step, Start, Reverse and the benchmark's floor all take it.
#pragma once

#include <cmath>

namespace zunk {

// 1 − v²/c², the argument of the root; zero or negative at or beyond the speed of light.
inline double LorentzFactor(double speed, double lightSpeed) {
  return 1 - speed * speed / lightSpeed / lightSpeed;
}

// m0/√(1 − v²/c²) [kg], in this order of operations, for a rest mass [kg], a speed and the speed
// of light [m/s]. Not finite at or beyond the speed of light: where the result is stored, a
// checked store refuses it, and on plain doubles the exception flags report it.
inline double LorentzMass(double restMass, double speed, double lightSpeed) {
  return restMass / std::sqrt(LorentzFactor(speed, lightSpeed));
}

}  // namespace zunk
