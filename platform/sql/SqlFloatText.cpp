// A FLOAT or REAL as SQL Server writes it into text (LEN, CAST to a text type): six significant digits,
// rounded half away from zero from the decimal the value prints as with 15 digits (as ROUND takes it),
// trailing zeros dropped, and an exponent of at least three digits below 1e-4 and from 1e6 on
// ("1.23457e+006"). The server's brenlo_float_text (PgSession's functions) writes the same.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sql/SqlNumeric.h"

namespace brenlo::sql {

std::string FloatText(double x) {
  if (!std::isfinite(x)) return x != x ? "NaN" : x < 0 ? "-Inf" : "Inf";
  if (x == 0) return "0";
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.14e", x);  // "-d.ddddddddddddddde-XX": 15 digits
  const char* p = printed;
  const bool negative = *p == '-';
  if (negative) ++p;
  std::string digits;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exponent = std::atoi(p + 1);
  // Six digits, half away from zero; 9.999995 carries into 10.0000.
  const bool up = digits[6] >= '5';
  digits.resize(6);
  if (up) {
    int k = 5;
    for (; k >= 0 && digits[static_cast<size_t>(k)] == '9'; --k) digits[static_cast<size_t>(k)] = '0';
    if (k >= 0) {
      ++digits[static_cast<size_t>(k)];
    } else {
      digits = "100000";
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = negative ? "-" : "";
  if (exponent < -4 || exponent >= 6) {
    text += digits[0];
    if (digits.size() > 1) {
      text += '.';
      text.append(digits, 1, std::string::npos);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text.append(tail);
    return text;
  }
  if (exponent < 0) {
    text.append("0.");
    text.append(static_cast<size_t>(-exponent - 1), '0');
    text.append(digits);
    return text;
  }
  const size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    text.append(digits);
    text.append(whole - digits.size(), '0');
    return text;
  }
  text.append(digits, 0, whole);
  text += '.';
  text.append(digits, whole, std::string::npos);
  return text;
}

namespace {

void FloatTextFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const std::string text = FloatText(sqlite3_value_double(argv[0]));
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterFloatTextFunction(sqlite3* db) {
  sqlite3_create_function(db, "brenlo_float_text", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FloatTextFunction,
                          nullptr, nullptr);
}

}  // namespace brenlo::sql
