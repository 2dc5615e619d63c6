// The record file: four lines per record, appended with its own open, write and close.
#pragma once

#include <string>

#include "core/experiment.h"

namespace zunk {

// "zunk.dat" in the folder of the running executable.
std::string DefaultRecordFile();

// The record text of the current step into Rec (the previous content is discarded).
void BuildRecord(Experiment& e);

// Appends the record text to the record file at `path` (AppendWhole: core/files.h); any failure
// throws Failure and leaves what the file held before.
void AppendRecord(const std::string& path, const std::string& text);

}  // namespace zunk
