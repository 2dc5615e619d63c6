// The same step driven by Boost.Odeint's classical Runge–Kutta stepper: what a C++ user would
// write with the standard ODE library, on the right-hand side of the floor.
#pragma once

#include <boost/numeric/odeint/stepper/runge_kutta4.hpp>

#include "bench/plain_step.h"

namespace zunk::bench {

class OdeintStep {
 public:
  [[gnu::flatten]] void operator()(PlainExperiment& p, bool lorentz) {
    stepper_.do_step(
        [&p](const State& y, State& dydt, double t) {
          p.Tc = t;
          const Shifted<const State> state{y};
          const Shifted<State> rate{dydt};
          Diffur1(p, state, rate);
        },
        p.y.entries, p.T, p.dt);
    CopyBack(p);
    ContactFriction(p);
    MassesAndEnergy(p, lorentz);
  }

 private:
  boost::numeric::odeint::runge_kutta4<State> stepper_;
};

}  // namespace zunk::bench
