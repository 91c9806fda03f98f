// The two SHAPE forms of the data-shaping connection:
//   SHAPE {parent} [AS a] APPEND ({child} [AS b] RELATE p TO c [, p2 TO c2]) AS Chapter1
//   SHAPE {rows} AS a COMPUTE a AS Chapter1 BY col [, col2]
// The first keeps the parent's rows (updatable) and adds the chapter field last; the second makes one
// parent row per distinct BY value (in the order they first appear) with the chapter field first. A
// chapter is the updatable subset of the child rows that belong to its parent row.
#include <cctype>

#include "manager/shell/ado/AdoCursor.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

namespace brenlo::manager::ado {

using brenlo::sql::SqlError;

// A parsed shape command; the shape cursor (a friend of the recordset, so not file-local) keeps it.
struct ShapeText {
  // In the COMPUTE form parentSql holds the rows that are grouped, and childSql stays empty.
  std::string parentSql, childSql;
  bool compute = false;
  // Stands when the text gives no name after the last AS.
  std::string chapterName = "Chapter1";
  std::vector<std::pair<std::string, std::string>> relate;  // parent column, child column
  std::vector<std::string> by;
};

namespace {

[[noreturn]] void BadShape(const std::string& why) {
  throw SqlError(brenlo::sql::kErrFail, "Data shape command syntax error: " + why);
}

// Reads "{...}" at i (blanks skipped); the text inside, with nested braces kept.
std::string Braced(const std::string& s, size_t& i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  if (i >= s.size() || s[i] != '{') BadShape("'{' expected");
  // Braces are counted to find the matching one: "{a {b} c}" goes through depths 1, 2, 1, 0 and
  // gives "a {b} c".
  int depth = 0;
  size_t b = i + 1;
  for (; i < s.size(); ++i) {
    if (s[i] == '{') ++depth;
    else if (s[i] == '}' && --depth == 0) break;
  }
  if (i >= s.size()) BadShape("'}' missing");
  std::string inner = s.substr(b, i - b);
  // Leaves i behind the closing brace, where the caller reads on.
  ++i;
  return inner;
}

// Words of the rest of the text: names (brackets and quotes removed) and the marks ( ) ,.
std::vector<std::string> Words(const std::string& s, size_t i) {
  std::vector<std::string> out;
  while (i < s.size()) {
    char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    if (c == '(' || c == ')' || c == ',') { out.push_back(std::string(1, c)); ++i; continue; }
    // A bracketed or quoted name is one word, so blanks, commas and parentheses inside it do not
    // split it.
    if (c == '[' || c == '\'' || c == '"') {
      char close = c == '[' ? ']' : c;
      size_t e = s.find(close, i + 1);
      if (e == std::string::npos) BadShape("unclosed name");
      out.push_back(s.substr(i + 1, e - i - 1));
      i = e + 1;
      continue;
    }
    size_t b = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '(' && s[i] != ')' && s[i] != ',') ++i;
    out.push_back(s.substr(b, i - b));
  }
  return out;
}

// False past the end of the words, so the parser can test any index without a range check of its
// own.
bool Is(const std::vector<std::string>& w, size_t i, const char* word) {
  return i < w.size() && brenlo::text::EqualNoCase(w[i], word);
}

// Example: SHAPE {select * from P} APPEND ({select * from C} RELATE id TO pid) AS Lines gives both
// select texts, the pair (id, pid) and the chapter name Lines. Text that fits neither form throws.
ShapeText ParseShape(const std::string& text) {
  ShapeText st;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (!brenlo::text::EqualNoCase(text.substr(i, 5), "SHAPE")) BadShape("SHAPE expected");
  i += 5;
  st.parentSql = Braced(text, i);
  size_t appendAt = text.find('{', i);
  // For APPEND only the first words of this list count; the child command is cut out separately
  // from its opening brace at appendAt.
  std::vector<std::string> head = Words(text, i);
  size_t k = 0;
  // The alias is skipped and not kept, here and after the child command.
  if (Is(head, k, "AS")) k += 2;
  if (Is(head, k, "APPEND")) {
    if (appendAt == std::string::npos) BadShape("child command missing");
    size_t j = appendAt;
    st.childSql = Braced(text, j);
    std::vector<std::string> w = Words(text, j);
    size_t m = 0;
    if (Is(w, m, "AS")) m += 2;
    if (!Is(w, m, "RELATE")) BadShape("RELATE expected");
    ++m;
    // Each round takes three words and then a comma. "a TO b, c TO d)" gives two pairs and leaves
    // m on the closing parenthesis, which the check below requires.
    while (m + 2 < w.size() + 0 && Is(w, m + 1, "TO")) {
      st.relate.push_back({w[m], w[m + 2]});
      m += 3;
      if (m < w.size() && w[m] == ",") ++m;
      else break;
    }
    if (st.relate.empty() || m >= w.size() || w[m] != ")") BadShape("RELATE list");
    ++m;
    if (Is(w, m, "AS") && m + 1 < w.size()) st.chapterName = w[m + 1];
  } else if (Is(head, k, "COMPUTE")) {
    st.compute = true;
    size_t m = k + 2;   // COMPUTE alias
    if (Is(head, m, "AS") && m + 1 < head.size()) {
      st.chapterName = head[m + 1];
      m += 2;
    }
    if (!Is(head, m, "BY")) BadShape("BY expected");
    // Everything after BY is taken as a column name except the commas.
    for (++m; m < head.size(); ++m)
      if (head[m] != ",") st.by.push_back(head[m]);
    if (st.by.empty()) BadShape("BY list");
  } else {
    BadShape("APPEND or COMPUTE expected");
  }
  return st;
}

std::unique_ptr<brenlo::sql::Recordset> OpenRows(Connection& connection, const std::string& sql) {
  auto rs = std::make_unique<brenlo::sql::Recordset>();
  rs->Open(connection.Sql(), sql, brenlo::sql::CursorType::Static, false);
  return rs;
}

// A column missing from the rows fails while the shape is being opened, not when a chapter is
// first asked for.
int IndexOf(const brenlo::sql::Recordset& rs, const std::string& name) {
  int i = rs.FieldIndex(name);
  if (i < 0) BadShape("no column " + name);
  return i;
}

}  // namespace

// The relate keys of a shape's child rows, read once for every chapter of the shape (and its
// clones); read again when the child rows' count changes (a chapter added a row).
struct ChildKeys {
  // -1 equals no real row count, so the first chapter reads the keys.
  long count = -1;
  std::vector<std::pair<long, std::vector<Variant>>> rows;   // position, key values
};

// The parent rows of a shape with its chapter field.
class ShapeCursor : public Cursor {
 public:
  // keys serves the APPEND form and groups the COMPUTE form; the other one is empty. Clones pass
  // in their childKeys so that the keys are not read again for each clone.
  ShapeCursor(std::unique_ptr<Cursor> parent, std::shared_ptr<ShapeText> text,
              std::shared_ptr<brenlo::sql::Recordset> child, std::vector<std::pair<int, int>> keys,
              std::vector<std::vector<long>> groups, std::shared_ptr<ChildKeys> childKeys = nullptr)
      : parent_(std::move(parent)), text_(std::move(text)), child_(std::move(child)), keys_(std::move(keys)),
        groups_(std::move(groups)), childKeys_(childKeys ? std::move(childKeys) : std::make_shared<ChildKeys>()) {}

  // With COMPUTE the parent cursor has a placeholder column at 0. With APPEND the chapter lies one
  // past the parent's last field. Either way the other fields keep the parent's own indexes.
  int ChapterIndex() const { return text_->compute ? 0 : static_cast<int>(parent_->Fields().size()); }
  std::vector<FieldMeta> Fields() const override {
    std::vector<FieldMeta> f = parent_->Fields();
    FieldMeta chapter{text_->chapterName, adChapter, 4};
    if (text_->compute) f[0] = chapter;
    else f.push_back(chapter);
    return f;
  }
  bool IsEOF() const override { return parent_->IsEOF(); }
  bool IsBOF() const override { return parent_->IsBOF(); }
  void First() override { parent_->First(); }
  void Last() override { parent_->Last(); }
  void Next() override { parent_->Next(); }
  void Prev() override { parent_->Prev(); }
  long Count() const override { return parent_->Count(); }
  long Position() const override { return parent_->Position(); }
  void MoveTo(long p) override { parent_->MoveTo(p); }
  bool Deleted() const override { return parent_->Deleted(); }
  bool IsChapter(int field) const override { return field == ChapterIndex(); }
  Variant Get(int field) const override {
    // The chapter field itself reads as the parent row's number from 1; its rows come from
    // Chapter.
    if (field == ChapterIndex()) return Variant::FromI4(static_cast<int32_t>(parent_->Position() + 1));
    return parent_->Get(field);
  }
  void Put(int field, const Variant& value) override {
    // The parent rows of a COMPUTE shape are groups made in memory with no stored row behind them,
    // so they cannot be changed, added to or deleted.
    if (field == ChapterIndex() || text_->compute)
      throw SqlError(static_cast<int32_t>(0x800A0CB3), "Current Recordset does not support updating.");
    parent_->Put(field, value);
  }
  void AddNew() override {
    if (text_->compute) throw SqlError(static_cast<int32_t>(0x800A0CB3), "Current Recordset does not support updating.");
    parent_->AddNew();
  }
  void Update() override { parent_->Update(); }
  void CancelUpdate() override { parent_->CancelUpdate(); }
  void Delete() override {
    if (text_->compute) throw SqlError(static_cast<int32_t>(0x800A0CB3), "Current Recordset does not support updating.");
    parent_->Delete();
  }
  void Reread() override { parent_->Reread(); }
  std::unique_ptr<Cursor> Clone() const override {
    // Only the parent cursor is cloned, which gives the clone a position of its own.
    return std::make_unique<ShapeCursor>(parent_->Clone(), text_, child_, keys_, groups_, childKeys_);
  }

  // Finds the child positions that belong to the current parent row and wraps them in a new
  // recordset on each call. Null for another field or when there is no current parent row.
  std::shared_ptr<Recordset> Chapter(int field, Connection* connection) override {
    if (field != ChapterIndex() || parent_->IsEOF() || parent_->IsBOF()) return nullptr;
    auto subset = std::make_shared<std::vector<long>>();
    std::vector<std::pair<int, Variant>> newRow;
    // groups_ is indexed by parent position. That holds because AddNew and Delete are refused for
    // COMPUTE, so the rows stay as they were built.
    if (text_->compute) {
      *subset = groups_[static_cast<size_t>(parent_->Position())];
    } else {
      std::vector<Variant> values;
      for (const auto& [p, c] : keys_) {
        values.push_back(parent_->Get(p));
        // The same values are given to rows added in the chapter: under a parent with id 7 and the
        // relation id TO pid, a new child row gets pid 7.
        newRow.push_back({c, values.back()});
      }
      // Candidates from the keys read before, each checked on its row as it stands now.
      auto probe = child_->Clone();
      const long count = child_->RecordCount();
      // A negative count cannot show whether rows were added, so the keys are then read each time.
      if (count < 0 || childKeys_->count != count) ReadChildKeys(*probe, count);
      for (const auto& [position, key] : childKeys_->rows) {
        bool match = true;
        for (size_t k = 0; k < keys_.size() && match; ++k) match = ValuesEqual(key[k], values[k]);
        // Comparing the kept keys first means that only likely rows are fetched; the second
        // comparison drops a row whose key has changed since.
        if (!match) continue;
        probe->MoveToPosition(position);
        for (size_t k = 0; k < keys_.size() && match; ++k) match = ValuesEqual(probe->GetValue(keys_[k].second), values[k]);
        if (match) subset->push_back(position);
      }
    }
    // Filled through its private members instead of Open, because it must walk a subset of rows
    // that are already open.
    auto rs = std::make_shared<Recordset>();
    rs->connection_ = connection;
    if (connection) rs->keep_ = connection->weak_from_this().lock();
    // In the COMPUTE form the chapter's rows come from the parent text itself.
    rs->source_ = text_->childSql.empty() ? text_->parentSql : text_->childSql;
    rs->CursorType = adOpenStatic;
    rs->LockType = adLockOptimistic;
    // Each chapter walks its own clone of the child rows, so moving in one does not move another.
    rs->Adopt(MakeSqlCursor(child_->Clone(), subset, newRow));
    return rs;
  }

 private:
  void ReadChildKeys(brenlo::sql::Recordset& probe, long count) {
    childKeys_->rows.clear();
    // The probe may stand on any row, so it goes to the first one; with no rows at all the move is
    // left out.
    if (!(probe.IsBOF() && probe.IsEOF())) probe.MoveFirst();
    for (; !probe.IsEOF(); probe.MoveNext()) {
      std::vector<Variant> key;
      for (const auto& [p, c] : keys_) key.push_back(probe.GetValue(c));
      childKeys_->rows.push_back({probe.Position(), std::move(key)});
    }
    // Set after the loop, so that a read which throws midway is not recorded under the new count.
    childKeys_->count = count;
  }

  std::unique_ptr<Cursor> parent_;
  std::shared_ptr<ShapeText> text_;
  std::shared_ptr<brenlo::sql::Recordset> child_;
  std::vector<std::pair<int, int>> keys_;       // parent field, child field
  std::vector<std::vector<long>> groups_;       // compute: child positions of each parent row
  std::shared_ptr<ChildKeys> childKeys_;
};

// APPEND opens parent and child rows separately and leaves the matching to Chapter. COMPUTE reads
// all rows once here and groups them at once.
std::unique_ptr<Cursor> MakeShapeCursor(const std::string& shape, Connection& connection) {
  auto text = std::make_shared<ShapeText>(ParseShape(shape));
  if (!text->compute) {
    auto parentRows = OpenRows(connection, text->parentSql);
    std::shared_ptr<brenlo::sql::Recordset> child = OpenRows(connection, text->childSql);
    std::vector<std::pair<int, int>> keys;
    // Names are turned into field indexes here, parent first and child second, the order in which
    // Chapter uses them.
    for (const auto& [p, c] : text->relate) keys.push_back({IndexOf(*parentRows, p), IndexOf(*child, c)});
    return std::make_unique<ShapeCursor>(MakeSqlCursor(std::move(parentRows)), text, child, keys,
                                         std::vector<std::vector<long>>{});
  }
  std::shared_ptr<brenlo::sql::Recordset> rows = OpenRows(connection, text->parentSql);
  std::vector<int> byIndex;
  std::vector<FieldMeta> fields{{text->chapterName, adChapter, 4}};
  // This cursor is made only for the names, types and sizes of its fields; it walks a clone, so
  // rows is not moved.
  auto meta = MakeSqlCursor(rows->Clone())->Fields();
  for (const std::string& b : text->by) {
    byIndex.push_back(IndexOf(*rows, b));
    fields.push_back(meta[static_cast<size_t>(byIndex.back())]);
  }
  std::vector<std::vector<Variant>> parentRows;
  std::vector<std::vector<long>> groups;
  auto probe = rows->Clone();
  // Example: BY city over Rome, Oslo, rome gives two parent rows, Rome and Oslo. The first group
  // holds the first and third row, because texts compare case-blind.
  for (; !probe->IsEOF(); probe->MoveNext()) {
    std::vector<Variant> key;
    for (int b : byIndex) key.push_back(probe->GetValue(b));
    size_t g = 0;
    // A linear search over the groups found so far, which keeps them in order of first appearance;
    // its cost grows with rows times groups.
    for (; g < parentRows.size(); ++g) {
      bool same = true;
      // k + 1 because column 0 of a parent row is the chapter's placeholder.
      for (size_t k = 0; k < key.size() && same; ++k) same = ValuesEqual(parentRows[g][k + 1], key[k]);
      if (same) break;
    }
    if (g == parentRows.size()) {
      // The null only holds the chapter's place; ShapeCursor::Get answers for that field itself.
      std::vector<Variant> row{Variant::Null()};
      row.insert(row.end(), key.begin(), key.end());
      parentRows.push_back(std::move(row));
      // Grows together with parentRows, so one index serves both, here and later in Chapter.
      groups.emplace_back();
    }
    groups[g].push_back(probe->Position());
  }
  // rows serves as the child set, since the groups hold positions in it.
  return std::make_unique<ShapeCursor>(MakeMemoryCursor(fields, std::move(parentRows)), text, rows,
                                       std::vector<std::pair<int, int>>{}, std::move(groups));
}

}  // namespace brenlo::manager::ado
