// The record file: four lines per record, appended with its own open, write and close.
#pragma once

#include <string>

#include "core/experiment.h"

namespace zunk {

// "zunk.dat" in the folder of the running executable.
std::string DefaultRecordFile();

// The record text of the current step into Rec (the previous content is discarded).
void BuildRecord(Experiment& e);

// Opens `path` for appending (created when missing), writes `text` and closes it; any failure
// throws Failure and leaves what the file held before. It never waits for long: a FIFO without a
// reader, a pipe whose reader has gone or stopped reading, and a file that another program keeps
// locked are failures, not hangs or a signal that ends the program. Recorders of one regular file
// take turns under an exclusive lock.
void AppendRecord(const std::string& path, const std::string& text);

}  // namespace zunk
