// The editors' readings of numbers typed as text: the number at the start of a text (blanks skipped,
// as the system's value reader does), a whole text read strictly as a number, rounding halves to
// even, and amounts kept in hundredths ("1.75" is 175, shown again as "1.75").
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::manager::NumberText {

// The number a text starts with: blanks and tabs do not count anywhere, then a sign, digits, a decimal
// part and an exponent; 0 when the text starts with none. False when the number is not finite.
bool LeadingValue(const std::string& text, double& out);
// The whole text (blanks around it allowed) as one number; false when it is none or holds more.
bool Parse(const std::string& text, double& out);
// To the nearest whole number, halves to the even one (2.5 is 2, 3.5 is 4).
double RoundHalfEven(double value);
// A typed amount in hundredths (its value times 100, halves to even); false when the text is no
// number or the result does not fit 32 bits.
bool Hundredths(const std::string& text, int32_t& out);
// Hundredths shown with two decimals ("0.00").
std::string HundredthsShown(int64_t hundredths);

}  // namespace brenlo::manager::NumberText
