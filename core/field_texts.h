// The texts of a window's fields Text1 … Text65, as the procedures read and write them. A number
// is kept as it is handed over, with the decimal separator of that moment, and written out only
// when its text is first read: a running experiment sets some thirty readouts a step, and a
// screen shows them ten times a second.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/window.h"

namespace zunk {

class FieldTexts {
 public:
  // Whether the field's text changed.
  bool Set(int n, std::string_view text);
  // The text that RealText writes for x now; false only where the text is that of the same x
  // already, true where it may change.
  bool SetNumber(int n, double x);
  // The same with the separator given: DecimalSeparator() read once for many numbers.
  bool SetNumber(int n, double x, char separator);

  const std::string& Get(int n) const;
  // A number, never 0, that changes whenever the field's text may have changed. No two texts of
  // the process's windows share one, so a version kept with a run tells whichever window the run
  // goes on in whether the text is the same. 1 is the empty text that every field starts with.
  std::uint64_t Version(int n) const { return fields_[n].version; }

 private:
  struct Field {
    std::string text;
    // The text is, or is to be, that of `number` with `separator`.
    bool fromNumber = false;
    bool written = true;
    double number = 0;
    char separator = '.';
    std::uint64_t version = 1;
  };
  // The versions taken from the process's count and not yet given out. A copy of the texts has
  // the same versions for the same texts, but takes versions of its own for its new ones.
  struct Versions {
    Versions() = default;
    Versions(const Versions&) {}
    Versions& operator=(const Versions&) { return *this; }
    std::uint64_t next = 0, end = 0;
  };
  std::uint64_t NextVersion();

  mutable std::array<Field, Window::kTextCount + 1> fields_;  // index 0 unused
  Versions versions_;
};

}  // namespace zunk
