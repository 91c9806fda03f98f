// Recordset rows on PostgreSQL: ids, pages of rows and writes by id.
#include "platform/sql/PgRecordset.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/sql/PgDialect.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// Rows read by id at a time: a page grows from the first to the largest as a walk goes on, so that
// opening reads little and a long walk makes few round trips.
const long kFirstPage = 256;
const long kLargestPage = 4096;
const char kRowColumn[] = "\"brenlo$row\"";

// Whether a SELECT may stand on one table's rows (the server then tells by its columns).
bool MayBeKeyed(const std::vector<Token>& t) {
  for (const Token& k : t)
    if (k.IsWord("GROUP") || k.IsWord("DISTINCT") || k.IsWord("UNION") || k.IsWord("JOIN") || k.IsWord("HAVING") ||
        k.IsWord("EXCEPT") || k.IsWord("INTERSECT"))
      return false;
  return true;
}

}  // namespace

int64_t PgRowId(const char* ctid) {
  // "(block,offset)"
  const char* p = ctid;
  if (*p++ != '(') return -1;
  uint64_t block = 0, offset = 0;
  if (*p < '0' || *p > '9') return -1;
  while (*p >= '0' && *p <= '9') block = block * 10 + static_cast<uint64_t>(*p++ - '0');
  if (*p++ != ',' || *p < '0' || *p > '9') return -1;
  while (*p >= '0' && *p <= '9') offset = offset * 10 + static_cast<uint64_t>(*p++ - '0');
  if (*p != ')' || block > 0xffffffffULL) return -1;
  return static_cast<int64_t>((block << 16) | (offset & 0xffff));
}

int64_t PgRowId(const std::string& ctid) { return PgRowId(ctid.c_str()); }

namespace {

void AppendNumber(std::string& out, uint64_t n) {
  char buf[24];
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  out.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

void AppendRowIdText(std::string& out, int64_t id) {
  out += '(';
  AppendNumber(out, static_cast<uint64_t>(id) >> 16);
  out += ',';
  AppendNumber(out, static_cast<uint64_t>(id) & 0xffff);
  out += ')';
}

}  // namespace

std::string PgRowIdText(int64_t id) {
  std::string out;
  AppendRowIdText(out, id);
  return out;
}

std::shared_ptr<PgRows> PgRows::Open(PgSession& s, const std::string& tsql, std::vector<PgField>& fields, bool& keyed,
                                     std::vector<int64_t>& ids, std::vector<std::vector<Variant>>& rows) {
  std::vector<Token> tokens = Tokenize(tsql);
  size_t end = tokens.size() - 1;
  while (end > 0 && tokens[end - 1].IsOp(";")) --end;
  if (end == 0 || !tokens[0].IsWord("SELECT")) ThrowServer(102, "Incorrect syntax near '%s'.", tokens[0].text.c_str());
  if (s.CurrentName().empty()) ThrowServer(911, "No database is selected on this connection.");
  PgStatement st = TranslateForPg(s, tokens, 0, end, nullptr);
  std::shared_ptr<PgRows> out(new PgRows(s));
  keyed = false;
  if (MayBeKeyed(tokens) && st.sql.rfind("SELECT ", 0) == 0) {
    const std::string withId = "SELECT ctid AS " + std::string(kRowColumn) + ", " + st.sql.substr(7);
    try {
      PgResult probe = s.Guarded("SELECT * FROM (" + withId + ") q LIMIT 0");
      std::vector<PgField> all = s.Fields(probe);
      unsigned table = 0;
      keyed = all.size() > 1;
      for (size_t k = 1; k < all.size() && keyed; ++k) {
        if (all[k].table == 0 || all[k].tableColumn <= 0 || (table && all[k].table != table)) keyed = false;
        table = all[k].table;
      }
      const PgTable* info = keyed ? s.TableOf(table) : nullptr;
      keyed = info != nullptr;
      if (keyed) {
        out->table_ = *info;
        out->fields_.assign(all.begin() + 1, all.end());
        out->rowSql_ = "SELECT * FROM (" + withId + ") q WHERE " + kRowColumn + " = ANY($1::tid[])";
        PgResult r = s.Exec("SELECT " + std::string(kRowColumn) + " FROM (" + withId + ") q");
        ids.reserve(static_cast<size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i) ids.push_back(PgRowId(PQgetvalue(r.Get(), i, 0)));
      }
    } catch (const ServerError&) {
      keyed = false;  // not one table's rows (an expression of several tables)
    }
  }
  if (keyed) {
    out->info_ = s.Description(out->table_.Key());
    keyed = out->info_ != nullptr;
  }
  if (keyed) {
    fields = out->fields_;
    return out;
  }
  PgResult r = s.Guarded(st.sql, st.params);
  fields = s.Fields(r, st);
  rows.reserve(static_cast<size_t>(r.Rows()));
  for (int i = 0; i < r.Rows(); ++i) {
    std::vector<Variant> row;
    row.reserve(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) row.push_back(s.Value(r, i, static_cast<int>(k), fields[k]));
    rows.push_back(std::move(row));
  }
  return out;
}

bool PgRows::Row(const std::vector<int64_t>& ids, long pos, int dir, std::vector<Variant>& out) {
  const int64_t id = ids[static_cast<size_t>(pos)];
  // Rows read before the session wrote may have changed since: read anew, a small page first, so that
  // a walk that writes elsewhere at each row reads about a row at a time instead of a page.
  const bool stale = !page_.empty() && pageWrites_ != s_.Writes();
  if (stale) page_.clear();
  auto it = page_.find(id);
  if (it == page_.end()) {
    page_.clear();
    // A page that follows the last one in the same direction is larger.
    pageSize_ = stale ? 1 : dir == pageDir_ && pos == pageNext_ ? std::min(pageSize_ * 2, kLargestPage) : kFirstPage;
    pageDir_ = dir;
    std::string list = "{";
    const long size = static_cast<long>(ids.size());
    long p = pos;
    list.reserve(static_cast<size_t>(pageSize_) * 14);
    for (long n = 0; p >= 0 && p < size && n < pageSize_; p += dir, ++n) {
      list += n ? ",\"" : "\"";  // quoted: the comma of a row id is no element's end
      AppendRowIdText(list, ids[static_cast<size_t>(p)]);
      list += '"';
    }
    list += "}";
    pageNext_ = p;
    PgResult r = s_.Guarded(rowSql_, {Variant::FromText(list)});
    pageWrites_ = s_.Writes();
    page_.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
      std::vector<Variant>& row = page_[PgRowId(PQgetvalue(r.Get(), i, 0))];
      row.reserve(fields_.size());
      for (size_t k = 0; k < fields_.size(); ++k) row.push_back(s_.Value(r, i, static_cast<int>(k + 1), fields_[k]));
    }
    it = page_.find(id);
    if (it == page_.end()) return false;  // deleted by another cursor or connection
  }
  // Each row read ahead serves once: a row read again is read anew.
  out = std::move(it->second);
  page_.erase(it);
  return true;
}

int64_t PgRows::Insert(const std::vector<std::string>& columns, const std::vector<Variant>& values) {
  std::string cols, vals;
  for (size_t k = 0; k < columns.size(); ++k) {
    cols += (k ? ", " : "") + PgName(columns[k]);
    vals += (k ? ", $" : "$") + std::to_string(k + 1);
  }
  bool identity = false;
  for (const std::string& c : columns)
    for (const PgColumn& pc : table_.columns) identity = identity || (pc.identity && brenlo::text::EqualNoCase(pc.pgName, c));
  const bool overriding = identity && brenlo::text::EqualNoCase(s_.IdentityInsertTable(), table_.pgName);
  const std::string target = !identity && !table_.identityRows.empty() ? table_.identityRows : table_.ServerName();
  const std::string sql = "INSERT INTO " + target +
                          (columns.empty() ? " DEFAULT VALUES"
                                           : " (" + cols + ")" + (overriding ? " OVERRIDING SYSTEM VALUE" : "") + " VALUES (" + vals + ")") +
                          " RETURNING ctid";
  const bool fresh = pageWrites_ == s_.Writes();
  PgResult r = s_.Guarded(sql, values);
  if (fresh) pageWrites_ = s_.Writes();   // a new row is none of those read
  return r.Rows() > 0 ? PgRowId(r.Text(0, 0)) : -1;
}

int64_t PgRows::Update(int64_t id, const std::vector<std::string>& columns, const std::vector<Variant>& values) {
  std::string sets;
  for (size_t k = 0; k < columns.size(); ++k) sets += (k ? ", " : "") + PgName(columns[k]) + " = $" + std::to_string(k + 1);
  std::vector<Variant> params = values;
  params.push_back(Variant::FromText(PgRowIdText(id)));
  page_.erase(id);
  const bool fresh = pageWrites_ == s_.Writes();
  PgResult r = s_.Guarded("UPDATE " + table_.ServerName() + " SET " + sets + " WHERE ctid = $" +
                              std::to_string(params.size()) + "::tid RETURNING ctid",
                          params);
  if (fresh) pageWrites_ = s_.Writes();   // the row written is no longer among those read
  if (r.Rows() == 0)
    throw SqlError(static_cast<int32_t>(0x80040E38), "Row cannot be located for updating. Some values may have been changed since it was last read.");
  return PgRowId(r.Text(0, 0));
}

void PgRows::Delete(int64_t id) {
  page_.erase(id);
  const bool fresh = pageWrites_ == s_.Writes();
  s_.Guarded("DELETE FROM " + table_.ServerName() + " WHERE ctid = $1::tid", {Variant::FromText(PgRowIdText(id))});
  if (fresh) pageWrites_ = s_.Writes();
}

}  // namespace brenlo::sql
