#include "core/fast_mechanics.h"

#include <cmath>

#include "core/contact.h"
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

// clang-format off
// What a failed step leaves exactly as it was, besides the state vector: the step's inputs that it
// overwrites, and the slip velocity, speeds and spins that the record file and Reverse read.
#define ZUNK_KEPT_FIELDS(X)                                                                    \
  X(Fs) X(Fsx) X(Fsy) X(Ej) X(Es) X(Em) X(Eq) X(sgnW) X(LRc) X(LRp) X(Ss) X(Vs) X(VsLast)     \
  X(VR1) X(VR2) X(V1) X(V2) X(w1) X(w2) X(J1) X(J2) X(Alfa) X(AlfaLast) X(R1) X(R2) X(DR1)    \
  X(DR2) X(DR1p) X(DR2p) X(Kd1) X(Kd2) X(m1) X(m2)

// The step's working values: nothing outside the step reads them, except the named positions and
// velocities, which the checked route stores again before anything that can fail.
#define ZUNK_WORKING_FIELDS(X)                                                                 \
  X(Fx) X(Fy) X(F) X(Fcj) X(Fm) X(Fq) X(F1) X(F2) X(Tc) X(X1) X(X2) X(Y1) X(Y2) X(dX) X(dY)  \
  X(LR) X(Vc) X(Vr1) X(Vr2) X(Vty) X(Vtx) X(VX1) X(VX2) X(VY1) X(VY2) X(dAlfa) X(dDR1)        \
  X(dDR2)
#define ZUNK_WORKING_ARRAYS(X) X(dydt) X(ySave) X(k1) X(k2) X(k3) X(k4)
// clang-format on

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
    for (int k = 1; k <= 12; ++k) {
      e.y.Unchecked(k) = e.ySave.Unchecked(k);
    }
#define ZUNK_SANITIZE(name) KeepFinite(e.name.Unchecked());
    ZUNK_WORKING_FIELDS(ZUNK_SANITIZE)
#undef ZUNK_SANITIZE
    for (int k = 1; k <= 12; ++k) {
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
