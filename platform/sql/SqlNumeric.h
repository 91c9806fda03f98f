// The numeric functions translated T-SQL calls on exact DECIMAL and MONEY values: brenlo_round (ROUND
// with SQL Server's rounding half away from zero, or truncation) and brenlo_scaled (a value of an
// expression as the scaled integer a column of the type stores, failing as SQL Server on overflow) and
// brenlo_num (a computed value as the decimal it stands for, for comparisons) and brenlo_fixed (an exact
// value as text with its type's decimals, as LEN counts it) and brenlo_float_text (a FLOAT or REAL as SQL
// Server writes it into text).
#pragma once
#include <string>
#include <string_view>

struct sqlite3;

namespace brenlo::sql {

struct ColumnType;

void RegisterNumericFunctions(sqlite3* db);
void RegisterFloatTextFunction(sqlite3* db);

// A FLOAT or REAL value as SQL Server writes it into text: "3", "0.1", "1.23457e+006".
std::string FloatText(double x);

// SQL text that turns an expression's value into the stored form of an exact column type:
// "brenlo_scaled(" + expression + ScaledCallTail(type).
std::string ScaledCallTail(const ColumnType& type);
// SQL text of the value of a stored exact column: "(name/100.0)"; ScaledDivisor gives "/100.0".
std::string ScaledValueText(const std::string& column, const ColumnType& type);
std::string ScaledDivisor(const ColumnType& type);
// A value of a SET for an exact column of the type, "(C/10000.0) + ?1" or "brenlo_round ((C/10000.0), 2) + ?1"
// (C the column read, with the type's divisor), as one call of brenlo_scaled_add that gives what brenlo_scaled
// of it gives ("brenlo_scaled_add(C,?1,4,0,2)"); "" for any other value.
std::string ScaledAdditionCall(std::string_view value, const ColumnType& type);

}  // namespace brenlo::sql
