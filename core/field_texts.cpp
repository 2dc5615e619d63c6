#include "core/field_texts.h"

#include <bit>
#include <cstdint>

#include "core/numtext.h"

namespace zunk {

bool FieldTexts::Set(int n, std::string_view text) {
  const bool same = Get(n) == text;
  Field& f = fields_[n];
  f.fromNumber = false;
  if (!same) {
    f.text.assign(text);
    f.version = ++changes_;
  }
  return !same;
}

bool FieldTexts::SetNumber(int n, double x) {
  Field& f = fields_[n];
  const char separator = DecimalSeparator();
  if (f.fromNumber && std::bit_cast<std::uint64_t>(f.number) == std::bit_cast<std::uint64_t>(x) &&
      f.separator == separator) {
    return false;
  }
  f.fromNumber = true;
  f.written = false;
  f.version = ++changes_;
  f.number = x;
  f.separator = separator;
  return true;
}

const std::string& FieldTexts::Get(int n) const {
  Field& f = fields_[n];
  if (!f.written) {
    f.text = RealText(f.number, f.separator);
    f.written = true;
  }
  return f.text;
}

}  // namespace zunk
