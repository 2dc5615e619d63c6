// Every state of an experiment since the last Start, to step back to: the record, both pictures,
// the texts that the steps write, the history's rows and the counters. A step is deterministic, so
// only checkpoints are kept, and a state between two is found by taking the steps again from the
// earlier one with what they read from the window then, showing nothing and recording nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/experiment.h"
#include "core/window.h"
#include "run/dostep.h"
#include "run/history.h"

namespace zunk {

// The record without its trail buffers (a megabyte at their full size), which a step back leaves
// where they are.
Experiment WithoutTrail(Experiment& e);

class Timeline {
 public:
  static constexpr std::size_t kDefaultLimit = 64'000'000;  // bytes of checkpoints

  // The experiment, its window and the window's history (nullptr for none), which the timeline
  // steps and puts back; their lives must span the timeline's.
  Timeline(Experiment& e, Window& w, History* history, std::size_t limitBytes = kDefaultLimit);

  // After a Start that went through: the state it left is the first one, everything else is
  // forgotten.
  void Begin();
  // One tick of Timer1: DoStep, its records appended to `recordFile`, its graph steps told to
  // `also` besides the history. From a state stepped back to, the states after it are forgotten
  // first.
  void Step(const std::string& recordFile, GraphStepObserver* also = nullptr);
  // Reverse, undone with the step before it.
  void Reverse();

  // The state one step earlier; false (and nothing changes) at the state of the last Start.
  bool StepBack();
  // The state after `steps` steps since the last Start, from 0 to Newest(); a state after a
  // Reverse at that step where there is one.
  void GoTo(long long steps);
  // Steps since the last Start of the state shown, and of the last state taken.
  long long Position() const { return position_; }
  long long Newest() const { return newest_; }

  // The memory that the checkpoints take [bytes]; within the limit, or over it by the one state
  // that every Reverse needs.
  std::size_t Bytes() const { return bytes_; }
  std::size_t Checkpoints() const { return checkpoints_.size(); }

 private:
  // What a step reads from the window: the five scale fields and the two check boxes.
  static constexpr int kInputCount = 7;
  using Inputs = std::array<std::string, kInputCount>;
  // What one step read differently from the step before it, or the answer it was given.
  struct Read {
    long long step;
    int input;  // an index of Inputs, or kAnswer
    std::string text;
  };
  static constexpr int kAnswer = kInputCount;
  // The tiles of a picture at a checkpoint that change before the next one.
  struct Tiles {
    std::vector<std::uint32_t> numbers;
    std::vector<Rgb> pixels;  // tile by tile, row by row, cut at the picture's edge
  };
  struct Checkpoint {
    long long position;
    int segment;       // stretches between Reverses, from 0
    Experiment state;  // without its trail buffers
    std::array<std::string, Window::kTextCount + 1> texts;
    Inputs inputs;
    long long graphSteps;
    std::vector<double> lastRow;
    std::array<Tiles, 2> pictures;
    std::size_t Bytes() const;
  };
  // A stretch of the run that began at Start or Reverse: its trail while another is shown, and
  // its history while another is in the window.
  struct Segment {
    long long start;
    std::array<std::vector<double>, 4> trail;
    History history;
    long long rowsThrough;   // the last position whose history rows the segment holds
    long long maxTrack = 0;  // the highest trail index its steps reached
  };
  // A picture as at the newest checkpoint, and the tiles changed since.
  struct Shadow {
    std::vector<Rgb> pixels;
    int width = 0, height = 0;
    std::vector<std::uint8_t> touched;
    bool compareAll = true;
  };
  // The window as a step taken as it goes, or taken again, sees it.
  template <bool kReplaying>
  class StepWindow;

  // One step from the state shown, as taken (replaying: with the reads logged, to no file and
  // with nothing shown but what it draws).
  void Take(const std::string& recordFile, bool replaying, GraphStepObserver* also = nullptr);
  // A checkpoint of the state shown, which is the newest.
  void Keep();
  void Thin();
  void CountBytes();
  // Forgets the states after the one shown.
  void Forget();
  // Forgets checkpoints from `first` on; the pictures' shadows go back to the one before.
  void DropFrom(std::size_t first);
  void Restore(std::size_t checkpoint);
  // Puts the segment's trail and history in place of those of the one shown.
  void ShowSegment(int segment);
  // The pictures as they were at a checkpoint.
  std::array<std::vector<Rgb>, 2> PicturesAt(std::size_t checkpoint) const;
  void TrailOut(Segment& s) const;
  void TrailIn(const Segment& s);
  int SegmentAt(long long position) const;
  RasterSurface* Raster(int n) const;
  // The texts and inputs of the state shown into the window, and the texts back from it.
  void Show();
  void ReadTexts();

  Experiment& e_;
  Window& w_;
  History* history_;
  std::size_t limit_;
  std::vector<Checkpoint> checkpoints_;
  std::vector<Segment> segments_;
  std::vector<Read> reads_;
  std::array<Shadow, 2> shadows_;
  Inputs inputs_;  // as the last step taken read them
  // As the steps wrote them: those taken again here, those taken as they go in the window.
  std::array<std::string, Window::kTextCount + 1> texts_;
  std::array<bool, Window::kTextCount + 1> written_{};
  bool readoutsWritten_ = false;  // written_ holds all of kReadoutFields
  long long position_ = 0, newest_ = 0;
  int shown_ = 0;  // the segment whose trail and history are in the record and the window
  long long spacing_ = 1024;  // steps between checkpoints
  std::size_t bytes_ = 0;
  std::size_t nextRead_ = 0;  // of reads_, while replaying
  std::vector<std::uint8_t> touched_;
};

// One tick of Timer1 faster than the timer: up to `steps` steps, each a whole DoStep with its
// outputs at their own intervals, through the timeline; it stops after the first step that stops
// the timer. The steps taken.
int TakeTick(Timeline& t, const Window& w, int steps, const std::string& recordFile);

}  // namespace zunk
