// Checked numbers: every stored value is tested when it is stored.
//
// A `Real` refuses to hold a value that is not finite (a division by zero, an overflow or an
// invalid operation somewhere in the formula that produced it); a value that merely underflows
// to zero is fine. `Int16` and `Int32` refuse values outside their range. `Array46` and `Buffer`
// refuse indices outside their bounds. Each refusal throws `Failure`, which the event procedure
// that armed an error region maps to that region's message. Nothing already stored is undone.
#pragma once

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

namespace zunk {

// A run-time error of a procedure: the region armed at the throw chooses the message.
class Failure : public std::exception {
 public:
  explicit Failure(const char* what) : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;
};

[[noreturn]] void FailNonFinite();
[[noreturn]] void FailRange();
[[noreturn]] void FailIndex();

inline double CheckFinite(double x) {
  if (!std::isfinite(x)) [[unlikely]] {
    FailNonFinite();
  }
  return x;
}

// A double that is tested when it is stored.
class Real {
 public:
  constexpr Real() = default;
  Real(double x) : v_(CheckFinite(x)) {}  // NOLINT: a Real is used as a double
  Real& operator=(double x) {
    v_ = CheckFinite(x);
    return *this;
  }
  operator double() const { return v_; }  // NOLINT

  // The double itself, for the unchecked view of the record (core/unchecked.h), whose stores are
  // vouched for by the processor's exception flags instead.
  double& Unchecked() { return v_; }

 private:
  double v_ = 0.0;
};

// A range-checked integer of the given width.
template <typename T>
class CheckedInt {
 public:
  constexpr CheckedInt() = default;
  CheckedInt(long long x) : v_(Narrow(x)) {}  // NOLINT: used as an integer
  CheckedInt& operator=(long long x) {
    v_ = Narrow(x);
    return *this;
  }
  operator T() const { return v_; }  // NOLINT
  // The integer itself, for the unchecked view of the record (core/unchecked.h).
  T& Unchecked() { return v_; }

  static T Narrow(long long x) {
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) [[unlikely]] {
      FailRange();
    }
    return static_cast<T>(x);
  }

 private:
  T v_ = 0;
};

using Int16 = CheckedInt<std::int16_t>;
using Int32 = CheckedInt<std::int32_t>;

// Rounds to the nearest integer, halves to the even neighbour, and checks the range of T.
template <typename T>
T RoundToInt(double x) {
  CheckFinite(x);
  const double r = std::nearbyint(x);  // the default rounding mode: halves to even
  if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) [[unlikely]] {
    FailRange();
  }
  return static_cast<T>(r);
}

// A coordinate handed to a drawing operation: it must be a finite single-precision number.
inline float ToSingle(double x) {
  if (!(std::fabs(x) <= std::numeric_limits<float>::max())) [[unlikely]] {
    FailNonFinite();
  }
  return static_cast<float>(x);
}

// Sgn(x): −1, 0 or +1; enters products as a double.
inline double Sgn(double x) {
  return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

// A fixed array of 46 checked doubles, indices 0 to 45.
class Array46 {
 public:
  static constexpr int kSize = 46;
  Real& operator[](int k) {
    if (k < 0 || k >= kSize) [[unlikely]] {
      FailIndex();
    }
    return a_[k];
  }
  const Real& operator[](int k) const {
    if (k < 0 || k >= kSize) [[unlikely]] {
      FailIndex();
    }
    return a_[k];
  }
  // Entry k without the bounds test, for the unchecked view of the record (core/unchecked.h).
  double& Unchecked(int k) { return a_[k].Unchecked(); }

 private:
  Real a_[kSize]{};
};

// A trajectory buffer of checked doubles with indices 0 to Upper(); unallocated until Allocate.
class Buffer {
 public:
  // More entries than this count as a refused allocation (2^25 doubles, 256 MiB per buffer).
  static constexpr long long kMaxEntries = 1LL << 25;

  // Re-creates the buffer with indices 0..upper, all 0. A negative upper bound is invalid and too
  // large a one is refused: both fail and leave the buffer as it was.
  void Allocate(long long upper);
  Buffer() = default;
  Buffer(Buffer&&) = default;
  Buffer& operator=(Buffer&&) = default;
  // A copy of every entry (a step back keeps the record without its buffers, which stay put).
  Buffer(const Buffer& other);
  Buffer& operator=(const Buffer& other);
  bool Allocated() const { return data_ != nullptr; }
  long long Upper() const { return size_ - 1; }

  Real& operator[](long long k) {
    if (k < 0 || k >= size_) [[unlikely]] {
      FailIndex();
    }
    return data_[k];
  }
  const Real& operator[](long long k) const {
    if (k < 0 || k >= size_) [[unlikely]] {
      FailIndex();
    }
    return data_[k];
  }

 private:
  struct Free {
    void operator()(Real* p) const;
  };
  std::unique_ptr<Real[], Free> data_;
  long long size_ = 0;
};

}  // namespace zunk
