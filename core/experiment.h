// The one record of an experiment: parameters, state vector, forces, contact quantities,
// accounts, counters, scales and trajectory buffers. Every procedure works on it directly.
// All quantities are SI: m, s, kg, C, N, J, rad unless marked [deg].
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/checked.h"
#include "core/window.h"

namespace zunk {

// Entries of the state vector y and of the arrays that go with it (dydt, ySave, k1 … k4), numbered
// 1..12 as the record numbers them; entry 0 and those past kLast are never used.
namespace sv {
enum Index : int { kX1 = 1, kX2, kY1, kY2, kPhi1, kPhi2, kVX1, kVX2, kVY1, kVY2, kW1, kW2 };
inline constexpr int kFirst = kX1;
inline constexpr int kLast = kW2;
inline constexpr int kCount = kLast - kFirst + 1;
}  // namespace sv

struct Experiment {
  // Forces [N]. Positive F pushes the balls apart; Fx, Fy act on ball 2, Fsx, Fsy on ball 1.
  Real Fx;   // X projection of F
  Real Fy;   // Y projection of F
  Real F;    // total central force Fcj − Fm + Fq
  Real Fcj;  // contact force of elasticity and internal friction, (F1 + F2)/2
  Real Fm;   // gravitational attraction
  Real Fq;   // Coulomb force, positive for like charges
  Real Fq0;  // Coulomb force at the starting distance
  Real F1;   // contact force from the side of ball 1, never below 0
  Real F2;   // contact force from the side of ball 2, never below 0
  Real Fs;   // dry-friction force at the contact, signed
  Real Fsx;  // X projection of the friction force
  Real Fsy;  // Y projection of the friction force

  // Graph force scales [N per graph unit], re-read at every step.
  Real MF;
  Real MFq;

  // Energy [J] and momentum [kg·m/s].
  Real E;       // kinetic energy Ev + Ew
  Real E0;      // translational kinetic energy at Start or Reverse
  Real Ev;      // translational kinetic energy
  Real Ew;      // rotational kinetic energy
  Real KD0;     // magnitude of the total momentum at Start or Reverse
  Real KD;      // magnitude of the current total momentum
  Real Ej;      // dissipated by internal viscous friction
  Real Es;      // dissipated by dry friction
  Real Em;      // change of the gravitational potential energy
  Real Eq;      // change of the electrostatic potential energy
  Real EqLast;  // Eq at the end of the previous step

  // Contact coefficients.
  Real Ce1;   // Kj1/dt + C1 [N/m]
  Real Ce2;   // Kj2/dt + C2 [N/m]
  Real sgnW;  // rotation sense, −1, 0 or +1

  // Work text: the current file record, and the text of multi-line messages.
  std::string Rec;

  // The step driver's last reading of each scale field, by field number: its text, the window's
  // version of it (0: none), the decimal separator it was read with (0: none kept) and the
  // value. Kept with the run, not the process, so that runs on threads at once each read their
  // own.
  struct ScaleReading {
    std::string text;
    std::uint64_t version = 0;
    char separator = 0;
    double value = 0;
  };
  std::array<ScaleReading, Window::kTextCount + 1> scaleReadings;

  // Counters, intervals and flags.
  Int32 nFile;      // steps since the last file record
  Int16 NFile;      // steps between file records, at least 1
  Int16 nGraph;     // steps since the last graph point
  Int16 NGraph;     // steps between graph points, at least 1
  Int16 fullStart;  // 1: a full Start; 0: Start only shows the balls
  Int16 nPic;       // steps since the last picture redraw
  Int16 NPic;       // steps between picture redraws, at least 1
  Int16 iTrack;     // index of the last stored trajectory point
  Int32 iTrackMax;  // upper index of the trajectory buffers
  Int16 answer;     // answer to the question on Eq: 6 Yes, 7 No, 0 not asked
  Int16 interval;   // period of Timer1 [ms]
  Int16 i, j;       // loop indices of the field grid
  Int16 k;          // loop index over the state vector and the trajectory points

  // 1: the run's trajectory picture is in the centre-of-mass frame, as the window had it at Start.
  Int16 centreFrame;

  // Time [s].
  Real T0;   // time from the start to the expected impact
  Real TX1;  // |X1/VX1| in the start placement
  Real TY1;  // |Y1/VY1|
  Real TX2;  // |X2/VX2|
  Real TY2;  // |Y2/VY2|
  Real T;    // time at the start of the current step
  Real Tc;   // time of the current force evaluation
  Real dt;   // solution step
  Real Mt;   // time scale of the graph [s per graph unit]
  Real G;    // gravitational constant [N·m²/kg²]

  // Positions and geometry of the pair [m].
  Real X1, X2, Y1, Y2;  // centre coordinates
  Real dX;              // X2 − X1, a tiny non-zero value replaced by ±0.0001
  Real dY;              // Y2 − Y1
  Real LR0;             // contact distance (D1 + D2)/2
  Real LR;              // current centre distance
  Real LRc;             // centre distance at the end of the last contact step
  Real LRp;             // centre distance at the end of the previous step
  Real Xmax;            // largest coordinate magnitude of the start placement
  Real KMx;             // picture units per metre, 1/Mx

  // Slip at the contact [m/s, m].
  Real Vc;      // tangential relative velocity of the centres
  Real Vr1;     // surface speed of ball 1 from its spin, R1·w1
  Real Vr2;     // R2·w2
  Real Vty;     // (VY2 − VY1)·cos(Alfa)
  Real Vtx;     // (VX2 − VX1)·sin(Alfa)
  Real Ss;      // slip path accumulated while the slip velocity keeps its sign
  Real Vs;      // slip velocity of the surfaces
  Real VsLast;  // Vs of the last contact step

  // Velocities [m/s] and the velocity scale.
  Real VX1old, VX2old, VY1old, VY2old;  // velocities of the arrows last drawn
  Real VX1, VX2, VY1, VY2;              // velocity components of the centres
  Real Vmax;                            // larger start speed
  Real KMv;                             // graph and arrow units per m/s, 1/Mv
  Real VR1;                             // deformation rate of ball 1
  Real VR2;                             // deformation rate of ball 2
  Real V1, V2;                          // speeds of the centres
  Real Vsv;                             // speed of light

  // Trajectory buffers: picture coordinates (metres·KMx) of the stored points.
  Buffer TrX1, TrX2, TrY1, TrY2;

  // Rotation, angles, radii and deformation.
  Real w1, w2;      // angular velocities [rad/s]
  Real J1;          // moment of inertia of ball 1, 2/5·m1·R10² [kg·m²]
  Real J2;          // 2/5·m2·R20²
  Real Alfa;        // angle of the line of centres to the X axis, 0..π/2 [rad]
  Real AlfaLast;    // Alfa at the end of the previous step [rad]
  Real R1;          // current radius of ball 1 [m]
  Real R2;          // current radius of ball 2 [m]
  Real DR1;         // compression of ball 1 [m]
  Real DR2;         // compression of ball 2 [m]
  Real DR1p;        // DR1 at the end of the last contact step [m]
  Real DR2p;        // DR2 at the end of the last contact step [m]
  Real Kd1;         // share of the approach taken by ball 1
  Real Kd2;         // 1 − Kd1
  Real dAlfa;       // AlfaLast − Alfa of the current contact step [rad]
  Real dDR1;        // compression increment of ball 1 since the last contact step [m]
  Real dDR2;        // the same for ball 2 [m]
  Real Phi1, Phi2;  // rotation angles taken by Reverse [rad]
  Real Alfa12;      // Alfa truncated to 0.001 [deg]
  Real Angle1;      // direction of the velocity of ball 1, 0..90 [deg]
  Real Angle2;      // the same for ball 2 [deg]
  Real R10;         // undeformed radius D1/2 [m]
  Real R20;         // undeformed radius D2/2 [m]

  // Parameters read from the panel, and the masses in use.
  Int16 Pm, Pq, PD, PC, PKj, PVX, PVY;  // powers of ten of the panel rows
  Real m1;                              // mass of ball 1 in use [kg]
  Real m2;                              // mass of ball 2 in use [kg]
  Real m10;                             // rest mass of ball 1 [kg]
  Real m20;                             // rest mass of ball 2 [kg]
  Real q1;                              // charge of ball 1 [C]
  Real q2;                              // charge of ball 2 [C]
  Real D1;   // diameter of ball 1, also the unit of the panel positions [m]
  Real D2;   // diameter of ball 2 [m]
  Real C1;   // stiffness of ball 1 [N/m]
  Real C2;   // stiffness of ball 2 [N/m]
  Real Kj1;  // internal viscous-friction coefficient of ball 1 [N·s/m]
  Real Kj2;  // the same for ball 2 [N·s/m]
  Real Ks;   // dry-friction coefficient between the surfaces

  // State vector and integration buffers; entries sv::kFirst..sv::kLast are used.
  Array46 y;               // state vector, authoritative during integration
  Array46 dydt;            // derivative of y for the current evaluation
  Array46 ySave;           // y at the start of the step
  Array46 k1, k2, k3, k4;  // increments dt·dydt of the four evaluations
};

}  // namespace zunk
