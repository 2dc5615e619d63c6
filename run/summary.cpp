#include "run/summary.h"

#include <optional>

#include "core/fields.h"
#include "core/numtext.h"
#include "run/history.h"
#include "setup/parameters.h"

namespace zunk {

namespace {

// The names of SummaryInputs(), in its order.
std::vector<std::string> InputNames() {
  std::vector<std::string> names;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) != 0) {
      names.emplace_back(f.name);
    }
  }
  for (const char* control : {kLorentzName, kRecordName, kPlacementName}) {
    names.emplace_back(control);
  }
  return names;
}

// Message boxes break their lines with CR LF; a lone CR or LF (a file's path may hold one) breaks
// a line as well, so that the row stays one line of text.
std::string OneLine(std::string_view message) {
  constexpr std::string_view kBlanks = " \t";
  std::string line;
  while (!message.empty()) {
    const std::size_t end = message.find_first_of("\r\n");
    std::string_view part = message.substr(0, end);
    message.remove_prefix(end == std::string_view::npos ? message.size() : end + 1);
    const std::size_t first = part.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
      continue;
    }
    part = part.substr(first, part.find_last_not_of(kBlanks) - first + 1);
    if (!line.empty()) {
      line += ' ';
    }
    line += part;
  }
  return line;
}

}  // namespace

std::vector<std::string> SummaryInputs(const Window& w) {
  std::vector<std::string> values;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) == 0) {
      continue;
    }
    const std::string typed = w.Text(f.number);
    const std::optional<double> x = ParseReal(typed);
    values.push_back(x ? MachineText(*x) : typed);
  }
  values.emplace_back(w.Check1() ? "1" : "0");
  values.emplace_back(w.Check2() ? "1" : "0");
  values.emplace_back(w.Option1() ? "start" : "contact");
  return values;
}

std::string SummaryHeader() {
  std::string text;
  for (const std::string& name : InputNames()) {
    text += CsvField(name);
    text += ',';
  }
  text += HistoryHeader();
  text.pop_back();  // its LF
  return text + ",steps,status,message\n";
}

std::string SummaryRow(const std::vector<std::string>& inputs, const RunEnd& end) {
  std::string text;
  for (const std::string& value : inputs) {
    text += CsvField(value);
    text += ',';
  }
  if (end.lastRow.empty()) {
    text += std::string(HistoryColumns().size() - 1, ',');
  } else {
    CsvRows().Append(end.lastRow, text);
    text.pop_back();  // the row's LF
  }
  for (const std::string& field :
       {IntText(end.steps), IntText(end.status), CsvField(OneLine(end.message))}) {
    text += ',';
    text += field;
  }
  return text + '\n';
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') {
      quoted += '"';
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace zunk
