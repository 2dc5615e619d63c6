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
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const auto fail = [&](const std::string& reason) {
      throw ParameterError(source + ":" + std::to_string(number) + ": " + reason);
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      fail("нет знака «=» в строке " + Quoted(line));
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    for (const auto& [earlier, at] : seen) {
      if (earlier == name) {
        fail("имя " + Quoted(name) + " уже задано в строке " + std::to_string(at));
      }
    }
    if (const FieldInfo* f = FieldNamed(name, kInput); f != nullptr) {
      const std::optional<double> x = ParseMachineReal(value);
      if (!x) {
        fail(Quoted(value) + " - не число (" + std::string(name) + ", число пишется с точкой)");
      }
      settings.push_back({Assignment::kField, f->number, *x});
    } else if (const std::optional<Assignment::Kind> kind = ControlNamed(name)) {
      const std::optional<double> x = ControlValue(*kind, value);
      if (!x) {
        fail(std::string(name) + ": " + ControlRule(*kind) + ", а не " + Quoted(value));
      }
      settings.push_back({*kind, kM10, *x});
    } else {
      fail("неизвестное имя " + Quoted(name));
    }
    seen.emplace_back(name, number);
  }
  return settings;
}

bool ApplyNamed(std::string_view name, std::string_view text, Window& w) {
  if (const FieldInfo* f = FieldNamed(name, kInput); f != nullptr) {
    w.SetText(f->number, text);
    return true;
  }
  const std::optional<Assignment::Kind> kind = ControlNamed(name);
  if (!kind) {
    return false;
  }
  const std::optional<double> x = ControlValue(*kind, text);
  if (!x) {
    throw ParameterError(std::string(name) + ": " + ControlRule(*kind) + ", а не " + Quoted(text));
  }
  Apply({*kind, kM10, *x}, w);
  return true;
}

void ApplyParameters(const std::vector<Assignment>& settings, Window& w) {
  for (const Assignment& a : settings) {
    Apply(a, w);
  }
}

std::string ParameterText(const Window& w) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const FieldInfo& f : kFields) {
    if ((f.roles & kInput) == 0) {
      continue;
    }
    const std::string typed = w.Text(f.number);
    const std::optional<double> x = ParseReal(typed);
    if (!x) {
      throw ParameterError("поле " + std::string(f.name) + " (Text" + std::to_string(f.number) +
                           "): " + Quoted(typed) + " - не число");
    }
    text += std::string(f.name) + "=" + MachineText(*x) + "\n";
  }
  text += std::string(kLorentzName) + "=" + (w.Check1() ? "1" : "0") + "\n";
  text += std::string(kRecordName) + "=" + (w.Check2() ? "1" : "0") + "\n";
  text += std::string(kPlacementName) + "=" + (w.Option1() ? "start" : "contact") + "\n";
  return text;
}

std::vector<Assignment> ReadParameterFile(const std::string& path) {
  std::string text;
  try {
    text = ReadSmallFile(path, kLargestFile);
  } catch (const FileError& error) {
    throw ParameterError(error.what());
  }
  return ParseParameters(text, path);
}

void LoadParameterFile(const std::string& path, Window& w) {
  ApplyParameters(ReadParameterFile(path), w);
}

void SaveParameterFile(const std::string& path, const Window& w) {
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
