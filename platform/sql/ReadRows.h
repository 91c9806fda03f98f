// The rows of one SELECT for a reader that walks them once, front to back, and keeps none: each row
// is handed over as the SELECT steps onto it, its values filled in place over the last row's.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/Variant.h"

namespace brenlo::sql {

// Called with each row's values in the SELECT's order; they stand until the call returns.
using RowReader = std::function<void(const std::vector<Variant>& row)>;

// Hands `row` every row of the SELECT in turn, its values of the kinds a recordset of the same SELECT
// gives (a column as its table declares it, an expression as it is written). On SQLite the SELECT is
// one statement stepped over its rows: they are the rows as they stood when it began, read under the
// database's shared lock alone (no writer is held off for longer than the read, none is waited for),
// and `row` must not use the connection meanwhile. On the server they are a recordset's rows, which
// come in pages. Failures throw SqlError and are added to the connection's Errors(); an exception of
// `row` ends the read and passes through.
void ReadRows(Connection& connection, const std::string& select, const RowReader& row);

// Called once, before the first row, with the SELECT's column names as a recordset of it names its
// fields.
using ColumnsReader = std::function<void(std::vector<std::string> names)>;
// The same, for a reader that finds the columns by name.
void ReadRows(Connection& connection, const std::string& select, const ColumnsReader& columns, const RowReader& row);

}  // namespace brenlo::sql
