// What zunk2-batch prints instead of running: its help, its version, the header of --summary,
// the ready experiments.
#pragma once

#include <optional>
#include <string>

#include "app/batch/options.h"

namespace zunk::batch {

// The help: the options of the table, then the inputs' names from the field table.
std::string Help();

// The text of the printing option given (--help, --version, --summary-header, --list-presets,
// the first of them in that order), or nothing when the options ask for a run.
std::optional<std::string> PrintedText(const Options& o);

}  // namespace zunk::batch
