// The balance sheet of an impact: for each ball and in total, the velocity, the momentum, the
// kinetic energy and the spin at the Start and now, and their change.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/experiment.h"

namespace zunk {

// What the table takes of a ball at one moment, as the record holds it (the masses are the
// Lorentz masses while "Лоренц" is ticked).
struct BallMoment {
  double vx = 0, vy = 0;  // m/s
  double speed = 0;       // V1 or V2, as the step left it
  double m = 0;           // kg
  double J = 0;           // kg·m²
  double w = 0;           // rad/s
};

struct ImpactMoment {
  std::array<BallMoment, 2> balls;
};

ImpactMoment MomentOf(const Experiment& e);

// A row of the table: its values for ball 1, ball 2 and the total; a total that means nothing
// (the spins) is empty.
struct ImpactRow {
  const char* quantity;  // "vx", "vy", "px", "py", "E", "w"
  const char* unit;      // SI, as the table of quantities writes it
  using Values = std::array<std::optional<double>, 3>;
  Values before, after;
  Values Change() const;
};

inline constexpr int kImpactRows = 6;
using ImpactTable = std::array<ImpactRow, kImpactRows>;

// The rows, each for one ball and in total:
// - vx, vy: the ball's velocity; the total is the velocity of the centre of mass, the total
//   momentum over the sum of the masses;
// - px, py: m·vx and m·vy with the mass of the record, the total their sum;
// - E: m·V²/2 + J·w²/2, the translational and rotational kinetic energy as the readouts compute
//   E; the total is (m1·V1² + m2·V2²)/2 + (J1·w1² + J2·w2²)/2, the readout E itself;
// - w: the spin; no total, since the spins of two balls do not add up to anything.
ImpactTable MakeImpactTable(const ImpactMoment& before, const ImpactMoment& after);

// The table as CSV: the header
// "quantity,ball1_before,ball2_before,total_before,ball1_after,ball2_after,total_after", then a
// row for each quantity, the numbers as the machine texts (a decimal point whatever the locale),
// an empty total empty; lines end in LF.
std::string ImpactTableCsv(const ImpactTable& table);

}  // namespace zunk
