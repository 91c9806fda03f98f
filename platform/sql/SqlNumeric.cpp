#include "platform/sql/SqlNumeric.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/sql/ColumnType.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// A server error raised inside a function reaches the statement's caller with its number.
void NumericResultError(sqlite3_context* ctx, const ServerError& e) {
  std::string text = ServerErrorInFunction(e.Native(), e.what());
  sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

// Drops the last `digits` decimal digits of m, half away from zero or (truncate) towards zero.
int64_t NumericDropDigits(int64_t m, int digits, bool truncate) {
  if (digits <= 0) return m;
  if (digits > 18) return 0;
  int64_t p = ScalePower(digits);
  int64_t q = m / p, r = m % p;
  if (!truncate && (r < 0 ? -r : r) >= p - p / 2) q += m < 0 ? -1 : 1;
  return q;
}

// x as "%.15g" prints it in the C locale, without printf's cost: ROUND runs once a row.
std::string Printed15(double x) {
  char text[40];
  auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
  return std::string(text, r.ptr);
}

// The decimal that x prints as with 15 digits, found without printing when x is the double nearest to
// a whole number of 10^-k (k <= 8) that has at most 15 digits and lies between 1e-4 and 1e15 in size
// (printed without an exponent): a decimal of at most 15 digits prints as itself from its nearest
// double, and the least such k has no trailing zero. False for any other x.
bool ShortDecimal(double x, Decimal& d) {
  const double size = std::fabs(x);
  if (!(size >= 1e-4 && size < 1e15)) return false;
  double unit = 1;
  for (int k = 0; k <= 8; ++k, unit *= 10) {
    const double units = std::nearbyint(x * unit);
    if (std::fabs(units) >= 1e15) return false;
    if (units / unit == x) {
      d.mantissa = static_cast<int64_t>(units);
      d.scale = static_cast<uint8_t>(k);
      return true;
    }
  }
  return false;
}

// A float rounded to n decimals (n < 0: to tens, hundreds ...) half away from zero, or cut (truncate), as
// the decimal it prints as, so 2.675 gives 2.68.
double RoundedDouble(double x, int n, bool truncate) {
  Decimal d;
  if (std::isfinite(x) && (ShortDecimal(x, d) || Decimal::Parse(Printed15(x), d))) {
    if (d.scale <= n) return x;
    int keep = n < 0 ? 0 : n;
    Decimal out;
    out.mantissa = NumericDropDigits(d.mantissa, d.scale - n, truncate);
    out.scale = static_cast<uint8_t>(keep);
    double v = out.ToDouble();
    for (int k = n; k < 0; ++k) v *= 10;
    return v;
  }
  // Beyond what the decimal text holds (huge or tiny values): rounded in binary.
  double f = std::pow(10.0, n);
  double y = x * f;
  return (truncate ? std::trunc(y) : std::round(y)) / f;
}

// ROUND(x, n[, f]): rounds x to n decimals (n < 0: to tens, hundreds ...) half away from zero, or
// cuts them when f is not 0.
void RoundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  int n = sqlite3_value_int(argv[1]);
  bool truncate = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL && sqlite3_value_int64(argv[2]) != 0;
  try {
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
      int64_t x = sqlite3_value_int64(argv[0]);
      if (n >= 0) { sqlite3_result_int64(ctx, x); return; }
      if (-n > 18) { sqlite3_result_int64(ctx, 0); return; }
      int64_t q = NumericDropDigits(x, -n, truncate), p = ScalePower(-n);
      if (q > std::numeric_limits<int64_t>::max() / p || q < std::numeric_limits<int64_t>::min() / p)
        ThrowServer(8115, "Arithmetic overflow error converting expression to data type int.");
      sqlite3_result_int64(ctx, q * p);
      return;
    }
    sqlite3_result_double(ctx, RoundedDouble(sqlite3_value_double(argv[0]), n, truncate));
  } catch (const ServerError& e) {
    NumericResultError(ctx, e);
  }
}

// The exact type brenlo_scaled's arguments name (precision 0: MONEY, -1: SMALLMONEY).
ColumnType ScaledType(int scale, int precision) {
  ColumnType type;
  type.kind = precision > 0 ? ColKind::Decimal : precision == 0 ? ColKind::Money : ColKind::SmallMoney;
  type.precision = precision > 0 ? precision : 18;
  type.scale = scale;
  return type;
}

// A float as a column of the type stores it; throws on overflow.
int64_t ScaledOfDouble(double d, const ColumnType& type) {
  if (!std::isfinite(d)) ThrowServer(8115, "Arithmetic overflow error converting float to data type numeric.");
  // Sums and differences of exact values land next to a whole number of units: taken at once.
  // Anything else is rounded as the decimal it prints as.
  double units = d * static_cast<double>(ScalePower(type.StorageScale()));
  double whole = std::nearbyint(units);
  if (std::fabs(units) < 1e15 && std::fabs(units - whole) < 1e-6) return StoredUnits(static_cast<int64_t>(whole), type);
  return ToStored(Variant::FromR8(d), &type).i;
}

void ScaledOverflow(sqlite3_context* ctx) {
  NumericResultError(ctx, ServerError(8115, "Arithmetic overflow error converting expression to data type numeric."));
}

// brenlo_scaled(x, scale, precision): x as a column of DECIMAL(precision, scale) stores it (precision 0:
// MONEY, -1: SMALLMONEY), rounded half away from zero; overflow and unconvertible values fail.
void ScaledFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* x = argv[0];
  if (sqlite3_value_type(x) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const ColumnType type = ScaledType(sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]));
  try {
    Variant v;
    switch (sqlite3_value_type(x)) {
      case SQLITE_INTEGER: v = Variant::FromI8(sqlite3_value_int64(x)); break;
      case SQLITE_FLOAT: sqlite3_result_int64(ctx, ScaledOfDouble(sqlite3_value_double(x), type)); return;
      case SQLITE_TEXT: {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(x));
        v = Variant::FromText(brenlo::text::Utf8ToCp1252(std::string(s, static_cast<size_t>(sqlite3_value_bytes(x)))));
        break;
      }
      default: ThrowServer(8114, "Error converting data type varbinary to numeric.");
    }
    Stored s = ToStored(v, &type);
    sqlite3_result_int64(ctx, s.i);
  } catch (const ServerError& e) {
    NumericResultError(ctx, e);
  } catch (const SqlError&) {
    ScaledOverflow(ctx);
  }
}

// brenlo_scaled_add(c, y, scale, precision[, n]): brenlo_scaled((c/10^scale) + y, scale, precision), or with n
// brenlo_scaled(brenlo_round((c/10^scale), n) + y, scale, precision), in one call: a stored exact value
// added to, as SQLite and those functions work it out step by step. Any NULL gives NULL, a value that is
// no number reads as SQLite's arithmetic reads it, and a sum that is no number (inf - inf) is NULL.
void ScaledAddFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const bool rounded = argc > 4;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (rounded && sqlite3_value_type(argv[4]) == SQLITE_NULL)) {
    sqlite3_result_null(ctx);
    return;
  }
  try {
    const int scale = sqlite3_value_int(argv[2]);
    double x = sqlite3_value_double(argv[0]) / static_cast<double>(ScalePower(scale));
    if (rounded && !std::isnan(x)) x = RoundedDouble(x, sqlite3_value_int(argv[4]), false);
    if (std::isnan(x) || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
    const double sum = x + sqlite3_value_double(argv[1]);
    if (std::isnan(sum)) {
      sqlite3_result_null(ctx);
      return;
    }
    sqlite3_result_int64(ctx, ScaledOfDouble(sum, ScaledType(scale, sqlite3_value_int(argv[3]))));
  } catch (const ServerError& e) {
    NumericResultError(ctx, e);
  } catch (const SqlError&) {
    ScaledOverflow(ctx);
  }
}

// brenlo_whole(x, type): a value computed for a whole-number column of the type, cut towards zero as SQL
// Server converts a numeric to an int; beyond the type's range, or a text that is no number, it fails as
// the conversion does.
void WholeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    ColumnType type;
    const char* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!name || !ParseColumnType(name, type)) ThrowServer(243, "Type %s is not a defined system type.", name ? name : "");
    Variant v;
    switch (sqlite3_value_type(argv[0])) {
      case SQLITE_NULL: sqlite3_result_null(ctx); return;
      case SQLITE_INTEGER: v = Variant::FromI8(sqlite3_value_int64(argv[0])); break;
      case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(argv[0]));
        if (!(std::fabs(d) < 9.2e18)) ThrowServer(8115, "Arithmetic overflow error converting expression to data type int.");
        v = Variant::FromI8(static_cast<int64_t>(d));
        break;
      }
      default: {
        const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        v = Variant::FromText(brenlo::text::Utf8ToCp1252(std::string(s ? s : "", static_cast<size_t>(sqlite3_value_bytes(argv[0])))));
      }
    }
    sqlite3_result_int64(ctx, ToStored(v, &type).i);
  } catch (const ServerError& e) {
    NumericResultError(ctx, e);
  } catch (const SqlError&) {
    NumericResultError(ctx, ServerError(8115, "Arithmetic overflow error converting expression to data type int."));
  }
}

// brenlo_num(x): a float as the decimal it prints as (15 digits), so that 0.1 + 0.2 compares equal to
// 0.3 as it does with exact values; a text as the number it holds (compared with an exact value, SQL
// Server converts it or fails); anything else as it is.
void NumFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  double x = 0, y = 0;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_FLOAT:
      x = y = sqlite3_value_double(argv[0]);
      if (std::isfinite(x) && !brenlo::text::ParseDouble(brenlo::text::Format("%.15g", x), y)) y = x;
      sqlite3_result_double(ctx, y);
      return;
    case SQLITE_TEXT: {
      std::string text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), static_cast<size_t>(sqlite3_value_bytes(argv[0])));
      if (!brenlo::text::ParseDouble(brenlo::text::TrimBlanks(text), y)) {
        NumericResultError(ctx, ServerError(8114, "Error converting data type varchar to numeric."));
        return;
      }
      sqlite3_result_double(ctx, y);
      return;
    }
    default: sqlite3_result_value(ctx, argv[0]);
  }
}

// brenlo_fixed(x, s): an exact value as SQL Server writes it into text, with s decimals (a DECIMAL's
// scale, 2 for MONEY), rounded half away from zero; SQLite's own text of 1.5 drops the zero of 1.50.
void FixedFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const int scale = sqlite3_value_int(argv[1]);
  std::string text;
  if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER || scale < 0 || scale > 15) {
    text = sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(argv[0]))
                                                                 : Printed15(sqlite3_value_double(argv[0]));
    if (scale > 0 && text.find_first_of(".eE") == std::string::npos) text += "." + std::string(static_cast<size_t>(scale), '0');
  } else {
    // The value as the decimal it prints as (15 digits), then cut to the scale.
    double x = sqlite3_value_double(argv[0]);
    double printed = x;
    if (std::isfinite(x) && !brenlo::text::ParseDouble(Printed15(x), printed)) printed = x;
    const double units = std::round(printed * static_cast<double>(ScalePower(scale)));
    if (!std::isfinite(units) || std::fabs(units) >= 9.0e15) {
      text = brenlo::text::Format("%.*f", scale, printed);
    } else {
      text = Decimal{static_cast<int64_t>(units), static_cast<uint8_t>(scale)}.ToString();
    }
  }
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

namespace {

// ",scale,precision" of brenlo_scaled's call for the type.
std::string ScaledArguments(const ColumnType& type) {
  int precision = type.kind == ColKind::Decimal ? type.precision : type.kind == ColKind::Money ? 0 : -1;
  return "," + std::to_string(type.StorageScale()) + "," + std::to_string(precision);
}

// Moves at past `word` when text continues with it.
bool Skip(std::string_view text, size_t& at, std::string_view word) {
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// Moves at past a quoted name ("T"."C" too) without doubled quotes in it.
bool SkipName(std::string_view text, size_t& at) {
  for (;;) {
    if (at >= text.size() || text[at] != '"') return false;
    const size_t close = text.find('"', at + 1);
    if (close == std::string_view::npos || close == at + 1 || (close + 1 < text.size() && text[close + 1] == '"')) return false;
    at = close + 1;
    if (at >= text.size() || text[at] != '.') return true;
    ++at;
  }
}

// Moves at past digits (an optional minus sign first when `sign`); false when there are none.
bool SkipDigits(std::string_view text, size_t& at, bool sign) {
  size_t k = at + (sign && at < text.size() && text[at] == '-' ? 1 : 0);
  const size_t first = k;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
  if (k == first || k - first > 9) return false;
  at = k;
  return true;
}

}  // namespace

std::string ScaledCallTail(const ColumnType& type) { return ScaledArguments(type) + ")"; }

std::string ScaledAdditionCall(std::string_view value, const ColumnType& type) {
  // "(C/10^s.0) + ?k" or "brenlo_round ((C/10^s.0), n) + ?k", as the translation writes them.
  size_t at = 0;
  const bool rounded = Skip(value, at, "brenlo_round");
  if (rounded) {
    Skip(value, at, " ");
    if (!Skip(value, at, "(")) return {};
  }
  const std::string divisor = ScaledDivisor(type);
  const size_t name = at + 1;
  if (!Skip(value, at, "(") || !SkipName(value, at)) return {};
  const size_t nameEnd = at;
  if (!Skip(value, at, divisor) || !Skip(value, at, ")")) return {};
  size_t digits = 0, digitsEnd = 0;
  if (rounded) {
    if (!Skip(value, at, ", ")) return {};
    digits = at;
    if (!SkipDigits(value, at, true)) return {};
    digitsEnd = at;
    if (!Skip(value, at, ")")) return {};
  }
  if (!Skip(value, at, " + ?")) return {};
  const size_t param = at - 1;
  if (!SkipDigits(value, at, false) || at != value.size()) return {};
  std::string call = "brenlo_scaled_add(";
  call.append(value.substr(name, nameEnd - name)).append(",").append(value.substr(param));
  call += ScaledArguments(type);
  if (rounded) call.append(",").append(value.substr(digits, digitsEnd - digits));
  return call + ")";
}

std::string ScaledDivisor(const ColumnType& type) {
  return "/" + std::to_string(ScalePower(type.StorageScale())) + ".0";
}

std::string ScaledValueText(const std::string& column, const ColumnType& type) {
  return "(" + column + ScaledDivisor(type) + ")";
}

void RegisterNumericFunctions(sqlite3* db) {
  const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_function(db, "brenlo_round", 2, pure, nullptr, RoundFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_round", 3, pure, nullptr, RoundFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_scaled", 3, pure, nullptr, ScaledFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_scaled_add", 4, pure, nullptr, ScaledAddFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_scaled_add", 5, pure, nullptr, ScaledAddFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_num", 1, pure, nullptr, NumFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_whole", 2, pure, nullptr, WholeFunction, nullptr, nullptr);
  sqlite3_create_function(db, "brenlo_fixed", 2, pure, nullptr, FixedFunction, nullptr, nullptr);
  RegisterFloatTextFunction(db);
}

}  // namespace brenlo::sql
