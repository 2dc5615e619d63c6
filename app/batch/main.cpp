// zunk2-batch: runs one experiment of Zunk2 without a window, through the same procedures that the
// main window calls: Load, the panel settings, Start, then one step per timer tick.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/checked.h"
#include "core/experiment.h"
#include "core/fields.h"
#include "core/files.h"
#include "core/numtext.h"
#include "core/std_descriptors.h"
#include "run/dostep.h"
#include "run/history.h"
#include "run/picture_file.h"
#include "run/summary.h"
#include "setup/panel.h"
#include "setup/parameters.h"
#include "setup/presets.h"
#include "setup/reverse.h"
#include "setup/start.h"
#include "view/headless_window.h"
#include "view/record.h"

namespace {

constexpr const char* kHelpTop =
    R"(Usage: zunk2-batch [--set NAME=TEXT | --load FILE | --save FILE | --preset ID]...
                   [--steps N] [--record FILE] [--answer yes|no] [--reverse-at K]...
                   [--print-fields] [--csv FILE] [--png-trajectory FILE] [--png-graph FILE]
                   [--summary FILE]
       zunk2-batch --list-presets | --summary-header | --help

Runs one Zunk2 experiment (the impact of two balls) without a window, exactly as the main
window would run it: the window loads with the default experiment, the options that set the
panel (--set, --load, --save, --preset) act in the order given, Start is pressed, and then
the timer ticks, one solution step per tick, while the timer stays enabled.

Options:
  --set NAME=TEXT   Set a control of the main window before Start. NAME is an input's name
                    (below; the field gets TEXT as if typed, in the locale's number form),
                    Lorentz or Record (1 or 0), Placement (start or contact); or a control's
                    own name: Text1 ... Text65, Check1 ("Lorentz") or Check2 ("record to
                    file") with TEXT 1 to tick and 0 to clear, Option1 ("positions at the
                    start") or Option2 ("positions at the contact") with TEXT 1 to select it
                    (0 leaves the option buttons as they are).
  --load FILE       Fill the panel from a parameter file (all or nothing; the inputs it leaves
                    out keep their texts).
  --save FILE       Write the panel as it stands at this point to a parameter file.
  --preset ID       Fill the panel with a ready experiment (see --list-presets).
  --list-presets    Print the ready experiments, ID<TAB>title, one a line, and exit.
  --steps N         Run up to N ticks (default 1000, at most 1000000000).
  --record FILE     Append the records to FILE instead of zunk.dat beside the executable
                    (or Zunk2/zunk.dat among the user's documents when that folder cannot
                    be written). Records are written when the window would write them:
                    while Check2 is ticked, in steps with a graph point, at least NFile
                    steps apart.
  --answer yes|no   Answer to the question on the electrostatic potential energy (default
                    yes); no stops the run there.
  --reverse-at K    Press Reverse after the K-th tick (K >= 1); may be given more than once.
  --print-fields    After the run, print every text field as TextN=<text>, N = 1 ... 65.
  --csv FILE        Write the time history to FILE ('-': standard output) as the run goes,
                    as CSV: a header row, then one row per graph step (a point of the time
                    graph and the readouts, every NGraph steps) with the time and every
                    quantity of the graph and the readouts in SI units, the energy balance
                    last; a decimal point whatever the locale. A killed run leaves whole rows.
  --png-trajectory FILE
                    After the run (also one that ended early), write the trajectory picture
                    to FILE as PNG, 293 x 293 pixels, as the window draws it.
  --png-graph FILE  After the run, write the time graph to FILE as PNG, 425 x 241 pixels.
  --summary FILE    When the run ends, append one CSV row to FILE ('-': standard output): the
                    inputs as set (as a parameter file names them), the last row of the time
                    history, the steps run, the exit status and the last message on one line.
                    Each row is one write under a lock: many runs may append to one file.
  --summary-header  Print the header row of --summary and exit.
  --help            Show this text.
  --version         Show the version.

A parameter file is UTF-8 text, one NAME=VALUE a line, '#' starting a comment line; numbers
are written with a decimal point whatever the locale. The inputs' names, with their fields:
)";

constexpr const char* kHelpBottom = R"(
Every message box is written to standard error as "Zunk2: " and its text. Numbers in all
texts use the decimal separator of the locale (LC_ALL, LC_NUMERIC, LANG), as in the window.
On a terminal, runs longer than a second show their progress on standard error.

Exit status: 0 when all N ticks ran and the timer is still enabled; 1 when the run ended
early (Start did not start the timer, or a step stopped it) or a file of --csv, --png-*,
--summary, or the standard output of any option that prints, could not be written (one line on
standard error with its path and the reason; a --csv file stops the run there); 2 for a
usage error, a parameter file that cannot be loaded or saved included (one line on standard
error).

Example (the default experiment through the impact, with records in z.dat):
  zunk2-batch --set Check2=1 --steps 800 --record z.dat --print-fields
A sweep, one summary row per run (GNU parallel):
  zunk2-batch --summary-header > runs.csv
  parallel zunk2-batch --preset soft-viscous --steps 10000 --set VX1={} --summary runs.csv \
    ::: 0.5 1 1.5 2
)";

// The help, with the names of the inputs from the field table.
std::string Help() {
  std::ostringstream text;
  text << kHelpTop;
  std::ostringstream line;
  line << " ";
  for (const zunk::FieldInfo& f : zunk::kFields) {
    if ((f.roles & zunk::kInput) == 0) {
      continue;
    }
    std::ostringstream item;
    item << " " << f.name << " (Text" << f.number << "),";
    if (line.str().size() + item.str().size() > 92) {
      text << line.str() << "\n";
      line.str(" ");
      line.seekp(0, std::ios::end);
    }
    line << item.str();
  }
  text << line.str() << "\n  " << zunk::kLorentzName << " (Check1), " << zunk::kRecordName
       << " (Check2), " << zunk::kPlacementName << " (start: Option1, contact: Option2)\n"
       << kHelpBottom;
  return text.str();
}

constexpr long long kMaxTicks = 1'000'000'000;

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
  long long steps = 1000;
  std::optional<std::string> record;
  int answer = zunk::kYes;
  std::map<long long, int> reversesAfterTick;
  bool printFields = false;
  std::optional<std::string> csv;
  std::optional<std::string> pngTrajectory;
  std::optional<std::string> pngGraph;
  std::optional<std::string> summary;
  bool summaryHeader = false;
  bool help = false;
  bool version = false;
  bool listPresets = false;
};

long long ParseCount(std::string_view option, std::string_view text, long long least) {
  const std::string bad = std::string(option) + " needs a whole number from " +
                          std::to_string(least) + " to " + std::to_string(kMaxTicks) + ", not '" +
                          std::string(text) + "'";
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
  if (n < least || n > kMaxTicks) {
    throw UsageError(bad);
  }
  return n;
}

// The number N of a control name TextN, written without leading zeros; 0 when it is none.
int TextFieldNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "Text";
  if (!name.starts_with(kPrefix)) {
    return 0;
  }
  const std::string_view digits = name.substr(kPrefix.size());
  for (int n = 1; n <= zunk::Window::kTextCount; ++n) {
    if (digits == std::to_string(n)) {
      return n;
    }
  }
  return 0;
}

PanelAction ParseSetting(std::string_view argument) {
  const size_t equals = argument.find('=');
  if (equals == std::string_view::npos) {
    throw UsageError("--set needs NAME=TEXT, not '" + std::string(argument) + "'");
  }
  const std::string_view name = argument.substr(0, equals);
  PanelAction s{PanelAction::kText, 0, "", std::string(argument.substr(equals + 1))};
  if (const int field = TextFieldNumber(name); field != 0) {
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
      if (!zunk::IsNamedSetting(name, s.text)) {
        throw UsageError("unknown control or name '" + std::string(name) + "'");
      }
    } catch (const zunk::ParameterError& error) {
      throw UsageError(error.what());
    }
    s.kind = PanelAction::kNamed;
    s.name = std::string(name);
    return s;
  }
  if (s.text != "0" && s.text != "1") {
    throw UsageError(std::string(name) + " takes 0 or 1, not '" + s.text + "'");
  }
  return s;
}

Options ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      o.help = true;
      return o;
    }
    if (option == "--version") {
      o.version = true;
      return o;
    }
    if (option == "--print-fields") {
      o.printFields = true;
      continue;
    }
    if (option == "--list-presets") {
      o.listPresets = true;
      continue;
    }
    if (option == "--summary-header") {
      o.summaryHeader = true;
      continue;
    }
    // The options that name a file to write.
    const std::map<std::string_view, std::optional<std::string>*> outputs = {
        {"--csv", &o.csv},
        {"--png-trajectory", &o.pngTrajectory},
        {"--png-graph", &o.pngGraph},
        {"--summary", &o.summary}};
    const auto output = outputs.find(option);
    if (option != "--set" && option != "--steps" && option != "--record" && option != "--answer" &&
        option != "--reverse-at" && option != "--load" && option != "--save" &&
        option != "--preset" && output == outputs.end()) {
      throw UsageError("unknown option '" + std::string(option) + "'");
    }
    if (i + 1 == argc) {
      throw UsageError(std::string(option) + " needs a value");
    }
    const std::string_view value = argv[++i];
    if (output != outputs.end()) {
      if (value.empty()) {
        throw UsageError(std::string(option) + " needs a file name");
      }
      *output->second = std::string(value);
    } else if (option == "--set") {
      o.panel.push_back(ParseSetting(value));
    } else if (option == "--load" || option == "--save") {
      o.panel.push_back({option == "--load" ? PanelAction::kLoad : PanelAction::kSave, 0, "",
                         std::string(value)});
    } else if (option == "--preset") {
      if (zunk::PresetWithId(value) == nullptr) {
        throw UsageError("no ready experiment '" + std::string(value) + "'");
      }
      o.panel.push_back({PanelAction::kPreset, 0, "", std::string(value)});
    } else if (option == "--steps") {
      o.steps = ParseCount(option, value, 0);
    } else if (option == "--record") {
      o.record = std::string(value);
    } else if (option == "--answer") {
      if (value != "yes" && value != "no") {
        throw UsageError("--answer takes yes or no, not '" + std::string(value) + "'");
      }
      o.answer = value == "yes" ? zunk::kYes : zunk::kNo;
    } else {
      ++o.reversesAfterTick[ParseCount(option, value, 1)];
    }
  }
  if (o.csv == kStandardOutput && o.summary == kStandardOutput) {
    throw UsageError("--csv and --summary cannot both go to standard output");
  }
  return o;
}

// Throws zunk::ParameterError for a file that cannot be loaded or saved.
void Apply(const PanelAction& s, zunk::HeadlessWindow& w) {
  const bool on = s.text == "1";
  switch (s.kind) {
    case PanelAction::kText:
      w.SetText(s.field, s.text);
      break;
    case PanelAction::kCheck1:
      w.SetCheck1(on);
      break;
    case PanelAction::kCheck2:
      w.SetCheck2(on);
      break;
    case PanelAction::kOption1:
      if (on) {
        w.SelectOption1();
      }
      break;
    case PanelAction::kOption2:
      if (on) {
        w.SelectOption2();
      }
      break;
    case PanelAction::kNamed:
      zunk::ApplyNamed(s.name, s.text, w);
      break;
    case PanelAction::kLoad:
      zunk::LoadParameterFile(s.text, w);
      break;
    case PanelAction::kSave:
      zunk::SaveParameterFile(s.text, w);
      break;
    case PanelAction::kPreset:
      zunk::ApplyPreset(*zunk::PresetWithId(s.text), w);
      break;
  }
}

class Progress {
 public:
  explicit Progress(long long total)
      : total_(total), onTerminal_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

  void Show(long long tick) {
    if (!onTerminal_) {
      return;
    }
    const Clock::time_point now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - shown_ < std::chrono::milliseconds(200)) {
      return;
    }
    shown_ = now;
    std::fprintf(stderr, "\rzunk2-batch: tick %lld of %lld", tick, total_);
    std::fflush(stderr);
    visible_ = true;
  }

  void Clear() {
    if (visible_) {
      std::fputs("\r\033[K", stderr);
      visible_ = false;
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  long long total_;
  bool onTerminal_;
  bool visible_ = false;
  Clock::time_point start_;
  Clock::time_point shown_;
};

// Throws zunk::FileError when the text is lost: a full device, a pipe whose reader has gone, a
// closed standard output.
void WriteToStandardOutput(std::string_view text) {
  zunk::StreamFile(STDOUT_FILENO, kStandardOutputName).Write(text);
}

void PrintMessage(std::string_view text) {
  std::string line = "Zunk2: ";
  for (size_t p = 0; p < text.size(); ++p) {
    if (text.substr(p, 2) == "\r\n") {
      line += '\n';
      ++p;
    } else {
      line += text[p];
    }
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  zunk::KeepStandardDescriptorsSafe();
  // A reader of standard output that goes away (| head) makes a write fail, never ends the run.
  ::signal(SIGPIPE, SIG_IGN);
  Options o;
  try {
    o = ParseArguments(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "zunk2-batch: %s (see zunk2-batch --help)\n", error.what());
    return 2;
  }
  if (o.help || o.version || o.summaryHeader || o.listPresets) {
    std::string text;
    if (o.help) {
      text = Help();
    } else if (o.version) {
      text = "zunk2-batch " ZUNK_VERSION "\n";
    } else if (o.summaryHeader) {
      text = zunk::SummaryHeader();
    } else {
      for (const zunk::Preset& p : zunk::Presets()) {
        text += std::string(p.id) + '\t' + p.title + '\n';
      }
    }
    try {
      WriteToStandardOutput(text);
    } catch (const zunk::FileError& error) {
      std::fprintf(stderr, "zunk2-batch: %s\n", error.what());
      return 1;
    }
    return 0;
  }

  zunk::SetDecimalSeparator(zunk::DecimalSeparatorFromEnvironment());
  zunk::Experiment e;
  zunk::HeadlessWindow w;
  Progress progress(o.steps);
  w.onMessage = [&progress](std::string_view text) {
    progress.Clear();
    PrintMessage(text);
  };
  w.defaultAnswer = o.answer;
  const std::string recordFile = o.record ? *o.record : zunk::DefaultRecordFile();

  zunk::LoadForm(e, w);
  try {
    for (const PanelAction& s : o.panel) {
      Apply(s, w);
    }
  } catch (const zunk::ParameterError& error) {
    std::fprintf(stderr, "zunk2-batch: %s\n", error.what());
    return 2;
  }
  const std::vector<std::string> inputs =
      o.summary ? zunk::SummaryInputs(w) : std::vector<std::string>();

  // The first file of ours that could not be written, "<path>: <reason>": it ends the run.
  std::string failure;
  const auto fail = [&failure, &progress](const std::string& what) {
    progress.Clear();
    std::fprintf(stderr, "zunk2-batch: %s\n", what.c_str());
    if (failure.empty()) {
      failure = what;
    }
  };
  std::optional<zunk::StreamFile> csv;
  std::optional<zunk::HistoryStream> history;
  try {
    if (o.csv == kStandardOutput) {
      csv.emplace(STDOUT_FILENO, kStandardOutputName);
    } else if (o.csv) {
      csv.emplace(*o.csv);
    }
    history.emplace(csv ? &*csv : nullptr);
  } catch (const zunk::FileError& error) {
    fail(error.what());
  }
  // Without --csv and --summary the steps run as they always did, with no one told.
  zunk::GraphStepObserver* observer = history && (o.csv || o.summary) ? &*history : nullptr;

  long long ticks = 0;
  if (history) {
    zunk::StartExperiment(e, w);
    while (ticks < o.steps && w.TimerEnabled()) {
      zunk::DoStep(e, w, recordFile, observer);
      ++ticks;
      progress.Show(ticks);
      if (!w.TimerEnabled() || !history->Failure().empty()) {
        break;
      }
      if (const auto reverses = o.reversesAfterTick.find(ticks);
          reverses != o.reversesAfterTick.end()) {
        for (int r = 0; r < reverses->second; ++r) {
          zunk::ReverseExperiment(e, w);
        }
      }
    }
    history->Finish();
    try {
      if (csv) {
        csv->Close();
      }
    } catch (const zunk::FileError& error) {
      fail(error.what());
    }
    if (!history->Failure().empty()) {
      fail(history->Failure());
    }
  }
  progress.Clear();

  if (o.printFields) {
    std::string fields;
    for (int n = 1; n <= zunk::Window::kTextCount; ++n) {
      fields += "Text" + std::to_string(n) + '=' + w.Text(n) + '\n';
    }
    try {
      WriteToStandardOutput(fields);
    } catch (const zunk::FileError& error) {
      fail(error.what());
    }
  }
  for (const auto& [path, picture] :
       {std::pair{o.pngTrajectory, &w.picture1}, std::pair{o.pngGraph, &w.picture2}}) {
    try {
      if (path) {
        zunk::WritePng(*path, *picture);
      }
    } catch (const zunk::Failure& error) {  // a FileError, or the encoder's failure
      fail(error.what());
    }
  }
  const int status = ticks == o.steps && w.TimerEnabled() && failure.empty() ? 0 : 1;
  if (o.summary) {
    zunk::RunEnd end;
    if (history) {
      end.lastRow = history->LastRow();
    }
    end.steps = ticks;
    end.status = status;
    end.message = !failure.empty() ? failure : w.messages.empty() ? "" : w.messages.back();
    try {
      const std::string row = zunk::SummaryRow(inputs, end);
      if (o.summary == kStandardOutput) {
        WriteToStandardOutput(row);
      } else {
        zunk::AppendWhole(*o.summary, row);
      }
    } catch (const zunk::FileError& error) {
      fail(error.what());
      return 1;
    }
  }
  return status;
}
