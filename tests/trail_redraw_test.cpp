// The trail that a surface keeps, and the old balls and arrows erased beside the new ones, against
// the trail plotted whole and the balls and arrows erased whole at every redraw, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/panel.h"
#include "setup/presets.h"
#include "setup/start.h"
#include "view/fields.h"
#include "view/graph.h"
#include "view/headless_window.h"
#include "view/trajectory.h"

namespace zunk {
namespace {

// A picture that keeps no trail, so that every redraw plots the whole of it again, and that shows
// no raster to the redraw, so that the old balls and arrows are erased whole.
class ReplottingSurface : public RasterSurface {
 public:
  using RasterSurface::RasterSurface;
  RasterSurface* HeldRaster() override { return nullptr; }
  int TrailLength() const override { return -1; }
  void ForgetTrail() override {}
  void TrailPoint(float x, float y, Rgb colour) override { Point(x, y, colour); }
  void RestoreTrail() override {}
};

class ReplottingWindow : public HeadlessWindow {
 public:
  Surface& Picture1() override { return replotted; }
  ReplottingSurface replotted{kPicture1Width, kPicture1Height, kWindowBackground};
};

using Texts = std::vector<std::pair<int, std::string>>;

struct Case {
  std::string name;
  Texts texts;
  const Preset* preset = nullptr;
  double zoom = 1;
};

// Both windows step by step, with the same scale edits and Clears; the pictures compared as they
// go. False when the experiment could not start.
bool RunSideBySide(const Case& c, int steps) {
  Experiment kept, replotted;
  HeadlessWindow w;
  ReplottingWindow r;
  std::vector<std::pair<Experiment*, HeadlessWindow*>> runs = {{&kept, &w}, {&replotted, &r}};
  RasterSurface* pictures[] = {&w.picture1, &r.replotted};
  for (RasterSurface* p : pictures) {
    p->Resize(static_cast<int>(std::lround(kPicture1Width * c.zoom)),
              static_cast<int>(std::lround(kPicture1Height * c.zoom)), c.zoom);
  }
  for (auto [e, win] : runs) {
    LoadForm(*e, *win);
    if (c.preset != nullptr) {
      ApplyPreset(*c.preset, *win);
    }
    for (const auto& [field, text] : c.texts) {
      win->SetText(field, text);
    }
    StartExperiment(*e, *win);
    if (!win->messages.empty() || !win->timerEnabled) {
      return false;
    }
  }
  const std::string mx = w.Text(kMx), mv = w.Text(kMv);
  for (int step = 1; step <= steps && w.timerEnabled; ++step) {
    for (auto [e, win] : runs) {
      // A scale edited for a while (balls and arrows drawn at other sizes, the trail at another
      // scale), and the pictures cleared as the button does.
      if (step % 700 == 250) {
        win->SetText(kMx, RealText(ReadReal(mx) * 0.6));
        win->SetText(kMv, RealText(ReadReal(mv) * 3));
      } else if (step % 700 == 500) {
        win->SetText(kMx, mx);
        win->SetText(kMv, mv);
      }
      if (step % 900 == 600) {
        win->Picture1().Clear();
        win->Picture2().Clear();
        DrawFieldGrid(*e, win->Picture1());
        DrawGraphGrid(win->Picture2());
      }
      DoStep(*e, *win, "");
    }
    EXPECT_EQ(w.messages, r.messages) << step;
    if (step % 97 == 0 || step == steps || !w.timerEnabled) {
      EXPECT_EQ(kept.k, replotted.k);
      EXPECT_EQ(kept.iTrack, replotted.iTrack);
      if (w.picture1.Pixels() != r.replotted.Pixels()) {
        ADD_FAILURE() << "the pictures differ after step " << step;
        return true;
      }
    }
  }
  EXPECT_EQ(w.timerEnabled, r.timerEnabled);
  return true;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Redrawn every step, so that the trail grows long and the balls cross it again and again.
  const Texts everyStep = {{kNPic, "1"}};
  cases.push_back({"default", {}});
  cases.push_back({"default redrawn every step", everyStep});
  cases.push_back({"default at zoom 2.6", everyStep, nullptr, 2.6});
  cases.push_back({"default at zoom 3.8", {}, nullptr, 3.8});
  cases.push_back({"default at zoom 3.8 redrawn every step", everyStep, nullptr, 3.8});
  for (const Preset& p : Presets()) {
    cases.push_back({p.id, {}, &p});
    cases.push_back({std::string(p.id) + " redrawn every step", everyStep, &p});
  }
  std::mt19937 random(19);
  const auto uniform = [&random](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (int n = 0; n < 12; ++n) {
    Texts texts = {{kNPic, std::to_string(1 + n % 4)}, {kKs, RealText(uniform(0, 1))}};
    for (const int field : {kVX1, kVY1, kVX2, kVY2, kX1D1, kY1D1, kX2D1, kY2D1}) {
      texts.emplace_back(field, RealText(uniform(-10, 10)));
    }
    for (const int field : {kD1, kD2, kM10, kM20}) {
      texts.emplace_back(field, RealText(uniform(0.2, 3)));
    }
    cases.push_back(
        {"random " + std::to_string(n), texts, nullptr, n % 3 == 0 ? 1.7 : (n % 3 == 1 ? 3.8 : 1)});
  }
  return cases;
}

TEST(TrailRedraw, KeptTrailGivesTheWholeReplotPixelForPixel) {
  int ran = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ran += RunSideBySide(c, 3000);
  }
  EXPECT_GE(ran, 20);
}

// A point plotted as a trail point lands where Point puts it, at any pen, on and off the picture.
TEST(TrailRedraw, TrailPointsLandWherePointsDo) {
  for (const double zoom : {1.0, 2.0, 3.8}) {
    RasterSurface points(60, 40, kWindowBackground, zoom), trail(60, 40, kWindowBackground, zoom);
    points.Scale(-5, 5, 5, -5);
    trail.Scale(-5, 5, 5, -5);
    trail.ForgetTrail();
    int plotted = 0;
    for (float x = -6; x <= 6; x += 0.173f) {
      const float y = x * 0.7f - 0.31f;
      points.Point(x, y, kBall1Colour);
      trail.TrailPoint(x, y, kBall1Colour);
      ++plotted;
    }
    EXPECT_EQ(points.Pixels(), trail.Pixels()) << zoom;
    EXPECT_EQ(trail.TrailLength(), plotted);
    // Drawn over and given back; a Clear forgets the trail.
    trail.Line(-5, -5, 5, 5, kEraseColour);
    trail.Line(-5, 5, 5, -5, kEraseColour);
    trail.RestoreTrail();
    points.Line(-5, -5, 5, 5, kEraseColour);
    points.Line(-5, 5, 5, -5, kEraseColour);
    for (float x = -6; x <= 6; x += 0.173f) {
      points.Point(x, x * 0.7f - 0.31f, kBall1Colour);
    }
    EXPECT_EQ(points.Pixels(), trail.Pixels()) << zoom;
    trail.Clear();
    EXPECT_EQ(trail.TrailLength(), -1);
  }
}

}  // namespace
}  // namespace zunk
