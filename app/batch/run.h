// One zunk2-batch run: the panel set as the options say, Start, the ticks, the outputs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/batch/options.h"

namespace zunk::batch {

// Runs the experiment of the options; the exit status.
int RunExperiment(const Options& o);

// The row of --summary for a run that ended in a usage error before Start (status 2, the
// message), with the inputs as far as they were set; a row that cannot be written says so on
// standard error and leaves the status as it is.
void EndBeforeStart(const std::string& summary, const std::vector<std::string>& inputs,
                    const std::string& message);

// Writes all of `text` to standard output; throws zunk::FileError when it is lost (a full device,
// a pipe whose reader has gone, a closed standard output).
void WriteToStandardOutput(std::string_view text);

}  // namespace zunk::batch
