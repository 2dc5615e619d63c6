// Experiments by name: the panel's inputs as name=value lines, in parameter files and ready
// experiments alike.
//
// A parameter text is UTF-8, one `name=value` a line; `#` starts a comment line and blank lines
// are ignored. The names are those of the inputs in view/fields.h (m10, q_exp, X1/D1, dt, NPic,
// MF, …) and Lorentz (1 or 0: Check1), Record (1 or 0: Check2) and Placement (start: Option1,
// contact: Option2). Numbers are written with a decimal point whatever the locale; applied, each
// goes into its field in the current locale's form.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/window.h"
#include "view/fields.h"

namespace zunk {

// A parameter text or file that cannot be used; what() is one line that says where and why:
// "<source>:<line>: <reason>" or "<path>: <reason>".
class ParameterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One setting of the panel.
struct Assignment {
  enum Kind { kField, kLorentz, kRecord, kPlacement } kind;
  Field field{};  // kField
  double value;   // kField: the number; otherwise 1 (ticked, start placement) or 0
};

// The names of the controls besides the fields.
inline constexpr const char* kLorentzName = "Lorentz";
inline constexpr const char* kRecordName = "Record";
inline constexpr const char* kPlacementName = "Placement";

// The settings of a parameter text, all checked before any is used; `source` names the text in
// an error. Unknown names, lines without '=', repeated names and values that are not numbers (or
// not 0/1, start/contact) throw ParameterError.
std::vector<Assignment> ParseParameters(std::string_view text, const std::string& source);

// One setting as the batch runner's --set takes it: `text` as typed into the field, in the
// current locale; for the controls 1/0 and start/contact. False when `name` is no such name;
// throws ParameterError for a control's bad value.
bool ApplyNamed(std::string_view name, std::string_view text, Window& w);
// Whether ApplyNamed takes the setting, without a window: false for no such name, ParameterError
// for a control's bad value.
bool IsNamedSetting(std::string_view name, std::string_view text);

// Puts the settings into the panel; the fields that they leave out keep their texts.
void ApplyParameters(const std::vector<Assignment>& settings, Window& w);

// The names of a parameter text in its order: the inputs in the order of the field table, then
// Lorentz, Record and Placement.
std::vector<std::string_view> ParameterNames();
// The panel under those names, as a parameter text writes it (numbers with a decimal point
// whatever the locale, 1 or 0, start or contact); none for a field whose text is not a number.
std::vector<std::optional<std::string>> ParameterValues(const Window& w);

// The panel as a parameter text: a comment line, then every input in the order of the field
// table and the three controls. A field whose text is not a number throws ParameterError naming
// it.
std::string ParameterText(const Window& w);

// The settings of a parameter file, all checked; ParameterError when it cannot be read or used.
std::vector<Assignment> ReadParameterFile(const std::string& path);
// Reads, checks and applies a parameter file, all or nothing.
void LoadParameterFile(const std::string& path, Window& w);
// Writes the panel to a parameter file, whole or not at all.
void SaveParameterFile(const std::string& path, const Window& w);

// The window's "Открыть параметры…" and "Сохранить параметры…": a good file stops a running
// experiment, as Stop does, and fills the panel; any failure is shown in a message box and changes
// nothing. True when it worked.
bool OpenParameters(const std::string& path, Window& w);
bool SaveParameters(const std::string& path, Window& w);

}  // namespace zunk
