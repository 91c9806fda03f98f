// The PostgreSQL engine: libpq connection, statements, values and SQL Server's error numbers.
#include "platform/sql/PgSession.h"

#include <libpq-fe.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sql/OleDate.h"
#include "platform/sql/PgDialect.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// The functions and operators of T-SQL that the translation leaves to the server, made in each new
// database of the system.
const char kPrepareSql[] = R"SQL(
CREATE COLLATION brenlo_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
CREATE FUNCTION isnull(anycompatible, anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)';
CREATE FUNCTION getdate() RETURNS timestamp(3) LANGUAGE sql STABLE AS 'SELECT LOCALTIMESTAMP(3)';
CREATE FUNCTION len(text) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length(rtrim($1))';
CREATE FUNCTION len(numeric) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length($1::text)';
-- A float as SQL Server writes it into text: six significant digits, rounded half away from zero from its
-- 15-digit decimal (float8 to numeric), trailing zeros dropped, "1.23457e+006" from 1e6 on and below 1e-4.
CREATE FUNCTION brenlo_float_text(float8) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE d numeric := $1::numeric; a text; e integer; t text;
BEGIN
  IF d = 0 THEN RETURN '0'; END IF;
  a := abs(d)::text;
  IF abs(d) >= 1 THEN e := strpos(a || '.', '.') - 2;
  ELSE t := substr(a, 3); e := -(length(t) - length(ltrim(t, '0')) + 1);
  END IF;
  d := round(d, 5 - e);
  IF abs(d) >= 10::numeric ^ (e + 1) THEN e := e + 1; END IF;
  IF e < -4 OR e >= 6 THEN
    t := round(d / 10::numeric ^ e, 5)::text;
    RETURN rtrim(rtrim(t, '0'), '.') || 'e' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(abs(e)::text, 3, '0');
  END IF;
  t := d::text;
  IF strpos(t, '.') > 0 THEN t := rtrim(rtrim(t, '0'), '.'); END IF;
  RETURN t;
END $$;
CREATE FUNCTION len(float8) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length(brenlo_float_text($1))';
CREATE FUNCTION len(real) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length(brenlo_float_text($1))';
-- Whole numbers by their own text (else the server would take len(float8), its numbers' preferred type).
CREATE FUNCTION len(smallint) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length($1::text)';
CREATE FUNCTION len(integer) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length($1::text)';
CREATE FUNCTION len(bigint) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT length($1::text)';
CREATE FUNCTION str(float8, integer DEFAULT 10, integer DEFAULT 0) RETURNS text LANGUAGE sql IMMUTABLE AS
  'SELECT CASE WHEN length(round($1::numeric, $3)::text) > $2 THEN repeat(''*'', $2) ELSE lpad(round($1::numeric, $3)::text, $2) END';
CREATE FUNCTION round(numeric, integer, integer) RETURNS numeric LANGUAGE sql IMMUTABLE AS
  'SELECT CASE WHEN $3 = 0 THEN round($1, $2) ELSE trunc($1, $2) END';
CREATE FUNCTION round(float8, integer) RETURNS float8 LANGUAGE sql IMMUTABLE AS 'SELECT round($1::numeric, $2)::float8';
CREATE FUNCTION round(float8, integer, integer) RETURNS float8 LANGUAGE sql IMMUTABLE AS
  'SELECT (CASE WHEN $3 = 0 THEN round($1::numeric, $2) ELSE trunc($1::numeric, $2) END)::float8';
CREATE FUNCTION charindex(text, text) RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT strpos($2, $1)';
CREATE FUNCTION brenlo_concat(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1 || $2';
CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = brenlo_concat);
-- A CHAR or VARCHAR value keeps its trailing blanks when joined, as on SQL Server (bpchar's cast to text drops them).
CREATE FUNCTION brenlo_concat(bpchar, text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT textin(bpcharout($1)) || $2';
CREATE FUNCTION brenlo_concat(text, bpchar) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1 || textin(bpcharout($2))';
CREATE FUNCTION brenlo_concat(bpchar, bpchar) RETURNS text LANGUAGE sql IMMUTABLE AS
  'SELECT textin(bpcharout($1)) || textin(bpcharout($2))';
CREATE OPERATOR + (LEFTARG = bpchar, RIGHTARG = text, FUNCTION = brenlo_concat);
CREATE OPERATOR + (LEFTARG = text, RIGHTARG = bpchar, FUNCTION = brenlo_concat);
CREATE OPERATOR + (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = brenlo_concat);
CREATE FUNCTION scope_identity() RETURNS bigint LANGUAGE plpgsql AS $$
BEGIN RETURN lastval(); EXCEPTION WHEN OTHERS THEN RETURN NULL; END $$;
CREATE FUNCTION ident_current(text) RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE seq text; v bigint;
BEGIN
  SELECT pg_get_serial_sequence(quote_ident(c.relname), a.attname) INTO seq FROM pg_class c
    JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.relname = lower($1) AND a.attidentity <> ''
    AND c.relnamespace = 'public'::regnamespace;
  IF seq IS NULL THEN RETURN NULL; END IF;
  EXECUTE 'SELECT last_value FROM ' || seq INTO v;
  RETURN v;
END $$;
)SQL";

// Gives one row per live column of a table or a foreign table. ReadTable takes the columns of this
// list by position (0 the oid, 3 the attnum, 5 the column's comment, 9 the schema), so a change of
// the list changes the numbers there too. The text ends in AND because the caller's condition is
// appended to it.
const char kTableSql[] =
    "SELECT c.oid, c.relname, obj_description(c.oid, 'pg_class'), a.attnum, a.attname, "
    "col_description(c.oid, a.attnum), a.attidentity <> '', a.attnotnull, a.atttypid, n.nspname FROM pg_class c "
    "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
    "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'f') AND ";

// Decides which names may be put into CREATE DATABASE and DROP DATABASE, which take no bound
// values: 1 to 60 letters, digits or underscores. The cast is needed because isalnum is undefined
// for a negative char.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 60) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Works byte by byte and leaves the argument as it is; the cast to unsigned char keeps tolower
// defined for bytes above 127.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// libpq gives null for a field that the failure does not carry, and for a null result; both become
// an empty text here, so callers can compare without a test for null.
std::string Field(const PGresult* r, int code) {
  const char* v = PQresultErrorField(r, code);
  return v ? v : "";
}

// A server failure as SQL Server's error.
// The constraint a failure names (UTF-8). A failure of another database's table, passed on through its
// foreign table, names it in its message only.
std::string ConstraintOf(const PGresult* r) {
  // The field of the failure comes first. Else the last mention in the message counts: p + 11 is
  // the opening quote, so in 'constraint "pk_a"' found at 0, b is 11, e is 16 and the four letters
  // between them are the name. With no closing quote the result is empty.
  std::string name = Field(r, PG_DIAG_CONSTRAINT_NAME);
  if (!name.empty()) return name;
  const std::string message = Field(r, PG_DIAG_MESSAGE_PRIMARY);
  const size_t p = message.rfind("constraint \"");
  if (p == std::string::npos) return name;
  const size_t b = p + 11, e = message.find('"', b + 1);
  return e == std::string::npos ? name : message.substr(b + 1, e - b - 1);
}

// kind: for a duplicate key, the kind of the constraint ('p', 'u', or 0 for a unique index); keyTable:
// its table as written when the message does not name it (another database's table).
[[noreturn]] void ThrowPgError(const PGresult* r, const std::string& database, const std::map<std::string, std::string>* names,
                               char kind, const std::string& keyTable) {
  // Chooses SQL Server's number by the SQLSTATE and fills its message with names taken from the
  // failure. Texts arrive in UTF-8 and are turned to Windows-1252 first. The tests run from the
  // special to the general (42883 for a function stands before 42883 for the rest), and what
  // matches none leaves as 50000 with the server's own words.
  const std::string state = Field(r, PG_DIAG_SQLSTATE);
  const std::string message = brenlo::text::Utf8ToCp1252(Field(r, PG_DIAG_MESSAGE_PRIMARY));
  std::string table = brenlo::text::Utf8ToCp1252(Field(r, PG_DIAG_TABLE_NAME));
  if (table.empty()) table = keyTable;
  const std::string column = brenlo::text::Utf8ToCp1252(Field(r, PG_DIAG_COLUMN_NAME));
  const std::string constraint = brenlo::text::Utf8ToCp1252(ConstraintOf(r));
  // A name of the server's message as the statement wrote it.
  auto written = [&](const std::string& name) {
    // The keys of names are UTF-8, so the name is turned back for the look-up. Without a map, or
    // when the statement did not write the name, the server's spelling is kept.
    if (names) {
      auto it = names->find(brenlo::text::Cp1252ToUtf8(name));
      if (it != names->end()) return it->second;
    }
    return name;
  };
  // Takes the first quoted text that follows the given words in the message: for 'relation
  // "orders" does not exist' and "relation" that is orders, which names may turn into the Orders
  // of the statement. It is empty when the words or the quotes are not there.
  auto quoted = [&](const char* after) {
    const size_t p = message.find(after);
    if (p == std::string::npos) return std::string();
    const size_t b = message.find('"', p);
    const size_t e = b == std::string::npos ? b : message.find('"', b + 1);
    if (e == std::string::npos) return std::string();
    const std::string name = message.substr(b + 1, e - b - 1);
    if (names) {
      auto it = names->find(brenlo::text::Cp1252ToUtf8(name));
      if (it != names->end()) return it->second;
    }
    return name;
  };
  if (state == "42P07" || state == "42710")
    ThrowServer(2714, "There is already an object named '%s' in the database.", quoted("relation").c_str());
  if (state == "42701") ThrowServer(2705, "Column names in each table must be unique. (%s)", message.c_str());
  // A duplicate key has two numbers on SQL Server: 2627 for a constraint and 2601 for a plain
  // unique index. ThrowFailure has looked up kind for this choice.
  if (state == "23505") {
    // Without a map the iterator is a bare one that may not be compared, so each use of it tests
    // names first.
    auto it = names ? names->find(table) : std::map<std::string, std::string>::const_iterator();
    const std::string object = names && it != names->end() ? it->second : table;
    if (kind == 'p')
      ThrowServer(2627, "Violation of PRIMARY KEY constraint '%s'. Cannot insert duplicate key in object 'dbo.%s'.", constraint.c_str(), object.c_str());
    if (kind == 'u')
      ThrowServer(2627, "Violation of UNIQUE KEY constraint '%s'. Cannot insert duplicate key in object 'dbo.%s'.", constraint.c_str(), object.c_str());
    // An index has its table's name and a '$' before its own name on the server: "orders$ix_date"
    // is reported as "ix_date". A name without '$' is reported whole.
    const size_t dollar = constraint.find('$');
    ThrowServer(2601, "Cannot insert duplicate key row in object 'dbo.%s' with unique index '%s'.", object.c_str(),
                dollar == std::string::npos ? constraint.c_str() : constraint.substr(dollar + 1).c_str());
  }
  if (state == "23502")
    ThrowServer(515, "Cannot insert the value NULL into column '%s', table '%s.dbo.%s'; column does not allow nulls.",
                written(column).c_str(), database.c_str(), written(table).c_str());
  if (state == "23514") {
    // Two kinds of CHECK constraint stand for limits of a declared type and are told by the start
    // of their names: "len$" is reported as a text too long, "rng$" as an overflow of the type
    // named up to the next '$'. For "rng$smallint$qty" the '$' is found at 12, so 8 letters from 4
    // on give smallint. Any other CHECK is a plain conflict, 547.
    if (constraint.rfind("len$", 0) == 0) ThrowServer(8152, "String or binary data would be truncated.");
    if (constraint.rfind("rng$", 0) == 0)
      ThrowServer(8115, "Arithmetic overflow error converting expression to data type %s.",
                  constraint.substr(4, constraint.find('$', 4) - 4).c_str());
    ThrowServer(547, "The statement conflicted with the CHECK constraint \"%s\".", constraint.c_str());
  }
  if (state == "428C9") {
    // The server uses one SQLSTATE for writing an identity column in an UPDATE and in an INSERT;
    // the wording of the message tells them apart.
    if (message.find("can only be updated to DEFAULT") != std::string::npos)
      ThrowServer(8102, "Cannot update identity column '%s'.", quoted("column").c_str());
    auto it = names ? names->find(table) : std::map<std::string, std::string>::const_iterator();
    ThrowServer(544, "Cannot insert explicit value for identity column in table '%s' when IDENTITY_INSERT is set to OFF.",
                (names && it != names->end() ? it->second : table).c_str());
  }
  if (state == "22001") ThrowServer(8152, "String or binary data would be truncated.");
  if (state == "42P01") ThrowServer(208, "Invalid object name '%s'.", quoted("relation").c_str());
  if (state == "42703") ThrowServer(207, "Invalid column name '%s'.", quoted("column").c_str());
  if (state == "42702") ThrowServer(209, "Ambiguous column name '%s'.", quoted("column").c_str());
  if (state == "42883" && message.rfind("function", 0) == 0)
    ThrowServer(195, "'%s' is not a recognized built-in function name.", message.c_str());
  if (state == "42883" || state == "42804") ThrowServer(402, "The data types are incompatible. (%s)", message.c_str());
  if (state == "42601") ThrowServer(102, "Incorrect syntax near '%s'.", quoted("at or near").c_str());
  if (state == "22003") ThrowServer(8115, "Arithmetic overflow error converting expression to data type numeric.");
  if (state == "22012") ThrowServer(8134, "Divide by zero error encountered.");
  if (state == "22007" || state == "22008")
    ThrowServer(241, "Conversion failed when converting date and/or time from character string.");
  if (state == "22P02") ThrowServer(245, "Conversion failed: %s", message.c_str());
  if (state == "3D000") ThrowServer(911, "Database '%s' does not exist. Make sure that the name is entered correctly.", database.c_str());
  if (state == "42P04") ThrowServer(1801, "Database '%s' already exists. Choose a different database name.", database.c_str());
  if (state == "55006") ThrowServer(3702, "Cannot drop database \"%s\" because it is currently in use.", database.c_str());
  if (state == "40P01") ThrowServer(1205, "Transaction was deadlocked on lock resources with another process and has been chosen as the deadlock victim.");
  // A statement the server cancelled (57014) gets the same number as a lock that was not granted
  // in time.
  if (state == "55P03" || state == "57014") ThrowServer(1222, "Lock request time out period exceeded.");
  ThrowServer(50000, "%s", message.c_str());
}

}  // namespace

namespace {

// mantissa / 10^scale as Decimal::ToString writes it ("12.50", "-0.29", "7"), without a format call.
std::string ExactText(int64_t mantissa, unsigned scale) {
  // The magnitude is built from mantissa + 1 because negating the smallest int64_t would overflow;
  // as an unsigned number it has room.
  uint64_t mag = mantissa < 0 ? static_cast<uint64_t>(-(mantissa + 1)) + 1 : static_cast<uint64_t>(mantissa);
  char buf[48];
  // The digits are written from the end of the buffer towards its start, the last one first, so
  // nothing has to be reversed.
  char* p = buf + sizeof buf;
  unsigned n = 0;
  // Runs until the digits are used up and at least one stands before the point. For -29 with scale
  // 2 it writes 9 and 2, then with n at 2 the point and a 0, and the sign goes in front: "-0.29".
  // With scale 0 the value 0 still gives one digit.
  do {
    if (scale > 0 && n == scale) *--p = '.';
    *--p = static_cast<char>('0' + mag % 10);
    mag /= 10;
    ++n;
  } while (mag || n <= scale);
  if (mantissa < 0) *--p = '-';
  return std::string(p, static_cast<size_t>(buf + sizeof buf - p));
}

}  // namespace

// Writes a value as the text in which it is bound. Empty and Null both set null, and ParamTexts
// then passes a null pointer; an empty text or empty bytes are values and leave null false.
std::string PgParamText(const Variant& v, bool& null) {
  null = false;
  char buf[64];
  switch (v.Type()) {
    case VarType::Empty: case VarType::Null: null = true; return {};
    // A bit goes as 1 or 0, the form in which Value reads one back.
    case VarType::Bool: return v.RawInt() ? "1" : "0";
    case VarType::I2: case VarType::I4: case VarType::I8: case VarType::UI1: return ExactText(v.RawInt(), 0);
    // The raw number of a Currency counts ten-thousandths: 125000 is written as "12.5000".
    case VarType::Currency: return ExactText(v.RawInt(), 4);
    case VarType::Decimal: return ExactText(v.RawDecimal().mantissa, v.RawDecimal().scale);
    case VarType::R4: case VarType::R8: {
      // A whole number below 10^15 is written by %.17g as its digits alone.
      const double d = v.RawDouble();
      // Minus zero is kept out because ExactText would lose its sign. Fractions, large numbers,
      // infinities and NaN go on to %.17g, whose 17 digits bring a double back unchanged.
      if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d))) return ExactText(static_cast<int64_t>(d), 0);
      std::snprintf(buf, sizeof buf, "%.17g", d);
      return buf;
    }
    case VarType::Date: {
      int y, mo, d, h, mi, s, ms;
      if (!OleDateToParts(v.RawDouble(), y, mo, d, h, mi, s, ms)) ThrowServer(242, "The conversion of a datetime value resulted in an out-of-range value.");
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
      return buf;
    }
    case VarType::Text: return brenlo::text::Cp1252ToUtf8(v.RawText());
    case VarType::Bytes: {
      static const char kHex[] = "0123456789abcdef";
      // The server's hex form of bytes: "\x" and two digits a byte, the high half first, so 31 is
      // written 1f. No bytes at all give "\x" alone.
      std::string out = "\\x";
      for (uint8_t b : v.RawBytes()) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      return out;
    }
    default: return v.ChangeType(VarType::Decimal).RawDecimal().ToString();
  }
}

namespace {

// The reverse of the hex form in PgParamText: "\x1F" gives 1 * 16 + 15 = 31. Setting bit 0x20
// makes capitals and small letters alike. A text that does not start with "\x" gives no bytes, and
// a single digit left at the end is dropped.
std::vector<uint8_t> Unhex(const char* s) {
  std::vector<uint8_t> out;
  if (s[0] != '\\' || s[1] != 'x') return out;
  auto val = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (const char* p = s + 2; p[0] && p[1]; p += 2) out.push_back(static_cast<uint8_t>(val(p[0]) * 16 + val(p[1])));
  return out;
}

// A number that Decimal::Parse does not take comes back as a double instead of failing, so a
// caller must be ready for either type.
Variant DecimalOf(const char* s) {
  Decimal d;
  if (!Decimal::Parse(s, d)) return Variant::FromR8(std::strtod(s, nullptr));
  return Variant::FromDecimal(d);
}

// Connect sets the ISO date style, so this reads the server's year-first text. What cannot be read
// is a conversion error, not a null.
Variant DateOf(const char* s) {
  double d = 0;
  if (!ParseDateText(s, d)) ThrowServer(241, "Conversion failed when converting date and/or time from character string.");
  return Variant::FromDate(d);
}

}  // namespace

// ---- PgResult ----

PgResult::~PgResult() {
  // A PgResult owns its libpq result and frees it once; the pointers PQgetvalue gave out for it
  // end with it.
  if (r_) PQclear(r_);
}
PgResult& PgResult::operator=(PgResult&& o) noexcept {
  // Moving a result onto itself must not free it. Otherwise the one held is freed first, and the
  // source is left with null so that its destructor has nothing to free.
  if (this != &o) {
    if (r_) PQclear(r_);
    r_ = o.r_;
    o.r_ = nullptr;
  }
  return *this;
}
// An object without a result counts as no rows and no columns, which lets loops over it end at
// once.
int PgResult::Rows() const { return r_ ? PQntuples(r_) : 0; }
int PgResult::Columns() const { return r_ ? PQnfields(r_) : 0; }
bool PgResult::IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
// The row and the column must exist. A null field reads as an empty text here, so a caller that
// has to tell the two apart asks IsNull first.
std::string PgResult::Text(int row, int col) const { return PQgetvalue(r_, row, col); }
// libpq gives an empty text for a command that counts no rows, which is answered as 0.
long PgResult::Changed() const {
  const char* n = r_ ? PQcmdTuples(r_) : "";
  return *n ? std::strtol(n, nullptr, 10) : 0;
}

// Accepts the declared name or the server's, in any case. The first column that matches in table
// order wins, and -1 means there is none.
int PgTable::Find(const std::string& column) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (brenlo::text::EqualNoCase(columns[i].name, column) || brenlo::text::EqualNoCase(columns[i].pgName, column))
      return static_cast<int>(i);
  return -1;
}

// A table of the public schema has an empty schema here (ReadTable leaves it so) and is written by
// its name alone; one of another database needs its schema in front.
std::string PgTable::ServerName() const { return schema.empty() ? PgName(pgName) : PgName(schema) + "." + PgName(pgName); }

// ---- PgSession ----

PgSession::PgSession(PgServer server, std::string password) : server_(std::move(server)), password_(std::move(password)) {}

// Statements still held are sent before the link closes. Their failure is swallowed, because an
// exception that leaves a destructor ends the program. The server rolls back a transaction still
// open when the link ends.
PgSession::~PgSession() {
  try {
    Flush();
  } catch (const SqlError&) {
  }
  if (conn_) PQfinish(conn_);
}

// The prefix and the name are lowered together, so a database is found however its name is typed:
// with the prefix "site1_", Sales and SALES are both site1_sales.
std::string PgSession::ServerDatabase(const std::string& name) const { return Lower(server_.prefix + name); }

// Opens the new link first and lets go of the old one when the new one stands, so a failure here
// leaves the session on its old database. Statements still held belong to the old link and go out
// on it before anything else.
void PgSession::Connect(const std::string& serverDb) {
  if (!pending_.empty()) Flush();
  const std::string app = "brenlo";
  // A server that does not answer is given up after a bounded wait.
  const char* keys[] = {"host", "port", "user", "password", "passfile", "dbname", "connect_timeout",
                        "application_name", "client_encoding", "options", nullptr};
  const char* values[] = {server_.host.c_str(), server_.port.c_str(), server_.user.c_str(),
                          password_.empty() ? nullptr : password_.c_str(),
                          server_.passFile.empty() ? nullptr : server_.passFile.c_str(), serverDb.c_str(), "5",
                          app.c_str(), "UTF8", "-c DateStyle=ISO,DMY -c client_min_messages=warning -c extra_float_digits=3",
                          nullptr};
  // Empty values stop libpq's list: the password file stands last among the ones that may be missing.
  const char* k2[11];
  // Room for the ten keywords above and the closing null; one more keyword needs both arrays
  // larger. Entries without a value are left out, so the password and the password file are passed
  // when they are set.
  const char* v2[11];
  int n = 0;
  for (int i = 0; keys[i]; ++i) {
    if (!values[i]) continue;
    k2[n] = keys[i];
    v2[n++] = values[i];
  }
  k2[n] = nullptr;
  v2[n] = nullptr;
  // With the last argument 0 the database name is taken as a plain name and not read as a
  // connection string.
  PGconn* c = PQconnectdbParams(k2, v2, 0);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    // The message belongs to the connection and must be copied before PQfinish frees it.
    std::string msg = c ? PQerrorMessage(c) : "out of memory";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    // A missing database gets a number of its own because Open goes on to another database on 4060
    // and passes every other failure to its caller.
    const bool missing = msg.find("does not exist") != std::string::npos && msg.find("database") != std::string::npos;
    if (c) PQfinish(c);
    if (missing) ThrowServer(4060, "Cannot open database \"%s\" requested by the login. The login failed.", serverDb.c_str());
    ThrowServer(53, "SQL Server does not exist or access denied. (%s)", msg.c_str());
  }
  // Without a processor of its own libpq prints the server's notices to the standard error output.
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  if (conn_) PQfinish(conn_);
  conn_ = c;
  aheadSent_ = false;   // a query sent ahead went with the link it was sent on
  DropAhead(aheadTicket_);
  Listen();
  // From here on everything that was true of the old link alone is reset: names of prepared
  // statements, the transaction and its savepoints, IDENTITY_INSERT and the tables read. A value
  // left over would make the session send names the new server process does not know, or count a
  // transaction that is gone.
  prepared_.clear();
  serverDb_ = serverDb;
  broken_ = false;
  depth_ = 0;
  batch_ = false;
  savepoint_ = 0;
  identityInsert_.clear();
  otherChecked_.clear();
  otherLinks_ = false;
  ForgetTables();
}

// With no usable name, or for master or a database that does not exist, the session connects to
// the server's "postgres" database and current_ is empty. QueryValue refuses to run in that state;
// Use leads out of it.
void PgSession::Open(const std::string& database) {
  if (!database.empty() && ValidName(database) && !brenlo::text::EqualNoCase(database, "master")) {
    try {
      Connect(ServerDatabase(database));
      current_ = database;
      return;
    } catch (const ServerError& e) {
      if (e.Native() != 4060) throw;
    }
  }
  Connect("postgres");
  current_.clear();
}

namespace {

// Whether a statement may change rows: all but a query and the statements that only open, mark or end
// a transaction (a rollback undoes changes, so it counts).
bool MayWrite(const std::string& sql) {
  // Judges by the first word alone. A statement that starts with anything else, such as WITH or a
  // bracket, counts as a write. That errs on the cheap side: PgRows keeps the count of writes with
  // its pages, so one too many costs no more than a new read.
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  size_t e = i;
  while (e < sql.size() && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
  const std::string word = sql.substr(i, e - i);
  for (const char* read : {"SELECT", "BEGIN", "COMMIT", "SAVEPOINT", "RELEASE", "SHOW"})
    if (brenlo::text::EqualNoCase(word, read)) return false;
  return true;
}

}  // namespace

// The pointers in values point into texts, so texts must stay as it is until the server has been
// sent the statement. It gets its full size before the first pointer is taken, since growing it
// later would move the strings.
void PgSession::ParamTexts(const std::vector<Variant>& params, std::vector<std::string>& texts, std::vector<const char*>& values) {
  texts.resize(params.size());
  values.resize(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    bool null = false;
    texts[i] = PgParamText(params[i], null);
    values[i] = null ? nullptr : texts[i].c_str();
  }
}

// Exec and ExecBinary both come through here. Earlier work is settled first, then a dropped link
// is renewed, and the statement goes out in the form that costs the fewest round trips. With guard
// the statement is wrapped in its own savepoint; the caller must be inside a transaction and keep
// savepoint_ in step, as RunTranslated does. A failure leaves through ThrowFailure.
PgResult PgSession::Send(const std::string& sql, const std::vector<Variant>& params, const std::map<std::string, std::string>* names,
                         bool guard) {
  // A connection carries one command at a time, and held statements were given before this one, so
  // both are dealt with before anything new is sent.
  ReadAhead();
  if (!pending_.empty()) Flush();
  // Counted before the statement is sent, so one that fails counts as well.
  if (MayWrite(sql)) ++writes_;
  if (broken_ || !conn_ || PQstatus(conn_) != CONNECTION_OK) {
    // The link dropped since the last call: one new try, on the same database, before failing.
    if (!conn_) ThrowServer(53, "SQL Server does not exist or access denied.");
    // Connects again with the parameters Connect used, so to the same database. The server process
    // is a new one: it has no prepared statements, no LISTEN and no transaction, and the lines
    // below bring the session's own state in line with that.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
      broken_ = true;
      ThrowServer(11, "General network error. Check your network documentation. (the server does not answer)");
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    Listen();
    schemaStale_ = true;  // changes made while the link was down were not heard
    prepared_.clear();
    broken_ = false;
    depth_ = 0;
    batch_ = false;
    savepoint_ = 0;
    identityInsert_.clear();
  }
  // Both must live until the end of the call, as the libpq calls below read the values through
  // these pointers.
  std::vector<std::string> texts;
  std::vector<const char*> values;
  ParamTexts(params, texts, values);
  PGresult* r = nullptr;
  if (guard && params.empty()) {
    // Statements in one round trip: the result of the second (the statement between its savepoint's
    // SAVEPOINT and RELEASE), or the first failure.
    if (PQsendQuery(conn_, ("SAVEPOINT brenlo_s; " + sql + "; RELEASE SAVEPOINT brenlo_s").c_str())) {
      PGresult* second = nullptr;
      PGresult* failure = nullptr;
      // Reads until the null that ends the results, because the connection takes no new command
      // before it. Result 0 is the SAVEPOINT, 1 the statement and 2 the RELEASE. After a failure
      // the server skips the rest of the string, so the first failure is the one to report.
      for (int n = 0; PGresult* each = PQgetResult(conn_); ++n) {
        const ExecStatusType est = PQresultStatus(each);
        if (est != PGRES_COMMAND_OK && est != PGRES_TUPLES_OK && !failure) failure = each;
        else if (n == 1) second = each;
        else PQclear(each);
      }
      if (failure && second) PQclear(second);
      // When sending itself failed r stays null, and the code at the end treats that as a fatal
      // error.
      r = failure ? failure : second;
    }
  } else if (params.empty()) {
    // PQexecParams is used here for the binary results that PQexec cannot ask for; the 1 at its
    // end selects them.
    r = binary_ ? PQexecParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1) : PQexec(conn_, sql.c_str());
  } else {
    // A statement with bound values is prepared once per connection, at its second run, and run again
    // by its name; at its first it goes unnamed in one round trip (texts that name their own key
    // values run once, and would only fill the prepared ones).
    if (!guard && prepared_.find(sql) == prepared_.end() && seenOnce_.insert(sql).second) {
      // The set is emptied when it is full, and this text is put back at once so that its next run
      // is still recognised as its second.
      if (seenOnce_.size() > kPreparedLimit * 4) {
        seenOnce_.clear();
        seenOnce_.insert(sql);
      }
      r = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
    }
    // The loop has a second turn for one case, a prepared statement whose plan no longer fits its
    // table. It is skipped when the unnamed run above has already given a result.
    for (int attempt = 0; attempt < 2 && !r; ++attempt) {
      auto it = prepared_.find(sql);
      const bool fresh = it == prepared_.end();
      // The server's prepared statements are dropped all together when the limit is reached. The
      // number in a name goes on counting, so a name dropped there is not given out again.
      if (fresh && prepared_.size() >= kPreparedLimit) ForgetPrepared();
      const std::string name = fresh ? "brenlo_" + std::to_string(++preparedCount_) : it->second;
      bool preparedOk = !fresh;
      if (guard) {
        // Prepares where needed and runs within the savepoint in one round trip; preparedOk tells
        // afterwards whether the server now knows the name, also when the statement itself failed.
        r = InSavepoint(fresh ? &sql : nullptr, name, values, preparedOk);
      } else if (fresh) {
        // A failed prepare leaves its result in r, which ends the loop below and is reported as
        // the statement's failure.
        r = PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr);
        preparedOk = r && PQresultStatus(r) == PGRES_COMMAND_OK;
        if (preparedOk) {
          PQclear(r);
          r = nullptr;
        }
      }
      // Remembered even when the run failed: a prepared statement outlives the rollback of the
      // savepoint in which it was made.
      if (preparedOk && fresh) it = prepared_.emplace(sql, name).first;
      if (!guard && preparedOk)
        r = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0);
      // A table changed since it was prepared so that its rows look otherwise: prepared anew.
      if (!(preparedOk && r && Field(r, PG_DIAG_SQLSTATE) == "0A000" &&
            Field(r, PG_DIAG_MESSAGE_PRIMARY).find("cached plan") != std::string::npos))
        break;
      if (guard) {
        // The statement's own savepoint is left as before it, and the statement sent again.
        PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT brenlo_s"));
        // ROLLBACK TO leaves the savepoint standing, and the second turn makes one of the same
        // name, so this one is released here.
        PQclear(PQexec(conn_, "RELEASE SAVEPOINT brenlo_s"));
      } else if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // A failed transaction without a savepoint takes no further command, so the failure goes
        // to the caller.
        break;
      }
      // Set to null so that the loop takes its second turn. With the name gone from the server and
      // from prepared_, that turn finds the statement fresh and prepares it under a new name.
      PQclear(r);
      r = nullptr;
      PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
      prepared_.erase(sql);
    }
  }
  const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  // The PgResult takes over the libpq result here; on the other way ThrowFailure does.
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return PgResult(r);
  ThrowFailure(r, names);
}

// Takes over r, which may be null, and frees it as the exception leaves. The names and texts are
// read from it before that, so it has to stay alive through the look-up and ThrowPgError.
void PgSession::ThrowFailure(pg_result* r, const std::map<std::string, std::string>* names) {
  PgResult result(r);
  if (PQstatus(conn_) != CONNECTION_OK) {
    // What the server had of an open transaction is rolled back there.
    broken_ = true;
    // With savepoint_ and depth_ at 0 the callers' clean-up sends nothing more, and broken_ makes
    // the next Send connect anew.
    depth_ = 0;
    batch_ = false;
    savepoint_ = 0;
    ThrowServer(11, "General network error. Check your network documentation. (%s)",
                r ? Field(r, PG_DIAG_MESSAGE_PRIMARY).c_str() : PQerrorMessage(conn_));
  }
  char kind = 0;
  std::string keyTable;
  if (Field(r, PG_DIAG_SQLSTATE) == "23505") {
    // Whether the key is a constraint (PRIMARY KEY, UNIQUE) or an index: SQL Server's numbers differ.
    // The statement's savepoint is rolled back first so that the look-up can run.
    const std::string name = ConstraintOf(r);
    // rolledBack_ tells CloseSavepoint that this step is done; it then releases the savepoint and
    // does not roll back again.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR && savepoint_ > 0) {
      PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT brenlo_s"));
      rolledBack_ = true;
    }
    const char* v[] = {name.c_str()};
    // Asked of libpq directly, not through Send, because a failure there would come back into this
    // method. When the look-up gives no row, kind stays 0 and the key is reported as an index.
    PgResult k(PQexecParams(conn_, "SELECT contype FROM pg_constraint WHERE conname = $1 LIMIT 1", 1, nullptr, v, nullptr, nullptr, 0));
    if (PQresultStatus(k.Get()) == PGRES_TUPLES_OK && k.Rows() > 0) kind = k.Text(0, 0)[0];
    // A key of another database's table, as it was when its tables were brought here.
    auto other = Field(r, PG_DIAG_CONSTRAINT_NAME).empty() ? otherKeys_.find(name) : otherKeys_.end();
    if (other != otherKeys_.end()) {
      kind = other->second.first;
      keyTable = other->second.second;
    }
  }
  ThrowPgError(r, current_, names, kind, keyTable);
}

// Returns without a round trip when nothing is prepared. An answer still under way is read first,
// as the connection takes no other command before it.
void PgSession::ForgetPrepared() {
  if (prepared_.empty()) return;
  ReadAhead();
  PQclear(PQexec(conn_, "DEALLOCATE ALL"));
  prepared_.clear();
}

// Sends the savepoint, the prepare if one is asked for, the statement and the release as one libpq
// pipeline, then sorts the answers. It returns the first failure, else the statement's result, and
// null when nothing came back. After a failure the server skips the RELEASE, so the savepoint
// still stands for the caller to roll back to.
PGresult* PgSession::InSavepoint(const std::string* prepare, const std::string& name, const std::vector<const char*>& values,
                                 bool& preparedOk) {
  preparedOk = !prepare;
  // Every return of null ends in Send as a fatal error, so no state has to be put back here.
  if (!PQenterPipelineMode(conn_)) return nullptr;
  const int n = static_cast<int>(values.size());
  int queries = 0;
  // Counts the queries that were really sent, so the reading loop knows how many answers to wait
  // for when a later one could not be sent.
  auto sent = [&](int ok) {
    queries += ok == 1;
    return ok == 1;
  };
  const char* noValues[] = {nullptr};
  // A pipeline takes commands of the extended protocol, one each, which is why even the SAVEPOINT
  // goes through PQsendQueryParams. The chain stops at the first that cannot be sent.
  if (sent(PQsendQueryParams(conn_, "SAVEPOINT brenlo_s", 0, nullptr, noValues, nullptr, nullptr, 0)) &&
      (!prepare || sent(PQsendPrepare(conn_, name.c_str(), prepare->c_str(), n, nullptr))) &&
      sent(PQsendQueryPrepared(conn_, name.c_str(), n, values.data(), nullptr, nullptr, 0)))
    sent(PQsendQueryParams(conn_, "RELEASE SAVEPOINT brenlo_s", 0, nullptr, noValues, nullptr, nullptr, 0));
  // The SAVEPOINT is query 0 and a prepare is query 1, so the statement is query 2 with a prepare
  // and 1 without.
  const int statementAt = prepare ? 2 : 1;
  PGresult* statement = nullptr;
  PGresult* failure = nullptr;
  // Each query's results end with a null; the pipeline's with its sync.
  if (PQpipelineSync(conn_) == 1) {
    for (int q = 0;;) {
      PGresult* each = PQgetResult(conn_);
      if (!each) {
        // A null closes one query's results and moves q to the next. The test of the link and of
        // the count keeps the loop from running on when the server is gone and no sync will come.
        if (PQstatus(conn_) != CONNECTION_OK || ++q > queries) break;
        continue;
      }
      const ExecStatusType est = PQresultStatus(each);
      if (est == PGRES_PIPELINE_SYNC) {
        PQclear(each);
        break;
      }
      // The queries after a failure come back as aborted and say nothing about its cause; the
      // first failure is kept for that.
      if (est == PGRES_PIPELINE_ABORTED) {
        PQclear(each);
      } else if (est != PGRES_COMMAND_OK && est != PGRES_TUPLES_OK) {
        if (!failure) failure = each;
        else PQclear(each);
      } else {
        // Noted as soon as the prepare succeeds, because the statement after it may still fail and
        // the name is known to the server all the same.
        if (prepare && q == 1) preparedOk = true;
        if (q == statementAt && !statement) statement = each;
        else PQclear(each);
      }
    }
  }
  // libpq leaves the pipeline when all its results have been read, which is why the loop goes on
  // to the sync even after a failure.
  PQexitPipelineMode(conn_);
  if (failure) {
    if (statement) PQclear(statement);
    return failure;
  }
  return statement;
}

PgResult PgSession::Exec(const std::string& sql, const std::vector<Variant>& params,
                         const std::map<std::string, std::string>* names) {
  return Send(sql, params, names, false);
}

// binary_ is a member that Send reads, so it must be cleared on every way out, or later statements
// would get binary results too. Value reads text and cannot be used on this result.
PgResult PgSession::ExecBinary(const std::string& sql) {
  binary_ = true;
  try {
    PgResult r = Send(sql, {}, nullptr, false);
    binary_ = false;
    return r;
  } catch (...) {
    binary_ = false;
    throw;
  }
}

int PgSession::ServerVersion() const { return conn_ ? PQserverVersion(conn_) : 0; }

// Runs a statement so that its failure leaves the caller's transaction usable: without the
// savepoint the server would refuse everything up to the rollback. Outside a transaction it is a
// plain Exec.
PgResult PgSession::Guarded(const std::string& sql, const std::vector<Variant>& params) {
  const bool guarded = OpenSavepoint();
  try {
    PgResult r = Exec(sql, params);
    if (guarded) CloseSavepoint(true);
    return r;
  } catch (const ServerError&) {
    if (guarded) CloseSavepoint(false);
    throw;
  }
}

// master has no counterpart on the server and is said to exist. A name that ValidName refuses
// could not have been created here, so the server is not asked.
bool PgSession::DatabaseExists(const std::string& name) {
  if (brenlo::text::EqualNoCase(name, "master")) return true;
  if (!ValidName(name)) return false;
  PgResult r = Exec("SELECT 1 FROM pg_database WHERE datname = $1", {Variant::FromText(ServerDatabase(name))});
  return r.Rows() > 0;
}

void PgSession::CreateDatabase(const std::string& name) {
  if (!ValidName(name)) ThrowServer(102, "Incorrect syntax near '%s'.", name.c_str());
  // PostgreSQL does not create a database inside a transaction. A caller's own transaction is
  // refused here; the batch's is committed below and a new one begun at the end.
  if (depth_ > 0) ThrowServer(226, "CREATE DATABASE statement not allowed within multi-statement transaction.");
  if (brenlo::text::EqualNoCase(name, "master"))
    ThrowServer(1801, "Database '%s' already exists. Choose a different database name.", name.c_str());
  const bool batch = batch_;
  EndBatch();
  try {
    Exec("CREATE DATABASE " + PgName(ServerDatabase(name)) + " TEMPLATE template0 ENCODING 'UTF8'");
  } catch (const ServerError& e) {
    // ThrowPgError puts the current database into this message, so the error is thrown again with
    // the name that was asked for.
    if (e.Native() == 1801) ThrowServer(1801, "Database '%s' already exists. Choose a different database name.", name.c_str());
    throw;
  }
  // Its functions are made on a connection of its own, the current database staying as it is.
  PgSession other(server_, password_);
  // A PostgreSQL connection belongs to one database, so the functions need a second session. They
  // go as one string without bound values, which the server runs as one transaction: a failure in
  // one of them leaves none behind.
  other.Connect(ServerDatabase(name));
  other.Exec(kPrepareSql);
  if (batch) BeginBatch();
}

// Every refusal comes before EndBatch, so a name that cannot be dropped does not commit the
// batch's work.
void PgSession::DropDatabase(const std::string& name) {
  if (!ValidName(name) || brenlo::text::EqualNoCase(name, "master"))
    ThrowServer(3701, "Cannot drop the database '%s', because it does not exist or you do not have permission.", name.c_str());
  if (depth_ > 0) ThrowServer(226, "DROP DATABASE statement not allowed within multi-statement transaction.");
  if (brenlo::text::EqualNoCase(name, current_))
    ThrowServer(3702, "Cannot drop database \"%s\" because it is currently in use.", name.c_str());
  if (!DatabaseExists(name))
    ThrowServer(3701, "Cannot drop the database '%s', because it does not exist or you do not have permission.", name.c_str());
  const bool batch = batch_;
  EndBatch();
  // This connection's links into it (its foreign tables) would keep it in use.
  if (otherLinks_) Exec("SELECT postgres_fdw_disconnect_all()");
  try {
    Exec("DROP DATABASE " + PgName(ServerDatabase(name)));
  } catch (const ServerError& e) {
    // Thrown again to name the database that was asked for, where ThrowPgError names the current
    // one.
    if (e.Native() == 3702) ThrowServer(3702, "Cannot drop database \"%s\" because it is currently in use.", name.c_str());
    throw;
  }
  if (batch) BeginBatch();
}

// USE master changes nothing, and neither does USE of the current database while connected. Any
// other name means a new connection.
void PgSession::Use(const std::string& name) {
  if (brenlo::text::EqualNoCase(name, "master") || (brenlo::text::EqualNoCase(name, current_) && conn_)) return;
  if (!ValidName(name) || !DatabaseExists(name))
    ThrowServer(911, "Database '%s' does not exist. Make sure that the name is entered correctly.", name.c_str());
  // The transaction lives on the connection that USE would replace, so it would be lost; the
  // batch's is committed on the old link below.
  if (depth_ > 0) ThrowServer(50000, "USE of another database is not possible inside a transaction on this server.");
  const bool batch = batch_;
  EndBatch();
  Connect(ServerDatabase(name));
  // Set after Connect has succeeded, so after a failure current_ still names the database the link
  // is on.
  current_ = name;
  if (batch) BeginBatch();
}

// Inner transactions are counted, not sent: after two Begins the first Commit takes depth_ from 2
// to 1 and sends nothing, and the second sends the COMMIT. When a batch is open its BEGIN is taken
// over, so what the batch did before ends with the caller's transaction.
void PgSession::Begin() {
  if (depth_ == 0 && batch_) {
    batch_ = false;  // the batch's transaction becomes the caller's
  } else if (depth_ == 0) {
    Exec("BEGIN");
  }
  ++depth_;
}

void PgSession::Commit() {
  if (depth_ == 0) ThrowServer(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  // The count is lowered before the COMMIT is sent, so a COMMIT that fails leaves the session
  // outside a transaction.
  if (--depth_ == 0) Exec("COMMIT");
}

// Ends all levels at once, as ROLLBACK does on SQL Server.
void PgSession::Rollback() {
  if (depth_ == 0) ThrowServer(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  // Held statements go out while depth_ still says that a transaction is open; left to the flush
  // in Send they would be sent after it was set to 0.
  if (!pending_.empty()) Flush();
  depth_ = 0;
  // Tables read inside the transaction may have a shape that the rollback undoes.
  ForgetTables();
  Exec("ROLLBACK");
}

// Does nothing inside a transaction, in a batch or without a link. batch_ is set once the BEGIN
// has succeeded, so it does not claim a transaction that was not opened.
void PgSession::BeginBatch() {
  if (depth_ > 0 || batch_ || !conn_) return;
  Exec("BEGIN");
  batch_ = true;
}

void PgSession::EndBatch() {
  if (!batch_) return;
  // Cleared before the COMMIT is sent, so a failure there does not leave the batch marked as open.
  batch_ = false;
  Exec("COMMIT");
}

// Keeps SQL Server's rule that the setting is on for one table at a time: ON for a second table is
// an error, ON again for the same one is not, and OFF for a table that does not have it does
// nothing.
void PgSession::SetIdentityInsert(const std::string& table, bool on) {
  const PgTable* info = Table(table);
  if (!info) ThrowServer(208, "Invalid object name '%s'.", table.c_str());
  const PgColumn* identity = nullptr;
  for (const PgColumn& c : info->columns)
    if (c.identity) identity = &c;
  if (!identity) ThrowServer(8106, "Table '%s' does not have the identity property. Cannot perform SET operation.", info->name.c_str());
  const std::string key = info->pgName;
  if (on) {
    if (!identityInsert_.empty() && identityInsert_ != key)
      ThrowServer(8107, "IDENTITY_INSERT is already ON for table '%s'. Cannot perform SET operation for table '%s'.",
                  identityInsert_.c_str(), table.c_str());
    identityInsert_ = key;
    return;
  }
  if (identityInsert_ != key) return;
  identityInsert_.clear();
  // The sequence moves past the values written while it was on.
  const std::string col = PgName(identity->pgName), tab = PgName(info->pgName);
  // After ids up to 40 were written the sequence is set to 40 and the next row gets 41. An empty
  // table has no maximum, the WHERE leaves no row and setval does not run. The table goes in
  // quoted, since the server parses that argument as an identifier, and the column as it stands,
  // since it does not parse that one.
  Exec("SELECT setval(pg_get_serial_sequence(" + PgLiteral(tab) + ", " + PgLiteral(identity->pgName) + "), m) FROM (SELECT MAX(" +
       col + ") AS m FROM " + tab + ") x WHERE m IS NOT NULL");
}

// Holds what a translation depends on besides the schema: the text, the database, the table with
// IDENTITY_INSERT on and the kinds of the bound numbers. The zero bytes keep the parts apart, so
// that "ab" with "c" and "a" with "bc" give different keys.
std::string PgSession::KeptKey(const std::string& text, const std::vector<Variant>* bound) const {
  std::string key = text + '\0' + current_ + '\0' + identityInsert_ + '\0';
  if (bound)
    for (const Variant& v : *bound) key += PgNumberKind(v);
  return key;
}

// Runs a translation that Run kept earlier. False means that nothing was sent, since each such
// return comes before RunTranslated, and the caller can go on to Run.
bool PgSession::RunKept(const std::string& text, const StatementShape* shape, const std::vector<Variant>* bound, long& rows) {
  SeeSchemaChanges(false);
  // The exact text is tried first, as its literals need no check, then the shape, under which
  // texts that differ in their literals share one translation.
  auto it = kept_.find(KeptKey(text, bound));
  const bool byShape = it == kept_.end() && shape;
  if (byShape) it = kept_.find(KeptKey(shape->Key(), bound));
  if (it == kept_.end()) return false;
  const PgStatement& st = it->second;
  // Kept between calls to save the allocation. Old values may still stand in it, but the loop
  // writes every place before the statement runs.
  thread_local std::vector<Variant> params;
  params.resize(st.params.size());
  size_t nextBound = 0;
  for (size_t j = 0; j < st.params.size(); ++j) {
    const int literal = st.literalOf[j];
    // A negative number marks a bound value, and those are taken in their order. With too few of
    // them the translation does not fit this call.
    if (literal < 0) {
      if (!bound || nextBound >= bound->size()) return false;
      params[j] = (*bound)[nextBound++];
      continue;
    }
    // Found by its own text, so the literals are the very ones it was kept with.
    if (!byShape) {
      params[j] = st.params[j];
      continue;
    }
    // The literal of this text must take the parameter's type as it would take it written out.
    const Token& lit = shape->Literal(static_cast<size_t>(literal));
    if (st.literalKinds[j] == 'i' || st.literalKinds[j] == 'l') {
      // Up to 18 digits fit an int64_t, so strtoll cannot overflow. A literal past INT32_MAX must
      // meet a parameter marked 'l' and a smaller one 'i': 3000000000 where the kept statement had
      // 5 is refused and translated anew.
      if (lit.kind != Token::Integer || lit.text.size() > 18) return false;
      const bool wide = std::strtoll(lit.text.c_str(), nullptr, 10) > INT32_MAX;
      if (wide != (st.literalKinds[j] == 'l')) return false;
    }
    params[j] = Variant::FromText(lit.text);
  }
  // Allowed to be held back, in which case the count of rows is 0.
  rows = RunTranslated(st, params, true);
  return true;
}

// Runs the tokens from b up to, not including, e. SET is dealt with here; everything else is
// translated, run and, where possible, kept under keepShape or keepAs for RunKept.
long PgSession::Run(const std::vector<Token>& t, size_t b, size_t e, const std::vector<Variant>* bound,
                    const std::string* keepAs, const std::string* keepShape) {
  SeeSchemaChanges(true);
  const Token& k = TokenAt(t, b);
  if (k.IsWord("SET")) {
    if (!TokenAt(t, b + 1).IsWord("IDENTITY_INSERT")) return 0;  // NOCOUNT, ANSI_* and the like
    std::string table, database;
    size_t parts = 0;
    // Finds the table and the database before it; the last token, ON or OFF, is left out. In
    // "Shop..Orders" the name Shop counts 1, the two points stand for the missing owner and count
    // 2, and Orders counts 3. "dbo.Orders" ends at 2, so dbo is not taken for a database.
    for (size_t i = b + 2; i + 1 < e; ++i) {
      if (TokenAt(t, i).IsOp(".") && TokenAt(t, i + 1).IsOp(".")) ++parts;  // "DB..T"
      if (!TokenAt(t, i).IsName()) continue;
      table = TokenAt(t, i).text;
      if (++parts == 1) database = table;
    }
    // The other database's sequence is not reachable from here.
    if (parts >= 3 && !brenlo::text::EqualNoCase(database, current_))
      ThrowServer(50000, "IDENTITY_INSERT of a table of the database %s can be set only on a connection to it on this server.",
                  database.c_str());
    const Token& last = TokenAt(t, e - 1);
    if (table.empty() || !(last.IsWord("ON") || last.IsWord("OFF"))) ThrowServer(102, "Incorrect syntax near 'IDENTITY_INSERT'.");
    SetIdentityInsert(table, last.IsWord("ON"));
    return 0;
  }
  PgStatement st = TranslateForPg(*this, t, b, e, bound, keepShape != nullptr);
  long rows = 0;
  try {
    rows = RunTranslated(st, st.params);
  } catch (const ServerError& failure) {
    // A table made in another database since its tables were brought here: once more.
    if (!RetryForOtherDatabases(failure, st.otherDatabases)) throw;
    // The first translation was made for the old set of foreign tables, so the text is translated
    // again and not merely sent again.
    st = TranslateForPg(*this, t, b, e, bound, keepShape != nullptr);
    rows = RunTranslated(st, st.params);
  }
  // A batch of this one data statement translates the same way while the schema stands: kept by its
  // shape when its literals are parameters, else by its text.
  const std::string* key = st.shapeReusable && keepShape ? keepShape : keepAs;
  // A statement that changes the schema or has others to run after it is not kept. The store is
  // emptied whole when it is full.
  if (key && !st.changesSchema && st.after.empty()) {
    if (kept_.size() >= kKeptLimit) kept_.clear();
    // Moves st away, so this has to stay after its last use.
    kept_[KeptKey(*key, bound)] = std::move(st);
  }
  return rows;
}

// Takes one of three ways: held back for later, sent together with its savepoint, or run step by
// step with what follows it. A SELECT, like a statement held back, reports 0 rows.
long PgSession::RunTranslated(const PgStatement& st, const std::vector<Variant>& params, bool deferrable) {
  if (deferrable && deferring_ && Defer(st, params)) return 0;
  if ((depth_ > 0 || batch_) && st.after.empty() && !st.changesSchema) {
    // A data statement with its savepoint in one round trip (the rows of a change script).
    ++savepoint_;
    // The SAVEPOINT travels inside Send, so the count is raised here as OpenSavepoint would do it.
    // On success the RELEASE has gone along as well and lowering the count is enough; on failure
    // CloseSavepoint rolls back and lowers it.
    rolledBack_ = false;
    try {
      PgResult r = Send(st.sql, params, &st.names, true);
      --savepoint_;
      return st.select ? 0 : r.Changed();
    } catch (const ServerError&) {
      CloseSavepoint(false);
      throw;
    }
  }
  // One savepoint covers the statement and those after it, so inside a transaction a failure in a
  // later one undoes them all.
  const bool guarded = OpenSavepoint();
  long changed = 0;
  try {
    PgResult r = Exec(st.sql, params, &st.names);
    changed = st.select ? 0 : r.Changed();
    // These run after the main statement and in their order; a failure in one is handled like a
    // failure of the statement itself.
    for (const std::string& after : st.after) Exec(after);
    // Inside a transaction the server delivers the notification at commit, so other connections do
    // not read the table again too early. A statement that begins with CREATE sends none.
    if (st.changesSchema && st.sql.compare(0, 6, "CREATE") != 0) NotifySchemaChange();
  } catch (const ServerError& err) {
    if (guarded) CloseSavepoint(false);
    // Forgotten on failure too, since a table may have been read in its new shape before the
    // rollback.
    if (st.changesSchema) ForgetTables();
    // Rows that break a unique index or key being made: SQL Server's number for it.
    if (st.changesSchema && (err.Native() == 2601 || err.Native() == 2627))
      ThrowServer(1505, "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found. (%s)", err.what());
    throw;
  }
  if (guarded) CloseSavepoint(true);
  if (st.changesSchema) ForgetTables();
  return changed;
}

// Returns whether a savepoint was made, and the caller must pass CloseSavepoint by when it was
// not. Nested ones share one name: the server then uses the newest, which matches the order in
// which they are closed.
bool PgSession::OpenSavepoint() {
  if (depth_ == 0 && !batch_) return false;
  Exec("SAVEPOINT brenlo_s");
  ++savepoint_;
  rolledBack_ = false;
  return true;
}

void PgSession::CloseSavepoint(bool ok) {
  // A broken link has no savepoint left to close, and ThrowFailure has already set the count to 0.
  if (broken_ || savepoint_ == 0) return;
  --savepoint_;
  // ROLLBACK TO keeps the savepoint; it goes with the statement.
  if (!ok && !rolledBack_) Exec("ROLLBACK TO SAVEPOINT brenlo_s");
  rolledBack_ = false;
  Exec("RELEASE SAVEPOINT brenlo_s");
}

// Answers an IF: true when the first field of the first row reads 1, false for no row or anything
// else. The savepoint keeps an open transaction usable when the condition fails to run.
bool PgSession::Condition(const std::vector<Token>& t, size_t b, size_t e, const std::vector<Variant>* bound) {
  SeeSchemaChanges(true);
  PgStatement st = TranslatePgCondition(*this, t, b, e, bound);
  const bool guarded = OpenSavepoint();
  try {
    PgResult r = Exec(st.sql, st.params, &st.names);
    if (guarded) CloseSavepoint(true);
    return r.Rows() > 0 && r.Text(0, 0) == "1";
  } catch (const ServerError&) {
    if (guarded) CloseSavepoint(false);
    throw;
  }
}

// Translates and runs one SELECT. st comes back as the translation that belongs to the returned
// result, which Fields needs, so each new run replaces both together.
PgResult PgSession::RunSelect(const std::string& tsql, const std::vector<Variant>* bound, PgStatement& st) {
  std::vector<Token> tokens = Tokenize(tsql);
  // The last token is left off as the end of the list, and so are semicolons before it; what
  // remains must start with SELECT.
  size_t end = tokens.size() - 1;
  while (end > 0 && tokens[end - 1].IsOp(";")) --end;
  if (end == 0 || !tokens[0].IsWord("SELECT")) ThrowServer(102, "Incorrect syntax near '%s'.", tokens[0].text.c_str());
  SeeSchemaChanges(true);
  st = TranslateForPg(*this, tokens, 0, end, bound);
  PgResult r;
  try {
    r = Exec(st.sql, st.params, &st.names);
  } catch (const ServerError& e) {
    // No second try inside a transaction: this Exec has no savepoint, so after a failure the
    // server takes nothing more until the rollback.
    if (depth_ > 0 || batch_ || !RetryForOtherDatabases(e, st.otherDatabases)) throw;
    st = TranslateForPg(*this, tokens, 0, end, bound);
    r = Exec(st.sql, st.params, &st.names);
  }
  // The notifications came in with the result itself, so this looks at them without another read.
  // The repeat happens once.
  if (SeeSchemaChanges(false)) {
    // A table changed while it ran: its translation may have read the table as it was.
    st = TranslateForPg(*this, tokens, 0, end, bound);
    r = Exec(st.sql, st.params, &st.names);
  }
  return r;
}

PgResult PgSession::Select(const std::string& tsql, std::vector<PgField>& fields) {
  PgStatement st;
  PgResult r = RunSelect(tsql, nullptr, st);
  fields = Fields(r, st);
  return r;
}

Variant PgSession::QueryValue(const std::string& tsql, const std::vector<Variant>& params) {
  // Without a current database the link is on the server's own one, where the caller's tables are
  // not to be found.
  if (current_.empty()) ThrowServer(911, "No database is selected on this connection.");
  PgStatement st;
  PgResult r = RunSelect(tsql, &params, st);
  // No row gives a default Variant, while a NULL in the first field gives Variant::Null(), so the
  // two can be told apart.
  if (r.Rows() == 0 || r.Columns() == 0) return Variant();
  std::vector<PgField> fields = Fields(r, st);
  return Value(r, 0, 0, fields[0]);
}

// Adds to the fields what the translation knows of the items of the SELECT. The two lists may be
// shorter than the result, so each is tested for its length.
std::vector<PgField> PgSession::Fields(const PgResult& r, const PgStatement& st) {
  std::vector<PgField> out = Fields(r);
  for (size_t k = 0; k < out.size() && k < st.moneyItems.size(); ++k) {
    // The server computes MONEY as numeric; SQL Server's result is MONEY. A bigint result is read as a
    // bigint where SQL Server's is one (else as an int where it fits, as COUNT is).
    const bool money = st.moneyItems[k] && out[k].oid == 1700;
    const bool big = k < st.bigIntItems.size() && st.bigIntItems[k] && out[k].oid == 20;
    // A type declared for the table's column goes before what is derived from the expression.
    if (out[k].typed || !(money || big)) continue;
    out[k].typed = true;
    out[k].type = ColumnType{};
    out[k].type.kind = money ? ColKind::Money : ColKind::BigInt;
  }
  return out;
}

// Traces each column of the result back to its table, to read values by the declared type and to
// give names their declared letters. It may query the catalogue on the way; r is a finished result
// and is not disturbed by that.
std::vector<PgField> PgSession::Fields(const PgResult& r) {
  SeeSchemaChanges(false);
  std::vector<PgField> out(static_cast<size_t>(r.Columns()));
  for (int c = 0; c < r.Columns(); ++c) {
    PgField& f = out[static_cast<size_t>(c)];
    f.name = brenlo::text::Utf8ToCp1252(PQfname(r.Get(), c));
    // The server's name for an expression without an alias; SQL Server leaves such a column
    // unnamed.
    if (f.name == "?column?") f.name.clear();
    f.oid = PQftype(r.Get(), c);
    f.table = PQftable(r.Get(), c);
    f.tableColumn = PQftablecol(r.Get(), c);
    // An expression belongs to no table and stays untyped, so Value goes by its server type.
    if (f.table == InvalidOid || f.tableColumn <= 0) continue;
    const PgTable* info = TableByOid(f.table);
    if (!info) continue;
    if (!HasColumn(*info, f.tableColumn, f.oid)) {
      // A column added or retyped by another connection since the table was read: read it again.
      ForgetTable(f.table);
      // ForgetTable ended the object info pointed to, so the pointer must be fetched again before
      // it is used.
      info = TableByOid(f.table);
      if (!info) continue;
    }
    for (const PgColumn& col : info->columns) {
      if (col.attnum != f.tableColumn) continue;
      if (col.typed) {
        f.typed = true;
        f.type = col.type;
      }
      // A column read under its own name keeps the letters as it was created with.
      if (f.name == col.pgName) f.name = col.name;
    }
  }
  return out;
}

// Turns a field in text form into the Variant SQL Server would give. A declared type goes first,
// because several declared types share one server type: a bit and a tinyint both arrive as plain
// numbers.
Variant PgSession::Value(const PgResult& r, int row, int col, const PgField& f) const {
  if (PQgetisnull(r.Get(), row, col)) return Variant::Null();
  const char* s = PQgetvalue(r.Get(), row, col);
  if (f.typed) {
    switch (f.type.kind) {
      case ColKind::Int: return Variant::FromI4(static_cast<int32_t>(std::strtol(s, nullptr, 10)));
      case ColKind::SmallInt: return Variant::FromI2(static_cast<int16_t>(std::strtol(s, nullptr, 10)));
      // There is no direct way from an integer to UI1 used here, so the number goes through I4 and
      // ChangeType.
      case ColKind::TinyInt: return Variant::FromI4(static_cast<int32_t>(std::strtol(s, nullptr, 10))).ChangeType(VarType::UI1);
      case ColKind::BigInt: return Variant::FromI8(std::strtoll(s, nullptr, 10));
      case ColKind::Bit: return Variant::FromBool(std::strcmp(s, "0") != 0);
      case ColKind::Decimal: return DecimalOf(s);
      // Read exactly as a decimal first; going through a double could change the last of the four
      // places.
      case ColKind::Money: case ColKind::SmallMoney: return DecimalOf(s).ChangeType(VarType::Currency);
      case ColKind::Float: return Variant::FromR8(std::strtod(s, nullptr));
      case ColKind::Real: return Variant::FromR4(std::strtof(s, nullptr));
      case ColKind::DateTime: return DateOf(s);
      case ColKind::Char: {
        std::string text = brenlo::text::Utf8ToCp1252(s);
        // The server's text may lack the blanks of a CHAR, so it is brought to the declared
        // length: "ab" in a CHAR(5) gets three blanks. The text is turned to Windows-1252 before
        // that, so that one byte is one character.
        if (f.type.length > 0) text.resize(static_cast<size_t>(f.type.length), ' ');
        return Variant::FromText(text);
      }
      case ColKind::VarChar: {
        // Blanks past the declared length are dropped as SQL Server drops them when it stores the text.
        std::string text = brenlo::text::Utf8ToCp1252(s);
        if (f.type.length > 0 && text.size() > static_cast<size_t>(f.type.length)) text.resize(static_cast<size_t>(f.type.length));
        return Variant::FromText(text);
      }
      case ColKind::Text: return Variant::FromText(brenlo::text::Utf8ToCp1252(s));
      case ColKind::Binary: case ColKind::VarBinary: case ColKind::Image: return Variant::FromBytes(Unhex(s));
    }
  }
  // Reached by fields without a declared type and by a declared kind not listed above. The cases
  // are the server's own type numbers; any type without a case is handed on as its text.
  switch (f.oid) {
    case 16: return Variant::FromBool(s[0] == 't');
    case 20: {
      // COUNT and other whole results are int on SQL Server where they fit.
      const long long v = std::strtoll(s, nullptr, 10);
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant::FromI4(static_cast<int32_t>(v));
      return Variant::FromI8(v);
    }
    case 21: return Variant::FromI2(static_cast<int16_t>(std::strtol(s, nullptr, 10)));
    case 23: return Variant::FromI4(static_cast<int32_t>(std::strtol(s, nullptr, 10)));
    case 700: return Variant::FromR4(std::strtof(s, nullptr));
    case 701: return Variant::FromR8(std::strtod(s, nullptr));
    case 1700: return DecimalOf(s);
    case 1082: case 1114: case 1184: return DateOf(s);
    case 17: return Variant::FromBytes(Unhex(s));
    default: return Variant::FromText(brenlo::text::Utf8ToCp1252(s));
  }
}

// Reads a table, its columns and its keys from the catalogue and puts it into both stores. The
// condition may use $1 and on for params. Null means that there is no such table, and nothing is
// stored then, so the next call asks again.
std::shared_ptr<PgTable> PgSession::ReadTable(const std::string& where, const std::vector<Variant>& params) {
  PgResult r = Exec(std::string(kTableSql) + where + " ORDER BY a.attnum", params);
  if (r.Rows() == 0) return nullptr;
  auto info = std::make_shared<PgTable>();
  info->oid = static_cast<unsigned>(std::strtoul(r.Text(0, 0).c_str(), nullptr, 10));
  info->pgName = r.Text(0, 1);
  // The empty schema stands for public, which ServerName relies on.
  if (r.Text(0, 9) != "public") info->schema = r.Text(0, 9);
  // The table's comment holds its name with the letters it was created with; without one the
  // server's name has to do.
  info->name = r.IsNull(0, 2) ? brenlo::text::Utf8ToCp1252(info->pgName) : brenlo::text::Utf8ToCp1252(r.Text(0, 2));
  for (int i = 0; i < r.Rows(); ++i) {
    PgColumn c;
    c.attnum = std::atoi(r.Text(i, 3).c_str());
    c.pgName = brenlo::text::Utf8ToCp1252(r.Text(i, 4));
    c.name = c.pgName;
    // Read from the column's comment. A column without one stays untyped and goes by its server
    // name.
    if (!r.IsNull(i, 5)) c.typed = ParsePgColumnComment(brenlo::text::Utf8ToCp1252(r.Text(i, 5)), c);
    c.identity = r.Text(i, 6) == "t";
    c.notNull = r.Text(i, 7) == "t";
    c.typeOid = static_cast<unsigned>(std::strtoul(r.Text(i, 8).c_str(), nullptr, 10));
    info->columns.push_back(std::move(c));
  }
  // The primary key first, then the unique indexes of plain columns from the fewest columns on.
  PgResult k = Exec("SELECT i.indexrelid, i.indisprimary, a.attname, a.attnotnull, "
                    "ty.typnamespace::regnamespace || '.' || quote_ident(ty.typname) FROM pg_index i "
                    "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) JOIN pg_type ty ON ty.oid = a.atttypid "
                    "WHERE i.indrelid = $1 AND i.indisunique AND i.indisvalid AND i.indpred IS NULL AND i.indexprs IS NULL "
                    "AND i.indnatts = i.indnkeyatts "
                    "ORDER BY i.indisprimary DESC, i.indnkeyatts, i.indexrelid, array_position(i.indkey::int2[], a.attnum)",
                    {Variant::FromI8(info->oid)});
  // The rows come sorted by index: the inner loop takes those of one index and leaves next at the
  // first row of the following one, from which the outer loop goes on.
  for (int i = 0, next = 0; i < k.Rows(); i = next) {
    std::vector<size_t> columns;
    std::vector<std::string> types;
    bool notNull = true;
    for (next = i; next < k.Rows() && k.Text(next, 0) == k.Text(i, 0); ++next) {
      const std::string name = brenlo::text::Utf8ToCp1252(k.Text(next, 2));
      if (k.Text(i, 1) == "t") info->key.push_back(name);
      const int at = info->Find(name);
      // A unique index with a nullable column cannot name a row, because several rows may hold
      // NULL there. Such an index, or one with a column not found in the table, is passed over as
      // a row key.
      notNull = notNull && at >= 0 && k.Text(next, 3) == "t";
      if (at >= 0) columns.push_back(static_cast<size_t>(at));
      types.push_back(k.Text(next, 4));
    }
    // The first index that qualifies wins, and the order of the query puts the primary key first.
    // Without one, a unique index on (c) goes before one on (a, b). rowKey holds positions in
    // columns, rowKeyTypes the types in the same order.
    if (notNull && info->rowKey.empty()) {
      info->rowKey = std::move(columns);
      info->rowKeyTypes = std::move(types);
    }
  }
  if (!info->schema.empty()) {
    // Another database's table: its identity columns are the ones its foreign table of rows leaves out.
    PgResult rows = Exec("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON "
                         "n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relname = $2 AND a.attnum > 0 AND NOT a.attisdropped",
                         {Variant::FromText(info->schema), Variant::FromText(info->pgName + "$rows")});
    // When there is no such table, the identity marks stay as the catalogue gave them.
    if (rows.Rows() > 0) {
      info->identityRows = PgName(info->schema) + "." + PgName(info->pgName + "$rows");
      for (PgColumn& c : info->columns) {
        bool kept = false;
        for (int i = 0; i < rows.Rows(); ++i) kept = kept || brenlo::text::Utf8ToCp1252(rows.Text(i, 0)) == c.pgName;
        // With the columns id and name and a "$rows" table of name alone, id is the identity
        // column.
        c.identity = !kept;
      }
    }
  }
  // Both stores share the one object, by upper-case name and by oid, so a table must be taken out
  // of both, as ForgetTable does.
  tables_[brenlo::text::ToUpper(info->Key())] = info;
  byOid_[info->oid] = info;
  return info;
}

// The pointer belongs to the stores and holds until the table is forgotten, which any schema
// change may bring about; do not keep it across statements. Null means that there is no such
// table.
const PgTable* PgSession::Table(const std::string& name) {
  const std::string key = brenlo::text::ToUpper(name);
  auto it = tables_.find(key);
  if (it != tables_.end()) return it->second.get();
  // "schema.table": a table of another database (OtherDatabase).
  const size_t dot = name.find('.');
  if (dot != std::string::npos)
    return ReadTable("n.nspname = $1 AND c.relname = $2",
                     {Variant::FromText(Lower(name.substr(0, dot))), Variant::FromText(Lower(name.substr(dot + 1)))}).get();
  // Names without a point are looked for in the public schema alone, in lower case as the server
  // keeps them.
  return ReadTable("c.relnamespace = 'public'::regnamespace AND c.relname = $1", {Variant::FromText(Lower(name))}).get();
}

// Builds the description once per table and keeps it by oid until the table is forgotten. The
// caller shares it, so a description in use outlives that.
std::shared_ptr<const TableInfo> PgSession::Description(const std::string& name) {
  SeeSchemaChanges(true);
  const PgTable* table = Table(name);
  if (!table) return nullptr;
  auto it = descriptions_.find(table->oid);
  if (it != descriptions_.end()) return it->second;
  auto t = std::make_shared<TableInfo>();
  t->name = table->name;
  for (const PgColumn& c : table->columns) {
    ColumnInfo ci;
    ci.name = c.name;
    ci.notNull = c.notNull;
    ci.identity = c.identity;
    if (c.typed) ci.type = c.type;
    else ci.type.kind = ColKind::VarChar;
    ci.defaultSql = c.defaultSql;
    ci.defaultName = c.defaultName;
    // A default that cannot be worked out here leaves a blank stored value, while its SQL text
    // stays in the description.
    if (ci.HasDefault() && !EvaluateDefault(ci)) ci.defaultValue = Stored();
    // Taken before the column is added, so the size is this column's own position.
    if (c.identity) t->identity = static_cast<int>(t->columns.size());
    t->columns.push_back(ci);
  }
  if (!table->key.empty()) {
    ObjectInfo pk;
    pk.kind = "PK";
    pk.unique = true;
    for (const std::string& k : table->key) {
      // The key lists the server's names; the description gives them as declared. A name that is
      // not found is passed on as it is.
      const int at = table->Find(k);
      pk.columns.push_back(at >= 0 ? table->columns[static_cast<size_t>(at)].name : k);
    }
    t->objects.push_back(pk);
  }
  descriptions_[table->oid] = t;
  return t;
}

// Finds the constraint of one table in any case and returns it with the letters the server has,
// which a quoted name in a statement must match. Empty when there is none.
std::string PgSession::ConstraintName(const std::string& table, const std::string& name) {
  PgResult r = Exec("SELECT conname FROM pg_constraint WHERE conrelid = (SELECT oid FROM pg_class WHERE relname = $1 AND "
                    "relnamespace = 'public'::regnamespace) AND lower(conname) = lower($2)",
                    {Variant::FromText(Lower(table)), Variant::FromText(brenlo::text::Cp1252ToUtf8(name))});
  return r.Rows() > 0 ? brenlo::text::Utf8ToCp1252(r.Text(0, 0)) : std::string();
}

// Looks in three places, without regard to case: tables, indexes and the like, constraints, and
// the third tab-separated part of the comments, since some names are kept there and in no
// catalogue of their own.
bool PgSession::ObjectNameUsed(const std::string& name) {
  const std::string n = brenlo::text::Cp1252ToUtf8(name);
  PgResult r = Exec("SELECT 1 FROM pg_class WHERE relnamespace = 'public'::regnamespace AND lower(relname) = lower($1) "
                    "UNION ALL SELECT 1 FROM pg_constraint WHERE lower(conname) = lower($1) "
                    "UNION ALL SELECT 1 FROM pg_description WHERE lower(split_part(description, E'\\t', 3)) = lower($1) LIMIT 1",
                    {Variant::FromText(n)});
  return r.Rows() > 0;
}

// Takes the full name the index has on the server, and compares it letter for letter.
bool PgSession::IndexExists(const std::string& serverName) {
  PgResult r = Exec("SELECT 1 FROM pg_class WHERE relkind = 'i' AND relnamespace = 'public'::regnamespace AND relname = $1",
                    {Variant::FromText(brenlo::text::Cp1252ToUtf8(serverName))});
  return r.Rows() > 0;
}

// An index that backs a constraint goes by the constraint's name, any other by the part after the
// '$': "orders$ix_date" gives "ix_date". With several indexes on the column one of them is
// returned, with none an empty text.
std::string PgSession::IndexOnColumn(const std::string& table, const std::string& column) {
  PgResult r = Exec("SELECT coalesce(con.conname, split_part(ic.relname, '$', 2)) FROM pg_index i "
                    "JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_class t ON t.oid = i.indrelid "
                    "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = ANY(i.indkey) "
                    "LEFT JOIN pg_constraint con ON con.conindid = i.indexrelid "
                    "WHERE t.relname = $1 AND t.relnamespace = 'public'::regnamespace AND a.attname = $2 LIMIT 1",
                    {Variant::FromText(brenlo::text::Cp1252ToUtf8(table)), Variant::FromText(brenlo::text::Cp1252ToUtf8(column))});
  return r.Rows() > 0 ? brenlo::text::Utf8ToCp1252(r.Text(0, 0)) : std::string();
}

// LIMIT 1 lets the server stop at the first row, where a count would read the whole table.
bool PgSession::HasRows(const std::string& table) {
  return Exec("SELECT 1 FROM " + PgName(table) + " LIMIT 1").Rows() > 0;
}

// Ends the object that earlier pointers to this table refer to; use the one returned.
const PgTable* PgSession::TableAnew(const std::string& name) {
  auto it = tables_.find(brenlo::text::ToUpper(name));
  if (it != tables_.end()) ForgetTable(it->second->oid);
  return Table(name);
}

// Column numbers are not given out again after a drop, so number and type together show whether
// the table as read still matches the result.
bool PgSession::HasColumn(const PgTable& table, int attnum, unsigned typeOid) {
  for (const PgColumn& c : table.columns)
    if (c.attnum == attnum) return c.typeOid == typeOid;
  return false;
}

// The name is read from the object that byOid_ still holds, so the entry there has to be erased
// last. Pointers from Table and TableByOid to it end here.
void PgSession::ForgetTable(unsigned oid) {
  auto it = byOid_.find(oid);
  if (it == byOid_.end()) return;
  tables_.erase(brenlo::text::ToUpper(it->second->Key()));
  descriptions_.erase(oid);
  byOid_.erase(it);
}

const PgTable* PgSession::TableByOid(unsigned oid) {
  auto it = byOid_.find(oid);
  if (it != byOid_.end()) return it->second.get();
  return ReadTable("c.oid = $1", {Variant::FromI8(oid)}).get();
}

}  // namespace brenlo::sql
