// Number texts in the user's locale: the one place where numbers become text and back.
//
// Reading: optional sign, digits with the locale's decimal separator, optional exponent part
// ("1E+28", "1,7E-18" with a decimal comma); blanks around the number are allowed, none inside it;
// no group separators; a text that is empty, not a number, or reads as infinite is refused.
// Writing: integers plainly, reals as the shortest text that reads back to the same double.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zunk {

// The decimal separator of the user's locale ('.' or ','), taken from LC_ALL, LC_NUMERIC or LANG.
char DecimalSeparatorFromEnvironment();

// The separator used by every conversion below on the calling thread; '.' until set there. A run
// sets it as it begins, on the thread that runs it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The real value of a text, or nothing when the text is not a number in the current locale.
std::optional<double> ParseReal(std::string_view text);

// The real read of a field: fails (throws Failure) when the text is not a number.
double ReadReal(std::string_view text);
// The integer read: a real read rounded half to even, which must fit a signed 16-bit integer.
std::int16_t ReadInt16(std::string_view text);

std::string RealText(double x);
// With the separator given, whatever the thread's.
std::string RealText(double x, char separator);
// x rounded to `digits` significant digits (1 to 17), written as RealText writes it: a value the
// user set by pointing, where more digits would only repeat the pixel it came from.
std::string RoundedText(double x, int digits);
std::string IntText(long long n);

// The same texts for machines (parameter files, the summary's inputs): always a decimal point,
// whatever the locale.
std::optional<double> ParseMachineReal(std::string_view text);
std::string MachineText(double x);

}  // namespace zunk
