#include "core/fast_mechanics.h"

#include <cmath>

#include "core/contact.h"
#include "core/mechanics_fields.h"
#include "core/runge_kutta.h"
#include "core/unchecked.h"

#if !defined(__SSE2_MATH__)
#include <cfenv>
#endif

namespace zunk {

namespace {

#if defined(__SSE2_MATH__)
// Doubles are computed in the SSE unit, whose flags are in MXCSR: invalid operation (bit 0),
// division by zero (bit 2) and overflow (bit 3). Underflow and inexact results are normal.
constexpr unsigned kNonFinite = 0x01 | 0x04 | 0x08;

unsigned ControlStatus() {
  unsigned csr;
  // The memory clobber keeps every store before the read and every load after it.
  asm volatile("stmxcsr %0" : "=m"(csr) : : "memory");
  return csr;
}
bool NonFiniteRaised() {
  return (ControlStatus() & kNonFinite) != 0;
}
void ClearNonFinite() {
  unsigned csr = ControlStatus() & ~kNonFinite;
  asm volatile("ldmxcsr %0" : : "m"(csr) : "memory");
}
#else
constexpr int kNonFinite = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

bool NonFiniteRaised() {
  return std::fetestexcept(kNonFinite) != 0;
}
void ClearNonFinite() {
  std::feclearexcept(kNonFinite);
}
#endif

// The state vector is the one kept array, and ySave holds it: anything else kept must be saved.
#define ZUNK_STATE_ONLY(name) static_assert(&Experiment::name == &Experiment::y);
ZUNK_KEPT_ARRAYS(ZUNK_STATE_ONLY)
#undef ZUNK_STATE_ONLY

void KeepFinite(double& x) {
  if (!std::isfinite(x)) {
    x = 0;
  }
}

struct Kept {
  // Out of line: interleaved with the formulas, the copy costs the step more than the call.
  [[gnu::noinline]] explicit Kept(Experiment& e) {
#define ZUNK_SAVE(name) name = e.name;
    ZUNK_KEPT_FIELDS(ZUNK_SAVE)
#undef ZUNK_SAVE
  }

  // The state vector comes back from ySave, where the step copied it before anything else. The
  // working values stay as the step left them where finite: when the checked route then
  // completes, it has computed the very same values.
  void RestoreInto(Experiment& e) const {
#define ZUNK_RESTORE(name) e.name.Unchecked() = name;
    ZUNK_KEPT_FIELDS(ZUNK_RESTORE)
#undef ZUNK_RESTORE
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
      e.y.Unchecked(k) = e.ySave.Unchecked(k);
    }
#define ZUNK_SANITIZE(name) KeepFinite(e.name.Unchecked());
    ZUNK_WORKING_FIELDS(ZUNK_SANITIZE)
#undef ZUNK_SANITIZE
    for (int k = sv::kFirst; k <= sv::kLast; ++k) {
#define ZUNK_SANITIZE(name) KeepFinite(e.name.Unchecked(k));
      ZUNK_WORKING_ARRAYS(ZUNK_SANITIZE)
#undef ZUNK_SANITIZE
    }
  }

#define ZUNK_DECLARE(name) double name;
  ZUNK_KEPT_FIELDS(ZUNK_DECLARE)
#undef ZUNK_DECLARE
};

}  // namespace

// Everything is inlined so that the formulas on the unchecked view compile as on plain doubles.
[[gnu::flatten]] bool FastMechanics(Experiment& e, bool lorentz) {
  // The flags are sticky: whatever raised them before this step is not this step's concern.
  if (NonFiniteRaised()) [[unlikely]] {
    ClearNonFinite();
  }
  const Kept kept(e);

  UncheckedExperiment u(e);
  RungeKuttaStep(u);
  ContactFriction(u);
  MassesAndEnergy(u, lorentz);

  if (NonFiniteRaised()) [[unlikely]] {
    kept.RestoreInto(e);
    return false;
  }
  return true;
}

}  // namespace zunk
