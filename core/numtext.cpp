#include "core/numtext.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "core/checked.h"

namespace zunk {

namespace {

// Each thread's own, so that runs on threads at once may read numbers in different locales; every
// run sets it on its thread as it begins.
thread_local char g_separator = '.';

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

char DecimalSeparatorFromEnvironment() {
  // The first of these that is set names the locale of numbers, as the C library has it.
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
      continue;
    }
    QString name = QString::fromLocal8Bit(value);
    name = name.section('.', 0, 0).section('@', 0, 0);  // ru_RU.UTF-8@x → ru_RU
    if (name == "C" || name == "POSIX") {
      return '.';
    }
    const QString point = QLocale(name).decimalPoint();
    return point == "," ? ',' : '.';
  }
  return '.';
}

char DecimalSeparator() {
  return g_separator;
}
void SetDecimalSeparator(char separator) {
  g_separator = separator;
}

namespace {

std::optional<double> ParseWith(std::string_view text, char separator) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  // Check the whole form first, so that nothing but sign, digits, one separator and one exponent
  // part can pass: "1 000", "1,5" in a decimal-point locale, "inf" and "nan" are not numbers.
  std::string plain;
  plain.reserve(text.size());
  size_t p = 0;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    if (text[p] == '-') {
      plain += '-';
    }
    ++p;
  }
  // The decimal magnitude of the first significant digit, to tell an underflow from an overflow.
  long long magnitude = 0;
  bool significant = false;
  size_t digits = 0;
  while (p < text.size() && IsDigit(text[p])) {
    if (text[p] != '0' || significant) {
      significant = true;
      ++magnitude;
    }
    plain += text[p++];
    ++digits;
  }
  if (p < text.size() && text[p] == separator) {
    plain += '.';
    ++p;
    while (p < text.size() && IsDigit(text[p])) {
      if (!significant) {
        if (text[p] != '0') {
          significant = true;
        } else {
          --magnitude;
        }
      }
      plain += text[p++];
      ++digits;
    }
  }
  if (digits == 0) {
    return std::nullopt;
  }
  long long exponent = 0;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    plain += 'e';
    ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
      negative = text[p] == '-';
      plain += text[p++];
    }
    size_t exponentDigits = 0;
    while (p < text.size() && IsDigit(text[p])) {
      if (exponent < 1'000'000'000) {
        exponent = exponent * 10 + (text[p] - '0');
      }
      plain += text[p++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) {
      return std::nullopt;
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  if (p != text.size()) {
    return std::nullopt;
  }
  const bool minus = plain[0] == '-';
  const char* first = plain.data() + (minus ? 1 : 0);
  double value = 0;
  const auto [end, ec] = std::from_chars(first, plain.data() + plain.size(), value);
  if (end != plain.data() + plain.size()) {
    return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range) {
    // Too large is out of the range of a double; too small merely underflows to zero.
    if (!significant || magnitude + exponent <= 0) {
      value = 0.0;
    } else {
      return std::nullopt;
    }
  } else if (ec != std::errc() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return minus ? -value : value;
}

}  // namespace

std::optional<double> ParseReal(std::string_view text) {
  return ParseWith(text, g_separator);
}

std::optional<double> ParseMachineReal(std::string_view text) {
  return ParseWith(text, '.');
}

double ReadReal(std::string_view text) {
  const std::optional<double> value = ParseReal(text);
  if (!value) {
    throw Failure("a text is not a number");
  }
  return *value;
}

std::int16_t ReadInt16(std::string_view text) {
  return RoundToInt<std::int16_t>(ReadReal(text));
}

namespace {

std::string TextWith(double x, char separator) {
  // The shortest digits that read back to x, converted once in the form [-]d[.ddd]e±XX; moderate
  // magnitudes are then written out plainly (so a step of 0.0005 s reads as such), the others keep
  // the exponent form.
  char sci[32];
  const std::to_chars_result r =
      std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific);
  if (r.ec != std::errc()) {
    return std::string();
  }
  if (!std::isfinite(x)) {
    return std::string(sci, r.ptr);
  }
  const bool minus = sci[0] == '-';
  const char* const e = std::find(sci, r.ptr, 'e');
  char digits[24];
  int count = 0;
  for (const char* p = sci + (minus ? 1 : 0); p != e; ++p) {
    if (*p != '.') {
      digits[count++] = *p;
    }
  }
  int exponent = 0;
  for (const char* p = e + 2; p != r.ptr; ++p) {
    exponent = exponent * 10 + (*p - '0');
  }
  if (e[1] == '-') {
    exponent = -exponent;
  }

  char text[64];
  char* t = text;
  if (minus) {
    *t++ = '-';
  }
  if (exponent >= 0 && exponent < 15) {
    for (int i = 0; i <= exponent; ++i) {
      *t++ = i < count ? digits[i] : '0';
    }
    if (count > exponent + 1) {
      *t++ = separator;
      t = std::copy(digits + exponent + 1, digits + count, t);
    }
  } else if (exponent < 0 && exponent >= -5) {
    *t++ = '0';
    *t++ = separator;
    t = std::fill_n(t, -exponent - 1, '0');
    t = std::copy(digits, digits + count, t);
  } else {
    *t++ = digits[0];
    if (count > 1) {
      *t++ = separator;
      t = std::copy(digits + 1, digits + count, t);
    }
    *t++ = 'E';
    t = std::copy(e + 1, static_cast<const char*>(r.ptr), t);
  }
  return std::string(text, t);
}

}  // namespace

std::string RealText(double x) {
  return TextWith(x, g_separator);
}

std::string RealText(double x, char separator) {
  return TextWith(x, separator);
}

std::string RoundedText(double x, int digits) {
  char sci[32];
  const std::to_chars_result r =
      std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, digits - 1);
  double rounded = x;
  if (r.ec == std::errc() && std::isfinite(x)) {
    std::from_chars(sci, r.ptr, rounded, std::chars_format::scientific);
  }
  return RealText(rounded);
}

std::string MachineText(double x) {
  return TextWith(x, '.');
}

std::string IntText(long long n) {
  return std::to_string(n);
}

}  // namespace zunk
