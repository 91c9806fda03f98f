// Three-part names ("BRENLODB81.dbo.Products", "DB..T") on PostgreSQL, where a connection reads only its
// own database: the other database's tables are foreign tables (postgres_fdw) in a schema of the current
// database named as that database. The foreign server reaches the same host and port as this
// connection, as the same role; no password is ever written into the server's catalogue: a role that
// needs one to connect uses a user mapping its administrator made (an existing mapping is kept).
// Each table's fingerprint (columns, types, defaults, comments) is kept in the schema's comment, so
// that a table made, changed or dropped there is imported again, and nothing else is.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/sql/PgDialect.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// One row per table of the other database's own schema: its name and a digest of what a foreign
// table copies of it.
const char kFingerprintSql[] =
    "SELECT c.relname, md5(coalesce(obj_description(c.oid, 'pg_class'), '') || E'\\n' || "
    "string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || ' ' || a.attnotnull::text || ' ' || "
    "coalesce(col_description(c.oid, a.attnum), '') || ' ' || coalesce(pg_get_expr(d.adbin, d.adrelid), ''), "
    "E'\\n' ORDER BY a.attnum)) FROM pg_class c "
    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
    "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
    "WHERE c.relkind = 'r' AND c.relnamespace = 'public'::regnamespace GROUP BY c.oid, c.relname ORDER BY c.relname";

// The comments that describe the tables (name as written, declared types), and their identity columns.
const char kCommentsSql[] =
    "SELECT c.relname, obj_description(c.oid, 'pg_class'), a.attname, col_description(c.oid, a.attnum), a.attidentity <> '' "
    "FROM pg_class c "
    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
    "WHERE c.relkind = 'r' AND c.relnamespace = 'public'::regnamespace ORDER BY c.relname, a.attnum";

// Its unique keys and indexes: the failures passed on through a foreign table name only them.
const char kKeysSql[] =
    "SELECT i.relname, coalesce(c.contype, '0'), coalesce(obj_description(t.oid, 'pg_class'), t.relname) FROM pg_index x "
    "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
    "LEFT JOIN pg_constraint c ON c.conindid = x.indexrelid AND c.contype IN ('p', 'u') "
    "WHERE x.indisunique AND t.relnamespace = 'public'::regnamespace";

// The columns of a foreign table as made here: name, type, collation other than its type's, default.
const char kForeignColumnsSql[] =
    "SELECT a.attname, format_type(a.atttypid, a.atttypmod), CASE WHEN a.attcollation <> 0 AND a.attcollation <> t.typcollation "
    "THEN quote_ident(cn.nspname) || '.' || quote_ident(co.collname) END, pg_get_expr(d.adbin, d.adrelid), a.attnotnull "
    "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
    "JOIN pg_type t ON t.oid = a.atttypid LEFT JOIN pg_collation co ON co.oid = a.attcollation "
    "LEFT JOIN pg_namespace cn ON cn.oid = co.collnamespace "
    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
    "WHERE n.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";

using Fingerprints = std::map<std::string, std::string>;  // table -> digest

Fingerprints ParseFingerprints(const std::string& text) {
  Fingerprints out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) out[line.substr(0, blank)] = line.substr(blank + 1);
    at = end + 1;
  }
  return out;
}

std::string WriteFingerprints(const Fingerprints& prints) {
  std::string out;
  for (const auto& [table, digest] : prints) out += table + ' ' + digest + '\n';
  return out;
}

// A literal of UTF-8 text as the server sent it.
std::string Utf8Literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string Lowered(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A column comment without its default's name: default names belong to the database that has them
// (the current one looks for its own among the comments).
std::string WithoutDefaultName(const std::string& comment) {
  const size_t first = comment.find('\t');
  if (first == std::string::npos) return comment;
  const size_t second = comment.find('\t', first + 1);
  if (second == std::string::npos) return comment;
  const size_t third = comment.find('\t', second + 1);
  return comment.substr(0, second + 1) + (third == std::string::npos ? std::string() : comment.substr(third));
}

// The foreign table of a table's rows without its identity columns: rows added through it leave those
// columns to the other database, which numbers them (a foreign table sends every column it has).
std::string IdentityRowsTable(PgSession& side, const std::string& schema, const std::string& table,
                              const std::vector<std::string>& identity, const std::string& server) {
  PgResult columns = side.Exec(kForeignColumnsSql, {Variant::FromText(schema), Variant::FromText(table)});
  std::string list;
  for (int i = 0; i < columns.Rows(); ++i) {
    const std::string name = columns.Text(i, 0);
    if (std::find(identity.begin(), identity.end(), name) != identity.end()) continue;
    list += (list.empty() ? "" : ", ") + PgName(name) + " " + columns.Text(i, 1);
    if (!columns.IsNull(i, 2)) list += " COLLATE " + columns.Text(i, 2);
    if (!columns.IsNull(i, 3)) list += " DEFAULT " + columns.Text(i, 3);
    if (columns.Text(i, 4) == "t") list += " NOT NULL";
  }
  return "CREATE FOREIGN TABLE " + PgName(schema) + "." + PgName(table + "$rows") + " (" + list + ") SERVER " + server +
         " OPTIONS (schema_name 'public', table_name " + Utf8Literal(table) + ")";
}

}  // namespace

std::string PgSession::OtherDatabase(const std::string& name) {
  for (const std::string& done : otherChecked_)
    if (brenlo::text::EqualNoCase(done, name)) return Lowered(name);
  const std::string schema = Lowered(name);
  if (brenlo::text::EqualNoCase(name, "master") || schema == "public" || schema == "information_schema" ||
      schema.rfind("pg_", 0) == 0 || !DatabaseExists(name))
    ThrowServer(911, "Database '%s' does not exist. Make sure that the name is entered correctly.", name.c_str());
  SyncOtherDatabase(name);
  otherChecked_.push_back(name);
  return schema;
}

bool PgSession::OtherDatabasesAnew(const std::vector<std::string>& names) {
  bool changed = false;
  for (const std::string& name : names) {
    if (!DatabaseExists(name)) continue;
    changed = SyncOtherDatabase(name) || changed;
  }
  return changed;
}

bool PgSession::RetryForOtherDatabases(const ServerError& failure, const std::vector<std::string>& names) {
  // An unknown table or column (made there since this connection imported the tables), or a value that
  // the foreign table's column cannot take (retyped there since).
  const int n = failure.Native();
  if ((n != 208 && n != 207 && n != 8115 && n != 245 && n != 402) || names.empty()) return false;
  return OtherDatabasesAnew(names);
}

bool PgSession::SyncOtherDatabase(const std::string& name) {
  const std::string schema = Lowered(name), serverDb = ServerDatabase(name);
  // Its tables now, read on a connection to it.
  Fingerprints now;
  PgResult comments;
  {
    PgSession other(server_, password_);
    try {
      other.Connect(serverDb);
    } catch (const ServerError& e) {
      if (e.Native() == 4060) ThrowServer(911, "Database '%s' does not exist. Make sure that the name is entered correctly.", name.c_str());
      throw;
    }
    PgResult prints = other.Exec(kFingerprintSql);
    for (int i = 0; i < prints.Rows(); ++i) now[prints.Text(i, 0)] = prints.Text(i, 1);
    comments = other.Exec(kCommentsSql);
    PgResult keys = other.Exec(kKeysSql);
    for (int i = 0; i < keys.Rows(); ++i) {
      const char kind = keys.Text(i, 1) == "0" ? '\0' : keys.Text(i, 1)[0];
      otherKeys_[keys.Text(i, 0)] = {kind, brenlo::text::Utf8ToCp1252(keys.Text(i, 2))};
    }
  }
  auto kept = [&](PgSession& on) -> std::pair<bool, Fingerprints> {
    PgResult r = on.Exec("SELECT coalesce(obj_description(oid, 'pg_namespace'), '') FROM pg_namespace WHERE nspname = $1",
                         {Variant::FromText(schema)});
    if (r.Rows() == 0) return {false, {}};
    return {true, ParseFingerprints(r.Text(0, 0))};
  };
  {
    auto [exists, had] = kept(*this);
    if (exists && had == now) {
      otherLinks_ = true;
      return false;
    }
  }
  // Made on a connection of its own, so that the caller's transaction neither holds nor undoes it; one
  // connection at a time in this database (the extension and the servers are shared by its schemas).
  PgSession side(server_, password_);
  side.Connect(serverDb_);
  const std::string server = PgName("brenlo_" + serverDb);
  try {
    side.Exec("SET lock_timeout = '10s'");
    side.Exec("BEGIN");
    side.Exec("SELECT pg_advisory_xact_lock(hashtext($1))", {Variant::FromText("brenlo other databases")});
    auto [exists, had] = kept(side);
    if (!exists || had != now) {
      side.Exec("CREATE EXTENSION IF NOT EXISTS postgres_fdw");
      side.Exec("CREATE SERVER IF NOT EXISTS " + server + " FOREIGN DATA WRAPPER postgres_fdw");
      side.Exec("ALTER SERVER " + server + " OPTIONS (" + std::string(exists ? "SET " : "ADD ") + "host " +
                Utf8Literal(server_.host) + ", " + (exists ? "SET " : "ADD ") + "port " + Utf8Literal(server_.port) + ", " +
                (exists ? "SET " : "ADD ") + "dbname " + Utf8Literal(serverDb) + ")");
      side.Exec("CREATE USER MAPPING IF NOT EXISTS FOR CURRENT_USER SERVER " + server + " OPTIONS (user " +
                Utf8Literal(server_.user) + ")");
      side.Exec("CREATE SCHEMA IF NOT EXISTS " + PgName(schema));
      std::vector<std::string> import;
      for (const auto& [table, digest] : had) {
        auto it = now.find(table);
        if (it == now.end() || it->second != digest)
          side.Exec("DROP FOREIGN TABLE IF EXISTS " + PgName(schema) + "." + PgName(table) + ", " + PgName(schema) + "." +
                    PgName(table + "$rows"));
      }
      for (const auto& [table, digest] : now) {
        auto it = had.find(table);
        if (it == had.end() || it->second != digest) import.push_back(table);
      }
      if (!import.empty()) {
        std::string list;
        for (const std::string& table : import) list += (list.empty() ? "" : ", ") + PgName(table);
        // Defaults come along: a row written through a foreign table sends every column.
        side.Exec("IMPORT FOREIGN SCHEMA public LIMIT TO (" + list + ") FROM SERVER " + server + " INTO " + PgName(schema) +
                  " OPTIONS (import_default 'true')");
        std::string copy;
        std::string lastTable;
        for (int i = 0; i < comments.Rows(); ++i) {
          const std::string table = comments.Text(i, 0);
          if (std::find(import.begin(), import.end(), table) == import.end()) continue;
          const std::string target = PgName(schema) + "." + PgName(table);
          if (table != lastTable && !comments.IsNull(i, 1))
            copy += "COMMENT ON FOREIGN TABLE " + target + " IS " + Utf8Literal(comments.Text(i, 1)) + ";";
          lastTable = table;
          if (!comments.IsNull(i, 3))
            copy += "COMMENT ON COLUMN " + target + "." + PgName(comments.Text(i, 2)) + " IS " +
                    Utf8Literal(WithoutDefaultName(comments.Text(i, 3))) + ";";
        }
        if (!copy.empty()) side.Exec(copy);
        for (const std::string& table : import) {
          std::vector<std::string> identity;
          for (int i = 0; i < comments.Rows(); ++i)
            if (comments.Text(i, 0) == table && comments.Text(i, 4) == "t") identity.push_back(comments.Text(i, 2));
          if (!identity.empty()) side.Exec(IdentityRowsTable(side, schema, table, identity, server));
        }
      }
      side.Exec("COMMENT ON SCHEMA " + PgName(schema) + " IS " + Utf8Literal(WriteFingerprints(now)));
    }
    side.Exec("COMMIT");
  } catch (const ServerError& e) {
    if (e.Native() == 1222) throw;  // a lock held too long: said as it is
    ThrowServer(916, "The server principal \"%s\" is not able to access the database \"%s\" under the current security context. (%s)",
                server_.user.c_str(), name.c_str(), e.what());
  }
  otherLinks_ = true;
  // Only this schema's tables are read again: a statement being translated may hold others.
  std::vector<unsigned> gone;
  for (const auto& [oid, table] : byOid_)
    if (table->schema == schema) gone.push_back(oid);
  for (unsigned oid : gone) ForgetTable(oid);
  kept_.clear();
  return true;
}

}  // namespace brenlo::sql
