// zunk2-batch: runs one experiment of Zunk2 without a window, through the same procedures that the
// main window calls: Load, the panel settings, Start, then one step per timer tick.
#include <signal.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/help.h"
#include "app/batch/options.h"
#include "app/batch/run.h"
#include "files/files.h"
#include "files/std_descriptors.h"
#include "setup/parameters.h"

namespace {

// Prints the text of a printing option; the exit status.
int Print(const std::string& text) {
  try {
    zunk::batch::WriteToStandardOutput(text);
  } catch (const zunk::FileError& error) {
    std::fprintf(stderr, "zunk2-batch: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zunk::KeepStandardDescriptorsSafe();
  // A reader of standard output that goes away (| head) makes a write fail, never ends the run.
  ::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  zunk::batch::Options o;
  try {
    o = zunk::batch::ParseArguments(words);
  } catch (const zunk::batch::UsageError& error) {
    std::fprintf(stderr, "zunk2-batch: %s (see zunk2-batch --help)\n", error.what());
    if (const std::optional<std::string> summary = zunk::batch::SummaryFile(words)) {
      // No input was set: the row's inputs are empty.
      zunk::batch::EndBeforeStart(*summary, std::vector<std::string>(zunk::ParameterNames().size()),
                                  error.what());
    }
    return 2;
  }
  const std::optional<std::string> text = zunk::batch::PrintedText(o);
  return text ? Print(*text) : zunk::batch::RunExperiment(o);
}
