// The record file: four lines per record, appended with its own open, write and close.
#pragma once

#include <filesystem>
#include <string>

#include "core/experiment.h"

namespace zunk {

// "zunk.dat" in the program's folder when the program runs from its build or an unpacked folder
// that can be written; otherwise (installed under a prefix: bin or sbin at the root or beside a
// share folder) in the folder Zunk2 of the user's documents, which the first record makes.
std::string RecordFileFor(const std::filesystem::path& programFolder);
// The record file of the running executable.
std::string DefaultRecordFile();

// The record text of the current step into Rec (the previous content is discarded).
void BuildRecord(Experiment& e);

// Appends the record text to the record file at `path` (AppendWhole: files/files.h), making the
// documents' folder Zunk2 first when it is missing; any failure throws FileError (which names a
// folder that could not be made, and why) and leaves what the file held before.
void AppendRecord(const std::string& path, const std::string& text);

}  // namespace zunk
