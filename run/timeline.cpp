#include "run/timeline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "core/numtext.h"
#include "run/dostep.h"
#include "setup/reverse.h"
#include "view/fields.h"
#include "view/raster_surface.h"
#include "view/readouts.h"

namespace zunk {

namespace {

// The fields that a step reads, in the order of Inputs; the check boxes follow them.
constexpr int kScaleFields[] = {kMx, kMF, kMFq, kMt, kMv};
constexpr int kCheck1Input = 5, kCheck2Input = 6;

// The input of each field, -1 for none: looked up at each of a step's reads.
constexpr auto kInputOfField = [] {
  std::array<std::int8_t, Window::kTextCount + 1> inputs{};
  inputs.fill(-1);
  for (int i = 0; i < 5; ++i) {
    inputs[kScaleFields[i]] = static_cast<std::int8_t>(i);
  }
  return inputs;
}();

int InputOf(int field) {
  return field >= 0 && field <= Window::kTextCount ? kInputOfField[field] : -1;
}

// One character, built as such: assigning a literal trips a false -Wrestrict of GCC 12 at -O3.
std::string CheckText(bool on) {
  return std::string(1, on ? '1' : '0');
}

// The graph steps told to two at once.
class BothObservers final : public GraphStepObserver {
 public:
  BothObservers(GraphStepObserver& first, GraphStepObserver& second)
      : first_(first), second_(second) {}
  void GraphStep(const Experiment& e) noexcept override {
    first_.GraphStep(e);
    second_.GraphStep(e);
  }

 private:
  GraphStepObserver& first_;
  GraphStepObserver& second_;
};

// The pixels of tile t of a picture `width` × `height`: its left, top, columns and rows.
struct TileBox {
  int left, top, columns, rows;
};
TileBox BoxOf(std::uint32_t t, int width, int height) {
  const int columns = (width + RasterSurface::kTile - 1) / RasterSurface::kTile;
  const int left = static_cast<int>(t % columns) * RasterSurface::kTile;
  const int top = static_cast<int>(t / columns) * RasterSurface::kTile;
  return {left, top, std::min(RasterSurface::kTile, width - left),
          std::min(RasterSurface::kTile, height - top)};
}

// Pixels are compared as bytes, a whole row of a tile at once: a colour has no padding.
static_assert(std::has_unique_object_representations_v<Rgb>);

}  // namespace

Experiment WithoutTrail(Experiment& e) {
  Buffer* buffers[] = {&e.TrX1, &e.TrX2, &e.TrY1, &e.TrY2};
  Buffer kept[4];
  for (int b = 0; b < 4; ++b) {
    std::swap(kept[b], *buffers[b]);
  }
  Experiment copy = e;
  for (int b = 0; b < 4; ++b) {
    std::swap(kept[b], *buffers[b]);
  }
  return copy;
}

// The window as a step sees it: what it reads is logged (or, taken again, answered from the log),
// what it writes is kept for the checkpoints; taken again, it shows nothing. The two ways are two
// classes, so that a step taken as it goes pays for no test of which way it is taken, at forty
// texts a graph step.
template <bool kReplaying>
class Timeline::StepWindow final : public Window {
 public:
  explicit StepWindow(Timeline& t) : t_(t), w_(t.w_) {}

  // Returned as made, never moved.
  std::string Text(int n) const override {
    if constexpr (kReplaying) {
      return ReplayedText(n);
    } else {
      return LoggedText(n);
    }
  }
  // Taken as they go, a step reads a scale only where its version changed, and every read is
  // logged; taken again, it reads every scale from the log.
  std::uint64_t TextVersion(int n) const override {
    if constexpr (kReplaying) {
      return 0;
    } else {
      return w_.TextVersion(n);
    }
  }
  // Taken again, the texts are kept here; taken as they go, the window keeps them, and they are
  // read back when a checkpoint needs them: copying some forty texts at every graph step would
  // cost a running experiment more than its checkpoints.
  void SetText(int n, std::string_view text) override {
    t_.written_[n] = true;
    if constexpr (kReplaying) {
      t_.texts_[n].assign(text);
    } else {
      w_.SetText(n, text);
    }
  }
  void SetNumber(int n, double x) override {
    t_.written_[n] = true;
    if constexpr (kReplaying) {
      t_.texts_[n] = RealText(x);
    } else {
      w_.SetNumber(n, x);
    }
  }
  void SetNumbers(std::span<const int> fields, std::span<const double> values) override {
    // A graph step hands all the readouts, the same array every time: marked once since Begin.
    const bool all =
        fields.data() == kReadoutFields.data() && fields.size() == kReadoutFields.size();
    if (!all || !t_.readoutsWritten_) {
      for (const int n : fields) {
        t_.written_[n] = true;
      }
      t_.readoutsWritten_ = t_.readoutsWritten_ || all;
    }
    if constexpr (kReplaying) {
      for (std::size_t k = 0; k < fields.size(); ++k) {
        t_.texts_[fields[k]] = RealText(values[k]);
      }
    } else {
      w_.SetNumbers(fields, values);
    }
  }
  bool Check1() const override { return Check(kCheck1Input, &Window::Check1); }
  bool Check2() const override { return Check(kCheck2Input, &Window::Check2); }
  bool Option1() const override { return w_.Option1(); }
  void SelectOption2() override { w_.SelectOption2(); }
  void SetCheck1(bool on) override { w_.SetCheck1(on); }
  void SetCheck2(bool on) override { w_.SetCheck2(on); }
  void SelectOption1() override { w_.SelectOption1(); }
  void FocusField(int n) override { w_.FocusField(n); }
  void Message(std::string_view text) override {
    if constexpr (!kReplaying) {
      w_.Message(text);
    }
  }
  int Ask(std::string_view text) override {
    const long long step = t_.position_ + 1;
    if constexpr (kReplaying) {
      // Answered as it was, once; a question that the log does not hold was never shown.
      auto& reads = t_.reads_;
      if (t_.nextRead_ < reads.size() && reads[t_.nextRead_].step == step &&
          reads[t_.nextRead_].input == kAnswer) {
        return std::stoi(reads[t_.nextRead_++].text);
      }
      return kYes;
    } else {
      const int answer = w_.Ask(text);
      t_.reads_.push_back({step, kAnswer, std::to_string(answer)});
      return answer;
    }
  }
  void EnableTimer(bool on) override {
    if constexpr (!kReplaying) {
      w_.EnableTimer(on);
    }
  }
  bool TimerEnabled() const override { return w_.TimerEnabled(); }
  void SetTimerInterval(int ms) override {
    if constexpr (!kReplaying) {
      w_.SetTimerInterval(ms);
    }
  }
  Surface& Picture1() override { return w_.Picture1(); }
  Surface& Picture2() override { return w_.Picture2(); }
  const Overlays* Shown() const override { return w_.Shown(); }

 private:
  // A step reads an input as the window has it, logged where it differs from the read before;
  // taken again, as the log has it.
  void Logged(int input, const std::string& text) const {
    std::string& current = t_.inputs_[input];
    if (text != current) [[unlikely]] {
      current = text;
      t_.reads_.push_back({t_.position_ + 1, input, text});
    }
  }
  std::string LoggedText(int n) const {
    std::string text = w_.Text(n);
    if (const int input = InputOf(n); input >= 0) {
      Logged(input, text);
    }
    return text;
  }
  std::string ReplayedText(int n) const {
    const int input = InputOf(n);
    return input < 0 ? t_.texts_[n] : Replayed(input);
  }
  const std::string& Replayed(int input) const {
    auto& reads = t_.reads_;
    if (t_.nextRead_ < reads.size() && reads[t_.nextRead_].step == t_.position_ + 1 &&
        reads[t_.nextRead_].input == input) {
      t_.inputs_[input] = reads[t_.nextRead_++].text;
    }
    return t_.inputs_[input];
  }
  bool Check(int input, bool (Window::*read)() const) const {
    if constexpr (kReplaying) {
      return Replayed(input) == "1";
    } else {
      const bool on = (w_.*read)();
      const std::string& current = t_.inputs_[input];
      if (current.size() != 1 || (current[0] == '1') != on) [[unlikely]] {
        Logged(input, CheckText(on));
      }
      return on;
    }
  }

  Timeline& t_;
  Window& w_;
};

std::size_t Timeline::Checkpoint::Bytes() const {
  std::size_t bytes = sizeof(Checkpoint) + state.Rec.capacity() + lastRow.size() * sizeof(double);
  for (const std::string& t : texts) {
    bytes += t.capacity();
  }
  for (const Tiles& p : pictures) {
    bytes += p.numbers.capacity() * sizeof(std::uint32_t) + p.pixels.capacity() * sizeof(Rgb);
  }
  return bytes;
}

Timeline::Timeline(Experiment& e, Window& w, History* history, std::size_t limitBytes)
    : e_(e), w_(w), history_(history), limit_(limitBytes) {}

RasterSurface* Timeline::Raster(int n) const {
  return (n == 0 ? w_.Picture1() : w_.Picture2()).HeldRaster();
}

void Timeline::Begin() {
  checkpoints_.clear();
  segments_.clear();
  segments_.push_back({0, {}, History(), 0});
  reads_.clear();
  for (int i = 0; i < 5; ++i) {
    inputs_[i] = w_.Text(kScaleFields[i]);
  }
  inputs_[kCheck1Input] = CheckText(w_.Check1());
  inputs_[kCheck2Input] = CheckText(w_.Check2());
  for (int n = 1; n <= Window::kTextCount; ++n) {
    texts_[n] = w_.Text(n);
  }
  written_.fill(false);
  readoutsWritten_ = false;
  position_ = newest_ = 0;
  shown_ = 0;
  spacing_ = 1024;
  for (Shadow& s : shadows_) {
    s.compareAll = true;
  }
  Keep();
}

void Timeline::Take(const std::string& recordFile, bool replaying, GraphStepObserver* also) {
  std::optional<BothObservers> both;
  GraphStepObserver* observer = also != nullptr ? also : history_;
  if (also != nullptr && history_ != nullptr) {
    observer = &both.emplace(*history_, *also);
  }
  if (replaying) {
    StepWindow<true> w(*this);
    DoStep(e_, w, recordFile, observer);
  } else {
    StepWindow<false> w(*this);
    DoStep(e_, w, recordFile, observer);
  }
  ++position_;
  Segment& s = segments_[shown_];
  s.maxTrack = std::max<long long>(s.maxTrack, e_.iTrack);
}

void Timeline::Step(const std::string& recordFile, GraphStepObserver* also) {
  if (checkpoints_.empty()) {
    Begin();
  }
  if (position_ < newest_) {
    Forget();
  }
  Take(recordFile, false, also);
  newest_ = position_;
  segments_[shown_].rowsThrough = position_;
  if (position_ - checkpoints_.back().position >= spacing_) {
    Keep();
  }
}

void Timeline::Keep() {
  // Counted as it grows: counting every checkpoint anew at each would cost more than the steps.
  const std::size_t before = checkpoints_.empty() ? 0 : checkpoints_.back().Bytes();
  bool recount = false;
  ReadTexts();
  Checkpoint c{position_, shown_, WithoutTrail(e_), texts_, inputs_, 0, {}, {}};
  if (history_ != nullptr) {
    c.graphSteps = history_->GraphSteps();
    if (history_->Rows() > 0) {
      const auto last = history_->Row(history_->Rows() - 1);
      c.lastRow.assign(last.begin(), last.end());
    }
  }
  for (int n = 0; n < 2; ++n) {
    RasterSurface* r = Raster(n);
    if (r == nullptr) {
      continue;
    }
    Shadow& s = shadows_[n];
    const auto& live = r->Pixels();
    r->TakeTouched(touched_);
    if (s.width != r->Width() || s.height != r->Height() || checkpoints_.empty()) {
      // A picture of another size (cleared in a resized window) has no tiles in common with the
      // one kept; from here on the earlier states keep only what they can show.
      s.pixels.assign(live.begin(), live.end());
      s.width = r->Width();
      s.height = r->Height();
      s.compareAll = false;
      recount = true;
      continue;
    }
    Tiles& older = checkpoints_.back().pictures[n];
    for (std::uint32_t t = 0; t < touched_.size(); ++t) {
      if (!touched_[t] && !s.compareAll) {
        continue;
      }
      const TileBox b = BoxOf(t, s.width, s.height);
      bool same = true;
      for (int y = b.top; y < b.top + b.rows && same; ++y) {
        const size_t at = static_cast<size_t>(y) * s.width + b.left;
        same = std::memcmp(live.data() + at, s.pixels.data() + at, b.columns * sizeof(Rgb)) == 0;
      }
      if (same) {
        continue;
      }
      older.numbers.push_back(t);
      for (int y = b.top; y < b.top + b.rows; ++y) {
        const size_t at = static_cast<size_t>(y) * s.width + b.left;
        older.pixels.insert(older.pixels.end(), s.pixels.begin() + at,
                            s.pixels.begin() + at + b.columns);
        std::copy_n(live.begin() + at, b.columns, s.pixels.begin() + at);
      }
    }
    s.compareAll = false;
  }
  checkpoints_.push_back(std::move(c));
  if (checkpoints_.size() == 1 || recount) {
    CountBytes();
  } else {
    bytes_ += checkpoints_.back().Bytes() + checkpoints_[checkpoints_.size() - 2].Bytes() - before;
  }
  if (bytes_ > limit_) {
    Thin();
  }
}

void Timeline::CountBytes() {
  bytes_ = 0;
  for (const Checkpoint& c : checkpoints_) {
    bytes_ += c.Bytes();
  }
  for (int s = 0; s < static_cast<int>(segments_.size()); ++s) {
    for (const auto& t : segments_[s].trail) {
      bytes_ += t.capacity() * sizeof(double);
    }
    if (s != shown_) {
      bytes_ += segments_[s].history.Bytes();
    }
  }
  for (const Shadow& s : shadows_) {
    bytes_ += s.pixels.capacity() * sizeof(Rgb);
  }
}

// Every second checkpoint goes, its tiles merged into the one before, and from then on the
// checkpoints are twice as far apart: the whole run stays reachable, each state at the cost of
// twice the steps taken again. The first of each segment stays, and so does the newest.
void Timeline::Thin() {
  while (bytes_ > limit_) {
    std::vector<Checkpoint> kept;
    bool odd = false, dropped = false;
    for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
      Checkpoint& c = checkpoints_[i];
      const bool first = c.position == segments_[c.segment].start;
      if (!first && i + 1 < checkpoints_.size() && (odd = !odd)) {
        for (int n = 0; n < 2; ++n) {
          Tiles& into = kept.back().pictures[n];
          const int width = shadows_[n].width, height = shadows_[n].height;
          std::size_t at = 0;
          for (const std::uint32_t t : c.pictures[n].numbers) {
            const TileBox b = BoxOf(t, width, height);
            const std::size_t size = static_cast<std::size_t>(b.columns) * b.rows;
            if (std::find(into.numbers.begin(), into.numbers.end(), t) == into.numbers.end()) {
              into.numbers.push_back(t);
              into.pixels.insert(into.pixels.end(), c.pictures[n].pixels.begin() + at,
                                 c.pictures[n].pixels.begin() + at + size);
            }
            at += size;
          }
        }
        dropped = true;
        continue;
      }
      kept.push_back(std::move(c));
    }
    checkpoints_ = std::move(kept);
    spacing_ *= 2;
    CountBytes();
    if (!dropped) {
      return;
    }
  }
}

std::array<std::vector<Rgb>, 2> Timeline::PicturesAt(std::size_t checkpoint) const {
  std::array<std::vector<Rgb>, 2> pictures;
  for (int n = 0; n < 2; ++n) {
    const Shadow& s = shadows_[n];
    pictures[n] = s.pixels;
    std::vector<bool> done(
        static_cast<std::size_t>((s.width + RasterSurface::kTile - 1) / RasterSurface::kTile) *
        ((s.height + RasterSurface::kTile - 1) / RasterSurface::kTile));
    for (std::size_t c = checkpoint; c < checkpoints_.size(); ++c) {
      const Tiles& tiles = checkpoints_[c].pictures[n];
      std::size_t at = 0;
      for (const std::uint32_t t : tiles.numbers) {
        const TileBox b = BoxOf(t, s.width, s.height);
        if (!done[t]) {
          done[t] = true;
          for (int y = 0; y < b.rows; ++y) {
            std::copy_n(
                tiles.pixels.begin() + at + static_cast<std::size_t>(y) * b.columns, b.columns,
                pictures[n].begin() + static_cast<std::size_t>(b.top + y) * s.width + b.left);
          }
        }
        at += static_cast<std::size_t>(b.columns) * b.rows;
      }
    }
  }
  return pictures;
}

void Timeline::DropFrom(std::size_t first) {
  if (first >= checkpoints_.size()) {
    return;
  }
  if (first > 0) {
    auto pictures = PicturesAt(first - 1);
    for (int n = 0; n < 2; ++n) {
      shadows_[n].pixels = std::move(pictures[n]);
      shadows_[n].compareAll = true;
      checkpoints_[first - 1].pictures[n] = Tiles();
    }
  }
  checkpoints_.erase(checkpoints_.begin() + static_cast<std::ptrdiff_t>(first), checkpoints_.end());
  CountBytes();
}

void Timeline::Forget() {
  const auto later = [this](long long p) { return p > position_; };
  std::erase_if(reads_, [&](const Read& r) { return later(r.step); });
  std::size_t first = 0;
  while (first < checkpoints_.size() && !later(checkpoints_[first].position)) {
    ++first;
  }
  DropFrom(first);
  while (static_cast<int>(segments_.size()) > shown_ + 1) {
    segments_.pop_back();
  }
  newest_ = position_;
}

void Timeline::Reverse() {
  if (checkpoints_.empty()) {
    Begin();
  }
  if (position_ < newest_) {
    Forget();
  }
  // The state before the Reverse is gone with it: no checkpoint keeps it, and a segment that
  // began here began with a state that is no more.
  std::size_t first = checkpoints_.size();
  while (first > 0 && checkpoints_[first - 1].position == position_) {
    --first;
  }
  DropFrom(first);
  Segment& s = segments_[shown_];
  if (s.start != position_) {
    TrailOut(s);
    if (history_ != nullptr) {
      std::swap(*history_, s.history);
    }
  } else if (shown_ > 0) {
    segments_.pop_back();
  }
  if (history_ != nullptr) {
    history_->Restart();  // the time counts from 0 again
  }
  // What the Reverse writes (E0, KD0, …) is put back with the states after it.
  StepWindow<false> w(*this);
  ReverseExperiment(e_, w);
  if (checkpoints_.empty()) {
    Begin();
    return;
  }
  segments_.push_back({position_, {}, History(), position_});
  shown_ = static_cast<int>(segments_.size()) - 1;
  Keep();
}

void Timeline::TrailOut(Segment& s) const {
  const Buffer* buffers[] = {&e_.TrX1, &e_.TrX2, &e_.TrY1, &e_.TrY2};
  for (int b = 0; b < 4; ++b) {
    const long long last = std::min(s.maxTrack, buffers[b]->Upper());
    s.trail[b].resize(static_cast<std::size_t>(std::max(last + 1, 0LL)));
    for (long long k = 0; k <= last; ++k) {
      s.trail[b][static_cast<std::size_t>(k)] = (*buffers[b])[k];
    }
  }
}

void Timeline::TrailIn(const Segment& s) {
  Buffer* buffers[] = {&e_.TrX1, &e_.TrX2, &e_.TrY1, &e_.TrY2};
  for (int b = 0; b < 4; ++b) {
    const long long last =
        std::min<long long>(static_cast<long long>(s.trail[b].size()) - 1, buffers[b]->Upper());
    for (long long k = 0; k <= last; ++k) {
      (*buffers[b])[k] = s.trail[b][static_cast<std::size_t>(k)];
    }
  }
}

void Timeline::ShowSegment(int segment) {
  if (segment == shown_) {
    return;
  }
  TrailOut(segments_[shown_]);
  if (history_ != nullptr) {
    std::swap(*history_, segments_[shown_].history);
    std::swap(*history_, segments_[segment].history);
  }
  shown_ = segment;
  TrailIn(segments_[shown_]);
}

int Timeline::SegmentAt(long long position) const {
  int s = 0;
  while (s + 1 < static_cast<int>(segments_.size()) && segments_[s + 1].start <= position) {
    ++s;
  }
  return s;
}

void Timeline::Restore(std::size_t checkpoint) {
  const Checkpoint& c = checkpoints_[checkpoint];
  ShowSegment(c.segment);
  Buffer* buffers[] = {&e_.TrX1, &e_.TrX2, &e_.TrY1, &e_.TrY2};
  Buffer trail[4];
  for (int b = 0; b < 4; ++b) {
    std::swap(trail[b], *buffers[b]);
  }
  e_ = c.state;
  for (int b = 0; b < 4; ++b) {
    std::swap(trail[b], *buffers[b]);
  }
  texts_ = c.texts;
  inputs_ = c.inputs;
  position_ = c.position;
  if (history_ != nullptr) {
    history_->Shorten(c.graphSteps, c.lastRow);
  }
  auto pictures = PicturesAt(checkpoint);
  for (int n = 0; n < 2; ++n) {
    RasterSurface* r = Raster(n);
    if (r == nullptr || r->Width() != shadows_[n].width || r->Height() != shadows_[n].height) {
      continue;
    }
    for (int y = 0; y < r->Height(); ++y) {
      std::copy_n(pictures[n].begin() + static_cast<std::size_t>(y) * r->Width(), r->Width(),
                  r->Row(y));
    }
    (n == 0 ? w_.Picture1() : w_.Picture2()).RasterRestored();
    shadows_[n].compareAll = true;
  }
}

bool Timeline::StepBack() {
  if (checkpoints_.empty() || position_ == 0) {
    return false;
  }
  GoTo(position_ - 1);
  return true;
}

void Timeline::GoTo(long long steps) {
  if (checkpoints_.empty()) {
    return;
  }
  const long long target = std::clamp(steps, 0LL, newest_);
  const int segment = SegmentAt(target);
  if (segment == shown_ && target >= position_) {
    ReadTexts();  // the steps go on from the state shown
  } else {
    // The nearest checkpoint before, of a state whose history rows are still there.
    const long long from = std::min(target, segments_[segment].rowsThrough);
    std::size_t c = checkpoints_.size();
    while (c > 0 &&
           (checkpoints_[c - 1].segment != segment || checkpoints_[c - 1].position > from)) {
      --c;
    }
    Restore(c - 1);
  }
  nextRead_ = static_cast<std::size_t>(
      std::partition_point(reads_.begin(), reads_.end(),
                           [this](const Read& r) { return r.step <= position_; }) -
      reads_.begin());
  while (position_ < target) {
    Take("", true);
  }
  segments_[segment].rowsThrough = position_;
  Show();
}

void Timeline::ReadTexts() {
  for (int n = 1; n <= Window::kTextCount; ++n) {
    if (written_[n]) {
      texts_[n] = w_.Text(n);
    }
  }
}

void Timeline::Show() {
  for (int n = 1; n <= Window::kTextCount; ++n) {
    if (written_[n]) {
      w_.SetText(n, texts_[n]);
    }
  }
  for (int i = 0; i < 5; ++i) {
    if (w_.Text(kScaleFields[i]) != inputs_[i]) {
      w_.SetText(kScaleFields[i], inputs_[i]);
    }
  }
  w_.SetCheck1(inputs_[kCheck1Input] == "1");
  w_.SetCheck2(inputs_[kCheck2Input] == "1");
}

int TakeTick(Timeline& t, const Window& w, int steps, const std::string& recordFile) {
  int taken = 0;
  while (taken < steps && w.TimerEnabled()) {
    t.Step(recordFile);
    ++taken;
  }
  return taken;
}

}  // namespace zunk
