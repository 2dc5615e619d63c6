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
#include "core/mechanics_fields.h"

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

// Entry k of one of the record's 46-entry arrays; the step indexes sv::kFirst..sv::kLast only.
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

// An integer field of the record, such as the loop index k, which the step runs up to one past
// sv::kLast.
template <Int16 Experiment::*Field>
class UncheckedInt16 {
 public:
  explicit UncheckedInt16(Experiment& e) : e_(&e) {}
  UncheckedInt16(const UncheckedInt16&) = default;
  UncheckedInt16& operator=(int x) {
    (e_->*Field).Unchecked() = static_cast<std::int16_t>(x);
    return *this;
  }
  UncheckedInt16& operator=(const UncheckedInt16& x) { return *this = static_cast<int>(x); }
  operator int() const { return (e_->*Field).Unchecked(); }  // NOLINT: used as an integer

 private:
  Experiment* e_;
};

// The fields of the mechanics (core/mechanics_fields.h), by their record names.
struct UncheckedExperiment {
  explicit UncheckedExperiment(Experiment& e) : record_(e) {}

 private:
  Experiment& record_;  // declared first: every member below is initialised from it

 public:
#define ZUNK_FIELD(name) UncheckedField<&Experiment::name> name{record_};
  ZUNK_MECHANICS_FIELDS(ZUNK_FIELD)
#undef ZUNK_FIELD
#define ZUNK_ARRAY(name) UncheckedArray<&Experiment::name> name{record_};
  ZUNK_MECHANICS_ARRAYS(ZUNK_ARRAY)
#undef ZUNK_ARRAY
#define ZUNK_INDEX(name) UncheckedInt16<&Experiment::name> name{record_};
  ZUNK_MECHANICS_INDICES(ZUNK_INDEX)
#undef ZUNK_INDEX
};

}  // namespace zunk
