// The step runner: expands the step tables into T-SQL and sends each statement on its own, except a
// creation whose object the catalogue already holds.
#include <algorithm>
#include <optional>

#include "db/setup/SetupSteps.h"
#include "platform/sql/Catalogue.h"
#include "platform/sql/Connection.h"
#include "platform/sql/SqlDdl.h"
#include "platform/sql/SqlLexer.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

using brenlo::sql::QuoteName;

std::string ReplaceAll(std::string text, const std::string& token, const std::string& with) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
    text.replace(at, token.size(), with);
  return text;
}

std::string Numbered(const char* pattern, int n) {
  return ReplaceAll(pattern ? pattern : "", "%d", std::to_string(n));
}

// "A,B,C" -> {"A", "B", "C"}
std::vector<std::string> NameList(const char* names) {
  std::vector<std::string> out(1);
  for (const char* p = names; *p; ++p) {
    if (*p == ',') out.emplace_back();
    else out.back() += *p;
  }
  return out;
}

// "A,B,C" -> "[A], [B], [C]"
std::string BracketList(const char* names) {
  std::string out;
  for (const std::string& name : NameList(names)) {
    if (!out.empty()) out += ", ";
    out += QuoteName(name);
  }
  return out;
}

std::string StepName(const std::string& table, const char* name) {
  return ReplaceAll(name ? name : "", "%s", table);
}

// The kind of value a column of the given type delivers, for the types a retype step can aim at.
int KindOfType(const std::string& type) {
  using brenlo::sql::VarType;
  const std::string upper = brenlo::text::ToUpper(type);
  if (upper.rfind("BIGINT", 0) == 0) return static_cast<int>(VarType::I8);
  if (upper.rfind("INTEGER", 0) == 0 || upper.rfind("INT ", 0) == 0) return static_cast<int>(VarType::I4);
  if (upper.rfind("SMALLINT", 0) == 0) return static_cast<int>(VarType::I2);
  if (upper.rfind("BIT", 0) == 0) return static_cast<int>(VarType::Bool);
  return -1;
}

Column MakeColumn(const ColumnDef& def, int n, uint8_t tableFlags) {
  Column c;
  const bool family = def.first != 0;
  c.name = family ? Numbered(def.name, n) : def.name;
  c.type = def.type;
  c.hasDefault = def.dflt != nullptr;
  if (c.hasDefault) c.dflt = family ? Numbered(def.dflt, n) : def.dflt;
  c.nullable = (def.flags & kColNull) != 0;
  c.identity = (def.flags & kColIdentity) != 0 && !(tableFlags & kTableNoIdentity);
  c.step = def.step;
  if (family && (def.flags & kColOwnStep)) c.step += n - def.first;
  return c;
}

// Drops the column's default constraint, whatever the server named it, so that the column can change.
void DropDefault(const std::string& table, const std::string& column, StatementSink& sink) {
  std::string name;
  if (sink.DefaultConstraint(table, column, name))
    sink.Exec("ALTER TABLE " + QuoteName(table) + " DROP CONSTRAINT " + QuoteName(name));
}

bool AddNamedDefault(const std::string& table, const std::string& column, const std::string& constraint,
                     const char* value, StatementSink& sink) {
  return sink.Exec("ALTER TABLE " + QuoteName(table) + " ADD CONSTRAINT " + QuoteName(constraint) +
                   " DEFAULT " + value + " FOR " + QuoteName(column));
}

bool RetypeColumn(const std::string& table, const StepDef& step, StatementSink& sink) {
  const int kind = sink.ColumnKind(table, step.name);
  if (kind < 0 || kind == KindOfType(step.arg)) return false;   // nothing of the older layout
  if (step.extra) DropDefault(table, step.name, sink);
  bool ok = sink.Exec(StepSql(table, {step.no, StepKind::AlterColumn, step.name, step.arg}));
  if (step.extra) ok = AddNamedDefault(table, step.name, step.extra, step.value, sink) && ok;
  return ok;
}

bool RenameFamily(const std::string& table, const StepDef& step, StatementSink& sink) {
  bool any = false;
  for (int n = step.first; n <= step.last; ++n) {
    const std::string from = Numbered(step.name, n);
    const std::string to = Numbered(step.extra, n);
    if (sink.ColumnKind(table, from) < 0 || sink.ColumnKind(table, to) >= 0) break;
    DropDefault(table, from, sink);
    sink.Exec("ALTER TABLE " + QuoteName(table) + " ALTER COLUMN " + QuoteName(from) + " " + step.arg);
    if (!sink.Exec("EXEC sp_rename " + brenlo::sql::QuoteLiteral(table + "." + from) + ", " +
                   brenlo::sql::QuoteLiteral(to) + ", 'COLUMN'"))
      break;
    AddNamedDefault(table, to, table + to, step.value, sink);
    any = true;
  }
  return any;
}

// ---- creations whose object exists ----
// Each judges from the table's description what the server does with the statement first: where that
// is to refuse it because its object exists, the refusal is returned and the statement is not sent.
using Refusal = std::optional<brenlo::sql::ServerError>;

bool IsIndexKind(const brenlo::sql::ObjectInfo& o) { return o.kind != "DF"; }

Refusal TableRefusal(const std::string& table, StatementSink& sink) {
  if (sink.Describe(table)) return brenlo::sql::ObjectExistsError(table);
  return std::nullopt;
}

// ALTER TABLE ADD is all or none: the first column the table (or the list before it) has fails it.
Refusal ColumnsRefusal(const std::string& table, const std::vector<Column>& added, StatementSink& sink) {
  const brenlo::sql::TableInfo* info = sink.Describe(table);
  if (!info) return std::nullopt;
  for (size_t a = 0; a < added.size(); ++a) {
    bool taken = info->Find(added[a].name) >= 0;
    for (size_t b = 0; b < a && !taken; ++b) taken = brenlo::text::EqualNoCase(added[a].name, added[b].name);
    if (taken) return brenlo::sql::ColumnExistsError(added[a].name, info->name);
  }
  return std::nullopt;
}

// A key whose name the table holds, on columns the table has (a missing column fails first).
Refusal KeyRefusal(const std::string& table, const std::string& key, const char* columns, StatementSink& sink) {
  const brenlo::sql::TableInfo* info = sink.Describe(table);
  if (!info || !info->FindObject(key)) return std::nullopt;
  for (const std::string& column : NameList(columns))
    if (info->Find(column) < 0) return std::nullopt;
  return brenlo::sql::ObjectExistsError(key);
}

Refusal IndexRefusal(const std::string& table, const std::string& index, StatementSink& sink) {
  const brenlo::sql::TableInfo* info = sink.Describe(table);
  if (!info) return std::nullopt;
  for (const brenlo::sql::ObjectInfo& o : info->objects)
    if (IsIndexKind(o) && brenlo::text::EqualNoCase(o.name, index))
      return brenlo::sql::IndexExistsError(index, info->name);
  return std::nullopt;
}

// A statement step that is "CREATE [UNIQUE] INDEX name ON table (...": refused as an index step is.
Refusal StatementRefusal(const char* sql, StatementSink& sink) {
  if (!sql) return std::nullopt;
  const std::vector<brenlo::sql::Token> t = brenlo::sql::Tokenize(sql);
  size_t i = 0;
  auto at = [&](size_t k) -> const brenlo::sql::Token& { return t[std::min(k, t.size() - 1)]; };
  if (!at(i++).IsWord("CREATE")) return std::nullopt;
  if (at(i).IsWord("UNIQUE")) ++i;
  if (!at(i++).IsWord("INDEX") || !at(i).IsName() || !at(i + 1).IsWord("ON") || !at(i + 2).IsName() ||
      !at(i + 3).IsOp("("))
    return std::nullopt;
  return IndexRefusal(at(i + 2).text, at(i).text, sink);
}

// Sends a creation statement, or reports the refusal it would meet; true when it was sent and succeeded.
bool Create(const std::string& sql, const Refusal& refusal, StatementSink& sink) {
  if (refusal) {
    sink.Refused(sql, *refusal);
    return false;
  }
  return sink.Exec(sql);
}

// The creation steps and statement steps, each as one statement.
bool RunStatementStep(const std::string& table, const StepDef& step, StatementSink& sink) {
  const std::string sql = StepSql(table, step);
  switch (step.kind) {
    case StepKind::PrimaryKey:
      return Create(sql, KeyRefusal(table, StepName(table, step.name), step.arg, sink), sink);
    case StepKind::Index:
    case StepKind::UniqueIndex:
      return Create(sql, IndexRefusal(table, StepName(table, step.name), sink), sink);
    case StepKind::Sql:
      return Create(sql, StatementRefusal(step.arg, sink), sink);
    default:
      return sink.Exec(sql);
  }
}

}  // namespace

std::vector<Column> ExpandColumns(const TableDef& table) {
  std::vector<Column> out;
  const auto& defs = table.columns;
  for (size_t i = 0; i < defs.size();) {
    const ColumnDef& head = defs[i];
    if (head.first == 0) {
      out.push_back(MakeColumn(head, 0, table.flags));
      ++i;
      continue;
    }
    const size_t span = std::min<size_t>(std::max<uint8_t>(head.span, 1), defs.size() - i);
    for (int n = head.first; n <= head.last; ++n)
      for (size_t k = 0; k < span; ++k) {
        ColumnDef member = defs[i + k];
        member.first = head.first;
        member.last = head.last;
        member.flags = static_cast<uint8_t>(member.flags | (head.flags & kColOwnStep));
        out.push_back(MakeColumn(member, n, table.flags));
      }
    i += span;
  }
  return out;
}

int StepCount(const TableDef& table) {
  int last = 0;
  for (const Column& c : ExpandColumns(table)) last = std::max(last, c.step);
  for (const StepDef& s : table.steps) last = std::max<int>(last, s.no);
  return last;
}

std::string ColumnSql(const Column& column) {
  std::string sql = QuoteName(column.name) + " " + column.type;
  if (column.identity) sql += " IDENTITY";
  if (column.hasDefault) sql += " DEFAULT " + column.dflt;
  sql += column.nullable ? " NULL" : " NOT NULL";
  return sql;
}

namespace {
std::string ColumnList(const std::vector<Column>& columns) {
  std::string sql;
  for (const Column& c : columns) {
    if (!sql.empty()) sql += ", ";
    sql += ColumnSql(c);
  }
  return sql;
}
}  // namespace

std::string CreateTableSql(const std::string& table, const std::vector<Column>& columns) {
  return "CREATE TABLE " + QuoteName(table) + " (" + ColumnList(columns) + ")";
}

std::string AddColumnsSql(const std::string& table, const std::vector<Column>& columns) {
  return "ALTER TABLE " + QuoteName(table) + " ADD " + ColumnList(columns);
}

std::string StepSql(const std::string& table, const StepDef& step) {
  const std::string t = QuoteName(table);
  const std::string name = StepName(table, step.name);
  switch (step.kind) {
    case StepKind::PrimaryKey:
      return "ALTER TABLE " + t + " ADD CONSTRAINT " + QuoteName(name) + " PRIMARY KEY (" +
             BracketList(step.arg) + ")";
    case StepKind::Index:
    case StepKind::UniqueIndex:
      return std::string(step.kind == StepKind::UniqueIndex ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
             QuoteName(name) + " ON " + t + " (" + BracketList(step.arg) + ")";
    case StepKind::DropConstraint:
      return "ALTER TABLE " + t + " DROP CONSTRAINT " + QuoteName(name);
    case StepKind::AlterColumn:
      return "ALTER TABLE " + t + " ALTER COLUMN " + QuoteName(name) + " " + step.arg;
    case StepKind::DropColumn:
      return "ALTER TABLE " + t + " DROP COLUMN " + QuoteName(name);
    case StepKind::Sql:
      return step.arg ? step.arg : "";
    case StepKind::RetypeColumn:
    case StepKind::RenameFamily:
    case StepKind::Conversion:
      break;
  }
  return {};
}

void RunTableSteps(const TableDef& table, StatementSink& sink) {
  const std::string name = table.name;
  const std::vector<Column> columns = ExpandColumns(table);
  const int count = StepCount(table);
  std::vector<bool> succeeded(static_cast<size_t>(count) + 1, false);
  for (int no = 1; no <= count; ++no) {
    std::vector<Column> added;
    for (const Column& c : columns)
      if (c.step == no) added.push_back(c);
    if (!added.empty())
      succeeded[no] = no == 1 ? Create(CreateTableSql(name, added), TableRefusal(name, sink), sink)
                              : Create(AddColumnsSql(name, added), ColumnsRefusal(name, added, sink), sink);
    for (const StepDef& step : table.steps) {
      if (step.no != no) continue;
      switch (step.kind) {
        case StepKind::Conversion:
          if (table.flags & kTableNoConversions) break;
          if (step.cond != 0 && (step.cond > count || !succeeded[step.cond])) break;
          sink.Convert(step.conv, name);
          break;
        case StepKind::RetypeColumn:
          succeeded[no] = RetypeColumn(name, step, sink);
          break;
        case StepKind::RenameFamily:
          succeeded[no] = RenameFamily(name, step, sink);
          break;
        default:
          succeeded[no] = RunStatementStep(name, step, sink);
          break;
      }
    }
  }
}

void RunTableSteps(std::span<const TableDef> tables, StatementSink& sink) {
  for (const TableDef& table : tables) RunTableSteps(table, sink);
}

std::span<const TableDef> ConfigTables() {
  static const std::vector<TableDef> tables = {
      ProductsTable(),     CfgTillsTable(),        CfgSysTable(),          BarcodesTable(),
      PrintersTable(),     PromosTable(),          PayMethsTable(),        FunctionsTable(),
      TimePlansTable(),    TimePlanEntrysTable(),  ServersTable(),         TablesTable(),
      DeptsTable(),        GroupsTable(),          PresetsTable(),         ForexTable(),
      LoyaltyTable(),      Loyalty5Table(),        PLUModifiersTable(),    MixMatchTable(),
      ListHdrsTable(),     ListItemsTable(),       ScreenModesTable(),     MacrosTable(),
      PresetSrvrsTable(),  SysValuesTable(),       CLCKeysTable(),         OfferGroupsTable(),
      OfferGroupEntriesTable(), MixMatchPlusTable(), TableGroupAreasTable(), TableAreasTable(),
      TableStatusLevelsTable(), BiometricsTable(), FlexTextHdrsTable(),    FlexTextLinesTable(),
      CustomersTable(),    Customers2Table(),      RoomsTable(),           PromoPackagesTable(),
      AllergiesTable(),
  };
  return tables;
}

}  // namespace brenlo::setup
