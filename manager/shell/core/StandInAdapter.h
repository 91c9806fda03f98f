// A read-only table adapter for an editor whose own is not available: it lists its
// table (filtered by the list parameter where the adapter has one) in the main grid, keys its key
// columns, takes its permission category, and shows rows read-only. Opening a row logs once that the
// editor is not available; no change is made or scripted.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

struct StandInTable {
  const char* className;
  const char* table;          // may name another database ("BRENLOQUIL..Users")
  const char* keys;           // key columns, comma-separated
  const char* category;       // permission category
  const char* paramColumn = nullptr;   // text column the list parameter selects
  const char* fixedFilter = nullptr;   // a condition of the list itself
};

class clsStandInAdapter : public clsDBTableAdapter {
 public:
  explicit clsStandInAdapter(const StandInTable& t);
  std::string ClassName() const override { return spec_.className; }
  std::string PermitCategory() const override { return spec_.category; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void DetailShow(ado::Recordset& rs) override;
  void ListViewAdjust() override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  const std::vector<std::string>& KeyColumns() const { return keys_; }
  // The list's source text for a list parameter.
  std::string ListSource(const brenlo::sql::Variant& listParameter) const;

 private:
  StandInTable spec_;
  std::vector<std::string> keys_;
};

// Makes the stand-in of a class name from a table of an owner's adapters; null when not listed.
std::unique_ptr<clsDBTable> MakeStandIn(const std::string& className, const StandInTable* tables, size_t count);

}  // namespace brenlo::manager
