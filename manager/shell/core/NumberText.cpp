// The editors' readings of numbers typed as text.
#include "manager/shell/core/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/text/Text.h"

namespace brenlo::manager::NumberText {

namespace {
// The cast matters because isdigit is undefined for negative values, which a plain char above 127
// can have.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The longest number at the start of s: its text and where it ends.
std::string NumberAtStart(const std::string& s, size_t& end) {
  size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool digits = false;
  while (i < s.size() && IsDigit(s[i])) {
    number += s[i++];
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    while (i < s.size() && IsDigit(s[i])) {
      number += s[i++];
      digits = true;
    }
  }
  // A sign or a point alone is no number, but ".5" and "5." both pass. The empty result with end
  // at 0 is what both callers test for.
  if (!digits) {
    end = 0;
    return {};
  }
  // The exponent is scanned with its own index and taken over only once a digit follows. "12e"
  // thus yields "12" with end at 2: LeadingValue reads 12, while Parse refuses the text because a
  // character is left.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    bool expDigits = false;
    while (j < s.size() && IsDigit(s[j])) {
      exp += s[j++];
      expDigits = true;
    }
    if (expDigits) {
      number += exp;
      i = j;
    }
  }
  end = i;
  return number;
}
}  // namespace

// Blanks are removed before the scan, so "1 2 3 kg" reads as 123. A value too large for a double,
// such as "1e999", returns false and leaves out untouched.
bool LeadingValue(const std::string& text, double& out) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  size_t end = 0;
  const std::string number = NumberAtStart(s, end);
  const double value = number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

bool Parse(const std::string& text, double& out) {
  const std::string s(brenlo::text::TrimBlanks(text));
  size_t end = 0;
  const std::string number = NumberAtStart(s, end);
  // An inner blank stops the scan, so "1 2" ends at 1 of 3 characters and is refused, unlike in
  // LeadingValue.
  if (number.empty() || end != s.size()) return false;
  const double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

double RoundHalfEven(double value) {
  // The default rounding mode rounds halves to even.
  return std::nearbyint(value);
}

bool Hundredths(const std::string& text, int32_t& out) {
  double value = 0;
  if (!Parse(text, value)) return false;
  // "0.125" becomes 12.5 and rounds to 12; "0.375" becomes 37.5 and rounds to 38.
  const double rounded = RoundHalfEven(value * 100.0);
  // The range is tested while the value is still a double, since converting one that does not fit
  // into int32_t is undefined.
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return false;
  out = static_cast<int32_t>(rounded);
  return true;
}

std::string HundredthsShown(int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Adding 1 before negating keeps the smallest int64_t from overflowing. For -5 this is -(-4) + 1
  // = 5, shown as "-0.05".
  const uint64_t a = negative ? static_cast<uint64_t>(-(hundredths + 1)) + 1 : static_cast<uint64_t>(hundredths);
  std::string s = negative ? "-" : "";
  s += std::to_string(a / 100);
  s += '.';
  const unsigned cents = static_cast<unsigned>(a % 100);
  s += static_cast<char>('0' + cents / 10);
  s += static_cast<char>('0' + cents % 10);
  return s;
}

}  // namespace brenlo::manager::NumberText
