#include "core/fast_mechanics.h"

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
// What a failed step leaves as it was: the inputs the step overwrites, what it writes only in
// contact or with Lorentz masses, and the spins and speeds that Reverse takes over.
#define ZUNK_KEPT_FIELDS(X)                                                                    \
  X(F1) X(F2) X(Fs) X(Fsx) X(Fsy) X(Ej) X(Es) X(Em) X(Eq) X(sgnW) X(LRc) X(LRp) X(Ss) X(Vc)    \
  X(Vr1) X(Vr2) X(Vty) X(Vtx) X(Vs) X(VsLast) X(VR1) X(VR2) X(V1) X(V2) X(w1) X(w2) X(J1)     \
  X(J2) X(Alfa) X(AlfaLast) X(dAlfa) X(R1) X(R2) X(DR1) X(DR2) X(DR1p) X(DR2p) X(Kd1) X(Kd2)  \
  X(dDR1) X(dDR2) X(m1) X(m2)

// The working values that every completed step writes anew.
#define ZUNK_WORKING_FIELDS(X)                                                                 \
  X(Fx) X(Fy) X(F) X(Fcj) X(Fm) X(Fq) X(Tc) X(X1) X(X2) X(Y1) X(Y2) X(dX) X(dY) X(LR) X(VX1)  \
  X(VX2) X(VY1) X(VY2)
#define ZUNK_WORKING_ARRAYS(X) X(dydt) X(ySave) X(k1) X(k2) X(k3) X(k4)
// clang-format on

struct Kept {
  // Out of line: interleaved with the formulas, the copy costs the step more than the call.
  [[gnu::noinline]] explicit Kept(Experiment& e) {
#define ZUNK_SAVE(name) name = e.name;
    ZUNK_KEPT_FIELDS(ZUNK_SAVE)
#undef ZUNK_SAVE
    for (int k = 1; k <= 12; ++k) {
      y[k] = e.y.Unchecked(k);
    }
  }

  void RestoreInto(Experiment& e) const {
#define ZUNK_RESTORE(name) e.name.Unchecked() = name;
    ZUNK_KEPT_FIELDS(ZUNK_RESTORE)
#undef ZUNK_RESTORE
#define ZUNK_CLEAR(name) e.name.Unchecked() = 0;
    ZUNK_WORKING_FIELDS(ZUNK_CLEAR)
#undef ZUNK_CLEAR
    for (int k = 1; k <= 12; ++k) {
      e.y.Unchecked(k) = y[k];
#define ZUNK_CLEAR(name) e.name.Unchecked(k) = 0;
      ZUNK_WORKING_ARRAYS(ZUNK_CLEAR)
#undef ZUNK_CLEAR
    }
  }

#define ZUNK_DECLARE(name) double name;
  ZUNK_KEPT_FIELDS(ZUNK_DECLARE)
#undef ZUNK_DECLARE
  double y[13];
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
