/*
 * Builds the balance of an impact from two snapshots of the record. MomentOf takes a snapshot,
 * MakeImpactTable computes the same six rows from the one before and the one after, and
 * ImpactTableCsv writes them out. A value without meaning stays an empty optional all the way,
 * through Change and into the CSV.
 */
#include "view/impact_table.h"

#include "core/numtext.h"
#include "view/quantities.h"

namespace zunk {

namespace {

using Values = ImpactRow::Values;

// A quantity of each ball and the sum of both.
template <typename Of>
Values Summed(const ImpactMoment& moment, Of of) {
  const double one = of(moment.balls[0]), two = of(moment.balls[1]);
  return {one, two, one + two};
}

double Px(const BallMoment& b) {
  return b.m * b.vx;
}
double Py(const BallMoment& b) {
  return b.m * b.vy;
}

// The velocity of each ball and that of the centre of mass.
Values Velocity(const ImpactMoment& moment, double BallMoment::*component) {
  const BallMoment &one = moment.balls[0], &two = moment.balls[1];
  // With masses 1 and 2 and velocities 3 and 0 the momentum is 3 and the centre of mass moves at
  // 1. The sum of the masses must not be zero.
  const double momentum = one.m * one.*component + two.m * two.*component;
  return {one.*component, two.*component, momentum / (one.m + two.m)};
}

// Each ball's kinetic energy, and the total as UpdateReadouts adds it up: Ev + Ew.
Values Energy(const ImpactMoment& moment) {
  const BallMoment &one = moment.balls[0], &two = moment.balls[1];
  // Both lambdas give twice the energy; the halving follows below. As the total is summed in
  // another order than the balls' own values, its last digits may differ from their sum.
  const auto translational = [](const BallMoment& b) { return b.m * b.speed * b.speed; };
  const auto rotational = [](const BallMoment& b) { return b.J * b.w * b.w; };
  const double ev = (translational(one) + translational(two)) / 2;
  const double ew = (rotational(one) + rotational(two)) / 2;
  return {translational(one) / 2 + rotational(one) / 2,
          translational(two) / 2 + rotational(two) / 2, ev + ew};
}

Values Spin(const ImpactMoment& moment) {
  return {moment.balls[0].w, moment.balls[1].w, std::nullopt};
}

Values Row(const ImpactMoment& moment, int row) {
  // The row numbers are also the indices of kSymbols and kUnits, so a new or moved row has to
  // change in all three.
  switch (row) {
    case 0:
      return Velocity(moment, &BallMoment::vx);
    case 1:
      return Velocity(moment, &BallMoment::vy);
    case 2:
      return Summed(moment, Px);
    case 3:
      return Summed(moment, Py);
    case 4:
      return Energy(moment);
    default:
      return Spin(moment);
  }
}

constexpr const char* kSymbols[kImpactRows] = {"vx", "vy", "px", "py", "E", "w"};
// The units of the quantities of the readouts that these rows are made of.
constexpr const char* kUnits[kImpactRows] = {QuantityNamed("VX1").unit, QuantityNamed("VY1").unit,
                                             QuantityNamed("KD").unit,  QuantityNamed("KD").unit,
                                             QuantityNamed("E").unit,   QuantityNamed("w1").unit};

}  // namespace

// Copies the values, so a snapshot stays as it was while the record moves on. The order within the
// braces has to be that of BallMoment's fields.
ImpactMoment MomentOf(const Experiment& e) {
  return {{BallMoment{e.VX1, e.VY1, e.V1, e.m1, e.J1, e.w1},
           BallMoment{e.VX2, e.VY2, e.V2, e.m2, e.J2, e.w2}}};
}

Values ImpactRow::Change() const {
  Values change;
  for (std::size_t k = 0; k < change.size(); ++k) {
    // The change starts out empty and is filled where both sides have a value, so the spin's total
    // stays empty; 2 before and 5 after give 3.
    if (before[k] && after[k]) {
      change[k] = *after[k] - *before[k];
    }
  }
  return change;
}

ImpactTable MakeImpactTable(const ImpactMoment& before, const ImpactMoment& after) {
  ImpactTable table;
  for (int row = 0; row < kImpactRows; ++row) {
    table[row] = {kSymbols[row], kUnits[row], Row(before, row), Row(after, row)};
  }
  return table;
}

std::string ImpactTableCsv(const ImpactTable& table) {
  std::string text =
      "quantity,ball1_before,ball2_before,total_before,ball1_after,ball2_after,total_after\n";
  for (const ImpactRow& row : table) {
    text += row.quantity;
    for (const Values* values : {&row.before, &row.after}) {
      for (const std::optional<double>& value : *values) {
        // The comma is written even for an empty value, which keeps the columns in place: spins 1,
        // 2 and then 3, 4 give "w,1,2,,3,4,".
        text += ',';
        if (value) {
          text += MachineText(*value);
        }
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace zunk
