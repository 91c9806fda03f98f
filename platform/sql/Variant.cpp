// Variant kinds and the platform's coercions between them (VariantChangeType as the provider used it).
#include "platform/sql/Variant.h"

#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/sql/OleDate.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// The index is the exponent. 10^18 is the largest power of ten an int64_t holds, so 18 is the
// highest usable scale, and a scale must be checked or capped before it indexes this table.
const int64_t kPow10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                            100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                            1000000000000LL, 10000000000000LL, 100000000000000LL,
                            1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                            1000000000000000000LL};

[[noreturn]] void VariantThrowMismatch() { throw SqlError(kErrTypeMismatch, "Type mismatch."); }
[[noreturn]] void VariantThrowOverflow() { throw SqlError(kErrOverflow, "Overflow."); }

// Rounds to the nearest integer, halves to even, as the platform's integer coercions do.
int64_t RoundBankers(double d) {
  // The double 9.2233720368547758e18 is 2^63, one past the largest int64_t. NaN, infinities and
  // values out of range must be refused before the cast, whose result would be undefined for them.
  if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d <= -9.2233720368547758e18) VariantThrowOverflow();
  double r = std::nearbyint(d);  // default rounding mode: to nearest, ties to even
  return static_cast<int64_t>(r);
}

// Divides a scaled mantissa down to an integer, halves to even.
int64_t RoundScaled(int64_t mantissa, int scale) {
  if (scale <= 0) return mantissa;
  if (scale > 18) return 0;
  int64_t p = kPow10[scale];
  int64_t q = mantissa / p;
  int64_t r = mantissa % p;
  int64_t twice = (r < 0 ? -r : r) * 2;
  // With scale 1, 25 gives q 2 and r 5: a tie, and 2 is even, so it stays; 35 gives q 3 and
  // becomes 4. The sign of the step comes from the mantissa because q can be 0: -7 gives q 0, r -7
  // and then -1.
  if (twice > p || (twice == p && (q % 2 != 0))) q += (mantissa < 0 ? -1 : 1);
  return q;
}

// Gives d the wanted number of decimals, or returns false when a scale is above 18 or the longer
// mantissa does not fit. out.scale is written even then, so out counts only after true.
bool RescaleDecimal(Decimal d, int scale, Decimal& out) {
  out.scale = static_cast<uint8_t>(scale);
  if (d.scale > 18 || scale > 18) return false;
  if (scale == d.scale) { out.mantissa = d.mantissa; return true; }
  if (scale > d.scale) {
    int64_t f = kPow10[scale - d.scale];
    // Tested by division because the multiplication itself could overflow. From scale 0 to 4, f is
    // 10000 and the largest mantissa that passes is 922337203685477.
    if (d.mantissa > std::numeric_limits<int64_t>::max() / f ||
        d.mantissa < std::numeric_limits<int64_t>::min() / f)
      return false;
    out.mantissa = d.mantissa * f;
    return true;
  }
  // Fewer decimals: round half away from zero.
  int64_t p = kPow10[d.scale - scale];
  int64_t q = d.mantissa / p;
  int64_t r = d.mantissa % p;
  // A half goes outward here, unlike in RoundScaled: 0.12345 cut from scale 5 to 4 gives q 1234, r
  // 5 and then 1235.
  if ((r < 0 ? -r : r) * 2 >= p) q += (d.mantissa < 0 ? -1 : 1);
  out.mantissa = q;
  return true;
}

std::string VariantTrimSpaces(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Text to a number: an exact decimal where it fits, else a double.
bool ParseNumberText(const std::string& text, Decimal& dec, double& dbl, bool& exact) {
  std::string t = VariantTrimSpaces(text);
  if (t.empty()) return false;
  // Parse refuses forms such as "1e3" and numbers too long for the mantissa; those go on to
  // ParseDouble. dec is left unwritten then, so callers must look at exact before using it.
  if (Decimal::Parse(t, dec)) { exact = true; dbl = dec.ToDouble(); return true; }
  exact = false;
  return brenlo::text::ParseDouble(t, dbl);
}

std::string VariantFormatDouble(double d, int digits) {
  std::string s = brenlo::text::Format("%.*g", digits, d);
  return s;
}

std::string DecimalToShortText(Decimal d) {
  std::string s = d.ToString();
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

}  // namespace

// ---- Decimal ----

Decimal Decimal::FromDouble(double d, int scale) {
  if (scale < 0) scale = 0;
  if (scale > 18) scale = 18;
  double scaled = d * static_cast<double>(kPow10[scale]);
  // The limit lies a little under 2^63, so the cast further down stays in range even after 0.5 is
  // added.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) VariantThrowOverflow();
  // Round half away from zero on the decimal text of the value, so 0.285 with scale 2 gives 0.29.
  Decimal parsed;
  // For 0.285 the text parses to mantissa 285 and scale 3; cutting to scale 2 gives q 28, r 5 and
  // then 29. The binary product can lie just under 28.5 and would round to 28.
  if (Parse(brenlo::text::Format("%.15g", d), parsed)) {
    Decimal out;
    if (RescaleDecimal(parsed, scale, out)) return out;
  }
  // Reached when the text has an exponent, which Parse does not read: 0.00001 prints as "1e-05".
  // The product is then rounded directly, by moving it 0.5 outward before the cast truncates.
  Decimal out;
  out.scale = static_cast<uint8_t>(scale);
  out.mantissa = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  return out;
}

double Decimal::ToDouble() const {
  return static_cast<double>(mantissa) / static_cast<double>(kPow10[scale > 18 ? 18 : scale]);
}

std::string Decimal::ToString() const {
  // Negating the smallest int64_t would overflow, so 1 is added first and put back in unsigned
  // arithmetic after the negation.
  uint64_t mag = mantissa < 0 ? static_cast<uint64_t>(-(mantissa + 1)) + 1 : static_cast<uint64_t>(mantissa);
  std::string digits = brenlo::text::Format("%llu", static_cast<unsigned long long>(mag));
  if (scale > 0) {
    // Pads so that a digit stands before the point: mantissa -29 with scale 2 goes from "29" to
    // "029", "0.29" and then "-0.29".
    if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
    digits.insert(digits.size() - scale, 1, '.');
  }
  return (mantissa < 0 ? "-" : "") + digits;
}

// Reads optional spaces, a sign, digits and at most one point; the count of decimals kept becomes
// the scale, so "1.50" gives 150 and 2. Both ".5" and "5." pass. out is written only on success.
bool Decimal::Parse(const std::string& s, Decimal& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
  uint64_t mag = 0;
  int scale = 0;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (point && scale >= 18) continue;  // further decimals are below the precision kept
      // Checks the room before multiplying. The limit is the positive one for both signs, so
      // negating mag later cannot overflow, and the text of the smallest int64_t is refused.
      if (mag > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - (c - '0')) / 10) return false;
      mag = mag * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  while (i < s.size() && s[i] == ' ') ++i;
  if (!digits || i != s.size()) return false;
  out.mantissa = neg ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag);
  out.scale = static_cast<uint8_t>(scale);
  return true;
}

// ---- Variant construction ----

Variant Variant::Null() { Variant v; v.type_ = VarType::Null; return v; }
Variant Variant::FromI2(int16_t x) { Variant v; v.type_ = VarType::I2; v.i_ = x; return v; }
Variant Variant::FromI4(int32_t x) { Variant v; v.type_ = VarType::I4; v.i_ = x; return v; }
Variant Variant::FromI8(int64_t x) { Variant v; v.type_ = VarType::I8; v.i_ = x; return v; }
// The bits are kept in the signed i_, so a value from 2^63 up reads as negative there. Code that
// reads a UI8 must test for that or cast back to uint64_t.
Variant Variant::FromUI8(uint64_t x) {
  Variant v; v.type_ = VarType::UI8; v.i_ = static_cast<int64_t>(x); return v;
}
Variant Variant::FromR4(float x) { Variant v; v.type_ = VarType::R4; v.d_ = x; return v; }
Variant Variant::FromR8(double x) { Variant v; v.type_ = VarType::R8; v.d_ = x; return v; }
// Since true is -1, it becomes -1 as I4 and "-1" as Text, and changing it to UI1 or UI8 throws an
// overflow.
Variant Variant::FromBool(bool x) { Variant v; v.type_ = VarType::Bool; v.i_ = x ? -1 : 0; return v; }
Variant Variant::FromCurrency(int64_t x) { Variant v; v.type_ = VarType::Currency; v.i_ = x; return v; }
Variant Variant::FromDecimal(Decimal d) {
  // More than 18 decimals do not fit the 64-bit mantissa's powers of ten: rounded to 18.
  if (d.scale > 18) {
    Decimal r;
    int64_t m = d.mantissa;
    // Digits are cut until one beyond the 18 remains, and that one decides the rounding: 1250 at
    // scale 21 becomes 125, then 12, and (12 + 5) / 10 gives 1 at scale 18.
    for (int s = d.scale; s > 19; --s) m /= 10;
    r.mantissa = (m + (m < 0 ? -5 : 5)) / 10;
    r.scale = 18;
    d = r;
  }
  Variant v; v.type_ = VarType::Decimal; v.i_ = d.mantissa; v.scale_ = d.scale; return v;
}
Variant Variant::FromDate(double x) { Variant v; v.type_ = VarType::Date; v.d_ = x; return v; }
Variant Variant::FromText(std::string s) { Variant v; v.type_ = VarType::Text; v.s_ = std::move(s); return v; }
Variant Variant::FromBytes(std::vector<uint8_t> b) {
  Variant v; v.type_ = VarType::Bytes; v.b_ = std::move(b); return v;
}

// ---- Coercion ----

namespace {

bool IsIntegerKind(VarType t) {
  return t == VarType::I2 || t == VarType::I4 || t == VarType::I8 || t == VarType::UI1 ||
         t == VarType::UI8 || t == VarType::Bool;
}

// The value as an exact decimal when it has one (integers, currency, decimal, number texts).
bool VariantExactOf(const Variant& v, Decimal& out) {
  switch (v.Type()) {
    case VarType::Empty: out = {0, 0}; return true;
    case VarType::UI8:
      if (v.RawInt() < 0) return false;
      out = {v.RawInt(), 0};
      return true;
    case VarType::Currency: out = {v.RawInt(), 4}; return true;
    case VarType::Decimal: out = v.RawDecimal(); return true;
    default:
      if (IsIntegerKind(v.Type())) { out = {v.RawInt(), 0}; return true; }
      return false;
  }
}

double VariantDoubleOf(const Variant& v) {
  Decimal d;
  switch (v.Type()) {
    case VarType::R4: case VarType::R8: case VarType::Date: return v.RawDouble();
    case VarType::UI8: return static_cast<double>(static_cast<uint64_t>(v.RawInt()));
    case VarType::Text: {
      double dbl = 0; bool exact = false;
      // A number is tried before a date, so text that both parsers would take counts as a number.
      // VariantIntegerOf has no date step and throws a mismatch for text that is only a date.
      if (ParseNumberText(v.RawText(), d, dbl, exact)) return dbl;
      double date = 0;
      if (ParseDateText(v.RawText(), date)) return date;
      VariantThrowMismatch();
    }
    default:
      if (VariantExactOf(v, d)) return d.ToDouble();
      VariantThrowMismatch();
  }
}

int64_t VariantIntegerOf(const Variant& v) {
  Decimal d;
  switch (v.Type()) {
    case VarType::R4: case VarType::R8: case VarType::Date: return RoundBankers(v.RawDouble());
    case VarType::UI8:
      if (v.RawInt() < 0) VariantThrowOverflow();
      return v.RawInt();
    case VarType::Text: {
      double dbl = 0; bool exact = false;
      if (!ParseNumberText(v.RawText(), d, dbl, exact)) VariantThrowMismatch();
      // Exact text avoids the double: "2.5" is 25 at scale 1 and gives 2.
      return exact ? RoundScaled(d.mantissa, d.scale) : RoundBankers(dbl);
    }
    default:
      if (VariantExactOf(v, d)) return RoundScaled(d.mantissa, d.scale);
      VariantThrowMismatch();
  }
}

int64_t VariantCheckRange(int64_t x, int64_t lo, int64_t hi) {
  if (x < lo || x > hi) VariantThrowOverflow();
  return x;
}

}  // namespace

Variant Variant::ChangeType(VarType to) const {
  // Also the only way through for Null and Bytes, since the checks below refuse them every other
  // kind.
  if (to == type_) return *this;
  if (type_ == VarType::Null) {
    if (to == VarType::Null) return *this;
    VariantThrowMismatch();
  }
  if (type_ == VarType::Bytes && to != VarType::Bytes) VariantThrowMismatch();
  switch (to) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Null();
    // The range is checked on all 64 bits before the cast narrows the value, so 32768 throws
    // instead of wrapping to -32768.
    case VarType::I2: return FromI2(static_cast<int16_t>(VariantCheckRange(VariantIntegerOf(*this), -32768, 32767)));
    case VarType::I4:
      return FromI4(static_cast<int32_t>(VariantCheckRange(VariantIntegerOf(*this), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max())));
    case VarType::UI1: {
      Variant v; v.type_ = VarType::UI1; v.i_ = VariantCheckRange(VariantIntegerOf(*this), 0, 255); return v;
    }
    case VarType::I8: return FromI8(VariantIntegerOf(*this));
    case VarType::UI8: {
      if (type_ == VarType::Text) {
        std::string t = VariantTrimSpaces(s_);
        char* end = nullptr;
        // strtoull covers the upper half of the range, which VariantIntegerOf cannot return. Text
        // with a leading minus is kept out because strtoull would accept it and wrap the value.
        if (!t.empty() && t[0] != '-') {
          errno = 0;
          unsigned long long u = std::strtoull(t.c_str(), &end, 10);
          // Text not read to its end falls through to the general path: "12.5" stops at the point
          // and becomes 12 there.
          if (end && *end == 0) {
            if (errno == ERANGE) VariantThrowOverflow();
            return FromUI8(u);
          }
        }
      }
      int64_t x = VariantIntegerOf(*this);
      if (x < 0) VariantThrowOverflow();
      return FromUI8(static_cast<uint64_t>(x));
    }
    case VarType::R4: {
      double d = VariantDoubleOf(*this);
      if (std::fabs(d) > std::numeric_limits<float>::max()) VariantThrowOverflow();
      return FromR4(static_cast<float>(d));
    }
    case VarType::R8: return FromR8(VariantDoubleOf(*this));
    case VarType::Date: {
      // Text must parse as a date here; VariantDoubleOf would try it as a plain number first.
      // Numeric kinds are taken as day counts: I4 2 becomes 1 January 1900.
      if (type_ == VarType::Text) {
        double date = 0;
        if (ParseDateText(s_, date)) return FromDate(date);
        VariantThrowMismatch();
      }
      return FromDate(VariantDoubleOf(*this));
    }
    case VarType::Bool: {
      if (type_ == VarType::Text) {
        std::string t = VariantTrimSpaces(s_);
        if (brenlo::text::EqualNoCase(t, "true")) return FromBool(true);
        if (brenlo::text::EqualNoCase(t, "false")) return FromBool(false);
      }
      Decimal d;
      if (VariantExactOf(*this, d)) return FromBool(d.mantissa != 0);
      return FromBool(VariantDoubleOf(*this) != 0.0);
    }
    case VarType::Currency: {
      Decimal d, out;
      // Exact kinds are rescaled as integers and never pass through a double: Decimal 1.23456
      // becomes 12346 ten-thousandths. Integers above 922337203685477 overflow.
      if (type_ != VarType::Text && VariantExactOf(*this, d)) {
        if (!RescaleDecimal(d, 4, out)) VariantThrowOverflow();
        return FromCurrency(out.mantissa);
      }
      if (type_ == VarType::Text) {
        double dbl = 0; bool exact = false;
        if (!ParseNumberText(s_, d, dbl, exact)) VariantThrowMismatch();
        if (exact) {
          if (!RescaleDecimal(d, 4, out)) VariantThrowOverflow();
          return FromCurrency(out.mantissa);
        }
        return FromCurrency(Decimal::FromDouble(dbl, 4).mantissa);
      }
      return FromCurrency(Decimal::FromDouble(VariantDoubleOf(*this), 4).mantissa);
    }
    case VarType::Decimal: {
      Decimal d;
      if (type_ != VarType::Text && VariantExactOf(*this, d)) return FromDecimal(d);
      if (type_ == VarType::Text) {
        double dbl = 0; bool exact = false;
        if (!ParseNumberText(s_, d, dbl, exact)) VariantThrowMismatch();
        return FromDecimal(exact ? d : Decimal::FromDouble(dbl, 6));
      }
      double x = VariantDoubleOf(*this);
      Decimal parsed;
      // The 15-digit text picks the scale: 0.1 becomes 1 at scale 1. Values printed with an
      // exponent get six decimals instead, so 0.00001 becomes 10 at scale 6.
      if (Decimal::Parse(brenlo::text::Format("%.15g", x), parsed)) return FromDecimal(parsed);
      return FromDecimal(Decimal::FromDouble(x, 6));
    }
    case VarType::Text: {
      switch (type_) {
        case VarType::Empty: return FromText("");
        // Seven digits hide the widening to double: the float nearest 0.1 prints as "0.1" and not
        // as 0.100000001490116.
        case VarType::R4: return FromText(VariantFormatDouble(d_, 7));
        case VarType::R8: return FromText(VariantFormatDouble(d_, 15));
        case VarType::Date: return FromText(FormatOleDate(d_));
        case VarType::UI8:
          return FromText(brenlo::text::Format("%llu", static_cast<unsigned long long>(static_cast<uint64_t>(i_))));
        case VarType::Currency: return FromText(DecimalToShortText({i_, 4}));
        case VarType::Decimal: return FromText(DecimalToShortText({i_, scale_}));
        default: return FromText(brenlo::text::Format("%lld", static_cast<long long>(i_)));
      }
    }
    case VarType::Bytes:
      if (type_ == VarType::Text) return FromBytes(std::vector<uint8_t>(s_.begin(), s_.end()));
      VariantThrowMismatch();
  }
  VariantThrowMismatch();
}

// The kinds that hold their whole number as it is read without a conversion (nor a copy of the value).
int32_t Variant::AsI4() const {
  if (type_ == VarType::I4 || type_ == VarType::I2 || type_ == VarType::UI1) return static_cast<int32_t>(i_);
  return static_cast<int32_t>(ChangeType(VarType::I4).i_);
}
int64_t Variant::AsI8() const {
  if (type_ == VarType::I8 || type_ == VarType::I4 || type_ == VarType::I2 || type_ == VarType::UI1) return i_;
  return ChangeType(VarType::I8).i_;
}
double Variant::AsR8() const { return type_ == VarType::R8 ? d_ : ChangeType(VarType::R8).d_; }
std::string Variant::AsText() const {
  if (type_ == VarType::Null) return {};
  return ChangeType(VarType::Text).s_;
}
Decimal Variant::AsDecimal() const { return ChangeType(VarType::Decimal).RawDecimal(); }
int64_t Variant::AsCurrency() const { return ChangeType(VarType::Currency).i_; }
bool Variant::AsBool() const { return (type_ == VarType::Bool ? i_ : ChangeType(VarType::Bool).i_) != 0; }

// Nothing is converted before comparing: I4 1 differs from I8 1, and a Decimal of 10 at scale 1
// differs from 1 at scale 0. Two Nulls are equal, unlike in SQL.
bool Variant::operator==(const Variant& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case VarType::Empty: case VarType::Null: return true;
    case VarType::R4: case VarType::R8: case VarType::Date: return d_ == o.d_;
    case VarType::Text: return s_ == o.s_;
    case VarType::Bytes: return b_ == o.b_;
    case VarType::Decimal: return i_ == o.i_ && scale_ == o.scale_;
    default: return i_ == o.i_;
  }
}

std::string DisplayText(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  // Handled before AsText, which would drop the trailing zeros: 125000 prints as "12.5000", not
  // "12.5".
  if (v.Type() == VarType::Currency) return Decimal{v.AsCurrency(), 4}.ToString();
  if (v.Type() == VarType::Decimal) return v.RawDecimal().ToString();
  std::string text = v.AsText();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace brenlo::sql
