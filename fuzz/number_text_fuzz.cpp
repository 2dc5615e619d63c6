// The number reader and writer: whatever the text, a read either fails or gives a finite double
// that the integer read rounds half to even, and the text written for a value reads back to it
// in either locale.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/checked.h"
#include "core/numtext.h"

namespace {

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void RoundTrip(double x) {
  for (const char separator : {'.', ','}) {
    zunk::SetDecimalSeparator(separator);
    const std::optional<double> back = zunk::ParseReal(zunk::RealText(x));
    Require(back.has_value() && *back == x && std::signbit(*back) == std::signbit(x));
  }
}

}  // namespace

// The first byte chooses the locale; the rest is the text, and its first eight bytes also make a
// double to write.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const char separator = (data[0] & 1) != 0 ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  zunk::SetDecimalSeparator(separator);
  const std::optional<double> value = zunk::ParseReal(text);
  if (value) {
    Require(std::isfinite(*value));
  }
  try {
    const double read = zunk::ReadReal(text);
    Require(value.has_value() && read == *value);
  } catch (const zunk::Failure&) {
    Require(!value.has_value());
  }
  const bool fits = value && std::nearbyint(*value) >= -32768 && std::nearbyint(*value) <= 32767;
  try {
    const std::int16_t n = zunk::ReadInt16(text);
    Require(fits && n == std::nearbyint(*value));
  } catch (const zunk::Failure&) {
    Require(!fits);
  }
  if (value) {
    RoundTrip(*value);
  }

  if (text.size() >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, text.data(), sizeof raw);
    if (std::isfinite(raw)) {
      RoundTrip(raw);
    }
  }
  return 0;
}
