// zunk2-batch's command line: one table of its options, which drives both the parser and the
// help, and what the parser makes of the words.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/window.h"
#include "view/overlays.h"

namespace zunk::batch {

// The file name that stands for standard output, and what messages call it.
constexpr std::string_view kStandardOutput = "-";
constexpr const char* kStandardOutputName = "standard output";

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the command line does to the panel before Start, in its order.
struct PanelAction {
  enum Kind { kText, kCheck1, kCheck2, kOption1, kOption2, kNamed, kLoad, kSave, kPreset } kind;
  int field = 0;
  std::string name;  // kNamed: the input or control name
  std::string text;  // the text or value; the file of kLoad and kSave; the preset's id
};

struct Options {
  std::vector<PanelAction> panel;
  long long steps = 1000;  // without --steps, those of the last --preset
  bool stepsGiven = false;
  std::optional<std::string> record;
  int answer = kYes;
  std::map<long long, int> reversesAfterTick;
  std::map<long long, long long> backsAfterTick;  // tick → steps back, those of every --back-at
  bool printFields = false;
  std::optional<std::string> csv;
  std::optional<std::string> pngTrajectory;
  std::optional<std::string> pngGraph;
  std::optional<std::string> summary;
  std::optional<std::string> impactTable;
  Overlays shown;
  std::optional<std::string> accuracy;
  bool summaryHeader = false;
  bool help = false;
  bool version = false;
  bool listPresets = false;
};

// One option: a row of the help and what it does to the options. An option with a value takes
// the next word.
struct Option {
  std::string_view name;   // "--csv"
  std::string_view value;  // the value as the help calls it ("FILE"); empty when it takes none
  std::string_view help;   // its lines in the help, joined by LF, without their indent
  void (*handle)(std::string_view value, Options& o);
};

// Every option, in the order of the help.
std::span<const Option> OptionTable();

// The options of the words after the program's name. Throws UsageError with the one line that
// says what is wrong.
Options ParseArguments(std::span<const std::string_view> words);

// The file of the last --summary among the words, read with the table as the parser reads them
// but through every word: the row of a command line that the parser refuses goes there.
std::optional<std::string> SummaryFile(std::span<const std::string_view> words);

}  // namespace zunk::batch
