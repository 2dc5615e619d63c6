// The quantities that a running experiment puts out: one table of each quantity's symbol, unit and
// field of the record, and where each output puts it: the readouts (view/readouts.cpp), the time
// history's CSV columns (run/history.cpp), the record file (view/record.cpp), the energy balance
// and the graph's curves (view/graph.cpp) all read it. Each output keeps its own order, given by
// the places in the table; the checks below hold those places and the readout fields to it when it
// compiles.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/experiment.h"
#include "view/fields.h"

namespace zunk {

// Where a quantity stands in a record of the record file: its line, its place on the line, both
// from 1, and its key, written "key= " first on a line and "    key= " after.
struct RecordPlace {
  int line = 0;  // 0: not in the record
  int place = 0;
  const char* key = nullptr;
};

// A term of the energy balance: its place in the sum, which is added up from the left, and its
// sign.
struct BalanceTerm {
  int order = 0;  // 0: not a term
  int sign = 0;   // +1 added, -1 subtracted
};

struct QuantityInfo {
  const char* quantity;  // its symbol, the name of its CSV column
  const char* unit;      // SI, the angles in degrees as the readouts show them
  // Where the record keeps it; null for the energy balance, which the record does not keep.
  Real Experiment::*value;
  Field shown;          // the readout field that shows it, or 0
  int readout;          // its place among the fields that UpdateReadouts writes, from 1; 0: none
  bool column;          // a column of the time history, in the order of the table
  RecordPlace record;   // its place in the record file
  BalanceTerm balance;  // its term in the energy balance
};

namespace quantity_table {

inline constexpr bool kColumn = true;
inline constexpr bool kNoColumn = false;

}  // namespace quantity_table

// The history's columns first, in their order: the time (the readout T), the graph's curves in
// theirs, the other readouts and the balance last; then what only the readouts or the record
// file show. E0 and KD0 are shown by Start and Reverse, not by UpdateReadouts.
inline constexpr auto kQuantities = [] {
  using namespace quantity_table;
  using X = Experiment;
  return std::to_array<QuantityInfo>({
      // quantity, unit, record field, readout, its place, CSV, record file, balance
      {"T", "s", &X::Tc, kShownT, 24, kColumn, {1, 1, "T"}, {}},
      {"X1", "m", &X::X1, {}, 0, kColumn, {2, 5, "X1"}, {}},
      {"VX1", "m/s", &X::VX1, kShownVX1, 1, kColumn, {2, 7, "VX1"}, {}},
      {"Y1", "m", &X::Y1, {}, 0, kColumn, {2, 6, "Y1"}, {}},
      {"VY1", "m/s", &X::VY1, kShownVY1, 5, kColumn, {2, 8, "VY1"}, {}},
      {"Fx", "N", &X::Fx, {}, 0, kColumn, {}, {}},
      {"Fy", "N", &X::Fy, {}, 0, kColumn, {}, {}},
      {"Fq", "N", &X::Fq, kShownFq, 8, kColumn, {4, 4, "Fq"}, {}},
      {"X2", "m", &X::X2, {}, 0, kColumn, {3, 5, "X2"}, {}},
      {"VX2", "m/s", &X::VX2, kShownVX2, 3, kColumn, {3, 7, "VX2"}, {}},
      {"Y2", "m", &X::Y2, {}, 0, kColumn, {3, 6, "Y2"}, {}},
      {"VY2", "m/s", &X::VY2, kShownVY2, 7, kColumn, {3, 8, "VY2"}, {}},
      {"V1", "m/s", &X::V1, kShownV1, 9, kColumn, {2, 3, "V1"}, {}},
      {"V2", "m/s", &X::V2, kShownV2, 11, kColumn, {3, 3, "V2"}, {}},
      {"w1", "rad/s", &X::w1, kShownW1, 13, kColumn, {2, 4, "w1"}, {}},
      {"w2", "rad/s", &X::w2, kShownW2, 15, kColumn, {3, 4, "w2"}, {}},
      {"m1", "kg", &X::m1, kShownM1, 17, kColumn, {2, 1, "m1"}, {}},
      {"m2", "kg", &X::m2, kShownM2, 19, kColumn, {3, 1, "m2"}, {}},
      {"Fcj", "N", &X::Fcj, kShownFcj, 2, kColumn, {4, 2, "Fc+Fj"}, {}},
      {"Fs", "N", &X::Fs, kShownFs, 4, kColumn, {4, 5, "Fs"}, {}},
      {"Fm", "N", &X::Fm, kShownFm, 6, kColumn, {4, 3, "Fm"}, {}},
      {"Ew", "J", &X::Ew, kShownEw, 10, kColumn, {}, {}},
      {"Ev", "J", &X::Ev, kShownEv, 12, kColumn, {}, {}},
      {"E", "J", &X::E, kShownE, 26, kColumn, {4, 8, "E"}, {1, +1}},
      {"E0", "J", &X::E0, kShownE0, 0, kColumn, {4, 7, "E0"}, {2, -1}},
      {"Es", "J", &X::Es, kShownEs, 14, kColumn, {}, {4, +1}},
      {"Ej", "J", &X::Ej, kShownEj, 16, kColumn, {}, {3, +1}},
      {"Em", "J", &X::Em, kShownEm, 18, kColumn, {}, {5, +1}},
      {"Eq", "J", &X::Eq, kShownEq, 20, kColumn, {}, {6, +1}},
      {"KD", "kg*m/s", &X::KD, kShownKD, 21, kColumn, {}, {}},
      {"KD0", "kg*m/s", &X::KD0, kShownKD0, 0, kColumn, {}, {}},
      {"Angle1", "deg", &X::Angle1, kShownAngle1, 23, kColumn, {}, {}},
      {"Angle2", "deg", &X::Angle2, kShownAngle2, 27, kColumn, {}, {}},
      {"Alfa12", "deg", &X::Alfa12, kShownAngle12, 28, kColumn, {1, 2, "Alfa"}, {}},
      // Zero in exact arithmetic without Lorentz masses: what it shows is the integration error.
      {"E-E0+Ej+Es+Em+Eq", "J", nullptr, kShownBalance, 22, kColumn, {}, {}},
      // The graph's scale, shown back in the standard number text: not a quantity of the run.
      {"MFq", "N/div", &X::MFq, kMFq, 25, kNoColumn, {}, {}},
      {"J1", "kg*m^2", &X::J1, {}, 0, kNoColumn, {2, 2, "J1"}, {}},
      {"J2", "kg*m^2", &X::J2, {}, 0, kNoColumn, {3, 2, "J2"}, {}},
      {"F", "N", &X::F, {}, 0, kNoColumn, {4, 1, "F"}, {}},
      {"Vs", "m/s", &X::Vs, {}, 0, kNoColumn, {4, 6, "Vs"}, {}},
  });
}();

namespace quantity_table {

using Place = int (*)(const QuantityInfo&);
constexpr int ReadoutPlace(const QuantityInfo& q) {
  return q.readout;
}
constexpr int RecordPlaceOf(const QuantityInfo& q) {
  return q.record.line * 1000 + q.record.place;
}
constexpr int BalancePlace(const QuantityInfo& q) {
  return q.balance.order;
}
constexpr int ColumnPlace(const QuantityInfo& q) {
  return q.column ? 1 : 0;
}

constexpr std::size_t CountOf(Place place) {
  std::size_t n = 0;
  for (const QuantityInfo& q : kQuantities) {
    n += place(q) > 0 ? 1 : 0;
  }
  return n;
}

// The rows that have a place, in the order of their places; those of equal place in the order of
// the table. Only ColumnPlace gives more than one row the same place.
template <Place place>
constexpr auto InOrder() {
  std::array<QuantityInfo, CountOf(place)> rows{};
  for (std::size_t k = 0; k < kQuantities.size(); ++k) {
    const int at = place(kQuantities[k]);
    if (at > 0) {
      std::size_t before = 0;
      for (std::size_t j = 0; j < kQuantities.size(); ++j) {
        const int other = place(kQuantities[j]);
        before += other > 0 && (other < at || (other == at && j < k)) ? 1 : 0;
      }
      rows[before] = kQuantities[k];
    }
  }
  return rows;
}

// Whether the places are 1, 2, … n, each once.
template <Place place>
constexpr bool EachPlaceOnce() {
  constexpr auto rows = InOrder<place>();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (place(rows[k]) != static_cast<int>(k) + 1) {
      return false;
    }
  }
  return true;
}

// Whether the record's lines are numbered from 1 on and each is filled from place 1 on, and every
// quantity in it has a key and a value.
constexpr bool RecordLinesWhole() {
  int line = 1, place = 0;
  for (const QuantityInfo& q : InOrder<RecordPlaceOf>()) {
    const bool next = q.record.line == line && q.record.place == place + 1;
    const bool nextLine = q.record.line == line + 1 && q.record.place == 1 && place > 0;
    if (!(next || nextLine) || q.record.key == nullptr || q.value == nullptr) {
      return false;
    }
    line = q.record.line;
    place = q.record.place;
  }
  return true;
}

// Whether every readout field of the panel is shown by one quantity, and a quantity that has a
// place among the readouts has a field of a readout.
constexpr bool EveryReadoutOnce() {
  for (const FieldInfo& f : kFields) {
    std::size_t shown = 0;
    for (const QuantityInfo& q : kQuantities) {
      shown += q.shown == f.number ? 1 : 0;
    }
    if (shown != ((f.roles & kReadout) != 0 ? 1u : 0u)) {
      return false;
    }
  }
  for (const QuantityInfo& q : kQuantities) {
    if (q.readout > 0 && q.shown == Field{}) {
      return false;
    }
  }
  return true;
}

// Whether the symbols and the record fields differ from row to row, only the balance has no
// record field, and every quantity goes somewhere.
constexpr bool EachQuantityOnce() {
  std::size_t computed = 0;
  for (std::size_t k = 0; k < kQuantities.size(); ++k) {
    const QuantityInfo& q = kQuantities[k];
    computed += q.value == nullptr ? 1 : 0;
    if ((q.value == nullptr && (q.shown != kShownBalance || q.balance.order != 0)) ||
        (q.shown == Field{} && !q.column && q.record.line == 0 && q.balance.order == 0)) {
      return false;
    }
    for (std::size_t j = 0; j < k; ++j) {
      if (std::string_view(q.quantity) == kQuantities[j].quantity ||
          (q.value != nullptr && q.value == kQuantities[j].value)) {
        return false;
      }
    }
  }
  return computed == 1;
}

constexpr bool BalanceTermsSigned() {
  for (const QuantityInfo& q : kQuantities) {
    if (q.balance.order > 0 && q.balance.sign != 1 && q.balance.sign != -1) {
      return false;
    }
  }
  return true;
}

}  // namespace quantity_table

// The 28 readouts in the order UpdateReadouts writes them.
inline constexpr auto kReadoutOrder = quantity_table::InOrder<quantity_table::ReadoutPlace>();
// The columns of the time history.
inline constexpr auto kHistoryColumns = quantity_table::InOrder<quantity_table::ColumnPlace>();
// The values of a record of the record file, line by line.
inline constexpr auto kRecordOrder = quantity_table::InOrder<quantity_table::RecordPlaceOf>();
// The terms of the energy balance, in the order of the sum.
inline constexpr auto kBalanceTerms = quantity_table::InOrder<quantity_table::BalancePlace>();

static_assert(quantity_table::EachQuantityOnce(), "a symbol or a record field twice, or unused");
static_assert(quantity_table::EveryReadoutOnce(), "a readout field not shown, or shown twice");
static_assert(quantity_table::EachPlaceOnce<quantity_table::ReadoutPlace>(),
              "the readouts' places are not 1 … n");
static_assert(quantity_table::EachPlaceOnce<quantity_table::BalancePlace>() &&
                  quantity_table::BalanceTermsSigned(),
              "the balance's terms are not 1 … n, each added or subtracted");
static_assert(quantity_table::RecordLinesWhole(), "a record line with a gap or without a key");

// E - E0 + Ej + Es + Em + Eq, added up from the left in that order.
inline double EnergyBalance(const Experiment& e) {
  double sum = kBalanceTerms[0].balance.sign * (e.*kBalanceTerms[0].value);
  for (std::size_t k = 1; k < kBalanceTerms.size(); ++k) {
    const double term = e.*kBalanceTerms[k].value;
    sum = kBalanceTerms[k].balance.sign > 0 ? sum + term : sum - term;
  }
  return sum;
}

// The quantity's value as the step left the record.
inline double ValueOf(const QuantityInfo& q, const Experiment& e) {
  return q.value != nullptr ? double(e.*q.value) : EnergyBalance(e);
}

// The row of the quantity with this symbol; none fails to compile.
consteval const QuantityInfo& QuantityNamed(std::string_view symbol) {
  for (const QuantityInfo& q : kQuantities) {
    if (symbol == q.quantity) {
      return q;
    }
  }
  throw "no quantity of this symbol";
}

}  // namespace zunk
