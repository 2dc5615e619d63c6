#include "app/ball_drag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <string>

#include "app/picture_box.h"
#include "core/checked.h"
#include "core/numtext.h"
#include "view/fields.h"
#include "view/trajectory.h"

namespace zunk {

namespace {

// A value set by pointing carries no more digits than a pixel means.
constexpr int kDigits = 4;

// The fields of each ball: its place in diameters of ball 1 and its velocity's mantissas.
struct BallFields {
  Field x, y, vx, vy;
};
constexpr BallFields kBallFields[2] = {{kX1D1, kY1D1, kVX1, kVY1}, {kX2D1, kY2D1, kVX2, kVY2}};

QColor ColourOf(Rgb c) {
  return {c.r, c.g, c.b};
}

double Length(QPointF p) {
  return std::hypot(p.x(), p.y());
}

// A panel value as the next Show balls reads it, or `otherwise` when its fields do not read.
double PanelMantissa(const Window& w, Field mantissa, Field power, double otherwise) {
  try {
    return ReadReal(w.Text(mantissa)) * std::pow(10.0, ReadInt16(w.Text(power)));
  } catch (const Failure&) {
    return otherwise;
  }
}

double PanelPower(const Window& w, Field power, double otherwise) {
  try {
    return std::pow(10.0, ReadInt16(w.Text(power)));
  } catch (const Failure&) {
    return otherwise;
  }
}

}  // namespace

BallDrag::BallDrag(PictureBox& picture, const Experiment& e, Window& w,
                   std::function<void()> showBalls)
    : QObject(&picture), picture_(picture), e_(e), w_(w), showBalls_(std::move(showBalls)) {
  picture.setMouseTracking(true);
  // The click on a ball takes the focus for the arrow keys; Tab still goes round the fields only.
  picture.setFocusPolicy(Qt::ClickFocus);
  picture.installEventFilter(this);
  picture.SetOverlay([this](QPainter& painter) { Paint(painter); });
}

void BallDrag::SetShowBallsDrawn(bool on) {
  showBallsDrawn_ = on;
  if (!on) {
    held_.reset();
    chosen_.reset();
  }
  Repaint();
}

std::optional<std::array<BallDrag::Ball, 2>> BallDrag::Shown() const {
  if (w_.TimerEnabled()) {
    return std::nullopt;
  }
  const double rx = e_.KMx / 2;
  if (e_.iTrack > 0 && e_.iTrack <= e_.TrX1.Upper()) {
    if (e_.centreFrame != 0) {
      return std::nullopt;  // places in the centre of mass's frame are no start to set
    }
    // The last redraw of the run drew them at its stored point with the velocities it noted.
    const int k = e_.iTrack;
    return std::array<Ball, 2>{
        Ball{{e_.TrX1[k], e_.TrY1[k]}, {e_.VX1old * e_.KMv, e_.VY1old * e_.KMv}, e_.D1 * rx},
        Ball{{e_.TrX2[k], e_.TrY2[k]}, {e_.VX2old * e_.KMv, e_.VY2old * e_.KMv}, e_.D2 * rx}};
  }
  if (!showBallsDrawn_) {
    return std::nullopt;
  }
  return std::array<Ball, 2>{
      Ball{{e_.X1 * e_.KMx, e_.Y1 * e_.KMx}, {e_.VX1 * e_.KMv, e_.VY1 * e_.KMv}, e_.D1 * rx},
      Ball{{e_.X2 * e_.KMx, e_.Y2 * e_.KMx}, {e_.VX2 * e_.KMv, e_.VY2 * e_.KMv}, e_.D2 * rx}};
}

double BallDrag::Pen() const {
  const RasterSurface& raster = picture_.Raster();
  return std::max(1.0, std::round(raster.Zoom() * picture_.width() / raster.Width()));
}

double BallDrag::Reach() const {
  // A few pixels of the picture at the form's own size, as many more as it is zoomed.
  return std::max(4.0, 0.012 * picture_.width());
}

std::optional<BallDrag::Target> BallDrag::TargetAt(const std::array<Ball, 2>& balls,
                                                   QPointF widget) const {
  // The nearest point within reach: a tip, or the centre of a ball the pointer is inside. A tip at
  // the centre, of a ball at rest, leaves the ball to be moved.
  std::optional<Target> found;
  double nearest = INFINITY;
  for (int i = 0; i < 2; ++i) {
    const QPointF centre = picture_.WidgetPoint(balls[i].centre);
    const double radius = std::fabs(
        picture_.WidgetPoint(balls[i].centre + QPointF(balls[i].radius, 0)).x() - centre.x());
    const double toCentre = Length(widget - centre);
    if (toCentre <= std::max(radius, Reach()) && toCentre < nearest) {
      found = Target{i, Part::kBall};
      nearest = toCentre;
    }
  }
  for (int i = 0; i < 2; ++i) {
    const double toTip = Length(widget - picture_.WidgetPoint(balls[i].centre + balls[i].arrow));
    if (toTip <= Reach() && toTip < nearest) {
      found = Target{i, Part::kTip};
      nearest = toTip;
    }
  }
  return found;
}

bool BallDrag::eventFilter(QObject* watched, QEvent* event) {
  const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
  switch (event->type()) {
    case QEvent::MouseMove:
      FollowPointer(mouse()->position());
      return held_.has_value();
    case QEvent::MouseButtonPress:
      if (mouse()->button() == Qt::LeftButton) {
        Press(mouse()->position());
      }
      break;
    case QEvent::MouseButtonRelease:
      if (mouse()->button() == Qt::LeftButton && held_) {
        Release(mouse()->position());
        return true;
      }
      break;
    case QEvent::KeyPress:
      return Key(static_cast<QKeyEvent*>(event)->key());
    case QEvent::Leave:
      if (!held_) {
        picture_.unsetCursor();
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void BallDrag::FollowPointer(QPointF widget) {
  const std::optional<std::array<Ball, 2>> balls = Shown();
  if (held_ && !balls) {
    // The run went on meanwhile: what is held is no longer where the picture shows it.
    held_.reset();
    Repaint();
  }
  if (held_) {
    held_->now = picture_.UserPoint(widget) + held_->offset;
    Repaint();
    return;
  }
  const std::optional<Target> target = balls ? TargetAt(*balls, widget) : std::nullopt;
  if (!target) {
    picture_.unsetCursor();
  } else {
    picture_.setCursor(target->part == Part::kBall ? Qt::OpenHandCursor : Qt::CrossCursor);
  }
}

void BallDrag::Press(QPointF widget) {
  const std::optional<std::array<Ball, 2>> balls = Shown();
  const std::optional<Target> target = balls ? TargetAt(*balls, widget) : std::nullopt;
  chosen_.reset();
  if (target) {
    const Ball& ball = (*balls)[target->ball];
    const QPointF point = target->part == Part::kBall ? ball.centre : ball.centre + ball.arrow;
    held_ = Held{*target, widget, point - picture_.UserPoint(widget), point};
    chosen_ = target->ball;
    picture_.setCursor(Qt::ClosedHandCursor);
  }
  Repaint();
}

void BallDrag::Release(QPointF widget) {
  const Held held = *held_;
  held_.reset();
  const std::optional<std::array<Ball, 2>> balls = Shown();
  // A click without a move only chooses the ball.
  if (balls && widget != held.pressed) {
    Drop(*balls, held.target, picture_.UserPoint(widget) + held.offset);
  }
  Repaint();
  FollowPointer(widget);
}

bool BallDrag::Key(int key) {
  QPointF step;
  switch (key) {
    case Qt::Key_Left:
      step = {-1, 0};
      break;
    case Qt::Key_Right:
      step = {1, 0};
      break;
    case Qt::Key_Up:
      step = {0, -1};
      break;
    case Qt::Key_Down:
      step = {0, 1};
      break;
    default:
      return false;
  }
  const std::optional<std::array<Ball, 2>> balls = Shown();
  if (!balls || !chosen_ || held_) {
    return false;
  }
  // A pixel of the widget, in user coordinates.
  const QPointF pixel = picture_.UserPoint(step) - picture_.UserPoint({0, 0});
  Drop(*balls, Target{*chosen_, Part::kBall}, (*balls)[*chosen_].centre + pixel);
  return true;
}

void BallDrag::Drop(const std::array<Ball, 2>& balls, Target target, QPointF place) {
  // Both balls start where the picture shows them, the one held where it was left: a ball the
  // fields place elsewhere "при старте" (at its contact place, or where a run began) takes its
  // shown place, and one already there keeps its field's digits.
  const double d1 = PanelMantissa(w_, kD1, kDExp, e_.D1);
  const double halfPixel =
      std::fabs(picture_.UserPoint({0.5, 0}).x() - picture_.UserPoint({0, 0}).x());
  for (int i = 0; i < 2; ++i) {
    const BallFields& f = kBallFields[i];
    const bool moved = i == target.ball && target.part == Part::kBall;
    const QPointF centre = moved ? place : balls[i].centre;
    const std::optional<double> x = ParseReal(w_.Text(f.x)), y = ParseReal(w_.Text(f.y));
    const bool there = x && y && std::fabs(*x * d1 * e_.KMx - centre.x()) <= halfPixel &&
                       std::fabs(*y * d1 * e_.KMx - centre.y()) <= halfPixel;
    if (moved || !there) {
      w_.SetText(f.x, RoundedText(centre.x() / e_.KMx / d1, kDigits));
      w_.SetText(f.y, RoundedText(centre.y() / e_.KMx / d1, kDigits));
    }
  }
  if (target.part == Part::kTip) {
    const BallFields& f = kBallFields[target.ball];
    const QPointF v = (place - balls[target.ball].centre) / e_.KMv;
    w_.SetText(f.vx, RoundedText(v.x() / PanelPower(w_, kVXExp, std::pow(10.0, e_.PVX)), kDigits));
    w_.SetText(f.vy, RoundedText(v.y() / PanelPower(w_, kVYExp, std::pow(10.0, e_.PVY)), kDigits));
  }
  w_.SelectOption1();
  showBalls_();
}

QRectF BallDrag::OverlayBounds() const {
  const std::optional<std::array<Ball, 2>> balls = Shown();
  if (!balls) {
    return {};
  }
  QRectF bounds;
  const auto cover = [this, &bounds](QPointF centre, double radius) {
    const QPointF a = picture_.WidgetPoint(centre - QPointF(radius, radius));
    const QPointF b = picture_.WidgetPoint(centre + QPointF(radius, radius));
    bounds |= QRectF(a, b).normalized();
  };
  if (chosen_) {
    const Ball& ball = (*balls)[*chosen_];
    const bool movedBall = held_ && held_->target.part == Part::kBall;
    cover(movedBall ? held_->now : ball.centre, ball.radius);
  }
  if (held_) {
    const Ball& ball = (*balls)[held_->target.ball];
    if (held_->target.part == Part::kBall) {
      cover(held_->now, ball.radius);
      cover(held_->now + ball.arrow, 0);
    } else {
      cover(ball.centre, 0);
      cover(held_->now, 0);
    }
  }
  // Room for the ring of the choice beyond the ball and the pens' widths.
  const double margin = 5 * Pen() + Reach() / 2;
  return bounds.adjusted(-margin, -margin, margin, margin);
}

void BallDrag::Repaint() {
  const QRectF now = OverlayBounds();
  picture_.update((painted_ | now).toAlignedRect());
  painted_ = now;
}

void BallDrag::Paint(QPainter& painter) const {
  const std::optional<std::array<Ball, 2>> balls = Shown();
  if (!balls) {
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // Widget points at the centres of their pixels, as the raster's are drawn.
  const auto at = [this](QPointF user) { return picture_.WidgetPoint(user) + QPointF(0.5, 0.5); };
  const auto pixels = [this](const Ball& ball) {
    return std::fabs(picture_.WidgetPoint(ball.centre + QPointF(ball.radius, 0)).x() -
                     picture_.WidgetPoint(ball.centre).x());
  };
  // As wide as the picture's own lines at the form's zoom.
  const double pen = Pen();
  const Rgb ballColours[2] = {kBall1Colour, kBall2Colour};
  const Rgb arrowColours[2] = {kArrow1Colour, kArrow2Colour};
  painter.setBrush(Qt::NoBrush);
  if (held_) {
    const int i = held_->target.ball;
    const Ball& ball = (*balls)[i];
    const QPointF centre = held_->target.part == Part::kBall ? held_->now : ball.centre;
    const QPointF tip = held_->target.part == Part::kBall ? held_->now + ball.arrow : held_->now;
    painter.setPen(QPen(ColourOf(arrowColours[i]), pen));
    painter.drawLine(at(centre), at(tip));
    if (held_->target.part == Part::kBall) {
      painter.setPen(QPen(ColourOf(ballColours[i]), pen));
      painter.drawEllipse(at(centre), pixels(ball), pixels(ball));
    }
  }
  if (chosen_) {
    const Ball& ball = (*balls)[*chosen_];
    const bool movedBall = held_ && held_->target.part == Part::kBall;
    const double r = pixels(ball) + 3 * pen;
    painter.setPen(QPen(QColor(120, 120, 120), pen, Qt::DotLine));
    painter.drawEllipse(at(movedBall ? held_->now : ball.centre), r, r);
  }
}

}  // namespace zunk
