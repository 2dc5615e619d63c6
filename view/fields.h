// The text fields of the main window, Text1 … Text65: one table of what each holds, its name, the
// label beside it, its role, how Start reads it and what the window loads into it. The panel, the
// step's scale reads, the readouts, the window's catalogue, the fuzz target and the tests all take
// their field numbers and rules from here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/checked.h"
#include "core/experiment.h"
#include "core/field_texts.h"
#include "core/numtext.h"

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
  const char* tip = "";                // what it means, with its unit, for the window's tooltips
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

// What each field means, as the help text explains it.
inline constexpr std::pair<Field, const char*> kTips[] = {
    {kM10, "Масса покоя шара 1, кг (умножается на 10 в степени справа)"},
    {kM20, "Масса покоя шара 2, кг (умножается на 10 в степени справа)"},
    {kMExp, "Показатель степени десяти масс m10 и m20"},
    {kQ1, "Заряд шара 1, Кл (умножается на 10 в степени справа)"},
    {kQ2, "Заряд шара 2, Кл (умножается на 10 в степени справа)"},
    {kQExp, "Показатель степени десяти зарядов q1 и q2"},
    {kD1, "Диаметр шара 1, м; в его долях заданы координаты обоих шаров"},
    {kD2, "Диаметр шара 2, м (умножается на 10 в степени справа)"},
    {kDExp, "Показатель степени десяти диаметров D1 и D2"},
    {kC1, "Жёсткость шара 1, Н/м: сила на метр его сжатия"},
    {kC2, "Жёсткость шара 2, Н/м: сила на метр его сжатия"},
    {kCExp, "Показатель степени десяти жёсткостей C1 и C2"},
    {kKj1, "Коэффициент жидкостного (вязкого) трения внутри шара 1, Н·с/м"},
    {kKj2, "Коэффициент жидкостного (вязкого) трения внутри шара 2, Н·с/м"},
    {kKjExp, "Показатель степени десяти коэффициентов Kj1 и Kj2"},
    {kKs, "Коэффициент сухого трения между поверхностями шаров (без степени десяти)"},
    {kT0, "Время от старта до ожидаемого удара, с (при положении «при контакте»)"},
    {kVX1, "Скорость шара 1 по оси X, м/с"},
    {kVX2, "Скорость шара 2 по оси X, м/с"},
    {kVXExp, "Показатель степени десяти скоростей по оси X"},
    {kVY1, "Скорость шара 1 по оси Y, м/с"},
    {kVY2, "Скорость шара 2 по оси Y, м/с"},
    {kVYExp, "Показатель степени десяти скоростей по оси Y"},
    {kX1D1, "Координата X шара 1 в диаметрах D1"},
    {kY1D1, "Координата Y шара 1 в диаметрах D1"},
    {kX2D1, "Координата X шара 2 в диаметрах D1"},
    {kY2D1, "Координата Y шара 2 в диаметрах D1"},
    {kDt, "Шаг решения методом Рунге-Кутта, с"},
    {kNGraph, "Точки графика и показания - через столько шагов"},
    {kNPic, "Рисунок траекторий перерисовывается через столько шагов"},
    {kNFile, "Запись в файл - не чаще, чем через столько шагов"},
    {kMF, "Масштаб полной силы на графике, Н на деление"},
    {kMFq, "Масштаб электростатической силы на графике, Н на деление"},
    {kMx, "Масштаб координат рисунка траекторий, м на деление"},
    {kMv, "Масштаб скоростей (стрелок и графика), м/с на деление"},
    {kMt, "Масштаб времени графика, с на деление"},
    {kShownVX1, "Скорость шара 1 по оси X, м/с"},
    {kShownVX2, "Скорость шара 2 по оси X, м/с"},
    {kShownVY1, "Скорость шара 1 по оси Y, м/с"},
    {kShownVY2, "Скорость шара 2 по оси Y, м/с"},
    {kShownV1, "Скорость шара 1, м/с"},
    {kShownV2, "Скорость шара 2, м/с"},
    {kShownW1, "Угловая скорость шара 1, рад/с"},
    {kShownW2, "Угловая скорость шара 2, рад/с"},
    {kShownM1, "Масса шара 1 (с поправкой Лоренца, если она включена), кг"},
    {kShownM2, "Масса шара 2 (с поправкой Лоренца, если она включена), кг"},
    {kShownFcj, "Сила упругости и внутреннего трения в контакте, Н"},
    {kShownFs, "Сила сухого трения в контакте, Н"},
    {kShownFm, "Сила тяготения, Н"},
    {kShownFq, "Электростатическая сила, Н (положительная - отталкивание)"},
    {kShownEw, "Кинетическая энергия вращения шаров, Дж"},
    {kShownEv, "Кинетическая энергия поступательного движения шаров, Дж"},
    {kShownEs, "Энергия, рассеянная сухим трением, Дж"},
    {kShownEj, "Энергия, рассеянная внутренним трением, Дж"},
    {kShownEm, "Изменение потенциальной энергии тяготения, Дж"},
    {kShownEq, "Изменение электростатической потенциальной энергии, Дж"},
    {kShownKD0, "Модуль полного импульса при старте или реверсе, кг·м/с"},
    {kShownKD, "Модуль полного импульса сейчас, кг·м/с"},
    {kShownBalance, "Баланс энергии, Дж: без поправки Лоренца - ошибка расчёта"},
    {kShownAngle1, "Направление скорости шара 1, 0..90 градусов"},
    {kShownT, "Время эксперимента, с"},
    {kShownE0, "Кинетическая энергия при старте или реверсе, Дж"},
    {kShownE, "Кинетическая энергия сейчас, Дж"},
    {kShownAngle2, "Направление скорости шара 2, 0..90 градусов"},
    {kShownAngle12, "Угол линии центров к оси X, градусы"},
};

// The defaults are the impact of two 1 kg balls of 1 m: ball 1 at 1 m/s along X, ball 2 at
// 10 m/s along Y, touching 0.1 s after the start.
// Every field, in the order of its number.
inline constexpr auto kFields = [] {
  using namespace field_table;
  auto fields = std::to_array<FieldInfo>({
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
  for (const auto& [field, tip] : kTips) {
    fields[field - 1].tip = tip;
  }
  return fields;
}();

// A field whose text Start cannot read, or whose value is not finite.
class FieldFailure : public Failure {
 public:
  explicit FieldFailure(Field f) : Failure("a field cannot be read"), field(f) {}
  Field field;
};

// The entry of field n; Failure unless 1 ≤ n ≤ 65.
const FieldInfo& FieldOf(int n);
// Failure unless there is a text field numbered n.
void CheckFieldNumber(int n);
// A window's SetNumbers into its texts: each field checked, the decimal separator read once for
// all of them, changed(n) for each field whose text may have changed.
template <class Changed>
void SetFieldNumbers(FieldTexts& texts, std::span<const int> fields, std::span<const double> values,
                     Changed changed) {
  const char separator = DecimalSeparator();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    CheckFieldNumber(fields[k]);
    if (texts.SetNumber(fields[k], values[k], separator)) {
      changed(fields[k]);
    }
  }
}
// The field with this name among those with the role, or nothing. Names are unique within a
// role; a readout may share its symbol with an input (VX1).
const FieldInfo* FieldNamed(std::string_view name, FieldRole role);

}  // namespace zunk
