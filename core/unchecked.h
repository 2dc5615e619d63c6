// The record seen without its store tests. The mechanics of a step are written once for any record
// type; on this view they read and write the same fields of the same record as plain doubles, and
// the route that uses it tests the processor's floating-point exception flags instead
// (core/fast_mechanics.h).
//
// Every field is reached as a member of the record itself (a constant member pointer applied to
// the one record pointer), never through a pointer of its own: so the compiler sees that no two
// fields overlap, keeps values in registers and pairs independent operations, as it does for a
// struct of doubles.
#pragma once

#include <cstdint>

#include "core/experiment.h"

namespace zunk {

// A scalar field of the record.
template <Real Experiment::*Field>
class UncheckedField {
 public:
  explicit UncheckedField(Experiment& e) : e_(&e) {}
  UncheckedField(const UncheckedField&) = default;
  UncheckedField& operator=(double x) {
    (e_->*Field).Unchecked() = x;
    return *this;
  }
  // A field assigned to itself takes its value, as on the record.
  UncheckedField& operator=(const UncheckedField& x) { return *this = static_cast<double>(x); }
  operator double() const { return (e_->*Field).Unchecked(); }  // NOLINT: used as a double

 private:
  Experiment* e_;
};

// Entry k of one of the record's 46-entry arrays; the step indexes 1..12 only.
template <Array46 Experiment::*Array>
class UncheckedEntry {
 public:
  UncheckedEntry(Experiment& e, int k) : e_(&e), k_(k) {}
  UncheckedEntry(const UncheckedEntry&) = default;
  UncheckedEntry& operator=(double x) {
    (e_->*Array).Unchecked(k_) = x;
    return *this;
  }
  // One entry assigned to another takes its value, as on the record.
  UncheckedEntry& operator=(const UncheckedEntry& x) { return *this = static_cast<double>(x); }
  operator double() const { return (e_->*Array).Unchecked(k_); }  // NOLINT: used as a double

 private:
  Experiment* e_;
  int k_;
};

template <Array46 Experiment::*Array>
class UncheckedArray {
 public:
  explicit UncheckedArray(Experiment& e) : e_(&e) {}
  UncheckedEntry<Array> operator[](int k) const { return UncheckedEntry<Array>(*e_, k); }

 private:
  Experiment* e_;
};

// The record's loop index k, which runs 1..13 in the step.
class UncheckedIndex {
 public:
  explicit UncheckedIndex(Experiment& e) : e_(&e) {}
  UncheckedIndex(const UncheckedIndex&) = default;
  UncheckedIndex& operator=(int x) {
    e_->k.Unchecked() = static_cast<std::int16_t>(x);
    return *this;
  }
  UncheckedIndex& operator=(const UncheckedIndex& x) { return *this = static_cast<int>(x); }
  operator int() const { return e_->k.Unchecked(); }  // NOLINT: used as an integer

 private:
  Experiment* e_;
};

// clang-format off
// Every scalar field that the mechanics of a step read or write.
#define ZUNK_MECHANICS_FIELDS(X)                                                               \
  X(Alfa) X(AlfaLast) X(C1) X(C2) X(Ce1) X(Ce2) X(D1) X(DR1) X(DR1p) X(DR2) X(DR2p) X(Ej)      \
  X(Em) X(Eq) X(Es) X(F) X(F1) X(F2) X(Fcj) X(Fm) X(Fq) X(Fs) X(Fsx) X(Fsy) X(Fx) X(Fy) X(G)  \
  X(J1) X(J2) X(Kd1) X(Kd2) X(Kj1) X(Kj2) X(Ks) X(LR) X(LR0) X(LRc) X(LRp) X(R1) X(R10) X(R2) \
  X(R20) X(Ss) X(T) X(Tc) X(V1) X(V2) X(VR1) X(VR2) X(VX1) X(VX2) X(VY1) X(VY2) X(Vc) X(Vr1)  \
  X(Vr2) X(Vs) X(VsLast) X(Vsv) X(Vtx) X(Vty) X(X1) X(X2) X(Y1) X(Y2) X(dAlfa) X(dDR1)        \
  X(dDR2) X(dX) X(dY) X(dt) X(m1) X(m10) X(m2) X(m20) X(q1) X(q2) X(sgnW) X(w1) X(w2)

// The arrays the mechanics use, entries 1..12.
#define ZUNK_MECHANICS_ARRAYS(X) X(y) X(dydt) X(ySave) X(k1) X(k2) X(k3) X(k4)
// clang-format on

// The fields of the mechanics, by their record names.
struct UncheckedExperiment {
#define ZUNK_INIT(name) name(e),
  explicit UncheckedExperiment(Experiment& e)
      : ZUNK_MECHANICS_FIELDS(ZUNK_INIT) ZUNK_MECHANICS_ARRAYS(ZUNK_INIT) k(e) {}
#undef ZUNK_INIT

#define ZUNK_FIELD(name) UncheckedField<&Experiment::name> name;
  ZUNK_MECHANICS_FIELDS(ZUNK_FIELD)
#undef ZUNK_FIELD
#define ZUNK_ARRAY(name) UncheckedArray<&Experiment::name> name;
  ZUNK_MECHANICS_ARRAYS(ZUNK_ARRAY)
#undef ZUNK_ARRAY
  UncheckedIndex k;
};

}  // namespace zunk
