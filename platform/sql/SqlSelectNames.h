// The result names (aliases) that a SELECT statement gives its items, and where the statement may name
// them again. T-SQL names are blind to case: ORDER BY label names the item AS Label, and so does an
// outer query's Label or d.LABEL when the item is a column of its derived table d.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/sql/SqlLexer.h"

namespace brenlo::sql {

class SelectNames {
 public:
  // Reads tokens [begin, end) of one statement.
  SelectNames(const std::vector<Token>& t, size_t begin, size_t end);

  // The alias (as written) that the name at token i refers to, or null: a bare name in the ORDER BY of a
  // SELECT that gives an item that alias; else the name of an item that a SELECT nested in the name's own
  // parenthesis gives (a column of a derived table), unless the name is a column of a table that a FROM
  // of that same parenthesis reads,
  // or its qualifier names a table. reads(token, column) tells whether the table named at that token
  // exists and, for a column, has it.
  const std::string* AliasAt(size_t i, const std::function<bool(size_t, const std::string*)>& reads) const;

  // Whether the statement's own ORDER BY names one of its items by its position (ORDER BY 2) or its alias.
  bool OrdersByItem() const;

 private:
  // A parenthesis (or the statement itself, 0) is a scope: the aliases a SELECT gives, and the tables it
  // reads, are its scope's alone, never those of another parenthesis at the same depth.
  struct Alias {
    std::string name;
    int depth;
    int scope;
  };
  struct TableAt {
    size_t token;  // the table's name after FROM or JOIN, or after a comma of a FROM's list
    int scope;
  };
  struct Reference {
    const std::string* name = nullptr;  // null: the token is no reference to a column
    std::string qualifier;
  };
  Reference ReferenceAt(size_t i) const;
  // The alias of that name given in the scope itself (inside: in a scope nested in it, at the least
  // depth); null when there is none.
  const std::string* Find(const std::string& name, int scope, bool inside) const;
  // Whether scope lies inside (is nested in) the scope outer.
  bool Inside(int scope, int outer) const;
  // Whether a qualifier is the name or the alias of the table named at token table.
  bool QualifierNames(const std::string& qualifier, size_t table) const;

  const std::vector<Token>& t_;
  size_t begin_, end_;
  std::vector<Alias> aliases_;
  std::vector<TableAt> tables_;
  // Per token: its parenthesis depth and scope, whether it lies in the ORDER BY of a SELECT at that depth, and
  // whether it names a table or a table's alias (never a column).
  std::vector<int> depth_, scope_;
  std::vector<bool> ordering_, tableName_;
  std::vector<int> parentScope_;  // per scope: the scope it lies in (-1 for the statement's)
};

}  // namespace brenlo::sql
