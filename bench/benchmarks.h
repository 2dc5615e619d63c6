// The benchmarks of zunk2-bench, registered by main in the order of their report.
#pragma once

namespace zunk::bench {

// step/*, limit/*, odeint/*: one solution step of the default experiment, three ways.
void RegisterStepBenchmarks();
// dostep/default, dostep/quiet, empty-trail/npic10, full-trail/npic10 and trail/32767.
void RegisterOutputBenchmarks();

// plain/pace, timeline/pace: a step of a long run without and with its checkpoints;
// timeline/step-back: a step back anywhere in a run of 10^6 steps.
void RegisterTimelineBenchmarks();

// redraw/zoom3.8: one trajectory redraw of the default experiment on Picture1 at zoom 3.8.
void RegisterRedrawBenchmarks();

// Runs the default experiment 700 steps with each way of stepping and compares the positions;
// prints the largest deviation. False when the floor differs at all, or Boost.Odeint by more than
// 1e-12 relative.
bool VariantsAgree();

}  // namespace zunk::bench
