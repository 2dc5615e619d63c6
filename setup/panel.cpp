#include "setup/panel.h"

#include <cmath>

#include "core/numtext.h"

namespace zunk {

const char* const kInputErrorMessage = "Введите правильно данные";

namespace {

// The mantissa typed in a ball's field times the power of ten of its row.
double ScaledRead(const Window& w, int field, int exponent) {
  const double mantissa = ReadReal(w.Text(field));
  return mantissa * std::pow(10.0, static_cast<double>(exponent));
}

// Positions are typed in diameters of ball 1, for ball 2 as well.
double PositionRead(const Experiment& e, const Window& w, int field) {
  return ReadReal(w.Text(field)) * e.D1;
}

}  // namespace

void LoadForm(Experiment& e, Window& w) {
  w.SetText(1, "1");
  w.SetText(11, "1");
  w.SetText(21, "0");
  w.SetText(2, RealText(3.2));
  w.SetText(12, "0");
  w.SetText(22, "-19");
  w.SetText(3, "1");
  w.SetText(13, "1");
  w.SetText(23, "0");
  w.SetText(4, "400");
  w.SetText(14, "400");
  w.SetText(24, "0");
  w.SetText(5, "0");
  w.SetText(15, "0");
  w.SetText(25, "0");
  w.SetText(6, "0");
  w.SetText(16, RealText(0.1));
  w.SetText(7, "1");
  w.SetText(17, "0");
  w.SetText(27, "0");
  w.SetText(8, "0");
  w.SetText(18, "10");
  w.SetText(28, "0");
  w.SetText(9, RealText(-0.7071));
  w.SetText(19, "0");
  w.SetText(10, "0");
  w.SetText(20, RealText(-0.7071));
  w.SetText(54, RealText(0.0005));
  w.SetText(55, "1");
  w.SetText(56, "10");
  w.SetText(57, "10");
  w.SetText(26, "15");
  w.SetText(61, "100");
  w.SelectOption2();

  w.Picture1().Clear();
  w.Picture2().Clear();
  e.interval = 1;
  e.fullStart = 1;
  e.G = std::pow(10.0, -12) * 66.7;
  e.Vsv = std::pow(10.0, 8) * 2.998;
}

void ReadExponents(Experiment& e, const Window& w) {
  e.Pm = ReadInt16(w.Text(21));
  e.Pq = ReadInt16(w.Text(22));
  e.PD = ReadInt16(w.Text(23));
  e.PC = ReadInt16(w.Text(24));
  e.PKj = ReadInt16(w.Text(25));
  e.PVX = ReadInt16(w.Text(27));
  e.PVY = ReadInt16(w.Text(28));
}

void ReadBall1(Experiment& e, const Window& w) {
  e.m10 = ScaledRead(w, 1, e.Pm);
  e.q1 = ScaledRead(w, 2, e.Pq);
  e.D1 = ScaledRead(w, 3, e.PD);
  e.C1 = ScaledRead(w, 4, e.PC);
  e.Kj1 = ScaledRead(w, 5, e.PKj);
  e.Ks = ReadReal(w.Text(6));
  e.VX1 = ScaledRead(w, 7, e.PVX);
  e.VY1 = ScaledRead(w, 8, e.PVY);
  e.X1 = PositionRead(e, w, 9);
  e.Y1 = PositionRead(e, w, 10);
}

void ReadRunSettings(Experiment& e, const Window& w) {
  e.T0 = ReadReal(w.Text(16));
  e.MF = ReadReal(w.Text(26));
  e.MFq = ReadReal(w.Text(61));
  e.dt = ReadReal(w.Text(54));
  e.NGraph = ReadInt16(w.Text(55));
  e.NPic = ReadInt16(w.Text(56));
  e.NFile = ReadInt16(w.Text(57));
  // An interval counts completed steps, so anything below one step means every step.
  if (e.NGraph < 1) {
    e.NGraph = 1;
  }
  if (e.NPic < 1) {
    e.NPic = 1;
  }
  if (e.NFile < 1) {
    e.NFile = 1;
  }
}

void ReadBall2(Experiment& e, const Window& w) {
  e.m20 = ScaledRead(w, 11, e.Pm);
  e.q2 = ScaledRead(w, 12, e.Pq);
  e.D2 = ScaledRead(w, 13, e.PD);
  e.C2 = ScaledRead(w, 14, e.PC);
  e.Kj2 = ScaledRead(w, 15, e.PKj);
  e.VX2 = ScaledRead(w, 17, e.PVX);
  e.VY2 = ScaledRead(w, 18, e.PVY);
  e.X2 = PositionRead(e, w, 19);
  e.Y2 = PositionRead(e, w, 20);
}

}  // namespace zunk
