// The mechanics of a solution step at the speed of plain doubles: the Runge–Kutta stage and both
// halves of the contact mechanics run on the record without a test at every store, and the
// processor's floating-point exception flags are tested once at the end instead.
#pragma once

#include "core/experiment.h"

namespace zunk {

// RungeKuttaStep, ContactFriction and MassesAndEnergy(e, lorentz) on the record's unchecked view.
// From finite fields, only an operation that overflows, divides by zero or is invalid can produce
// a value that is not finite; when no such operation happened, every value the step stored is
// finite, the step is done and the result is true.
//
// Otherwise the step may have stored what a checked store refuses, and the result is false: the
// caller runs the checked route, which stops at the exact store that fails (or completes, when the
// flag came from an intermediate result that no field keeps). For it, the record gets back its
// kept fields and the state vector; the step's working values, which nothing outside the step
// reads before the checked route stores them again, stay as the step left them where finite and
// become 0 where not (the lists are in core/mechanics_fields.h).
// Up to a failing store both routes compute the same values, so a checked route that completes
// leaves every field exactly as it would have from the start.
bool FastMechanics(Experiment& e, bool lorentz);

}  // namespace zunk
