// The controls of the main window with their names, captions and places in twips.
#pragma once

#include <span>

#include "view/fields.h"
#include "view/picture_boxes.h"

namespace zunk {

enum class ControlKind {
  kLabel,
  kText,
  kButton,
  kWrappingButton,  // a push button whose caption breaks into lines
  kCheck,
  kFrame,
  kOption,  // placed in the frame listed before it
};

struct Control {
  ControlKind kind;
  const char* name;
  const char* caption;  // a text field starts with its own name instead
  int left, top, width, height;
  int field = 0;  // the text field it is, or the label beside; 0 for none
};

// In creation order: later controls lie above earlier ones where they overlap.
std::span<const Control> Form1Controls();

// The fields that Tab runs through, in its order, as the field table's roles and the controls'
// places give it: the inputs in the panel's reading order (by rows, each from the left), then the
// scales' column from the top, then the output intervals of the bottom row from the left.
std::span<const Field> TabOrder();

// The restored client area of the main window.
inline constexpr TwipsBox kForm1Box{165, 450, 8880, 7170};

}  // namespace zunk
