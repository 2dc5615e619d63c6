/*
 * Turns the words of the command line into an Options value, or throws UsageError with one
 * message. ParseArguments looks each option up in kOptions and calls the row's handler, which
 * checks the value with the parsers above the table and stores it. What concerns the panel is
 * queued as PanelAction entries, in the order given, and applied later. After the last word the
 * outputs are compared pair by pair, so that two of them do not share a file. SummaryFile walks
 * the same table without calling handlers, for a command line that ParseArguments refuses.
 */
#include "app/batch/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/window.h"
#include "setup/parameters.h"
#include "setup/presets.h"

namespace zunk::batch {

namespace {

// Upper end of the counts that ParseCount accepts. It has ten digits, which the length limit there
// matches.
constexpr long long kMaxTicks = 1'000'000'000;

// Digits alone are accepted: no sign, blank or separator. Leading zeros count towards the length,
// so "0000000005" is 5 but the same with one more zero is refused. `option` serves the message
// alone.
long long ParseCount(std::string_view option, std::string_view text, long long least) {
  const std::string bad = std::string(option) + " needs a whole number from " +
                          std::to_string(least) + " to " + std::to_string(kMaxTicks) + ", not '" +
                          std::string(text) + "'";
  // Ten digits make at most 9999999999, far inside long long, so the sum below cannot overflow
  // before the range is checked.
  if (text.empty() || text.size() > 10) {
    throw UsageError(bad);
  }
  long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      throw UsageError(bad);
    }
    n = n * 10 + (c - '0');
  }
  // "1000000001" has ten digits and gets past the length limit; it is refused here, as is "0"
  // where `least` is 1.
  if (n < least || n > kMaxTicks) {
    throw UsageError(bad);
  }
  return n;
}

// K:N of --back-at, each from 1.
std::pair<long long, long long> ParseBack(std::string_view text) {
  // The first colon splits the text: "500:20" gives 500 and 20. In "5:2:1" the second part is
  // "2:1", which ParseCount refuses for its colon, and "5:" leaves an empty part, refused too.
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    throw UsageError("--back-at needs K:N, not '" + std::string(text) + "'");
  }
  // A braced list is evaluated from left to right, so when both parts are bad the message is about
  // K.
  return {ParseCount("--back-at", text.substr(0, colon), 1),
          ParseCount("--back-at", text.substr(colon + 1), 1)};
}

// The number N of a control name TextN, written without leading zeros; 0 when it is none.
int TextFieldNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "Text";
  if (!name.starts_with(kPrefix)) {
    return 0;
  }
  const std::string_view digits = name.substr(kPrefix.size());
  // Comparing with the written form of each number, instead of parsing the digits, makes "Text01",
  // "Text+1" and a bare "Text" give 0 without further checks.
  for (int n = 1; n <= Window::kTextCount; ++n) {
    if (digits == std::to_string(n)) {
      return n;
    }
  }
  return 0;
}

// The first '=' ends the name, so the text may hold more of them: "Text3=a=b" sets field 3 to
// "a=b". Names are tried as a text field, then as a tick box or option button, then as a name of
// the parameter files.
PanelAction ParseSetting(std::string_view argument) {
  const size_t equals = argument.find('=');
  if (equals == std::string_view::npos) {
    throw UsageError("--set needs NAME=TEXT, not '" + std::string(argument) + "'");
  }
  const std::string_view name = argument.substr(0, equals);
  // Starts out as a kText action with field 0; the branches below put in the kind, field or name
  // that applies.
  PanelAction s{PanelAction::kText, 0, "", std::string(argument.substr(equals + 1))};
  if (const int field = TextFieldNumber(name); field != 0) {
    // The text of a field is not checked here and may be empty.
    s.field = field;
    return s;
  }
  if (name == "Check1" || name == "Check2") {
    s.kind = name == "Check1" ? PanelAction::kCheck1 : PanelAction::kCheck2;
  } else if (name == "Option1" || name == "Option2") {
    s.kind = name == "Option1" ? PanelAction::kOption1 : PanelAction::kOption2;
  } else {
    // A name of the parameter files; its value is checked as the control's is, a field's text
    // is typed as it stands.
    try {
      // A false result means that the name is unknown. A ParameterError from the check is turned
      // into a UsageError with the same words, so the caller of the parser has one type to catch.
      if (!IsNamedSetting(name, s.text)) {
        throw UsageError("unknown control or name '" + std::string(name) + "'");
      }
    } catch (const ParameterError& error) {
      throw UsageError(error.what());
    }
    s.kind = PanelAction::kNamed;
    s.name = std::string(name);
    return s;
  }
  // Text fields and named settings have returned by now, so this concerns the tick boxes and
  // option buttons. Only the exact texts "0" and "1" pass; Apply later tests for "1" alone.
  if (s.text != "0" && s.text != "1") {
    throw UsageError(std::string(name) + " takes 0 or 1, not '" + s.text + "'");
  }
  return s;
}

// The overlays of a comma list of their names, each once.
Overlays ParseShown(std::string_view list) {
  // The known names joined for the error message, taken from kOverlays so that a new overlay
  // appears there by itself.
  std::string names;
  for (const OverlayInfo& overlay : kOverlays) {
    names += names.empty() ? "" : ", ";
    names += overlay.name;
  }
  Overlays shown;
  // `from` may equal the size, so that an empty list or a trailing comma still yields a name to
  // look up. For "legend," the second round has from = 7, the size, and looks up an empty name.
  for (std::size_t from = 0; from <= list.size();) {
    // find gives npos, the largest size_t, when no comma is left; min turns that into the end of
    // the list. The last name then sets `from` to size + 1, which ends the loop.
    const std::size_t comma = std::min(list.find(',', from), list.size());
    const std::string_view name = list.substr(from, comma - from);
    const auto overlay = std::find_if(std::begin(kOverlays), std::end(kOverlays),
                                      [name](const OverlayInfo& k) { return k.name == name; });
    if (overlay == std::end(kOverlays)) {
      throw UsageError("--show takes a comma list of " + names + ", not '" + std::string(name) +
                       "'");
    }
    // `on` is a pointer to a member of Overlays, so the table row itself picks the flag to set. A
    // name given twice sets the same flag again.
    shown.*overlay->on = true;
    from = comma + 1;
  }
  return shown;
}

// The value of an option that names a file to write.
std::string OutputFile(std::string_view option, std::string_view value) {
  // Emptiness is all that is checked here; whether the file can be written shows when it is
  // opened. "-" passes through unchanged.
  if (value.empty()) {
    throw UsageError(std::string(option) + " needs a file name");
  }
  return std::string(value);
}

// A row with an empty second column takes no value, and its handler gets an empty view. The
// lambdas capture nothing, which lets them convert to the plain function pointer in Option. They
// run in the order of the words: those that assign let the last one win, the panel options append,
// and --reverse-at and --back-at add up.
constexpr Option kOptions[] = {
    {"--set", "NAME=TEXT",
     "Set a control of the main window before Start. NAME is an input's name\n"
     "(below; the field gets TEXT as if typed, in the locale's number form),\n"
     "Lorentz or Record (1 or 0), Placement (start or contact); or a control's\n"
     "own name: Text1 ... Text65, Check1 (\"Lorentz\") or Check2 (\"record to\n"
     "file\") with TEXT 1 to tick and 0 to clear, Option1 (\"positions at the\n"
     "start\") or Option2 (\"positions at the contact\") with TEXT 1 to select it\n"
     "(0 leaves the option buttons as they are).",
     [](std::string_view value, Options& o) { o.panel.push_back(ParseSetting(value)); }},
    {"--load", "FILE",
     "Fill the panel from a parameter file (all or nothing; the inputs it leaves\n"
     "out keep their texts).",
     [](std::string_view value, Options& o) {
       // The file is opened when the panel is set, not here, so a missing one is reported as a
       // ParameterError and not as a UsageError.
       o.panel.push_back({PanelAction::kLoad, 0, "", std::string(value)});
     }},
    {"--save", "FILE", "Write the panel as it stands at this point to a parameter file.",
     [](std::string_view value, Options& o) {
       // Saving is queued like a setting: in "--set A=1 --save F --set B=2" the file F gets A's
       // value but not B's.
       o.panel.push_back({PanelAction::kSave, 0, "", std::string(value)});
     }},
    {"--preset", "ID", "Fill the panel with a ready experiment (see --list-presets).",
     [](std::string_view value, Options& o) {
       // Looking the id up while parsing refuses a wrong one early, and Apply relies on that when
       // it dereferences the result of the same lookup.
       const Preset* preset = PresetWithId(value);
       if (preset == nullptr) {
         throw UsageError("no ready experiment '" + std::string(value) + "'");
       }
       o.panel.push_back({PanelAction::kPreset, 0, "", std::string(value)});
       // An explicit --steps wins on either side of --preset: before it, stepsGiven blocks this
       // line; after it, --steps overwrites the value.
       if (!o.stepsGiven) {
         o.steps = preset->steps;
       }
     }},
    {"--list-presets", "", "Print the ready experiments, ID<TAB>title, one a line, and exit.",
     [](std::string_view, Options& o) { o.listPresets = true; }},
    {"--steps", "N",
     "Run up to N ticks (at most 1000000000; default 1000, or the ready\n"
     "experiment's own course after --preset).",
     [](std::string_view value, Options& o) {
       // 0 is allowed: the experiment is started and no tick is run.
       o.steps = ParseCount("--steps", value, 0);
       o.stepsGiven = true;
     }},
    {"--record", "FILE",
     "Append the records to FILE instead of zunk.dat beside the executable\n"
     "(or Zunk2/zunk.dat among the user's documents when that folder cannot\n"
     "be written). Records are written when the window would write them:\n"
     "while Check2 is ticked, in steps with a graph point, at least NFile\n"
     "steps apart.",
     [](std::string_view value, Options& o) { o.record = std::string(value); }},
    {"--answer", "yes|no",
     "Answer to the question on the electrostatic potential energy (default\n"
     "yes); no stops the run there.",
     [](std::string_view value, Options& o) {
       if (value != "yes" && value != "no") {
         throw UsageError("--answer takes yes or no, not '" + std::string(value) + "'");
       }
       o.answer = value == "yes" ? kYes : kNo;
     }},
    {"--reverse-at", "K",
     "Press Reverse after the K-th tick (K >= 1); may be given more than once.",
     [](std::string_view value, Options& o) {
       // A new tick enters the map with 0, so "--reverse-at 5" given twice stands for two presses
       // after tick 5.
       ++o.reversesAfterTick[ParseCount("--reverse-at", value, 1)];
     }},
    {"--back-at", "K:N",
     "After the K-th tick (and its --reverse-at), step back N steps as N presses\n"
     "of Step back would, at most to the state of Start; a Reverse in the steps\n"
     "undone is undone with them. May be given more than once; the ticks go on.\n"
     "A run of S ticks then ends as one of S - N ticks without it, and so do\n"
     "--csv (a row is written once no later --back-at can undo it), --summary\n"
     "and --accuracy; records written in an undone stretch stay in the file.",
     [](std::string_view value, Options& o) {
       // Several step backs at one tick are summed: "5:2" and "5:3" become 5 steps back after tick
       // 5.
       const auto [tick, steps] = ParseBack(value);
       o.backsAfterTick[tick] += steps;
     }},
    {"--print-fields", "", "After the run, print every text field as TextN=<text>, N = 1 ... 65.",
     [](std::string_view, Options& o) { o.printFields = true; }},
    {"--csv", "FILE",
     "Write the time history to FILE ('-': standard output) as the run goes,\n"
     "as CSV: a header row, then one row per graph step (a point of the time\n"
     "graph and the readouts, every NGraph steps) with the time and every\n"
     "quantity of the graph and the readouts in SI units, the energy balance\n"
     "last; a decimal point whatever the locale. A killed run leaves whole rows.",
     [](std::string_view value, Options& o) { o.csv = OutputFile("--csv", value); }},
    {"--png-trajectory", "FILE",
     "After the run (also one that ended early), write the trajectory picture\n"
     "to FILE as PNG, 293 x 293 pixels, as the window draws it.",
     [](std::string_view value, Options& o) {
       o.pngTrajectory = OutputFile("--png-trajectory", value);
     }},
    {"--png-graph", "FILE", "After the run, write the time graph to FILE as PNG, 425 x 241 pixels.",
     [](std::string_view value, Options& o) { o.pngGraph = OutputFile("--png-graph", value); }},
    {"--impact-table", "FILE",
     "After the run, also one that ended early, write the table before and after\n"
     "the impact to FILE ('-': standard output) as CSV, a decimal point whatever\n"
     "the locale: the header quantity,ball1_before,ball2_before,total_before,\n"
     "ball1_after,ball2_after,total_after, then the rows vx, vy (their total the\n"
     "velocity of the centre of mass), px, py (m*v, the Lorentz masses with\n"
     "Lorentz), E (kinetic, the spin's included) and w (no total) in SI units;\n"
     "before is at Start, after at the end of the run.",
     [](std::string_view value, Options& o) {
       o.impactTable = OutputFile("--impact-table", value);
     }},
    {"--show", "LIST",
     "Draw more in the pictures of --png-trajectory and --png-graph: a comma list\n"
     "of legend (the graph's curves with their colours and units).",
     [](std::string_view value, Options& o) { o.shown = ParseShown(value); }},
    {"--summary", "FILE",
     "When the run ends, append one CSV row to FILE ('-': standard output): the\n"
     "inputs as set (as a parameter file names them), the last row of the time\n"
     "history, the steps run, the exit status and the last message on one line.\n"
     "Each row is one write under a lock: many runs may append to one file.",
     [](std::string_view value, Options& o) { o.summary = OutputFile("--summary", value); }},
    {"--accuracy", "FILE",
     "After the run, run it twice more at dt/2 and dt/4 (the same simulated time,\n"
     "each --reverse-at at the same time) and write to FILE ('-': standard\n"
     "output) the estimated error of every quantity of the time history at the\n"
     "end, as CSV: quantity,value,error,order,note, one row per column of --csv.\n"
     "A note says where the error is a bound: rounding, irregular, twin-stopped.\n"
     "A twin that stops early is said on standard error; the exit status is the\n"
     "run's own.",
     [](std::string_view value, Options& o) { o.accuracy = OutputFile("--accuracy", value); }},
    {"--summary-header", "", "Print the header row of --summary and exit.",
     [](std::string_view, Options& o) { o.summaryHeader = true; }},
    {"--help", "", "Show this text.", [](std::string_view, Options& o) { o.help = true; }},
    {"--version", "", "Show the version.", [](std::string_view, Options& o) { o.version = true; }},
};

// An output of the run: its option and its file; `-` of --csv and --summary is standard output.
struct Output {
  // A view is enough, since the names put here are string literals, which last as long as the
  // program.
  std::string_view option;
  std::string path;
};

// Lists the files the run is to write, the --save files first and then the others in the fixed
// order below. That order decides which option a clash message names first. --load is left out
// because it reads.
std::vector<Output> Outputs(const Options& o) {
  std::vector<Output> outputs;
  for (const PanelAction& action : o.panel) {
    // Each --save has an entry of its own, so two of them on one file clash as well.
    if (action.kind == PanelAction::kSave) {
      outputs.push_back({"--save", action.text});
    }
  }
  // The pairs hold pointers to the optionals; `*path` tests whether the option was given, and
  // `**path` is its file name.
  for (const auto& [option, path] :
       {std::pair{"--csv", &o.csv}, std::pair{"--summary", &o.summary},
        std::pair{"--impact-table", &o.impactTable}, std::pair{"--accuracy", &o.accuracy},
        std::pair{"--png-trajectory", &o.pngTrajectory}, std::pair{"--png-graph", &o.pngGraph},
        std::pair{"--record", &o.record}}) {
    if (*path) {
      outputs.push_back({option, **path});
    }
  }
  return outputs;
}

// "-" means standard output for these four options. For --save, --record and the pictures it is
// compared like an ordinary file name.
bool IsStandardOutput(const Output& output) {
  return output.path == kStandardOutput &&
         (output.option == std::string_view("--csv") || output.option == "--summary" ||
          output.option == "--impact-table" || output.option == "--accuracy");
}

// Whether two outputs are one file: the same path once links and dots are resolved (a file yet to
// be made included), or the same existing file by its device and inode (a hard link, standard
// output redirected to it).
bool SameFile(const Output& a, const Output& b) {
  if (IsStandardOutput(a) && IsStandardOutput(b)) {
    return true;
  }
  // Standard output is examined through its descriptor, so when the shell has redirected it to a
  // file, that file's device and inode come back. The result is false when the file does not exist
  // yet or cannot be examined.
  const auto status = [](const Output& output, struct stat& info) {
    return IsStandardOutput(output) ? ::fstat(STDOUT_FILENO, &info) == 0
                                    : ::stat(output.path.c_str(), &info) == 0;
  };
  struct stat first {};
  struct stat second {};
  // When both can be examined, device and inode settle the matter. The comparison of paths below
  // is for a file that is still to be made.
  if (status(a, first) && status(b, second)) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  // Standard output has no path to compare, so the device and inode above were the one way to find
  // it equal to a named file.
  if (IsStandardOutput(a) || IsStandardOutput(b)) {
    return false;
  }
  std::error_code error;
  // A file still to be made has no inode. weakly_canonical follows the links in the part of the
  // path that exists and tidies the rest as text.
  const std::filesystem::path one = std::filesystem::weakly_canonical(a.path, error);
  const std::filesystem::path other = std::filesystem::weakly_canonical(b.path, error);
  return !error && one == other;
}

}  // namespace

// The table has static storage, so the span stays valid for the whole program.
std::span<const Option> OptionTable() {
  return kOptions;
}

// The whole word has to match, so "--csv=FILE" finds nothing. The result points into the table and
// needs no release; it is null for an unknown name.
const Option* OptionNamed(std::string_view name) {
  const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                   [name](const Option& k) { return k.name == name; });
  return option == std::end(kOptions) ? nullptr : option;
}

// Unknown words are passed over here, --help does not end the walk, and a bad value of another
// option does not matter, since no handler is called.
std::optional<std::string> SummaryFile(std::span<const std::string_view> words) {
  std::optional<std::string> file;
  for (size_t i = 0; i < words.size(); ++i) {
    const Option* option = OptionNamed(words[i]);
    // An unknown word or an option without a value takes up one word. An option that is the last
    // word has no value to read.
    if (option == nullptr || option->value.empty() || i + 1 == words.size()) {
      continue;
    }
    // The value is skipped for other options too, so that it is not taken for an option: in "--csv
    // --summary x" the word "--summary" is the file of --csv, and the result is empty.
    ++i;
    // An empty name does not replace a file found earlier.
    if (option->name == "--summary" && !words[i].empty()) {
      file = std::string(words[i]);
    }
  }
  return file;
}

// The first bad word ends the parsing with an exception, so the caller gets a full set of options
// or none.
Options ParseArguments(std::span<const std::string_view> words) {
  Options o;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view name = words[i];
    const Option* option = OptionNamed(name);
    if (option == nullptr) {
      throw UsageError("unknown option '" + std::string(name) + "'");
    }
    std::string_view value;
    if (!option->value.empty()) {
      if (i + 1 == words.size()) {
        throw UsageError(std::string(name) + " needs a value");
      }
      // The next word is the value whatever it looks like: "--csv --steps" makes "--steps" the
      // file name.
      value = words[++i];
    }
    option->handle(value, o);
    // The help and the version answer at once, whatever follows.
    if (o.help || o.version) {
      return o;
    }
  }
  // An option that was not given is an empty optional, which equals no text, so this needs both
  // options. It gives this pair a message of its own; other pairs on standard output are found by
  // SameFile below.
  if (o.csv == kStandardOutput && o.summary == kStandardOutput) {
    throw UsageError("--csv and --summary cannot both go to standard output");
  }
  // Each output writes a file of its own: two on one file would leave the last one's alone.
  const std::vector<Output> outputs = Outputs(o);
  // Compares each output with those before it, so a pair is looked at once and the message names
  // the earlier one first.
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    for (std::size_t j = 0; j < k; ++j) {
      if (SameFile(outputs[j], outputs[k])) {
        throw UsageError(std::string(outputs[j].option) + " and " + std::string(outputs[k].option) +
                         " name the same file '" + outputs[k].path + "'");
      }
    }
  }
  return o;
}

}  // namespace zunk::batch
