// The table plan, customers and rooms editors' table adapters: one row per member (table, key,
// permission category, script file, the database library's table number, menu command), on the
// catalogue editors' adapter frame; and the detail form of a table keyed by one number, which opens
// a row by its full 32-bit key (rows made in the main grid may lie beyond what the number dialog gives).
#pragma once
#include <memory>
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

inline constexpr int kTablePlanMembers = 6;
extern const CatalogueMember kTablePlanFamily[kTablePlanMembers];
const CatalogueMember* FindTablePlanMember(const std::string& className);

class NumberKeyedForm : public DetailForm {
 public:
  NumberKeyedForm(std::string name, std::string caption, std::string table, std::string key);
  int32_t Number() const { return number_; }

 protected:
  std::string TableName() const override { return table_; }
  std::string RowSource(ado::Recordset& rs) override;
  bool CountsRowsOnDelete() const override { return false; }
  // New through the number dialog: nothing when the save question was cancelled, or the number is
  // not given or taken ("<what> N already exists" and, on the next line, what nameQuery finds).
  void NewByNumber(const std::string& caption, int digits, const std::string& nameQuery, const std::string& what);

  std::string table_, key_;
  int32_t number_ = 0;
};

// The adapters of the family: the menu's adapter, its list and first row (added without a script:
// the tills make it themselves), its captions and key column.
class clsTablePlanAdapter : public clsCatalogueAdapter {
 public:
  explicit clsTablePlanAdapter(const char* className);
  void ListViewAdjust() override;

 protected:
  // The list's query and, for a table that always holds a row, the number of its first row (0 none).
  virtual std::string ListQuery() const = 0;
  virtual int16_t FirstRow() const { return 0; }
  // Band 0's captions by column.
  virtual std::vector<std::pair<const char*, const char*>> Captions() const { return {}; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
};

}  // namespace brenlo::manager
