// Translates one T-SQL data statement (SELECT, INSERT, UPDATE, DELETE) or condition, as the system
// writes them, into SQLite text. Literals and '?' become numbered parameters converted for the
// column they meet (exact scaled DECIMAL/MONEY, dates, bits, checked text lengths), so that the
// same statement shape reuses one prepared statement. INSERTs name every column: defaults and
// identity values are supplied here.
//
// DECIMAL and MONEY columns hold scaled integers. They are read as stored where that cannot change a
// result (compared with literals, ordered by, assigned to, a select item alone or in SUM/MIN/MAX);
// everywhere else (arithmetic, functions, CASE, comparisons with other values) as their value, and
// such results are scaled back (brenlo_scaled) for the item's or the column's exact type.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/Catalogue.h"
#include "platform/sql/SqlLexer.h"

namespace brenlo::sql {

class DbHandle;

struct TableRef {
  Catalogue* cat = nullptr;
  const TableInfo* info = nullptr;
  std::string alias;
  size_t nameBegin = 0, nameEnd = 0;  // token range of the written name
  int depth = 0;                      // parenthesis depth (0: the statement itself, not a subquery)
};

// Where a parameter of a translation came from: a value bound to a '?' of the text (its index and
// how it was converted), or a constant of the text itself (bound < 0).
struct ParamSource {
  int bound = -1;
  int literal = -1;          // the token of a literal of the text (its index in the batch's tokens)
  bool negative = false;     // a number written after a minus sign
  const ColumnType* type = nullptr;
  bool sqlNumber = false, assign = false, converted = false;
  // A bound value computed into the whole-number column type: a text is converted (assigned) to it, a
  // number takes part as itself, whichever kind the translation was made with.
  bool textOnly = false;
};

struct Translated {
  std::string sql;                          // UTF-8, parameters ?1..?N
  std::vector<Stored> params;
  std::vector<ParamSource> sources;         // one per parameter
  // The same text translates the same way again (no identity value drawn or remembered while
  // translating), with boundUsed values bound to its '?'s.
  bool reusable = true;
  size_t boundUsed = 0;
  // The text with other literals in the same places translates the same way too: every literal
  // became a parameter of its own (none went into the SQL text).
  bool shapeReusable = false;
  size_t literalsUsed = 0;
  std::vector<const ColumnType*> hints;     // types of the top-level SELECT items, when known
  std::vector<std::shared_ptr<ColumnType>> castTypes;  // the types CASTs name, which hints point to
  // Recordsets: a SELECT over one table with plain columns.
  bool simple = false;
  const TableInfo* baseTable = nullptr;
  Catalogue* baseCat = nullptr;
  std::string qualifier;                    // how the text names that table
  std::string tableSql;                     // the table as its FROM clause names it (with alias)
  size_t listBegin = 0, listEnd = 0;        // the select list in sql
  size_t fromPos = 0;                       // " FROM ..." in sql
  // INSERT: an explicit identity value was written and must move the sequence on.
  const TableInfo* insertTable = nullptr;
  Catalogue* insertCat = nullptr;
  bool explicitIdentity = false;
};

// The parameters of a reusable translation, in params (a copy of its own list), filled from other
// bound values, and from the literals of a text of the same shape when given (its sources then count
// literals in their order; converted as the translation converted the first ones); throws as the
// translation would for a value that cannot be converted. With `changed` (as many as params, zero),
// params holds the values of an earlier run: those that stay are left where they stand, and changed
// marks the others.
void RebindTranslated(const Translated& tr, std::vector<Stored>& params, const std::vector<Variant>* bound,
                      const StatementShape* literals, std::vector<char>* changed = nullptr);

class Translator {
 public:
  // tokens [begin, end) hold the statement; bound gives the values of '?' placeholders.
  Translator(DbHandle& handle, const std::vector<Token>& tokens, size_t begin, size_t end,
             const std::vector<Variant>* bound = nullptr);

  Translated Statement();
  // A search condition as "SELECT CASE WHEN (...) THEN 1 ELSE 0 END".
  Translated Condition();

 private:
  struct Context;
  void CollectTables();
  size_t ParseTableName(size_t i, bool mustExist, TableRef& ref);
  size_t NameEnd(size_t i, std::vector<std::string>& parts) const;
  const ColumnType* ResolveColumn(const std::vector<std::string>& parts, const TableRef** owner) const;
  const ColumnType* ColumnTypeAt(size_t i) const;
  const TableRef* RefAt(size_t i) const;
  void Emit(size_t from, size_t to, bool topSelect);
  std::string Param(const Stored& value);
  // The parameter made of the literal or bound value LiteralAt just read.
  std::string ParamOfLiteral(const Stored& value);
  Variant LiteralAt(size_t& i, bool& isLiteral);
  bool LiteralStartsAt(size_t i) const;
  bool BoundTextJoins(size_t i);
  Stored Convert(const Variant& v, bool fromText, const ColumnType* type, bool assign) const;
  Translated Insert();
  void Value(const ColumnInfo& column, size_t begin, size_t end);
  // The end of brenlo_key(value, 'Table.Column') around a value for the key kept as the row number.
  std::string RowKeyTail(const TableInfo& table);
  // Exact columns read as stored (scaled integers) only where that cannot change a result: compared
  // with literals, ordered by, assigned to, or a whole select item; elsewhere as their value.
  size_t LiteralEnd(size_t i) const;
  bool OperandStartsAt(size_t i, size_t from) const;
  bool OperandEndsAt(size_t i, size_t to) const;
  bool StoredFormComparison(size_t i, size_t j, size_t from, size_t to) const;
  size_t ComputedComparisonEnd(size_t i, size_t to, bool leftValue) const;
  // The decimals SQL Server writes when tokens [from, to) turn into text (a DECIMAL's scale, 2 for MONEY);
  // -1 when they are not one exact expression.
  int ExactTextScale(size_t from, size_t to) const;
  // Whether tokens [from, to) are one FLOAT or REAL expression, which SQL Server writes into text with six
  // significant digits.
  bool IsFloatValued(size_t from, size_t to) const;
  // The column a name at i reads (nullptr: none); end moves past the name (for IsFloatExpression).
  static const ColumnType* TypedColumnAt(const void* self, size_t i, size_t& end);

  DbHandle& handle_;
  const std::vector<Token>& t_;
  size_t begin_, end_;
  const std::vector<Variant>* bound_;
  size_t nextBound_ = 0;
  // The bound value the last LiteralAt read (-1: a literal of the text) and the conversion applied
  // to it, for the parameter made of it next.
  int lastBound_ = -1;
  int lastLiteral_ = -1;
  bool lastNegative_ = false;
  mutable ParamSource lastConvert_;
  std::vector<TableRef> refs_;
  Translated out_;
  // INSERT ... SELECT: the columns the select items go into, in order.
  bool insertSelect_ = false;
  std::vector<const ColumnType*> insertTargets_;
};

}  // namespace brenlo::sql
