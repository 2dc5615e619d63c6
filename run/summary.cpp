#include "run/summary.h"

#include <optional>
#include <utility>

#include "core/numtext.h"
#include "run/history.h"
#include "setup/parameters.h"
#include "view/fields.h"

namespace zunk {

namespace {

// Message boxes break their lines with CR LF; a lone CR or LF (a file's path may hold one) breaks
// a line as well, so that the row stays one line of text.
std::string OneLine(std::string_view message) {
  constexpr std::string_view kBlanks = " \t";
  std::string line;
  while (!message.empty()) {
    const std::size_t end = message.find_first_of("\r\n");
    std::string_view part = message.substr(0, end);
    // The break goes with its part. In "a\r\nb" the LF left after the CR gives an empty part,
    // which is skipped below, so the result is "a b" with one space.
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

// A field's text as typed, on one line: each line break (CR LF, a lone CR or LF) a space.
std::string TypedOnOneLine(std::string_view text) {
  std::string line;
  for (std::size_t p = 0; p < text.size(); ++p) {
    const bool crlf = text.substr(p, 2) == "\r\n";
    line += text[p] == '\r' || text[p] == '\n' ? ' ' : text[p];
    p += crlf ? 1 : 0;
  }
  return line;
}

}  // namespace

std::vector<std::string> SummaryInputs(const Window& w) {
  const std::vector<std::string_view> names = ParameterNames();
  std::vector<std::optional<std::string>> values = ParameterValues(w);
  std::vector<std::string> inputs;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Only a field can lack a value, since the three controls always have one, so the lookup by
    // name finds a field here.
    inputs.push_back(values[k] ? std::move(*values[k])
                               : w.Text(FieldNamed(names[k], kInput)->number));
  }
  return inputs;
}

std::string SummaryHeader() {
  std::string text;
  for (const std::string_view name : ParameterNames()) {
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
    text += CsvField(TypedOnOneLine(value));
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
    // Doubling comes before the character itself: a"b,c becomes "a""b,c".
    if (c == '"') {
      quoted += '"';
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace zunk
