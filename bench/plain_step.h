// The floor against which the checked step is timed: the program's own formulas (the templates of
// core/runge_kutta.h and core/contact.h) on a struct of plain doubles, without checks and with
// everything inlined. Its right-hand side is also the one handed to Boost.Odeint.
#pragma once

#include <array>

#include "core/contact.h"
#include "core/experiment.h"
#include "core/mechanics_fields.h"
#include "core/runge_kutta.h"

namespace zunk::bench {

// The state vector, entries sv::kFirst..sv::kLast of the program's y at indices 0..sv::kCount − 1.
using State = std::array<double, sv::kCount>;

// Where entry i of the program's y lies in a State.
constexpr int At(int i) {
  return i - sv::kFirst;
}

// A State indexed as the program's arrays are, sv::kFirst..sv::kLast.
template <typename Entries>
struct Shifted {
  Entries& entries;
  auto& operator[](int i) const { return entries[At(i)]; }
};

// One of the step's arrays, holding only the entries that the step uses.
struct PlainArray {
  State entries{};
  double& operator[](int i) { return entries[At(i)]; }
  double operator[](int i) const { return entries[At(i)]; }
};

// Every field and array of the record that the step reads or writes.
struct PlainExperiment {
#define ZUNK_DECLARE(name) double name = 0;
  ZUNK_MECHANICS_FIELDS(ZUNK_DECLARE)
#undef ZUNK_DECLARE
#define ZUNK_DECLARE(name) PlainArray name;
  ZUNK_MECHANICS_ARRAYS(ZUNK_DECLARE)
#undef ZUNK_DECLARE
#define ZUNK_DECLARE(name) int name = 0;
  ZUNK_MECHANICS_INDICES(ZUNK_DECLARE)
#undef ZUNK_DECLARE
};

// The record's fields and state vector; the working arrays are written before they are read.
inline PlainExperiment ToPlain(const Experiment& e) {
  PlainExperiment p;
#define ZUNK_COPY(name) p.name = e.name;
  ZUNK_MECHANICS_FIELDS(ZUNK_COPY)
#undef ZUNK_COPY
  for (int k = sv::kFirst; k <= sv::kLast; ++k) {
#define ZUNK_COPY(name) p.name[k] = e.name[k];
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
#define ZUNK_COPY(name) to.name.entries[k] = from.name.entries[k];
    ZUNK_KEPT_ARRAYS(ZUNK_COPY)
#undef ZUNK_COPY
  }
#define ZUNK_COPY(name) to.name = from.name;
  ZUNK_KEPT_FIELDS(ZUNK_COPY)
#undef ZUNK_COPY
}

// One step of the floor: the Runge–Kutta stage and both halves of the contact mechanics, with
// everything inlined and the call out of line, as FastMechanics is; inlined into the benchmark's
// loop, the same formulas took some 25 % longer.
[[gnu::noinline, gnu::flatten]] inline void PlainStep(PlainExperiment& p, bool lorentz) {
  RungeKuttaStep(p);
  ContactFriction(p);
  MassesAndEnergy(p, lorentz);
}

}  // namespace zunk::bench
