// The checked numbers, arrays and buffers, and the zero state of a fresh experiment.
#include "core/checked.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

#include "core/experiment.h"

namespace zunk {
namespace {

// Exercises the value types that the simulation state is built from: reals that refuse non-finite
// values, range-checked integers, rounding and narrowing helpers, a fixed array and a growable
// buffer. Most tests pair a refused operation, which must throw Failure, with a check that the old
// value survived. The last test creates an Experiment and checks that its listed fields start at
// zero and its buffers unallocated.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Real, RefusesNonFiniteValuesAndKeepsTheOldOne) {
  Real r = 2.5;
  for (double bad : {kInf, -kInf, kNaN}) {
    EXPECT_THROW(r = bad, Failure);
    EXPECT_EQ(r, 2.5);
    EXPECT_THROW(Real{bad}, Failure);
  }
  // The volatile operand forces the arithmetic to happen at run time, so infinity and NaN arise as
  // they would in a calculation.
  volatile double zero = 0.0;
  EXPECT_THROW(r = 1.0 / zero, Failure);
  EXPECT_THROW(r = zero / zero, Failure);
  EXPECT_THROW(r = DBL_MAX * 2, Failure);
  EXPECT_THROW(r = std::sqrt(-1.0 + zero), Failure);
  EXPECT_EQ(r, 2.5);
}

TEST(Real, KeepsUnderflowAndExtremeFiniteValues) {
  Real r;
  EXPECT_EQ(r, 0.0);
  // The product, 1e-600, lies below the smallest subnormal double and becomes 0, which is finite
  // and therefore accepted.
  volatile double tiny = 1e-300;
  r = tiny * tiny;
  EXPECT_EQ(r, 0.0);
  r = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(r, std::numeric_limits<double>::denorm_min());
  r = -DBL_MAX;
  EXPECT_EQ(r, -DBL_MAX);
}

// The bounds are long long so that high + 1 and low - 1 are formed without overflow and reach T as
// genuine out-of-range values.
template <typename T>
void ExpectRangeChecked(long long low, long long high) {
  T x;
  EXPECT_EQ(x, 0);
  x = low;
  EXPECT_EQ(x, low);
  x = high;
  EXPECT_EQ(x, high);
  EXPECT_THROW(x = high + 1, Failure);
  EXPECT_EQ(x, high);
  EXPECT_THROW(x = low - 1, Failure);
  EXPECT_THROW(T{high + 1}, Failure);
  EXPECT_EQ(x, high);
}

TEST(CheckedInt, Int16AndInt32AreRangeCheckedAtBothEnds) {
  ExpectRangeChecked<Int16>(-32768, 32767);
  ExpectRangeChecked<Int32>(-2147483648LL, 2147483647LL);
  Int16 counter = 32767;
  // Counting past the top must fail instead of wrapping round to -32768.
  EXPECT_THROW(counter = counter + 1, Failure);
  EXPECT_EQ(counter, 32767);
}

// The range applies to the rounded result, not the argument: -32768.5 rounds to the even -32768
// and fits, while 32767.5 rounds to 32768 and is refused for 16 bits but accepted for 32.
TEST(RoundToInt, RoundsHalvesToEvenAndChecksTheRange) {
  const struct {
    double x;
    int expected;
  } cases[] = {{0.5, 0},         {1.5, 2},         {2.5, 2},          {-0.5, 0},
               {-1.5, -2},       {-2.5, -2},       {2.4999, 2},       {2.5001, 3},
               {32766.5, 32766}, {32767.4, 32767}, {-32768.5, -32768}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt<std::int16_t>(c.x), c.expected) << c.x;
  }
  for (double bad : {32767.5, -32769.0, 1e10, kInf, kNaN}) {
    EXPECT_THROW(RoundToInt<std::int16_t>(bad), Failure) << bad;
  }
  EXPECT_EQ(RoundToInt<std::int32_t>(32767.5), 32768);
  EXPECT_THROW(RoundToInt<std::int32_t>(2147483647.5), Failure);
}

TEST(ToSingle, PassesFiniteSinglesAndRefusesTheRest) {
  EXPECT_EQ(ToSingle(1.5), 1.5f);
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  EXPECT_EQ(ToSingle(-FLT_MAX), -FLT_MAX);
  // Too small for a float, this becomes 0 and passes; 1e39 below exceeds FLT_MAX, about 3.4e38,
  // and is refused.
  EXPECT_EQ(ToSingle(1e-60), 0.0f);
  for (double bad : {1e39, -1e39, kInf, kNaN}) {
    EXPECT_THROW(ToSingle(bad), Failure) << bad;
  }
}

TEST(Sgn, IsMinusOneZeroOrOne) {
  EXPECT_EQ(Sgn(-1e-300), -1.0);
  EXPECT_EQ(Sgn(0.0), 0.0);
  EXPECT_EQ(Sgn(-0.0), 0.0);
  EXPECT_EQ(Sgn(7.0), 1.0);
}

TEST(Array46, AcceptsIndicesZeroToFortyFiveOnly) {
  Array46 a;
  a[0] = 1;
  a[45] = 2;
  // Reading through a const reference selects the const subscript, so both access paths have their
  // bounds checked.
  const Array46& c = a;
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(c[45], 2.0);
  EXPECT_EQ(c[20], 0.0);
  EXPECT_THROW(a[-1], Failure);
  EXPECT_THROW(a[46], Failure);
  EXPECT_THROW(c[-1], Failure);
  EXPECT_THROW(c[46], Failure);
  // The index is valid here; the element itself refuses the NaN.
  EXPECT_THROW(a[3] = kNaN, Failure);
}

TEST(Buffer, IsUnallocatedUntilAllocatedAndThenAllZero) {
  Buffer b;
  EXPECT_FALSE(b.Allocated());
  EXPECT_EQ(b.Upper(), -1);
  EXPECT_THROW(b[0], Failure);
  // The argument is the highest index, not a count, so 0 yields one element, whereas an
  // unallocated buffer reports -1.
  b.Allocate(0);
  EXPECT_TRUE(b.Allocated());
  EXPECT_EQ(b.Upper(), 0);
  EXPECT_EQ(b[0], 0.0);
  EXPECT_THROW(b[1], Failure);
}

TEST(Buffer, ChecksIndicesAtBothEnds) {
  Buffer b;
  b.Allocate(100);
  b[0] = 1;
  b[100] = 2;
  const Buffer& c = b;
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(c[100], 2.0);
  EXPECT_THROW(b[-1], Failure);
  EXPECT_THROW(b[101], Failure);
  EXPECT_THROW(c[101], Failure);
}

TEST(Buffer, ReallocationStartsFromZero) {
  Buffer b;
  b.Allocate(5);
  b[3] = 7;
  // Growing discards the contents, so a caller that needs the old values must copy them first.
  b.Allocate(8);
  EXPECT_EQ(b.Upper(), 8);
  EXPECT_EQ(b[3], 0.0);
}

TEST(Buffer, AFailedAllocationKeepsTheOldBuffer) {
  Buffer b;
  b.Allocate(10);
  b[3] = 7;
  // An upper index of kMaxEntries would need kMaxEntries + 1 elements, so it is already one too
  // many.
  for (long long bad : {-1LL, Buffer::kMaxEntries, Buffer::kMaxEntries * 4}) {
    EXPECT_THROW(b.Allocate(bad), Failure) << bad;
    EXPECT_EQ(b.Upper(), 10);
    EXPECT_EQ(b[3], 7.0);
  }
  Buffer never;
  EXPECT_THROW(never.Allocate(-1), Failure);
  EXPECT_FALSE(never.Allocated());
}

TEST(Buffer, TakesExactlyTheLargestAllowedSize) {
  Buffer b;
  b.Allocate(Buffer::kMaxEntries - 1);
  EXPECT_EQ(b.Upper(), Buffer::kMaxEntries - 1);
  EXPECT_EQ(b[Buffer::kMaxEntries - 1], 0.0);
}

TEST(Experiment, IsAllZeroWhenCreated) {
  const auto e = std::make_unique<Experiment>();
  for (double x :
       {e->Fx,     e->F,   e->Fs, e->E0, e->Ej,  e->Es,   e->Em,       e->Eq,  e->Ce1,  e->sgnW,
        e->T,      e->Tc,  e->dt, e->G,  e->Vsv, e->X1,   e->LR,       e->LRc, e->LRp,  e->Ss,
        e->VsLast, e->VX1, e->V2, e->w1, e->J2,  e->Alfa, e->AlfaLast, e->R1,  e->DR2p, e->Kd1,
        e->m1,     e->m20, e->q1, e->D2, e->C1,  e->Kj2,  e->Ks}) {
    EXPECT_EQ(x, 0.0);
  }
  // Naming the element type converts each field to long long, so integers of different widths can
  // share one list.
  for (long long n :
       std::initializer_list<long long>{e->nFile, e->NGraph, e->fullStart, e->iTrack, e->iTrackMax,
                                        e->interval, e->k, e->Pm, e->PVY}) {
    EXPECT_EQ(n, 0);
  }
  for (const Array46* a : {&e->y, &e->dydt, &e->ySave, &e->k1, &e->k2, &e->k3, &e->k4}) {
    for (int k = 0; k < Array46::kSize; ++k) {
      EXPECT_EQ((*a)[k], 0.0);
    }
  }
  EXPECT_TRUE(e->Rec.empty());
  for (const Buffer* b : {&e->TrX1, &e->TrX2, &e->TrY1, &e->TrY2}) {
    EXPECT_FALSE(b->Allocated());
  }
}

}  // namespace
}  // namespace zunk
