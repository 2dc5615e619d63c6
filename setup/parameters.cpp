#include "setup/parameters.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/numtext.h"
#include "files/files.h"

namespace zunk {

namespace {

constexpr const char* kFirstLine = "# Zunk2: параметры опыта об ударе двух шаров";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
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

// The length of the well-formed UTF-8 sequence that `text` starts with, and its code point; a
// length of 0 for a stray byte, an overlong or cut-off sequence, a surrogate or a code point
// beyond U+10FFFF.
std::pair<std::size_t, char32_t> Utf8At(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return {1, lead};
  }
  const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (size == 0 || text.size() < size) {
    return {0, 0};
  }
  char32_t code = lead & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    const auto next = static_cast<unsigned char>(text[k]);
    if ((next & 0xC0) != 0x80) {
      return {0, 0};
    }
    code = code << 6 | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return {0, 0};
  }
  return {size, code};
}

// Characters that would break or turn a message's line: C0 and C1 controls, DEL, the line and
// paragraph separators, the byte order mark and the marks that change the direction of text.
bool Unprintable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF ||
         (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string Hex(unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int k = digits - 1; k >= 0; --k, value >>= 4) {
    text[static_cast<std::size_t>(k)] = kDigits[value & 0xF];
  }
  return text;
}

// A text of a file or the command line as a message shows it: a control character, a stray byte
// and the backslash escaped (\x1B, \u2028, \xFF, \\), so that nothing in it breaks the line or
// reads as something else; and only its first characters when it is long, so that a megabyte of
// one line still makes a message that can be read.
std::string Escaped(std::string_view text, std::size_t longest = std::string_view::npos) {
  std::string shown;
  std::size_t characters = 0;
  while (!text.empty()) {
    if (characters++ == longest) {
      return shown + "…";
    }
    const auto [size, code] = Utf8At(text);
    if (size == 0) {
      shown += "\\x" + Hex(static_cast<unsigned char>(text[0]), 2);
    } else if (code == '\\') {
      shown += "\\\\";
    } else if (Unprintable(code)) {
      shown += code < 0x80 ? "\\x" + Hex(code, 2) : "\\u" + Hex(code, 4);
    } else {
      shown.append(text.substr(0, size));
    }
    text.remove_prefix(std::max<std::size_t>(size, 1));
  }
  return shown;
}

// Enough for any name, number or setting line, and short enough for a message box.
constexpr std::size_t kQuotedLength = 40;

std::string Quoted(std::string_view text) {
  return "«" + Escaped(text, kQuotedLength) + "»";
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
  // Editors on some systems begin a UTF-8 file with a byte order mark.
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const auto fail = [&](const std::string& reason) {
      throw ParameterError(Escaped(source) + ":" + std::to_string(number) + ": " + reason);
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
