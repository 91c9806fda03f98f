// Recordset rows on PostgreSQL: ids, pages of rows and writes by key.
#include "platform/sql/PgRecordset.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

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
const char kKeyColumn[] = "\"brenlo$k";   // + the key column's number + '"'
const char kKeyList[] = "\"brenlo$u\"";
const char kRowTable[] = "\"brenlo$t\"";
const char kPageRow[] = "\"brenlo$p\"";
// A page's rows are read by a range of ctids where the rows in that range are at most this many times
// the page's (their ctids close together, as in a table written in the order it is read).
const int64_t kRangeSpread = 3;
// The first server version that reads a range of ctids without scanning the whole table.
const int kRangeVersion = 140000;

// Whether the ids of a translated SELECT may be read by its own FROM and what follows with the ids in
// place of its list: a list of plain columns (no alias, no expression), and an order that names no item
// of the list by its position. Otherwise the SELECT stands whole in a subquery, which costs the server a
// scan of the subquery's rows on top (its ORDER BY keeps it from merging into the statement).
bool IdsWithoutList(const std::string& list, const std::string& rest) {
  try {
    const std::vector<Token> l = Tokenize(list);
    for (size_t i = 0; i + 1 < l.size(); ++i) {
      const Token& k = l[i];
      if (k.IsWord("AS") || !(k.IsName() || k.IsOp(".") || k.IsOp(",") || k.IsOp("*"))) return false;
      if (k.IsName() && l[i + 1].IsName()) return false;   // an alias without AS
    }
    const std::vector<Token> r = Tokenize(rest);
    int depth = 0;
    bool order = false;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      const Token& k = r[i];
      if (k.IsOp("(")) ++depth;
      else if (k.IsOp(")")) --depth;
      if (depth != 0) continue;
      if (k.IsWord("ORDER") && r[i + 1].IsWord("BY")) {
        order = true;
        ++i;
      } else if (k.IsWord("LIMIT") || k.IsWord("OFFSET") || k.IsWord("FETCH") || k.IsWord("FOR")) {
        order = false;
        continue;
      } else if (!(order && k.IsOp(","))) {
        continue;
      }
      if (r[i + 1].kind == Token::Integer || r[i + 1].kind == Token::Number) return false;   // an item by its position
    }
    return true;
  } catch (const ServerError&) {
    return false;
  }
}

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

uint64_t BigEndian(const char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// A ctid in binary: its block (4 bytes) and offset (2), most significant first.
int64_t BinaryRowId(const char* p, int n) {
  if (n != 6) return -1;
  return static_cast<int64_t>((BigEndian(p, 4) << 16) | BigEndian(p + 4, 2));
}

// A value of int2, int4 or int8 in binary as its decimal text, as the server writes it, at the end of
// out: its length, or 0 for another type (its binary value is then its text: bpchar, varchar, text).
size_t BinaryWholeNumber(unsigned type, const char* p, size_t n, char (&out)[24]) {
  int64_t v = 0;
  if (type == 21 && n == 2) v = static_cast<int16_t>(BigEndian(p, 2));
  else if (type == 23 && n == 4) v = static_cast<int32_t>(BigEndian(p, 4));
  else if (type == 20 && n == 8) v = static_cast<int64_t>(BigEndian(p, 8));
  else return 0;
  uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char* at = out + sizeof out;
  do {
    *--at = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m);
  if (v < 0) *--at = '-';
  return static_cast<size_t>(out + sizeof out - at);
}

}  // namespace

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

// A value as an element of an array literal.
void AppendElement(std::string& out, const char* v, size_t n) {
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    if (v[i] == '"' || v[i] == '\\') out += '\\';
    out += v[i];
  }
  out += '"';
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
  if (MayBeKeyed(tokens) && st.sql.rfind("SELECT ", 0) == 0 && st.listEnd > 7) {
    // The row's ids follow the list, so that an ORDER BY 2 still names the list's second item.
    const std::string list = st.sql.substr(7, st.listEnd - 7), rest = st.sql.substr(st.listEnd);
    const std::string withId = "SELECT " + list + ", ctid AS " + std::string(kRowColumn) + rest;
    try {
      PgResult probe = s.Guarded("SELECT * FROM (" + withId + ") q LIMIT 0");
      std::vector<PgField> all = s.Fields(probe);
      unsigned table = 0;
      keyed = all.size() > 1;
      for (size_t k = 0; k + 1 < all.size() && keyed; ++k) {
        if (all[k].table == 0 || all[k].tableColumn <= 0 || (table && all[k].table != table)) keyed = false;
        table = all[k].table;
      }
      const PgTable* info = keyed ? s.TableOf(table) : nullptr;
      keyed = info != nullptr;
      if (keyed) {
        out->table_ = *info;
        out->fields_.assign(all.begin(), all.end() - 1);
        out->MakeStatements();
        // Every row's ctid and key, in binary where the key's types read as plainly so (fewer bytes
        // written and read than their texts).
        const std::string idsSql = out->IdsSql(list, rest);
        PgResult r = out->BinaryKey() ? s.ExecBinary(idsSql) : s.Exec(idsSql);
        const bool binary = r.Columns() > 0 && PQfformat(r.Get(), 0) == 1;
        ids.reserve(static_cast<size_t>(r.Rows()));
        out->known_.reserve(static_cast<size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i) {
          ids.push_back(static_cast<int64_t>(out->known_.size()));
          bool exact = true;
          std::string key = out->KeyAt(r, i, 1, &exact);
          const char* ctid = PQgetvalue(r.Get(), i, 0);
          out->known_.push_back({binary ? BinaryRowId(ctid, PQgetlength(r.Get(), i, 0)) : PgRowId(ctid), std::move(key), false, !exact});
        }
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

std::string PgRows::KeyName(size_t k) const { return PgName(table_.columns[table_.rowKey[k]].pgName); }

std::string PgRows::IdsSql(const std::string& list, const std::string& rest) const {
  std::string outer = kRowColumn, ids = ", ctid AS " + std::string(kRowColumn);
  for (size_t k = 0; k < table_.rowKey.size(); ++k) {
    const std::string as = kKeyColumn + std::to_string(k) + "\"";
    outer += ", " + as;
    ids += ", " + KeyName(k) + " AS " + as;
  }
  if (IdsWithoutList(list, rest)) return "SELECT " + ids.substr(2) + rest;
  return "SELECT " + outer + " FROM (SELECT " + list + ids + rest + ") q";
}

// The rows are read from the table itself, as the recordset's SELECT named it but without its filter,
// order or limit: a row stays one of the recordset's rows after a write takes it out of the filter.
void PgRows::MakeStatements() {
  std::string keys, list;
  for (size_t k = 0; k < table_.rowKey.size(); ++k) keys += ", " + std::string(kRowTable) + "." + KeyName(k);
  for (const PgField& f : fields_)
    for (const PgColumn& c : table_.columns)
      if (c.attnum == f.tableColumn) list += ", " + std::string(kRowTable) + "." + PgName(c.pgName);
  const std::string table = table_.ServerName() + " " + kRowTable;
  const std::string columns = "SELECT " + std::string(kRowTable) + ".ctid" + keys + list + " FROM " + table + " WHERE ";
  // Each ctid looked up on its own (a scan of the whole table would cost more than a page's rows: the
  // subquery of each is not merged into a join), and the rows between two ctids read in their order.
  byCtidSql_ = "SELECT " + std::string(kPageRow) + ".* FROM unnest($1::tid[]) AS " + kKeyList + "(r) CROSS JOIN LATERAL (" +
               columns + kRowTable + ".ctid = " + kKeyList + ".r OFFSET 0) " + kPageRow;
  const std::string range = std::string(" FROM ") + table + " WHERE " + kRowTable + ".ctid >= $1::tid AND " + kRowTable + ".ctid <= $2::tid";
  byRangeSql_ = "SELECT " + std::string(kRowTable) + ".ctid" + keys + list + range;
  if (table_.rowKey.empty()) return;
  // The same without the ctids, whose texts cost the server about a quarter of the page: its rows are
  // found by their keys.
  byRangeKeysSql_ = "SELECT " + keys.substr(2) + list + range;
  // The ids beside the keys' values, one array for each key column.
  std::string arrays = "$1::pg_catalog.int8[]", names = "id", on;
  for (size_t k = 0; k < table_.rowKey.size(); ++k) {
    const std::string n = std::to_string(k);
    arrays += ", $" + std::to_string(k + 2) + "::" + table_.rowKeyTypes[k] + "[]";
    names += ", k" + n;
    on += (k ? " AND " : "") + std::string(kRowTable) + "." + KeyName(k) + " = " + kKeyList + ".k" + n;
  }
  byKeySql_ = "SELECT " + std::string(kKeyList) + ".id, " + kRowTable + ".ctid" + keys + list + " FROM unnest(" + arrays + ") AS " +
              kKeyList + "(" + names + ") JOIN " + table + " ON " + on;
}

bool PgRows::BinaryKey() const {
  static const char* const kPlain[] = {"pg_catalog.int2", "pg_catalog.int4", "pg_catalog.int8",
                                       "pg_catalog.bpchar", "pg_catalog.varchar", "pg_catalog.text"};
  for (const std::string& type : table_.rowKeyTypes)
    if (std::find_if(std::begin(kPlain), std::end(kPlain), [&](const char* p) { return type == p; }) == std::end(kPlain))
      return false;
  return true;
}

std::string PgRows::KeyAt(const PgResult& r, int row, int col, bool* exact) const {
  std::string key;
  for (size_t k = 0; k < table_.rowKey.size(); ++k) {
    const int at = col + static_cast<int>(k);
    const char* text = PQgetvalue(r.Get(), row, at);
    size_t n = static_cast<size_t>(PQgetlength(r.Get(), row, at));
    char number[24];
    if (const size_t length = PQfformat(r.Get(), at) == 1 ? BinaryWholeNumber(PQftype(r.Get(), at), text, n, number) : 0) {
      text = number + sizeof number - length;   // a whole number's text, as the server writes it
      n = length;
    }
    bool ascii = true;
    for (size_t i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii) {   // the same in Windows-1252
      key.append(text, n);
    } else {
      const std::string utf8(text, n);
      const size_t from = key.size();
      key += brenlo::text::Utf8ToCp1252(utf8);
      // Letters outside Windows-1252 became '?', which would find another row or none.
      if (exact && *exact && key.size() - from != n && brenlo::text::Cp1252ToUtf8(key.substr(from)) != utf8) *exact = false;
    }
    key += '\0';
  }
  return key;
}

bool PgRows::SameKey(const PgResult& r, int row, int col, const std::string& key) const {
  size_t at = 0;
  for (size_t k = 0; k < table_.rowKey.size(); ++k) {
    const char* text = PQgetvalue(r.Get(), row, col + static_cast<int>(k));
    const size_t end = key.find('\0', at);
    if (end == std::string::npos) return false;
    const size_t n = std::strlen(text);
    bool ascii = true;
    for (size_t i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
    // A text in ASCII is the same in Windows-1252; any other is taken through the code page as KeyAt takes it.
    if (ascii ? n != end - at || std::memcmp(text, key.data() + at, n) != 0
              : brenlo::text::Utf8ToCp1252(text) != std::string_view(key).substr(at, end - at))
      return false;
    at = end + 1;
  }
  return at == key.size();
}

bool PgRows::ByCtid(int64_t id) const { return table_.rowKey.empty() || known_[static_cast<size_t>(id)].byCtid; }

std::string PgRows::KeyCondition(int64_t id, size_t first) const {
  if (ByCtid(id)) return "ctid = $" + std::to_string(first) + "::tid";
  std::string out;
  for (size_t k = 0; k < table_.rowKey.size(); ++k)
    out += (k ? " AND " : "") + KeyName(k) + " = $" + std::to_string(first + k) + "::" + table_.rowKeyTypes[k];
  return out;
}

void PgRows::KeyValues(int64_t id, std::vector<Variant>& params) const {
  const Known& row = known_[static_cast<size_t>(id)];
  if (ByCtid(id)) {
    params.push_back(Variant::FromText(PgRowIdText(row.ctid)));
    return;
  }
  for (size_t at = 0; at < row.key.size();) {
    const size_t end = row.key.find('\0', at);
    params.push_back(Variant::FromText(row.key.substr(at, end - at)));
    at = end + 1;
  }
}

// What a write returns: the row's ctid, and its key when the write may have changed it.
std::string PgRows::Returning(bool keyChanged) const {
  std::string out = " RETURNING ctid";
  for (size_t k = 0; keyChanged && k < table_.rowKey.size(); ++k) out += ", " + KeyName(k);
  return out;
}

void PgRows::Keep(const std::shared_ptr<const PgResult>& r, int row, int col, int64_t id) { page_.Keep(id, PgRowRef{r, row, col}); }

void PgRows::Page::Clear() {
  for (int64_t id : ids_) at_[static_cast<size_t>(id)] = -1;
  rows_.clear();
  ids_.clear();
  left_ = 0;
}

void PgRows::Page::Keep(int64_t id, PgRowRef row) {
  const size_t k = static_cast<size_t>(id);
  if (k >= at_.size()) at_.resize(k + 1, -1);
  if (at_[k] >= 0) {
    rows_[static_cast<size_t>(at_[k])] = std::move(row);
    return;
  }
  at_[k] = static_cast<int32_t>(rows_.size());
  rows_.push_back(std::move(row));
  ids_.push_back(id);
  ++left_;
}

bool PgRows::Page::Take(int64_t id, PgRowRef& out) {
  const size_t k = static_cast<size_t>(id);
  if (k >= at_.size() || at_[k] < 0) return false;
  out = std::move(rows_[static_cast<size_t>(at_[k])]);
  at_[k] = -1;
  --left_;
  return true;
}

void PgRows::Page::Erase(int64_t id) {
  const size_t k = static_cast<size_t>(id);
  if (k >= at_.size() || at_[k] < 0) return;
  rows_[static_cast<size_t>(at_[k])] = PgRowRef();
  at_[k] = -1;
  --left_;
}

Variant PgRows::Value(const PgRowRef& row, size_t k) const {
  return s_.Value(*row.result, row.row, row.col + static_cast<int>(k), fields_[k]);
}

const std::string& PgRows::PageStatement(const std::vector<std::pair<int64_t, int64_t>>& atCtid, std::vector<Variant>& params) const {
  if (atCtid.empty()) {
    params.push_back(Variant::FromText("{}"));
    return byCtidSql_;
  }
  // The rows a range from the first ctid to the last holds: its blocks times the most rows a block of
  // them holds (the highest offset among them).
  const int64_t first = atCtid.front().first, last = atCtid.back().first;
  int64_t perBlock = 1;
  for (const auto& [ctid, each] : atCtid) perBlock = std::max<int64_t>(perBlock, ctid & 0xffff);
  const int64_t inRange = ((last >> 16) - (first >> 16) + 1) * perBlock;
  if (inRange <= kRangeSpread * static_cast<int64_t>(atCtid.size()) && s_.ServerVersion() >= kRangeVersion) {
    params.push_back(Variant::FromText(PgRowIdText(first)));
    params.push_back(Variant::FromText(PgRowIdText(last)));
    bool byKeys = !table_.rowKey.empty();
    for (size_t k = 0; k < atCtid.size() && byKeys; ++k) byKeys = !known_[static_cast<size_t>(atCtid[k].second)].byCtid;
    return byKeys ? byRangeKeysSql_ : byRangeSql_;
  }
  std::string tids = "{";
  tids.reserve(atCtid.size() * 14);
  for (const auto& [ctid, each] : atCtid) {
    tids += tids.size() > 1 ? ",\"" : "\"";  // quoted: the comma of a ctid is no element's end
    AppendRowIdText(tids, ctid);
    tids += '"';
  }
  params.push_back(Variant::FromText(tids + "}"));
  return byCtidSql_;
}

std::vector<std::pair<int64_t, int64_t>> PgRows::PageCtids(const std::vector<int64_t>& ids, long pos, int dir, long count, long& next) const {
  std::vector<std::pair<int64_t, int64_t>> atCtid;
  const long size = static_cast<long>(ids.size());
  long p = pos;
  atCtid.reserve(static_cast<size_t>(count));
  for (long n = 0; p >= 0 && p < size && n < count; p += dir, ++n) {
    const int64_t each = ids[static_cast<size_t>(p)];
    const Known& row = known_[static_cast<size_t>(each)];
    if (!row.deleted) atCtid.emplace_back(row.ctid, each);
  }
  next = p;
  bool inOrder = true;
  for (size_t k = 1; k < atCtid.size() && inOrder; ++k) inOrder = atCtid[k - 1].first <= atCtid[k].first;
  if (!inOrder) std::stable_sort(atCtid.begin(), atCtid.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return atCtid;
}

void PgRows::SendNext(const std::vector<int64_t>& ids) {
  nextAsked_ = true;
  DropNext();
  if (pageNext_ < 0 || pageNext_ >= static_cast<long>(ids.size())) return;
  Next next;
  next.pos = pageNext_;
  next.dir = pageDir_;
  next.size = std::min(pageSize_ * 2, kLargestPage);
  next.atCtid = PageCtids(ids, next.pos, next.dir, next.size, next.next);
  std::vector<Variant> params;
  const std::string& sql = PageStatement(next.atCtid, params);
  next.writes = s_.Writes();
  next.ticket = s_.SendAhead(sql, params);
  if (next.ticket) next_ = std::move(next);
}

void PgRows::DropNext() {
  if (!next_.ticket) return;
  s_.DropAhead(next_.ticket);
  next_ = Next();
}

bool PgRows::Row(const std::vector<int64_t>& ids, long pos, int dir, PgRowRef& out) {
  const int64_t id = ids[static_cast<size_t>(pos)];
  // Rows read before the session wrote may have changed since: read anew, a small page first, so that
  // a walk that writes elsewhere at each row reads about a row at a time instead of a page.
  const bool stale = !page_.Empty() && pageWrites_ != s_.Writes();
  if (stale) page_.Clear();
  if (page_.Take(id, out)) {
    // The walk goes on through the page: the next one is asked for while it does.
    if (!nextAsked_ && dir == pageDir_) SendNext(ids);
    return true;   // each row read ahead serves once (Take): a row read again is read anew
  }
  page_.Clear();
  const bool follows = !stale && dir == pageDir_ && pos == pageNext_;
  // The page's ctids beside their ids, in the order of the ctids (the server's rows come in that
  // order, so each is looked for first after the one before); an id matched is set to -1. A page that
  // follows the last one in the same direction is larger.
  std::vector<std::pair<int64_t, int64_t>> atCtid;
  PgResult read;
  if (follows && next_.ticket && next_.pos == pos && next_.dir == dir && next_.writes == s_.Writes()) {
    read = s_.TakeAhead(next_.ticket);
    if (read.Get()) {
      atCtid = std::move(next_.atCtid);
      pageSize_ = next_.size;
      pageNext_ = next_.next;
    }
  }
  next_ = Next();
  nextAsked_ = false;
  if (!read.Get()) {
    pageSize_ = stale ? 1 : follows ? std::min(pageSize_ * 2, kLargestPage) : kFirstPage;
    atCtid = PageCtids(ids, pos, dir, pageSize_, pageNext_);
    std::vector<Variant> params;
    const std::string& sql = PageStatement(atCtid, params);
    read = s_.Guarded(sql, params);
  }
  pageDir_ = dir;
  // The page's rows by their ctids where those still hold their keys (one round trip while nothing
  // changed them), the others (changed or deleted since) by their keys. A walk asks for the next page
  // before it takes this one's rows in; a page read after a jump waits until the walk goes on in it.
  auto r = std::make_shared<const PgResult>(std::move(read));
  if (follows) SendNext(ids);
  const int keyColumns = static_cast<int>(table_.rowKey.size());
  size_t next = 0, left = atCtid.size();
  // Rows read with their ctids, or without them (byRangeKeysSql_: a page none of whose keys is found
  // by its ctid alone): those the page's rows are by their keys. A key not kept exactly (a letter
  // outside Windows-1252) is none of the page's.
  const bool withCtids = PQnfields(r->Get()) > keyColumns + static_cast<int>(fields_.size());
  if (!withCtids) {
    std::unordered_map<std::string_view, size_t> byKey;
    byKey.reserve(atCtid.size());
    for (size_t k = 0; k < atCtid.size(); ++k) byKey.emplace(known_[static_cast<size_t>(atCtid[k].second)].key, k);
    for (int i = 0; i < r->Rows() && left > 0; ++i) {
      bool exact = true;
      const auto found = byKey.find(KeyAt(*r, i, 0, &exact));
      if (!exact || found == byKey.end() || atCtid[found->second].second < 0) continue;
      Keep(r, i, keyColumns, atCtid[found->second].second);
      atCtid[found->second].second = -1;
      --left;
    }
  }
  for (int i = 0; withCtids && i < r->Rows(); ++i) {
    const int64_t ctid = PgRowId(PQgetvalue(r->Get(), i, 0));
    size_t k = next;
    if (k >= atCtid.size() || atCtid[k].first != ctid) {
      size_t lo = 0, hi = atCtid.size();   // the first of that ctid
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (atCtid[mid].first < ctid) lo = mid + 1;
        else hi = mid;
      }
      k = lo;
    }
    while (k < atCtid.size() && atCtid[k].first == ctid && atCtid[k].second < 0) ++k;   // taken
    next = k + 1;
    if (k >= atCtid.size() || atCtid[k].first != ctid) continue;
    const int64_t each = atCtid[k].second;
    if (!SameKey(*r, i, 1, known_[static_cast<size_t>(each)].key)) continue;
    Keep(r, i, 1 + keyColumns, each);
    atCtid[k].second = -1;
    --left;
  }
  if (left > 0 && keyColumns > 0) {
    std::vector<std::string> lists(1 + table_.rowKey.size(), "{");
    for (const auto& [ctid, each] : atCtid) {
      if (each < 0 || known_[static_cast<size_t>(each)].byCtid) continue;  // found, or gone from its ctid: changed or deleted
      if (lists[0].size() > 1)
        for (std::string& l : lists) l += ',';
      AppendNumber(lists[0], static_cast<uint64_t>(each));
      const std::string& key = known_[static_cast<size_t>(each)].key;
      for (size_t k = 1, from = 0; k < lists.size(); ++k) {
        const size_t end = key.find('\0', from);
        AppendElement(lists[k], key.data() + from, end - from);
        from = end + 1;
      }
    }
    std::vector<Variant> params;
    for (std::string& l : lists) params.push_back(Variant::FromText(l + "}"));
    auto m = std::make_shared<const PgResult>(s_.Guarded(byKeySql_, params));
    for (int i = 0; i < m->Rows(); ++i) {
      const int64_t each = std::strtoll(PQgetvalue(m->Get(), i, 0), nullptr, 10);
      Known& row = known_[static_cast<size_t>(each)];
      row.ctid = PgRowId(PQgetvalue(m->Get(), i, 1));
      bool exact = true;
      row.key = KeyAt(*m, i, 2, &exact);   // as the server now writes it (another case of a text)
      row.byCtid = !exact;
      Keep(m, i, 2 + keyColumns, each);
    }
  }
  pageWrites_ = s_.Writes();
  return page_.Take(id, out);  // false: deleted by another cursor or connection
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
                          Returning(true);
  DropNext();
  const bool fresh = pageWrites_ == s_.Writes();
  PgResult r = s_.Guarded(sql, values);
  if (fresh) pageWrites_ = s_.Writes();   // a new row is none of those read
  if (r.Rows() == 0) return -1;
  bool exact = true;
  std::string key = KeyAt(r, 0, 1, &exact);
  known_.push_back({PgRowId(PQgetvalue(r.Get(), 0, 0)), std::move(key), false, !exact});
  return static_cast<int64_t>(known_.size()) - 1;
}

int64_t PgRows::Update(int64_t id, const std::vector<std::string>& columns, const std::vector<Variant>& values) {
  std::string sets;
  for (size_t k = 0; k < columns.size(); ++k) sets += (k ? ", " : "") + PgName(columns[k]) + " = $" + std::to_string(k + 1);
  std::vector<Variant> params = values;
  // A put into a key column changes the row's key: the server gives it back as it keeps it.
  bool keyChanged = false;
  for (size_t k : table_.rowKey)
    for (const std::string& c : columns) keyChanged = keyChanged || c == table_.columns[k].pgName;
  const std::string where = KeyCondition(id, params.size() + 1);
  KeyValues(id, params);
  page_.Erase(id);
  DropNext();
  const bool fresh = pageWrites_ == s_.Writes();
  PgResult r = s_.Guarded("UPDATE " + table_.ServerName() + " SET " + sets + " WHERE " + where + Returning(keyChanged), params);
  if (fresh) pageWrites_ = s_.Writes();   // the row written is no longer among those read
  if (r.Rows() == 0)
    throw SqlError(static_cast<int32_t>(0x80040E38), "Row cannot be located for updating. Some values may have been changed since it was last read.");
  Known& row = known_[static_cast<size_t>(id)];
  row.ctid = PgRowId(PQgetvalue(r.Get(), 0, 0));
  if (keyChanged) {
    bool exact = true;
    row.key = KeyAt(r, 0, 1, &exact);
    row.byCtid = !exact;
  }
  return id;
}

void PgRows::Delete(int64_t id) {
  page_.Erase(id);
  DropNext();
  const bool fresh = pageWrites_ == s_.Writes();
  std::vector<Variant> params;
  KeyValues(id, params);
  s_.Guarded("DELETE FROM " + table_.ServerName() + " WHERE " + KeyCondition(id, 1), params);
  if (fresh) pageWrites_ = s_.Writes();
  known_[static_cast<size_t>(id)].deleted = true;   // no longer read with the others
}

}  // namespace brenlo::sql
