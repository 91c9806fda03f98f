// The table plan, customers and rooms editors' family.
#include "manager/tableplan/TablePlanFamily.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/tableplan/clsAllergies.h"
#include "manager/tableplan/clsCustomers.h"
#include "manager/tableplan/clsRooms.h"
#include "manager/tableplan/clsTableAreas.h"
#include "manager/tableplan/clsTableGroupAreas.h"
#include "manager/tableplan/clsTableStatusLevels.h"

namespace brenlo::manager {

// The rows are looked up by class name, so their order is free, but their number must agree with
// kTablePlanMembers: a surplus row does not compile and a missing one leaves an empty entry at the
// end. Only the status levels have a second key column, as their key is scheme and level together.
const CatalogueMember kTablePlanFamily[kTablePlanMembers] = {
    {"clsTableAreas", "TableAreas", "frmTableAreas", "AreaID", "", 0, "Tables", "\\QuilTableAreas.SQL", 36,
     "ID_TableAreas", "", true},
    {"clsTableGroupAreas", "TableGroupAreas", "frmTableGroupAreas", "AreaID", "", 0, "Tables",
     "\\QuilTableGroupAreas.SQL", 20, "ID_TableGroupAreas", "", true},
    {"clsRooms", "Rooms", "frmRooms", "RoomNo", "", 0, "Rooms", "\\QuilRooms.SQL", 34, "ID_Rooms", "", true},
    {"clsAllergies", "Allergies", "frmAllergies", "AllergyCode", "", 0, "Products", "\\QuilAllergies.SQL", 37,
     "ID_Allergies", "", false},
    {"clsCustomers", "Customers", "frmCustomer", "ID", "", 0, "Customers", "\\QuilCustomers.SQL", 33, "ID_Customers",
     "", true},
    {"clsTableStatusLevels", "TableStatusLevels", "frmTableStatusLevels2015", "SchemeNo", "LevelNo", 0, "Macros",
     "\\QuilTableStatusLevels.SQL", 30, "ID_TableStatusLevels", "", true},
};

// The result points into the constant table, so callers do not own it. An unknown name gives null.
const CatalogueMember* FindTablePlanMember(const std::string& className) {
  for (const CatalogueMember& m : kTablePlanFamily)
    if (className == m.className) return &m;
  return nullptr;
}

NumberKeyedForm::NumberKeyedForm(std::string name, std::string caption, std::string table, std::string key)
    : DetailForm(std::move(name), std::move(caption)), table_(std::move(table)), key_(std::move(key)) {}

// Remembers the key of the list's current row and builds the query that opens this one row for
// editing. Allergy 7 gives "SELECT * FROM Allergies WHERE [AllergyCode]=7"; the key is a number,
// so it needs no quoting.
std::string NumberKeyedForm::RowSource(ado::Recordset& rs) {
  number_ = rs.Get(key_).AsI4();
  return "SELECT * FROM " + table_ + " WHERE [" + key_ + "]=" + std::to_string(number_);
}

void NumberKeyedForm::NewByNumber(const std::string& caption, int digits, const std::string& nameQuery,
                                  const std::string& what) {
  // Pending changes are settled before the number is asked for. With no row open there is nothing
  // to ask.
  if (ado::Recordset* rs = Row(); rs && !ConfirmSaveChanges(*rs)) return;
  const int16_t n = AskFreeNumber(caption, digits, nameQuery, what);
  // 0 means that no usable number came back, so a row numbered 0 cannot be made this way.
  if (n == 0) return;
  number_ = n;
  StartNumberedRow(n, key_);
}

// The lookup result is used without a null check, so className must be one of the names in
// kTablePlanFamily.
clsTablePlanAdapter::clsTablePlanAdapter(const char* className) : clsCatalogueAdapter(*FindTablePlanMember(className)) {}

void clsTablePlanAdapter::ListLoad(const brenlo::sql::Variant&) {
  const std::string query = ListQuery();
  // The first row is ensured before loading, so that the list already contains it. A FirstRow of 0
  // skips this.
  if (const int16_t first = FirstRow()) EnsureRowByNumber(query, member_.keyColumn, first);
  LoadList(query);
}

void clsTablePlanAdapter::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (const auto& [key, caption] : Captions()) {
    // Each caption has its own try, so a column the grid refuses does not keep the remaining ones
    // from getting theirs.
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, member_.keyColumn);
}

// A new editor needs its line here as well as its row in kTablePlanFamily, which its adapter's
// constructor looks up. The caller owns the result.
std::unique_ptr<clsDBTable> CreateTablePlanAdapter(const std::string& className) {
  if (className == "clsTableAreas") return std::make_unique<clsTableAreas>();
  if (className == "clsTableGroupAreas") return std::make_unique<clsTableGroupAreas>();
  if (className == "clsRooms") return std::make_unique<clsRooms>();
  if (className == "clsAllergies") return std::make_unique<clsAllergies>();
  if (className == "clsCustomers") return std::make_unique<clsCustomers>();
  if (className == "clsTableStatusLevels") return std::make_unique<clsTableStatusLevels>();
  return nullptr;
}

}  // namespace brenlo::manager
