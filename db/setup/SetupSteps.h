// The creation and upgrade steps of a database, held as data, and the runner that turns them into T-SQL.
//
// Each table has an ordered list of numbered steps. Step 1 creates the table with the columns marked 1;
// every higher step that carries columns adds them in one ALTER TABLE ... ADD statement (all or none).
// Steps without columns add keys and indexes, change a column, correct data or run a conversion.
// Nothing records which steps ran: every pass goes through them all. A creation step whose object the
// server's catalogue already holds is not sent: the failure the server would give it is logged as if
// it had been, and the step counts as failed, so that a pass over an existing database sends none of
// its creation statements.
#pragma once
#include "db/KWDB8Api.h"
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brenlo::sql {
class ServerError;
struct TableInfo;
}  // namespace brenlo::sql

namespace brenlo::setup {

enum ColumnFlag : uint8_t {
  kColNull = 1,      // accepts NULL (else NOT NULL)
  kColOwnStep = 2,   // each column of the family has a step of its own, numbered on from `step`
  kColIdentity = 4,  // IDENTITY (seed 1, increment 1); left out where the table says so
};

// One column, or a family of them: a name with "%d" stands for every number from `first` to `last`
// ("%d" in the default is the same number). `span` > 1 makes this entry and the next span-1 ones a group
// that repeats per number (Type1, Qty1, TypeID1, Type2, ...).
struct ColumnDef {
  const char* name;
  const char* type;   // the type the column is created with
  const char* dflt;   // T-SQL default expression; nullptr: no default
  uint16_t step;
  uint8_t flags = 0;
  uint8_t first = 0;
  uint8_t last = 0;
  uint8_t span = 1;
};

enum class StepKind : uint8_t {
  PrimaryKey,      // ADD CONSTRAINT name PRIMARY KEY (arg)
  Index,           // CREATE INDEX name ON table (arg)
  UniqueIndex,     // CREATE UNIQUE INDEX name ON table (arg)
  DropConstraint,  // ALTER TABLE table DROP CONSTRAINT name
  AlterColumn,     // ALTER COLUMN name arg (the default stays)
  DropColumn,      // drops column `name` together with its default
  RetypeColumn,    // column `name` to type `arg` when it delivers another kind of value; with `extra`
                   // its default becomes the constraint `extra` = `value`, else the default stays
  RenameFamily,    // name%d -> extra%d for first..last, retyped to arg, default table+extra%d = value;
                   // stops at the first number without a name%d to convert (or with an extra%d)
  Sql,             // the statement in arg, as it stands
  Conversion,      // a data conversion (conv), run only when step `cond` succeeded (0: always)
};

enum class ConversionId : uint8_t {
  None,
  ReceiptLayout,    // CfgTills: ReceiptType ... from ItmRct and ConsolPrt
  CustOnKP,         // CfgTills: CustOnKP from CustNameOnKP where still -1
  SysFlags,         // CfgSys: bit 0x40000 (and 0x20000 with 0x1000) of SysFlags
  PromoAnalysis,    // Promos: AnalysisCats from CatFlags where AnalysisNew is 0
  LoyaltySchemes,   // Loyalty5 schemes from the per-till Loyalty rows
  FirstTableArea,   // TableAreas row 1
  DefaultCustomer,  // Customers row "Default Customer"
};

struct StepDef {
  uint16_t no;
  StepKind kind;
  const char* name = nullptr;   // constraint, index or column; "%s" stands for the table's name
  const char* arg = nullptr;    // column list, type or statement
  const char* extra = nullptr;
  const char* value = nullptr;
  uint16_t cond = 0;
  ConversionId conv = ConversionId::None;
  uint8_t first = 0;
  uint8_t last = 0;
};

enum TableFlag : uint8_t {
  kTableNoIdentity = 1,     // the identity columns of the shared definition are plain columns here
  kTableNoConversions = 2,  // the conversions of the shared definition do not run for this table
};

struct TableDef {
  const char* name;
  std::span<const ColumnDef> columns;
  std::span<const StepDef> steps;
  uint8_t flags = 0;
};

// Defines the accessor of one table's definition from its column and step arrays.
#define BRENLO_SETUP_TABLE(fn, tname, cols, steps, ...)            \
  const TableDef& fn() {                                           \
    static const TableDef table{tname, cols, steps __VA_OPT__(, ) __VA_ARGS__}; \
    return table;                                                  \
  }

// One column after the families are expanded.
struct Column {
  std::string name;
  std::string type;
  std::string dflt;   // empty: none
  bool hasDefault = false;
  bool nullable = false;
  bool identity = false;
  int step = 0;
};

KWDB8_API std::vector<Column> ExpandColumns(const TableDef& table);
// The highest step number of the table (its columns' steps and its other steps).
KWDB8_API int StepCount(const TableDef& table);

// The T-SQL of the pieces the runner sends.
KWDB8_API std::string ColumnSql(const Column& column);
KWDB8_API std::string CreateTableSql(const std::string& table, const std::vector<Column>& columns);
KWDB8_API std::string AddColumnsSql(const std::string& table, const std::vector<Column>& columns);
KWDB8_API std::string StepSql(const std::string& table, const StepDef& step);   // kinds with one statement

// Carries out the runner's statements on a connection. Exec returns true when the statement succeeded;
// a failure has been reported to the library log by then.
class StatementSink {
 public:
  virtual ~StatementSink() = default;
  virtual bool Exec(const std::string& sql) = 0;
  // The kind of value a column delivers (brenlo::sql::VarType as a number), -1 when the table has no
  // such column.
  virtual int ColumnKind(const std::string& table, const std::string& column) = 0;
  // The name of the column's default constraint; false when it has none.
  virtual bool DefaultConstraint(const std::string& table, const std::string& column,
                                 std::string& name) = 0;
  virtual void Convert(ConversionId id, const std::string& table) = 0;
  // The table's description in the catalogue of the current database; null when the table does not
  // exist or the catalogue cannot be read (the runner then sends its creation statements).
  virtual const brenlo::sql::TableInfo* Describe(const std::string& table) = 0;
  // Reports the failure of a creation statement that is not sent because its object exists, as a
  // failure of Exec is reported.
  virtual void Refused(const std::string& sql, const brenlo::sql::ServerError& error) = 0;
};

// Runs every step of each table in order.
KWDB8_API void RunTableSteps(std::span<const TableDef> tables, StatementSink& sink);
void RunTableSteps(const TableDef& table, StatementSink& sink);

// The tables of each database, in their creation order.
KWDB8_API std::span<const TableDef> ConfigTables();      // BRENLODB81
KWDB8_API std::span<const TableDef> OperationalTables(); // BRENLODB82
KWDB8_API std::span<const TableDef> UsersTables();       // BRENLOQUIL

// Per-area pieces of the configuration database (in the order each area's tables are defined).
KWDB8_API const TableDef& ProductsTable();
const TableDef& BarcodesTable();
const TableDef& PayMethsTable();
const TableDef& FunctionsTable();
const TableDef& DeptsTable();
const TableDef& GroupsTable();
KWDB8_API const TableDef& PresetsTable();
const TableDef& ForexTable();
const TableDef& PLUModifiersTable();
KWDB8_API const TableDef& CfgTillsTable();
const TableDef& PrintersTable();
KWDB8_API const TableDef& CfgSysTable();
KWDB8_API const TableDef& PromosTable();
const TableDef& TimePlansTable();
const TableDef& TimePlanEntrysTable();
KWDB8_API const TableDef& LoyaltyTable();
KWDB8_API const TableDef& Loyalty5Table();
const TableDef& MixMatchTable();
const TableDef& OfferGroupsTable();
const TableDef& OfferGroupEntriesTable();
KWDB8_API const TableDef& MixMatchPlusTable();
const TableDef& PromoPackagesTable();
const TableDef& ListHdrsTable();
KWDB8_API const TableDef& ListItemsTable();
const TableDef& ScreenModesTable();
const TableDef& MacrosTable();
const TableDef& SysValuesTable();
KWDB8_API const TableDef& FlexTextHdrsTable();
const TableDef& FlexTextLinesTable();
const TableDef& ServersTable();
const TableDef& TablesTable();
const TableDef& PresetSrvrsTable();
const TableDef& CLCKeysTable();
const TableDef& TableGroupAreasTable();
const TableDef& TableAreasTable();
const TableDef& TableStatusLevelsTable();
const TableDef& BiometricsTable();
const TableDef& CustomersTable();
const TableDef& Customers2Table();
const TableDef& RoomsTable();
const TableDef& AllergiesTable();

}  // namespace brenlo::setup
