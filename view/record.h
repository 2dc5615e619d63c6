// The record file: four lines per record, appended with its own open, write and close.
#pragma once

#include <filesystem>
#include <string>

#include "core/experiment.h"

namespace zunk {

// "zunk.dat" in the program's folder when that folder can be written, otherwise in the folder
// Zunk2 of the user's documents (created when needed).
std::string RecordFileFor(const std::filesystem::path& programFolder);
// The record file of the running executable.
std::string DefaultRecordFile();

// The record text of the current step into Rec (the previous content is discarded).
void BuildRecord(Experiment& e);

// Appends the record text to the record file at `path` (AppendWhole: core/files.h); any failure
// throws Failure and leaves what the file held before.
void AppendRecord(const std::string& path, const std::string& text);

}  // namespace zunk
