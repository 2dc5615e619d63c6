#include "setup/panel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/constants.h"
#include "core/numtext.h"

namespace zunk {

const char* const kInputErrorMessage = "Введите правильно данные";

namespace {

// The value of an input by its read rule; the power of ten of a mantissa's row is the one that
// group 1 stored in the record.
// A failure names the field, so that the window can show which one it was.
double ReadInput(const Experiment& e, const Window& w, Field field) {
  const FieldInfo& f = FieldOf(field);
  try {
    const double value = ReadReal(w.Text(field));
    switch (f.rule) {
      case ReadRule::kMantissa:
        return CheckFinite(value * std::pow(10.0, static_cast<double>(e.*f.power)));
      case ReadRule::kPosition:  // in diameters of ball 1, for ball 2 as well
        return CheckFinite(value * e.D1);
      default:
        return value;
    }
  } catch (const Failure&) {
    throw FieldFailure(field);
  }
}

std::int16_t ReadCount(const Window& w, Field field) {
  try {
    return ReadInt16(w.Text(field));
  } catch (const Failure&) {
    throw FieldFailure(field);
  }
}

// The label of a field; the powers of ten share theirs, "* 10 ^", so theirs comes with the name.
std::string LabelOf(const FieldInfo& f) {
  const auto shared = [&f](const FieldInfo& other) {
    return other.number != f.number && (other.roles & kInput) != 0 &&
           std::string_view(other.label) == f.label;
  };
  const bool alone = std::none_of(kFields.begin(), kFields.end(), shared);
  return alone ? std::string(f.label) : std::string(f.label) + " (" + f.name + ")";
}

// An interval counts completed steps, so anything below one step means every step.
void AtLeastOne(Int16& interval) {
  if (interval < 1) {
    interval = 1;
  }
}

}  // namespace

std::string InputErrorMessage(const Experiment& e, const Window& w, Field field) {
  const FieldInfo& f = FieldOf(field);
  const std::string label = LabelOf(f);
  std::string what;
  if (f.rule == ReadRule::kPower || f.rule == ReadRule::kInterval) {
    what = label + ": целое число от " + IntText(INT16_MIN) + " до " + IntText(INT16_MAX);
  } else if (!ParseReal(w.Text(field))) {
    what = label + ": число, например " + RealText(1.5);
  } else {
    // The number reads, but not once its power of ten or D1 multiplies it.
    const std::string factor = f.rule == ReadRule::kMantissa ? "10 ^ " + IntText(e.*f.power) : "D1";
    what = label + " · " + factor + ": слишком большое значение";
  }
  return std::string(kInputErrorMessage) + "\r\n" + what;
}

void LoadInputs(Window& w) {
  for (const FieldInfo& f : kFields) {
    if (f.initial) {
      w.SetText(f.number, RealText(*f.initial));
    }
  }
}

void LoadForm(Experiment& e, Window& w) {
  LoadInputs(w);
  w.SelectOption2();

  w.Picture1().Clear();
  w.Picture2().Clear();
  e.interval = 1;
  e.fullStart = 1;
  e.G = kGravitation;
  e.Vsv = kLightSpeed;
}

void ReadExponents(Experiment& e, const Window& w) {
  e.Pm = ReadCount(w, kMExp);
  e.Pq = ReadCount(w, kQExp);
  e.PD = ReadCount(w, kDExp);
  e.PC = ReadCount(w, kCExp);
  e.PKj = ReadCount(w, kKjExp);
  e.PVX = ReadCount(w, kVXExp);
  e.PVY = ReadCount(w, kVYExp);
}

void ReadBall1(Experiment& e, const Window& w) {
  e.m10 = ReadInput(e, w, kM10);
  e.q1 = ReadInput(e, w, kQ1);
  e.D1 = ReadInput(e, w, kD1);
  e.C1 = ReadInput(e, w, kC1);
  e.Kj1 = ReadInput(e, w, kKj1);
  e.Ks = ReadInput(e, w, kKs);
  e.VX1 = ReadInput(e, w, kVX1);
  e.VY1 = ReadInput(e, w, kVY1);
  e.X1 = ReadInput(e, w, kX1D1);
  e.Y1 = ReadInput(e, w, kY1D1);
}

void ReadRunSettings(Experiment& e, const Window& w) {
  e.T0 = ReadInput(e, w, kT0);
  e.MF = ReadInput(e, w, kMF);
  e.MFq = ReadInput(e, w, kMFq);
  e.dt = ReadInput(e, w, kDt);
  e.NGraph = ReadCount(w, kNGraph);
  e.NPic = ReadCount(w, kNPic);
  e.NFile = ReadCount(w, kNFile);
  AtLeastOne(e.NGraph);
  AtLeastOne(e.NPic);
  AtLeastOne(e.NFile);
}

void ReadBall2(Experiment& e, const Window& w) {
  e.m20 = ReadInput(e, w, kM20);
  e.q2 = ReadInput(e, w, kQ2);
  e.D2 = ReadInput(e, w, kD2);
  e.C2 = ReadInput(e, w, kC2);
  e.Kj2 = ReadInput(e, w, kKj2);
  e.VX2 = ReadInput(e, w, kVX2);
  e.VY2 = ReadInput(e, w, kVY2);
  e.X2 = ReadInput(e, w, kX2D1);
  e.Y2 = ReadInput(e, w, kY2D1);
}

}  // namespace zunk
