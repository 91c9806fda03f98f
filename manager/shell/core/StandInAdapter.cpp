// The least table adapters, for the editors whose own are not available.
#include "manager/shell/core/StandInAdapter.h"

#include <set>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

// Acts as a table adapter driven by one StandInTable entry. The constructor splits the key list,
// and those keys then give the sort order, the grid's key columns and the text recorded when a row
// is opened. Loading builds a query and hands it to the main window's grid, while changes are
// refused. The entry is copied but its strings are not, so they must outlive the adapter.
clsStandInAdapter::clsStandInAdapter(const StandInTable& t) : spec_(t) {
  std::string k = t.keys;
  size_t p = 0;
  while (true) {
    size_t comma = k.find(',', p);
    // For the last key comma is npos and substr takes the rest, so "A,B" gives "A" and "B". Blanks
    // are not trimmed, and an empty list still yields one empty key, so keys_[0] exists.
    keys_.push_back(k.substr(p, comma - p));
    if (comma == std::string::npos) break;
    p = comma + 1;
  }
}

std::string clsStandInAdapter::ListSource(const brenlo::sql::Variant& p) const {
  std::string where;
  if (spec_.fixedFilter) where = spec_.fixedFilter;
  std::string param = p.IsEmpty() || p.IsNull() ? std::string() : p.AsText();
  // Added only when both a column and a non-empty value exist; a fixed filter stays in force
  // through AND.
  if (spec_.paramColumn && !param.empty())
    where += (where.empty() ? "" : " AND ") + std::string(spec_.paramColumn) + "=" + brenlo::sql::QuoteLiteral(param);
  std::string order;
  for (const std::string& k : keys_) order += (order.empty() ? "" : ", ") + k;
  return "SELECT * FROM " + std::string(spec_.table) + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order;
}

void clsStandInAdapter::ListLoad(const brenlo::sql::Variant& p) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, ListSource(p));
}

void clsStandInAdapter::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  try {
    f->GridKeyColumns(0, keys_[0], keys_.size() > 1 ? keys_[1] : "", keys_.size() > 2 ? keys_[2] : "");
  } catch (const std::exception& e) {
    LogPrintf("%s: %s", spec_.className, e.what());
  }
}

void clsStandInAdapter::DetailShow(ado::Recordset& rs) {
  static std::set<std::string> logged;
  if (logged.insert(spec_.className).second)
    LogPrintf("%s: the editor is not available in this build; rows are shown read-only", spec_.className);
  if (MainFrame* f = Frame()) {
    std::string keys;
    try {
      // If reading a key throws, the keys gathered so far are still recorded below.
      for (const std::string& k : keys_) keys += (keys.empty() ? "" : ",") + rs.Get(k).AsText();
    } catch (const std::exception&) {
    }
    f->calls.push_back("DetailShow " + std::string(spec_.className) + " " + keys);
    // The window says it too, on its command panel.
    f->panels[4] = "This editor is not available in this build: rows are shown read-only";
    if (f->panelsChanged) f->panelsChanged();
  }
}

bool clsStandInAdapter::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  status = ado::adStatusCancel;
  return false;
}

std::unique_ptr<clsDBTable> MakeStandIn(const std::string& className, const StandInTable* tables, size_t count) {
  // The first matching entry wins.
  for (size_t i = 0; i < count; ++i)
    if (className == tables[i].className) return std::make_unique<clsStandInAdapter>(tables[i]);
  return nullptr;
}

}  // namespace brenlo::manager
