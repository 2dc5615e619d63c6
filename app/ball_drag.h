// Setting up an experiment by hand on the trajectory picture. While the timer is off and the
// balls are shown, a ball is dragged to its start place and the tip of its velocity arrow to its
// start velocity; a ball clicked is chosen, and the arrow keys move it by a pixel. Each change
// goes to the panel's fields, placed "при старте", and Show balls draws the new start.
#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <array>
#include <functional>
#include <optional>

#include "core/experiment.h"
#include "core/window.h"

class QPainter;

namespace zunk {

class PictureBox;

class BallDrag : public QObject {
 public:
  // `showBalls` is the window's Show balls, run after every change of the fields.
  BallDrag(PictureBox& picture, const Experiment& e, Window& w, std::function<void()> showBalls);

  // Show balls drew the record's balls on the picture (on), or what the picture shows is no
  // longer theirs: a Start, a Reverse or a clearing (off).
  void SetShowBallsDrawn(bool on);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A ball as the picture shows it, in its user coordinates.
  struct Ball {
    QPointF centre;
    QPointF arrow;  // from the centre to the tip
    double radius;
  };
  enum class Part { kBall, kTip };
  struct Target {
    int ball;  // 0 or 1
    Part part;
  };
  struct Held {
    Target target;
    QPointF pressed;  // the pointer at the press, in the widget's pixels
    QPointF offset;   // from the pointer to the point held, in user coordinates
    QPointF now;      // where the point held is now, in user coordinates
  };

  // The balls the picture shows and that may be set up now: none while the timer runs.
  std::optional<std::array<Ball, 2>> Shown() const;
  // What the pointer at `widget` would take hold of.
  std::optional<Target> TargetAt(const std::array<Ball, 2>& balls, QPointF widget) const;
  // The width of the overlay's lines, in the widget's pixels.
  double Pen() const;
  // The widget's pixels within which a point is taken hold of.
  double Reach() const;
  void FollowPointer(QPointF widget);
  void Press(QPointF widget);
  void Release(QPointF widget);
  bool Key(int key);
  // The panel takes ball `ball`'s `part` at the user point `place` (for a tip, the tip), placed
  // at the start, and Show balls runs.
  void Drop(const std::array<Ball, 2>& balls, Target target, QPointF place);

  void Paint(QPainter& painter) const;
  // Repaints where the overlay was and where it is now.
  void Repaint();
  QRectF OverlayBounds() const;

  PictureBox& picture_;
  const Experiment& e_;
  Window& w_;
  std::function<void()> showBalls_;
  bool showBallsDrawn_ = false;
  std::optional<Held> held_;
  std::optional<int> chosen_;
  QRectF painted_;  // the overlay's widget pixels as last painted
};

}  // namespace zunk
