/*
 * Turns name=value text into settings and back, and moves them between files and the panel.
 * Reading runs in two stages: the whole text is parsed into a list of assignments, and only a
 * complete list is applied, so an error on the last line leaves the panel as it was. Writing takes
 * names and values from two parallel lists paired by index. Failures travel as ParameterError up
 * to the two window commands at the end, which show them as messages.
 */
#include "setup/parameters.h"

#include <optional>

#include "core/files.h"
#include "core/numtext.h"

namespace zunk {

namespace {

constexpr const char* kFirstLine = "# Zunk2: параметры опыта об ударе двух шаров";
// A parameter file is a page of text; anything larger is not one.
constexpr std::size_t kLargestFile = 1 << 20;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  // CR is stripped at the end only, so that files with CR LF line ends read like those with LF.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Quoted(std::string_view text) {
  return "«" + std::string(text) + "»";
}

// 1 or 0 for a check box, start (1) or contact (0) for the placement; nothing otherwise.
std::optional<double> ControlValue(Assignment::Kind kind, std::string_view text) {
  if (kind == Assignment::kPlacement) {
    if (text == "start" || text == "contact") {
      return text == "start" ? 1 : 0;
    }
  } else if (text == "1" || text == "0") {
    // The match is exact: "01", "1.0" or "true" gives nothing and is refused by the caller.
    return text == "1" ? 1 : 0;
  }
  return std::nullopt;
}

std::optional<Assignment::Kind> ControlNamed(std::string_view name) {
  if (name == kLorentzName) {
    return Assignment::kLorentz;
  }
  if (name == kRecordName) {
    return Assignment::kRecord;
  }
  if (name == kPlacementName) {
    return Assignment::kPlacement;
  }
  return std::nullopt;
}

std::string ControlRule(Assignment::Kind kind) {
  return kind == Assignment::kPlacement ? "нужно start или contact" : "нужно 1 или 0";
}

// The setting of the control `name` to `value`; nothing when `name` names no control. A value
// that the control does not take goes to `fail` with the reason, and `fail` throws.
template <typename Fail>
std::optional<Assignment> ControlSetting(std::string_view name, std::string_view value, Fail fail) {
  const std::optional<Assignment::Kind> kind = ControlNamed(name);
  if (!kind) {
    return std::nullopt;
  }
  const std::optional<double> x = ControlValue(*kind, value);
  if (!x) {
    fail(std::string(name) + ": " + ControlRule(*kind) + ", а не " + Quoted(value));
  }
  // Both values may be read without a test here: a missing kind has returned already, and a
  // missing x has left through `fail`.
  return Assignment{*kind, Field{}, *x};
}

// The `fail` for a single setting, which has no source or line number to put before the reason.
[[noreturn]] void Refuse(const std::string& reason) {
  throw ParameterError(reason);
}

void Apply(const Assignment& a, Window& w) {
  switch (a.kind) {
    case Assignment::kField:
      w.SetText(a.field, RealText(a.value));
      break;
    case Assignment::kLorentz:
      w.SetCheck1(a.value != 0);
      break;
    case Assignment::kRecord:
      w.SetCheck2(a.value != 0);
      break;
    case Assignment::kPlacement:
      if (a.value != 0) {
        w.SelectOption1();
      } else {
        w.SelectOption2();
      }
      break;
  }
}

}  // namespace

std::vector<Assignment> ParseParameters(std::string_view text, const std::string& source) {
  std::vector<Assignment> settings;
  std::vector<std::pair<std::string, int>> seen;  // each name with the line that set it
  int number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so that the number in an error is the
    // line's place in the text, from 1.
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // A last line without LF gives npos, and the rest of the text is taken, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    // Throws in every case, so the code after a failed check is not reached; `number` is captured
    // by reference and gives the current line.
    const auto fail = [&](const std::string& reason) {
      throw ParameterError(source + ":" + std::to_string(number) + ": " + reason);
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      fail("нет знака «=» в строке " + Quoted(line));
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    // The first equals sign splits the line; later ones stay in the value, so "m10=1=2" has the
    // value "1=2".
    const std::string_view value = Trimmed(line.substr(equals + 1));
    for (const auto& [earlier, at] : seen) {
      if (earlier == name) {
        fail("имя " + Quoted(name) + " уже задано в строке " + std::to_string(at));
      }
    }
    // Input fields are looked up first; a name is tried as a control only when no input has it,
    // and is unknown when neither fits.
    if (const FieldInfo* f = FieldNamed(name, kInput); f != nullptr) {
      const std::optional<double> x = ParseMachineReal(value);
      if (!x) {
        fail(Quoted(value) + " - не число (" + std::string(name) + ", число пишется с точкой)");
      }
      settings.push_back({Assignment::kField, f->number, *x});
    } else if (const std::optional<Assignment> control = ControlSetting(name, value, fail)) {
      settings.push_back(*control);
    } else {
      fail("неизвестное имя " + Quoted(name));
    }
    seen.emplace_back(name, number);
  }
  return settings;
}

bool IsNamedSetting(std::string_view name, std::string_view text) {
  // A field's text is not checked, so an input's name with "abc" gives true; only a control's
  // value can be refused.
  return FieldNamed(name, kInput) != nullptr || ControlSetting(name, text, Refuse).has_value();
}

bool ApplyNamed(std::string_view name, std::string_view text, Window& w) {
  if (const FieldInfo* f = FieldNamed(name, kInput); f != nullptr) {
    // The text goes in as typed, without conversion to a number, unlike a field set from a
    // parameter text.
    w.SetText(f->number, text);
    return true;
  }
  const std::optional<Assignment> control = ControlSetting(name, text, Refuse);
  if (control) {
    Apply(*control, w);
  }
  return control.has_value();
}

void ApplyParameters(const std::vector<Assignment>& settings, Window& w) {
  for (const Assignment& a : settings) {
    Apply(a, w);
  }
}

std::vector<std::string_view> ParameterNames() {
  std::vector<std::string_view> names;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) != 0) {
      names.emplace_back(f.name);
    }
  }
  names.insert(names.end(), {kLorentzName, kRecordName, kPlacementName});
  return names;
}

// Must walk the table with the same role test as ParameterNames() and add the controls in the same
// order: callers pair the two lists by index, and a shift would put values under wrong names.
std::vector<std::optional<std::string>> ParameterValues(const Window& w) {
  std::vector<std::optional<std::string>> values;
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) != 0) {
      // Read as typed and written anew in the machine form, so the result may differ from the
      // field's text while the number is the same.
      const std::optional<double> x = ParseReal(w.Text(f.number));
      values.push_back(x ? std::optional(MachineText(*x)) : std::nullopt);
    }
  }
  values.emplace_back(w.Check1() ? "1" : "0");
  values.emplace_back(w.Check2() ? "1" : "0");
  values.emplace_back(w.Option1() ? "start" : "contact");
  return values;
}

std::string ParameterText(const Window& w) {
  const std::vector<std::string_view> names = ParameterNames();
  const std::vector<std::optional<std::string>> values = ParameterValues(w);
  std::string text = std::string(kFirstLine) + "\n";
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string name(names[k]);
    if (!values[k]) {
      // The controls always have a value, so a missing one belongs to an input field and the
      // lookup finds it.
      const Field n = FieldNamed(name, kInput)->number;
      throw ParameterError("поле " + name + " (Text" + std::to_string(n) +
                           "): " + Quoted(w.Text(n)) + " - не число");
    }
    text += name + "=" + *values[k] + "\n";
  }
  return text;
}

std::vector<Assignment> ReadParameterFile(const std::string& path) {
  std::string text;
  try {
    text = ReadSmallFile(path, kLargestFile);
  } catch (const FileError& error) {
    // Rethrown as ParameterError so that callers have a single type to catch for unreadable files
    // and bad contents alike.
    throw ParameterError(error.what());
  }
  return ParseParameters(text, path);
}

void LoadParameterFile(const std::string& path, Window& w) {
  ApplyParameters(ReadParameterFile(path), w);
}

void SaveParameterFile(const std::string& path, const Window& w) {
  // Made before the file is opened for writing: a field that is not a number throws here and
  // leaves an existing file untouched.
  const std::string text = ParameterText(w);
  try {
    WriteWhole(path, text);
  } catch (const FileError& error) {
    throw ParameterError(error.what());
  }
}

bool OpenParameters(const std::string& path, Window& w) {
  try {
    const std::vector<Assignment> settings = ReadParameterFile(path);
    // Only after the file has parsed in full, so a bad file does not stop a running experiment,
    // and before the panel changes, so the timer is off while the new values go in.
    w.EnableTimer(false);
    ApplyParameters(settings, w);
    return true;
  } catch (const ParameterError& error) {
    w.Message(error.what());
    return false;
  }
}

bool SaveParameters(const std::string& path, Window& w) {
  try {
    SaveParameterFile(path, w);
    return true;
  } catch (const ParameterError& error) {
    w.Message(error.what());
    return false;
  }
}

}  // namespace zunk
