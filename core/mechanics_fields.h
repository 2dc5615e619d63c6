// The record's fields that the mechanics of a solution step read or write (RungeKuttaStep,
// ContactFriction, MassesAndEnergy), each listed once with what a failed step of the flag-tested
// route (core/fast_mechanics.h) must do with it:
//
//   Input    read by the step, never written;
//   Kept     put back as it was: the step reads it before it writes it (the contact memories,
//            the friction of the last step, the masses and every accumulating account, such as
//            Es = … + Es), or something outside the step reads it after a failure (the slip
//            velocity, speeds and spins that the record file and Reverse read);
//   Working  left as the step left it where finite, 0 where not: every step that reads it has
//            written it first, and nothing outside the step reads it, except the named positions
//            and velocities, which the checked route stores again before anything that can fail.
//
// The unchecked view of the record, that route, the benchmark's floor and the tests take their
// fields from here; tests/mechanics_fields_test.cpp holds the lists to the record's bytes.
#pragma once

// clang-format off
// S(X, name, kind) for every field. The floor's plain struct (bench/plain_step.h) is laid out in
// this order, and its timing depends on it: keep the order.
#define ZUNK_STEP_FIELDS(X, S)                                                                 \
  S(X, Fx, Working) S(X, Fy, Working) S(X, F, Working) S(X, Fcj, Working) S(X, F1, Working)    \
  S(X, F2, Working) S(X, Fm, Working) S(X, Fq, Working)                                        \
  S(X, Fs, Kept) S(X, Fsx, Kept) S(X, Fsy, Kept)                                               \
  S(X, Ej, Kept) S(X, Es, Kept) S(X, Em, Kept) S(X, Eq, Kept)                                  \
  S(X, Ce1, Input) S(X, Ce2, Input) S(X, sgnW, Kept)                                           \
  S(X, T, Input) S(X, Tc, Working) S(X, dt, Input) S(X, G, Input)                              \
  S(X, X1, Working) S(X, X2, Working) S(X, Y1, Working) S(X, Y2, Working)                      \
  S(X, dX, Working) S(X, dY, Working) S(X, LRc, Kept) S(X, LR0, Input) S(X, LR, Working)       \
  S(X, LRp, Kept)                                                                              \
  S(X, Ss, Kept) S(X, Vc, Working) S(X, Vr1, Working) S(X, Vr2, Working) S(X, Vty, Working)    \
  S(X, Vtx, Working) S(X, Vs, Kept) S(X, VsLast, Kept)                                         \
  S(X, VX1, Working) S(X, VX2, Working) S(X, VY1, Working) S(X, VY2, Working)                  \
  S(X, VR1, Kept) S(X, VR2, Kept) S(X, V1, Kept) S(X, V2, Kept) S(X, Vsv, Input)               \
  S(X, w1, Kept) S(X, w2, Kept) S(X, J1, Kept) S(X, J2, Kept)                                  \
  S(X, Alfa, Kept) S(X, AlfaLast, Kept) S(X, dAlfa, Working)                                   \
  S(X, R1, Kept) S(X, R2, Kept) S(X, R10, Input) S(X, R20, Input)                              \
  S(X, DR1, Kept) S(X, DR2, Kept) S(X, DR1p, Kept) S(X, DR2p, Kept) S(X, Kd1, Kept)            \
  S(X, Kd2, Kept) S(X, dDR1, Working) S(X, dDR2, Working)                                      \
  S(X, m1, Kept) S(X, m10, Input) S(X, m2, Kept) S(X, m20, Input) S(X, q1, Input)              \
  S(X, q2, Input) S(X, D1, Input) S(X, C1, Input) S(X, C2, Input) S(X, Kj1, Input)             \
  S(X, Kj2, Input) S(X, Ks, Input)

// The arrays, entries sv::kFirst..sv::kLast. The state vector is kept: a failed step gets it back
// from ySave, where the step copies it before anything else.
#define ZUNK_STEP_ARRAYS(X, S)                                                                 \
  S(X, y, Kept) S(X, dydt, Working) S(X, ySave, Working) S(X, k1, Working) S(X, k2, Working)   \
  S(X, k3, Working) S(X, k4, Working)

// The integer loop index over the state vector, always in range.
#define ZUNK_STEP_INDICES(X, S) S(X, k, Working)
// clang-format on

// X(name) for the entries of one kind: ZUNK_IF_<wanted>_<kind> keeps the entry or drops it. A
// misspelt kind names no macro and fails to compile.
#define ZUNK_IF_Input_Input(X, name) X(name)
#define ZUNK_IF_Input_Kept(X, name)
#define ZUNK_IF_Input_Working(X, name)
#define ZUNK_IF_Kept_Input(X, name)
#define ZUNK_IF_Kept_Kept(X, name) X(name)
#define ZUNK_IF_Kept_Working(X, name)
#define ZUNK_IF_Working_Input(X, name)
#define ZUNK_IF_Working_Kept(X, name)
#define ZUNK_IF_Working_Working(X, name) X(name)
#define ZUNK_ONLY_INPUT(X, name, kind) ZUNK_IF_Input_##kind(X, name)
#define ZUNK_ONLY_KEPT(X, name, kind) ZUNK_IF_Kept_##kind(X, name)
#define ZUNK_ONLY_WORKING(X, name, kind) ZUNK_IF_Working_##kind(X, name)
#define ZUNK_OF_ANY_KIND(X, name, kind) X(name)

#define ZUNK_INPUT_FIELDS(X) ZUNK_STEP_FIELDS(X, ZUNK_ONLY_INPUT)
#define ZUNK_KEPT_FIELDS(X) ZUNK_STEP_FIELDS(X, ZUNK_ONLY_KEPT)
#define ZUNK_WORKING_FIELDS(X) ZUNK_STEP_FIELDS(X, ZUNK_ONLY_WORKING)
#define ZUNK_KEPT_ARRAYS(X) ZUNK_STEP_ARRAYS(X, ZUNK_ONLY_KEPT)
#define ZUNK_WORKING_ARRAYS(X) ZUNK_STEP_ARRAYS(X, ZUNK_ONLY_WORKING)
#define ZUNK_WORKING_INDICES(X) ZUNK_STEP_INDICES(X, ZUNK_ONLY_WORKING)

// Inputs, kept and working values together: the fields of the unchecked view.
#define ZUNK_MECHANICS_FIELDS(X) ZUNK_STEP_FIELDS(X, ZUNK_OF_ANY_KIND)
#define ZUNK_MECHANICS_ARRAYS(X) ZUNK_STEP_ARRAYS(X, ZUNK_OF_ANY_KIND)
#define ZUNK_MECHANICS_INDICES(X) ZUNK_STEP_INDICES(X, ZUNK_OF_ANY_KIND)
