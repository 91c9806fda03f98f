// The numeric type SQL Server gives an expression, as far as turning it into text depends on it; both
// translations (SQLite and PostgreSQL) ask it, so that both engines write the same text.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/sql/ColumnType.h"
#include "platform/sql/SqlLexer.h"

namespace brenlo::sql {

// The column type a name at token i reads (nullptr: not a known column); end moves past the name.
using ColumnTypeAt = const ColumnType* (*)(const void* owner, size_t i, size_t& end);

// Whether tokens [from, to) are one expression of type FLOAT or REAL: a float or real column, a CAST to
// one, arithmetic with one, SUM/MIN/MAX/AVG/ABS/ISNULL/COALESCE/FLOOR/CEILING/ROUND of one.
bool IsFloatExpression(const std::vector<Token>& tokens, size_t from, size_t to, const void* owner, ColumnTypeAt column);
// Whether tokens [from, to) are one expression of type MONEY: a MONEY or SMALLMONEY column, a CAST to one,
// arithmetic of one with whole numbers or MONEY, SUM/MIN/MAX/AVG/ABS/ISNULL/COALESCE/FLOOR/CEILING of one.
bool IsMoneyExpression(const std::vector<Token>& tokens, size_t from, size_t to, const void* owner, ColumnTypeAt column);

}  // namespace brenlo::sql
