/*
 * Builds the text that the batch program prints in place of a run. PrintedText picks one text from
 * the parsed options, and an empty result tells main to run the experiment. Help joins three fixed
 * blocks with two generated parts, the option list from OptionTable and the input names from
 * kFields, so those parts follow their tables while the usage synopsis and the prose are edited by
 * hand.
 */
#include "app/batch/help.h"

#include <sstream>

#include "app/batch/options.h"
#include "run/summary.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "view/fields.h"

namespace zunk::batch {

namespace {

constexpr const char* kHelpTop =
    R"(Usage: zunk2-batch [--set NAME=TEXT | --load FILE | --save FILE | --preset ID]...
                   [--steps N] [--record FILE] [--answer yes|no] [--reverse-at K]...
                   [--back-at K:N]... [--print-fields] [--csv FILE] [--png-trajectory FILE]
                   [--png-graph FILE] [--impact-table FILE] [--show LIST] [--summary FILE]
                   [--accuracy FILE]
       zunk2-batch --list-presets | --summary-header | --help | --version

Runs one Zunk2 experiment (the impact of two balls) without a window, exactly as the main
window would run it: the window loads with the default experiment, the options that set the
panel (--set, --load, --save, --preset) act in the order given, Start is pressed, and then
the timer ticks, one solution step per tick, while the timer stays enabled.

Options:
)";

// The newline right after the opening parenthesis is part of the text and leaves a blank line
// after the option list.
constexpr const char* kHelpInputs = R"(
A parameter file is UTF-8 text, one NAME=VALUE a line, '#' starting a comment line; numbers
are written with a decimal point whatever the locale. The inputs' names, with their fields:
)";

constexpr const char* kHelpBottom = R"(
Every message box is written to standard error as "Zunk2: " and its text. Numbers in all
texts use the decimal separator of the locale (LC_ALL, LC_NUMERIC, LANG), as in the window.
On a terminal, runs longer than a second show their progress on standard error.

Exit status: 0 when all N ticks ran and the timer is still enabled; 1 when the run ended
early (Start did not start the timer, or a step stopped it) or a file of --csv, --png-*,
--impact-table, --summary, or the standard output of any option that prints, could not be
written (one line on standard error with its path and the reason; a --csv file stops the run
there); 2 for a usage error, a parameter file that cannot be loaded or saved or two outputs on
one file included (one line on standard error).

Example (the default experiment through the impact, with records in z.dat):
  zunk2-batch --set Check2=1 --steps 800 --record z.dat --print-fields
A sweep, one summary row per run (GNU parallel):
  zunk2-batch --summary-header > runs.csv
  parallel zunk2-batch --preset soft-viscous --steps 10000 --set VX1={} --summary runs.csv \
    ::: 0.5 1 1.5 2
)";

// An option's lines: its name and value, then its text from column 20, or on lines of their
// own below a name too long for the column.
std::string OptionHelp(const Option& option) {
  constexpr std::size_t kColumn = 20;
  std::string text = "  " + std::string(option.name);
  if (!option.value.empty()) {
    text += ' ';
    text += option.value;
  }
  // Two spaces at least must separate name and text: 18 characters, the leading two included,
  // still fit and get 2 spaces, while 19 push the text onto a new line.
  text += text.size() + 2 <= kColumn ? std::string(kColumn - text.size(), ' ')
                                     : "\n" + std::string(kColumn, ' ');
  // A newline inside the help text is followed by 20 spaces, so continuation lines stay in the
  // text column.
  for (const char c : option.help) {
    text += c;
    if (c == '\n') {
      text += std::string(kColumn, ' ');
    }
  }
  return text + '\n';
}

}  // namespace

// The help, with the names of the inputs from the field table.
std::string Help() {
  std::ostringstream text;
  text << kHelpTop;
  for (const Option& option : OptionTable()) {
    text << OptionHelp(option);
  }
  text << kHelpInputs;
  std::ostringstream line;
  line << " ";
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) == 0) {
      continue;
    }
    std::ostringstream item;
    item << " " << f.name << " (Text" << f.number << "),";
    // The item is measured before it is added, so a name is never split; a line may reach 92
    // characters, its comma included.
    if (line.str().size() + item.str().size() > 92) {
      text << line.str() << "\n";
      line.str(" ");
      // Setting the buffer with str puts the write position at its start; without this seek the
      // next item would overwrite the leading space and lose one column of indent.
      line.seekp(0, std::ios::end);
    }
    line << item.str();
  }
  // The last, partly filled line is still in the buffer here; its trailing comma leads on to the
  // three names that are not in the field table.
  text << line.str() << "\n  " << kLorentzName << " (Check1), " << kRecordName << " (Check2), "
       << kPlacementName << " (start: Option1, contact: Option2)\n"
       << kHelpBottom;
  return text.str();
}

std::optional<std::string> PrintedText(const Options& o) {
  if (o.help) {
    return Help();
  }
  if (o.version) {
    // Adjacent literals join at compile time, so ZUNK_VERSION has to expand to a string literal.
    return "zunk2-batch " ZUNK_VERSION "\n";
  }
  if (o.summaryHeader) {
    return SummaryHeader();
  }
  if (!o.listPresets) {
    return std::nullopt;
  }
  std::string text;
  for (const Preset& p : Presets()) {
    text += std::string(p.id) + '\t' + p.title + '\n';
  }
  return text;
}

}  // namespace zunk::batch
