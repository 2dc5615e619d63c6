// One zunk2-batch run: the panel set as the options say, Start, the ticks, the outputs.
#pragma once

#include <string_view>

#include "app/batch/options.h"

namespace zunk::batch {

// Runs the experiment of the options; the exit status.
int RunExperiment(const Options& o);

// Writes all of `text` to standard output; throws zunk::FileError when it is lost (a full device,
// a pipe whose reader has gone, a closed standard output).
void WriteToStandardOutput(std::string_view text);

}  // namespace zunk::batch
