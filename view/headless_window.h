// The window without a screen: texts in memory, raster pictures, scripted message boxes. The batch
// runner and the tests run the program's procedures on it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/field_texts.h"
#include "core/window.h"
#include "view/overlays.h"
#include "view/picture_boxes.h"
#include "view/raster_surface.h"

namespace zunk {

inline constexpr Rgb kWindowBackground{255, 255, 255};
inline constexpr Rgb kHighlightedTextColour{255, 255, 255};

class HeadlessWindow : public Window {
 public:
  HeadlessWindow();

  std::string Text(int n) const override;
  void SetText(int n, std::string_view text) override;
  void SetNumber(int n, double x) override;
  void SetNumbers(std::span<const int> fields, std::span<const double> values) override;
  std::uint64_t TextVersion(int n) const override;
  bool Check1() const override { return check1; }
  bool Check2() const override { return check2; }
  bool Option1() const override { return option1; }
  void SelectOption2() override { option1 = false; }
  void SetCheck1(bool on) override { check1 = on; }
  void SetCheck2(bool on) override { check2 = on; }
  void SelectOption1() override { option1 = true; }
  void FocusField(int n) override { focused = n; }
  void Message(std::string_view text) override;
  int Ask(std::string_view text) override;
  void EnableTimer(bool on) override { timerEnabled = on; }
  bool TimerEnabled() const override { return timerEnabled; }
  void SetTimerInterval(int ms) override { timerInterval = ms; }
  Surface& Picture1() override { return picture1; }
  Surface& Picture2() override { return picture2; }
  const Overlays* Shown() const override { return &shown; }

  // Every message and question shown, in order.
  std::vector<std::string> messages;
  // Answers to the questions, taken from the front; `defaultAnswer` once they run out.
  std::deque<int> answers;
  int defaultAnswer = kYes;
  // Called with the text of every message box, if set (the batch runner prints them).
  std::function<void(std::string_view)> onMessage;

  bool check1 = false, check2 = false;
  bool option1 = false;  // Option2 is selected when the window is created
  bool timerEnabled = false;
  int timerInterval = 1;
  int focused = 0;  // the field given the focus, 0 for none
  Overlays shown;
  RasterSurface picture1{kPicture1Width, kPicture1Height, kWindowBackground};
  RasterSurface picture2{kPicture2Width, kPicture2Height, kHighlightedTextColour};

 private:
  FieldTexts texts_;
};

}  // namespace zunk
