// The text fields of the main window, Text1 … Text65: one table of what each holds, its name, the
// label beside it, its role, how Start reads it and what the window loads into it. The panel, the
// step's scale reads, the readouts, the window's catalogue, the fuzz target and the tests all take
// their field numbers and rules from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/checked.h"
#include "core/experiment.h"

namespace zunk {

// Field numbers, named by what the field holds. Inputs carry the names of the panel (m10, the
// powers of ten as *Exp, X1D1 for "X1/D1"); readouts begin with kShown.
enum Field : int {
  kM10 = 1,
  kQ1 = 2,
  kD1 = 3,
  kC1 = 4,
  kKj1 = 5,
  kKs = 6,
  kVX1 = 7,
  kVY1 = 8,
  kX1D1 = 9,
  kY1D1 = 10,
  kM20 = 11,
  kQ2 = 12,
  kD2 = 13,
  kC2 = 14,
  kKj2 = 15,
  kT0 = 16,
  kVX2 = 17,
  kVY2 = 18,
  kX2D1 = 19,
  kY2D1 = 20,
  kMExp = 21,
  kQExp = 22,
  kDExp = 23,
  kCExp = 24,
  kKjExp = 25,
  kMF = 26,
  kVXExp = 27,
  kVYExp = 28,
  kMx = 29,
  kMv = 30,
  kShownVX1 = 31,
  kShownVX2 = 32,
  kShownVY1 = 33,
  kShownVY2 = 34,
  kShownV1 = 35,
  kShownV2 = 36,
  kShownW1 = 37,
  kShownW2 = 38,
  kShownM1 = 39,
  kShownM2 = 40,
  kShownFcj = 41,
  kShownFs = 42,
  kShownFm = 43,
  kShownFq = 44,
  kShownEw = 45,
  kShownEv = 46,
  kShownEs = 47,
  kShownEj = 48,
  kShownEm = 49,
  kShownEq = 50,
  kMt = 51,
  kShownKD0 = 52,
  kShownKD = 53,
  kDt = 54,
  kNGraph = 55,
  kNPic = 56,
  kNFile = 57,
  kShownBalance = 58,
  kShownAngle1 = 59,
  kShownT = 60,
  kMFq = 61,
  kShownE0 = 62,
  kShownE = 63,
  kShownAngle2 = 64,
  kShownAngle12 = 65,
};

// What a field is for; a field may be more than one.
enum FieldRole : unsigned {
  kInput = 1,    // typed by the user and read by Start
  kScale = 2,    // a picture or graph scale, read at every step
  kReadout = 4,  // written by the steps that show values (Start and Reverse write others too)
};

// How Start reads an input.
enum class ReadRule {
  kNone,      // not read by Start
  kReal,      // a real number as typed
  kMantissa,  // a real number times ten to the power in the field `power` of its row
  kPosition,  // a real number in diameters of ball 1
  kPower,     // a power of ten: an integer in 16 bits
  kInterval,  // a count of steps: an integer in 16 bits, below 1 taken as 1
};

struct FieldInfo {
  Field number;
  const char* name;   // its name in parameter files and on the command line; a readout's symbol
  const char* label;  // the caption of the label beside it
  unsigned roles;     // FieldRole bits
  ReadRule rule;
  std::optional<double> initial;       // what the window loads into it, if anything
  Int16 Experiment::*power = nullptr;  // kMantissa: the record's power of ten of the row
};

namespace field_table {

using enum ReadRule;

inline constexpr unsigned kInputScale = kInput | kScale;

constexpr FieldInfo In(Field n, const char* name, const char* label, ReadRule rule, double initial,
                       Int16 Experiment::*power = nullptr) {
  return {n, name, label, kInput, rule, initial, power};
}
constexpr FieldInfo Shown(Field n, const char* name, const char* label) {
  return {n, name, label, kReadout, kNone, std::nullopt};
}

}  // namespace field_table

// The defaults are the impact of two 1 kg balls of 1 m: ball 1 at 1 m/s along X, ball 2 at
// 10 m/s along Y, touching 0.1 s after the start.
// Every field, in the order of its number.
inline constexpr auto kFields = [] {
  using namespace field_table;
  return std::to_array<FieldInfo>({
      In(kM10, "m10", "m10", kMantissa, 1, &Experiment::Pm),
      In(kQ1, "q1", "q1", kMantissa, 3.2, &Experiment::Pq),
      In(kD1, "D1", "D1", kMantissa, 1, &Experiment::PD),
      In(kC1, "C1", "C1", kMantissa, 400, &Experiment::PC),
      In(kKj1, "Kj1", "Kj1", kMantissa, 0, &Experiment::PKj),
      In(kKs, "Ks", "Ks", kReal, 0),
      In(kVX1, "VX1", "VX1", kMantissa, 1, &Experiment::PVX),
      In(kVY1, "VY1", "VY1", kMantissa, 0, &Experiment::PVY),
      In(kX1D1, "X1/D1", "X1/D1", kPosition, -0.7071),
      In(kY1D1, "Y1/D1", "Y1/D1", kPosition, 0),
      In(kM20, "m20", "m20", kMantissa, 1, &Experiment::Pm),
      In(kQ2, "q2", "q2", kMantissa, 0, &Experiment::Pq),
      In(kD2, "D2", "D2", kMantissa, 1, &Experiment::PD),
      In(kC2, "C2", "C2", kMantissa, 400, &Experiment::PC),
      In(kKj2, "Kj2", "Kj2", kMantissa, 0, &Experiment::PKj),
      In(kT0, "T0", "T0, с", kReal, 0.1),
      In(kVX2, "VX2", "VX2", kMantissa, 0, &Experiment::PVX),
      In(kVY2, "VY2", "VY2", kMantissa, 10, &Experiment::PVY),
      In(kX2D1, "X2/D1", "X2/D1", kPosition, 0),
      In(kY2D1, "Y2/D1", "Y2/D1", kPosition, -0.7071),
      In(kMExp, "m_exp", "* 10 ^", kPower, 0),
      In(kQExp, "q_exp", "* 10 ^", kPower, -19),
      In(kDExp, "D_exp", "* 10 ^", kPower, 0),
      In(kCExp, "C_exp", "* 10 ^", kPower, 0),
      In(kKjExp, "Kj_exp", "* 10 ^", kPower, 0),
      {kMF, "MF", "MF, н/см", kInputScale, kReal, 15},
      In(kVXExp, "VX_exp", "* 10 ^", kPower, 0),
      In(kVYExp, "VY_exp", "* 10 ^", kPower, 0),
      {kMx, "Mx", "Mx, м/см", kScale, kNone, std::nullopt},
      {kMv, "Mv", "Mv, (м/с)/см", kScale, kNone, std::nullopt},
      Shown(kShownVX1, "VX1", "VX1"),
      Shown(kShownVX2, "VX2", "VX2"),
      Shown(kShownVY1, "VY1", "VY1"),
      Shown(kShownVY2, "VY2", "VY2"),
      Shown(kShownV1, "V1", "V1"),
      Shown(kShownV2, "V2", "V2"),
      Shown(kShownW1, "w1", "w1"),
      Shown(kShownW2, "w2", "w2"),
      Shown(kShownM1, "m1", "m1"),
      Shown(kShownM2, "m2", "m2"),
      Shown(kShownFcj, "Fc+Fj", "Fc+Fj"),
      Shown(kShownFs, "Fs", "Fs"),
      Shown(kShownFm, "Fm", "Fm"),
      Shown(kShownFq, "Fq", "Fq"),
      Shown(kShownEw, "Ew", "Ew"),
      Shown(kShownEv, "Ev", "Ev"),
      Shown(kShownEs, "Es", "Es"),
      Shown(kShownEj, "Ej", "Ej"),
      Shown(kShownEm, "Em", "Em"),
      Shown(kShownEq, "Eq", "Eq"),
      {kMt, "Mt", "Mt, с/см", kScale, kNone, std::nullopt},
      Shown(kShownKD0, "KD0", "KD0"),
      Shown(kShownKD, "KD", "KD"),
      In(kDt, "dt", "шаг, с", kReal, 0.0005),
      In(kNGraph, "NGraph", "График", kInterval, 1),
      In(kNPic, "NPic", "Рисунок", kInterval, 10),
      In(kNFile, "NFile", "Файл", kInterval, 10),
      Shown(kShownBalance, "E - E0 + Em + Eq + Ej + Es", "E - E0 + Em + Eq + Ej + Es"),
      Shown(kShownAngle1, "Угол1", "Угол1, град"),
      Shown(kShownT, "T", "T, с"),
      // The step shows the scale it read back in its own field.
      {kMFq, "MFq", "MFq, н/см", kInputScale | kReadout, kReal, 100},
      Shown(kShownE0, "E0", "E0"),
      Shown(kShownE, "E", "E"),
      Shown(kShownAngle2, "Угол2", "Угол2, град"),
      Shown(kShownAngle12, "Угол 12", "Угол 12, град"),
  });
}();

// The entry of field n; Failure unless 1 ≤ n ≤ 65.
const FieldInfo& FieldOf(int n);
// Failure unless there is a text field numbered n.
void CheckFieldNumber(int n);
// The field with this name among those with the role, or nothing. Names are unique within a
// role; a readout may share its symbol with an input (VX1).
const FieldInfo* FieldNamed(std::string_view name, FieldRole role);

}  // namespace zunk
