// One CSV line per run, for sweeps: the inputs as set, the last row of the time history, the steps
// run, the exit status and the last message. Many runs append their lines to one file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/window.h"

namespace zunk {

// The named inputs as the panel holds them: those of the field table in its order, then Lorentz,
// Record and Placement, with the values a parameter file writes (a decimal point whatever the
// locale); a field whose text is not a number gives its text as typed.
std::vector<std::string> SummaryInputs(const Window& w);

// The names of the inputs, the history's columns, then steps, status and message; LF.
std::string SummaryHeader();

// How a run ended.
struct RunEnd {
  std::span<const double> lastRow;  // the last graph step's history row; empty when there was none
  long long steps = 0;              // the ticks that ran
  int status = 0;                   // the exit status
  std::string message;              // the last message, lines joined by CR LF; may be empty
};

// The line of a run, LF-terminated: its inputs (SummaryInputs; a line break in a field's text
// written as a space), then `end`. The message comes on one line: its lines without their leading
// and trailing blanks, joined by a space.
std::string SummaryRow(const std::vector<std::string>& inputs, const RunEnd& end);

// A CSV field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds a comma, a
// quote, CR or LF; as it stands otherwise.
std::string CsvField(std::string_view text);

}  // namespace zunk
