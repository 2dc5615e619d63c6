/*
 * Setting a number stores only its value and separator under a new version; the first read writes
 * the text and keeps it. Setting a text compares it with the old one through that same read.
 */
#include "core/field_texts.h"

#include <atomic>
#include <bit>
#include <cstdint>

#include "core/numtext.h"

namespace zunk {

std::uint64_t FieldTexts::NextVersion() {
  // Taken a block at a time, so that windows on many threads do not share a counter at every
  // readout.
  constexpr std::uint64_t kBlock = 1 << 16;
  // 0 and 1 are reserved, so the first block is 2 to 65537.
  static std::atomic<std::uint64_t> taken{2};
  if (versions_.next == versions_.end) {
    versions_.next = taken.fetch_add(kBlock, std::memory_order_relaxed);
    versions_.end = versions_.next + kBlock;
  }
  return versions_.next++;
}

bool FieldTexts::Set(int n, std::string_view text) {
  // Get also writes out a pending number, leaving `written` true; otherwise the next read would
  // overwrite the new text.
  const bool same = Get(n) == text;
  Field& f = fields_[n];
  f.fromNumber = false;
  if (!same) {
    f.text.assign(text);
    f.version = NextVersion();
  }
  return !same;
}

bool FieldTexts::SetNumber(int n, double x) {
  return SetNumber(n, x, DecimalSeparator());
}

bool FieldTexts::SetNumber(int n, double x, char separator) {
  Field& f = fields_[n];
  // Comparing bits lets a NaN match itself and keeps 0 apart from -0.
  if (f.fromNumber && std::bit_cast<std::uint64_t>(f.number) == std::bit_cast<std::uint64_t>(x) &&
      f.separator == separator) {
    return false;
  }
  f.fromNumber = true;
  f.written = false;
  f.version = NextVersion();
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
