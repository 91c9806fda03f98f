/*
 * One pass over a statement's tokens in the constructor numbers each parenthesis as a scope and
 * records aliases, tables and per-token flags. The lookups only read those tables afterwards.
 * AliasAt and OrdersByItem both take a name through ReferenceAt and then Find, which separates
 * aliases by scope and not by depth. Tokens are held by reference and results point into the
 * tokens or the alias list, so the token vector must outlive the object and stay unchanged.
 */
#include "platform/sql/SqlSelectNames.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace brenlo::sql {

SelectNames::SelectNames(const std::vector<Token>& t, size_t begin, size_t end)
    : t_(t), begin_(begin), end_(std::min(end, t.size())) {
  // A begin beyond the last token becomes an empty range; otherwise the unsigned n below would
  // wrap to a huge size.
  if (end_ < begin_) end_ = begin_;
  const size_t n = end_ - begin_;
  depth_.assign(n, 0);
  scope_.assign(n, 0);
  parentScope_.assign(1, -1);
  ordering_.assign(n, false);
  tableName_.assign(n, false);
  // What each open parenthesis holds: a SELECT and the clause it stands in, or a derived table.
  struct Level {
    bool list = false, from = false, order = false, derived = false;
    int scope = 0;
  };
  std::vector<Level> levels(1);
  // Marks a table's name chain at i (named) and the alias after it as no columns.
  auto markTable = [&](size_t i, bool named) {
    size_t j = i;
    while (named && j < end_ && t_[j].IsName()) {
      tableName_[j - begin_] = true;
      // The inner loop skips repeated dots, so in db..Orders both db and Orders are marked.
      if (++j >= end_ || !t_[j].IsOp(".")) break;
      while (j < end_ && t_[j].IsOp(".")) ++j;
    }
    if (j < end_ && t_[j].IsWord("AS")) ++j;
    if (j < end_ && t_[j].IsName() && !EndsTableName(t_[j])) tableName_[j - begin_] = true;
  };
  for (size_t i = begin_; i < end_; ++i) {
    const Token& k = t_[i];
    const int depth = static_cast<int>(levels.size()) - 1;
    depth_[i - begin_] = depth;
    Level& l = levels.back();
    scope_[i - begin_] = l.scope;
    const bool tableFollows = k.IsWord("FROM") || k.IsWord("JOIN") || (k.IsOp(",") && l.from);
    if (k.IsOp("(")) {
      Level inner;
      inner.derived = i > begin_ && (t_[i - 1].IsWord("FROM") || t_[i - 1].IsWord("JOIN") || (t_[i - 1].IsOp(",") && l.from));
      inner.scope = static_cast<int>(parentScope_.size());
      parentScope_.push_back(l.scope);
      // This may move the levels and leave l dangling, so l.scope is read before it and the branch
      // ends here.
      levels.push_back(inner);
      continue;
    }
    if (k.IsOp(")")) {
      // An unmatched ')' is ignored, so the statement's own level is never popped.
      if (levels.size() == 1) continue;
      const bool derived = levels.back().derived;
      levels.pop_back();
      if (derived) markTable(i + 1, false);
      continue;
    }
    // Stored before ORDER sets the flag, so BY is the first token marked. A parenthesis starts
    // with the flag off: in ORDER BY UPPER(label), label is not marked.
    ordering_[i - begin_] = l.order;
    if (k.IsWord("SELECT")) {
      l.list = true;
      l.from = l.order = false;
    } else if (k.IsWord("FROM") && l.list) {
      l.list = false;
      l.from = true;
    } else if (k.IsWord("WHERE") || k.IsWord("GROUP") || k.IsWord("HAVING") || k.IsWord("ON") || k.IsWord("UNION") ||
               k.IsWord("EXCEPT") || k.IsWord("INTERSECT")) {
      l.list = l.from = false;
    } else if (k.IsWord("ORDER") && i + 1 < end_ && t_[i + 1].IsWord("BY")) {
      l.list = l.from = false;
      l.order = true;
    } else if (k.IsWord("AS") && l.list && i + 1 < end_ && (t_[i + 1].IsName() || t_[i + 1].kind == Token::String)) {
      // In CAST(x AS INT) the parenthesis has no SELECT of its own, so list is false there and INT
      // is not taken for an alias.
      aliases_.push_back({t_[i + 1].text, depth, l.scope});
    }
    if (tableFollows && i + 1 < end_ && t_[i + 1].IsName()) {
      tables_.push_back({i + 1, l.scope});
      markTable(i + 1, true);
    }
  }
}

SelectNames::Reference SelectNames::ReferenceAt(size_t i) const {
  Reference r;
  if (i < begin_ || i >= end_ || !t_[i].IsName() || tableName_[i - begin_]) return r;
  // Only the first part of a dotted name counts as the reference; a name after AS defines one.
  if (i > begin_ && (t_[i - 1].IsWord("AS") || t_[i - 1].IsOp("."))) return r;
  size_t last = i;
  while (last + 2 < end_ && t_[last + 1].IsOp(".") && t_[last + 2].IsName()) last += 2;
  const Token& after = TokenAt(t_, last + 1);
  if (after.IsOp("(") || after.IsOp(".")) return r;  // a function, or a name whose last part is '*'
  r.name = &t_[last].text;
  // For dbo.t.col, last is i + 4 and the qualifier is t, at i + 2.
  if (last > i) r.qualifier = t_[last - 2].text;
  return r;
}

const std::string* SelectNames::Find(const std::string& name, int scope, bool inside) const {
  const Alias* best = nullptr;
  for (const Alias& a : aliases_)
    if ((inside ? Inside(a.scope, scope) : a.scope == scope) && brenlo::text::EqualNoCase(a.name, name) &&
        (!best || a.depth < best->depth))
      best = &a;
  return best ? &best->name : nullptr;
}

bool SelectNames::Inside(int scope, int outer) const {
  // The walk starts at the parent, so a scope is not inside itself, and stops at the -1 above
  // scope 0.
  for (int s = parentScope_[static_cast<size_t>(scope)]; s >= 0; s = parentScope_[static_cast<size_t>(s)])
    if (s == outer) return true;
  return false;
}

const std::string* SelectNames::AliasAt(size_t i, const std::function<bool(size_t, const std::string*)>& reads) const {
  const Reference r = ReferenceAt(i);
  if (!r.name) return nullptr;
  const int scope = scope_[i - begin_];
  // ORDER BY names a SELECT's items before its tables' columns.
  if (r.qualifier.empty() && ordering_[i - begin_])
    if (const std::string* same = Find(*r.name, scope, false)) return same;
  // In SELECT Total FROM (SELECT Qty AS total FROM Lines) d, Total is in scope 0 and the alias in
  // scope 1, so total is returned unless a table read in scope 0 has such a column.
  const std::string* inner = Find(*r.name, scope, true);
  if (!inner) return nullptr;
  for (const TableAt& table : tables_) {
    if (r.qualifier.empty() ? table.scope == scope && reads(table.token, r.name) : QualifierNames(r.qualifier, table.token) && reads(table.token, nullptr))
      return nullptr;
  }
  return inner;
}

bool SelectNames::QualifierNames(const std::string& qualifier, size_t table) const {
  // Steps to the last part of the table's name: two tokens per dot, three where the part between
  // two dots is left out.
  size_t j = table;
  while (j + 2 < end_ && t_[j + 1].IsOp(".")) j += t_[j + 2].IsOp(".") ? 3 : 2;
  if (brenlo::text::EqualNoCase(t_[j].text, qualifier)) return true;
  ++j;
  if (j < end_ && t_[j].IsWord("AS")) ++j;
  // The tableName_ test keeps a word that merely follows the table, such as WHERE, from passing as
  // its alias.
  return j < end_ && tableName_[j - begin_] && brenlo::text::EqualNoCase(t_[j].text, qualifier);
}

bool SelectNames::OrdersByItem() const {
  for (size_t i = begin_; i < end_; ++i) {
    if (!ordering_[i - begin_] || depth_[i - begin_] != 0) continue;
    // ordering_ is set no earlier than BY, so a token always stands before i.
    const Token& before = t_[i - 1];
    if (!(before.IsWord("BY") || before.IsOp(","))) continue;
    size_t last = i;
    while (last + 2 < end_ && t_[last + 1].IsOp(".") && t_[last + 2].IsName()) last += 2;
    const Token& after = TokenAt(t_, last + 1);
    // ORDER BY 2 DESC passes, while ORDER BY 2 + 1 is skipped.
    if (!(last + 1 >= end_ || after.IsOp(",") || after.IsWord("ASC") || after.IsWord("DESC"))) continue;  // an expression
    if (t_[i].kind == Token::Integer) return true;
    const Reference r = ReferenceAt(i);
    if (r.name && r.qualifier.empty() && Find(*r.name, 0, false)) return true;
  }
  return false;
}

}  // namespace brenlo::sql
