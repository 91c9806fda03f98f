// T-SQL as the system writes it, translated into PostgreSQL text: [bracketed] and bare names (case-blind
// on both servers: every name goes to the server in lower case), TOP(n) as LIMIT, 0x... literals as
// bytea, '?' as $n with its value bound, INSERT/DELETE without INTO/FROM, table hints and storage
// clauses dropped, CONVERT and CAST with the server's types, @@IDENTITY, the column types, IDENTITY,
// defaults and length checks of the creation and upgrade statements. ISNULL, GETDATE, LEN, CHARINDEX,
// IDENT_CURRENT and text '+' are functions and operators made in each database (PgSession).
//
// Column types on the server: texts are bpchar with a case-blind ICU collation (comparison and keys blind
// to case and trailing blanks; LIKE as a case-blind regular expression) with a check of
// their length; DECIMAL and MONEY numeric; BIT smallint; DATETIME timestamp(3); binary bytea. Each
// column's comment keeps its name as written and its declared type, which the reader delivers.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/sql/ColumnType.h"
#include "platform/sql/SqlLexer.h"
#include "platform/sql/Variant.h"

namespace brenlo::sql {

class PgSession;

// A column of a table as the layer created it.
struct PgColumn {
  std::string name;          // as written in the creation statement
  std::string pgName;        // as the server keeps it (lower case)
  int attnum = 0;            // its number in the server's catalogue
  unsigned typeOid = 0;      // its type there
  ColumnType type;
  bool typed = false;
  bool identity = false;
  bool notNull = false;
  std::string defaultName;   // the default's constraint name, when it had one
  std::string defaultSql;    // the default as written (T-SQL), empty when none
};

struct PgTable {
  unsigned oid = 0;
  std::string name, pgName;
  // "" for a table of the current database; else the schema holding another database's tables
  // (PgSession::OtherDatabase), named as that database in lower case.
  std::string schema;
  std::string Key() const { return schema.empty() ? pgName : schema + "." + pgName; }
  std::string ServerName() const;  // quoted, with its schema when it has one
  // Another database's table with an IDENTITY column: its foreign table without that column (quoted,
  // with its schema), through which rows that leave it out are added so that the other database
  // numbers them; "" for none.
  std::string identityRows;
  std::vector<PgColumn> columns;
  std::vector<std::string> key;  // pgName of the primary key's columns
  // The columns (indices) a recordset finds its rows by: the primary key, else the unique index of the
  // fewest NOT NULL columns; empty for a table with neither, whose rows a recordset keeps by ctid.
  std::vector<size_t> rowKey;
  std::vector<std::string> rowKeyTypes;  // their types as casts name them ("pg_catalog.bpchar")
  int Find(const std::string& column) const;  // case-blind; -1 when none
};

struct PgStatement {
  std::string sql;                 // UTF-8, parameters $1..$n
  std::vector<Variant> params;
  // Per parameter: the literal of the text it stands for (its number among the text's literals) or -1
  // for a bound '?', and the literal's kind ('i' int4, 'l' int8, 'n' numeric, 's' text; ' ' for '?').
  std::vector<int> literalOf;
  std::string literalKinds;
  bool shapeReusable = false;      // every literal is a parameter: it serves every text of its shape
  std::vector<bool> moneyItems;    // a SELECT's items that are MONEY as SQL Server types them (Currency)
  std::vector<bool> bigIntItems;   // a SELECT's items whose whole result is a bigint on SQL Server
  std::vector<std::string> after;  // statements that describe what this one created or changed
  bool select = false;
  size_t listEnd = 0;              // a SELECT's: where its own list ends in sql (at its FROM; 0: none)
  bool changesSchema = false;
  std::map<std::string, std::string> names;  // the server's name of each name written -> as written
  std::vector<std::string> otherDatabases;    // other databases of the server it names
};

// Translates tokens [b, e) of one statement; bound gives the values of its '?'s. bindLiterals: a data
// statement's literals become parameters where their column gives their type (t is then the whole batch).
PgStatement TranslateForPg(PgSession& session, const std::vector<Token>& t, size_t b, size_t e,
                           const std::vector<Variant>* bound, bool bindLiterals = false);
// A search condition [b, e) of IF / WHILE as "SELECT CASE WHEN ... THEN 1 ELSE 0 END".
PgStatement TranslatePgCondition(PgSession& session, const std::vector<Token>& t, size_t b, size_t e,
                                 const std::vector<Variant>* bound);

// The server's type of a number's value written out: 'i' int4, 'l' int8 (whole numbers by size), 'n'
// numeric; ' ' for a value that is no number.
char PgNumberKind(const Variant& v);
// A name as the server keeps it: lower case, double-quoted.
std::string PgName(const std::string& name);
// An index's name on the server, where index names belong to the schema: "table$Index".
std::string PgIndexName(const std::string& table, const std::string& index);
// A text literal for the server (UTF-8 of the system's Windows-1252 text, quotes doubled).
std::string PgLiteral(const std::string& cp1252);
// The server's type for a declared column type.
std::string PgType(const ColumnType& type);
// The comment that describes a column: its name as written, its declared type, its default's name
// and text ("Name\tVARCHAR(40)\tDF_Name\t('')").
std::string PgColumnComment(const PgColumn& column);
bool ParsePgColumnComment(const std::string& comment, PgColumn& column);

}  // namespace brenlo::sql
