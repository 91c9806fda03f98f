// The system configuration editors' table adapters: one row per member (table, key, permission
// category, script file, the database library's table number or none for SQL text, menu command), on
// the catalogue editors' adapter frame. The two members of the system settings row script their
// changes as SQL text into "\QuilCfgSys.SQL" and open editable only on the row numbered 1.
#pragma once
#include <memory>
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

inline constexpr int kSysConfigMembers = 4;
// The database library's number of SysValues in change scripts.
inline constexpr int kSysValuesTable = 25;
extern const CatalogueMember kSysConfigFamily[kSysConfigMembers];
const CatalogueMember* FindSysConfigMember(const std::string& className);

// The adapters of the system settings row (clsCfgSys, clsAttendance).
class clsCfgSysRow : public clsCatalogueAdapter {
 public:
  explicit clsCfgSysRow(const char* className);
  // Makes sure of the row numbered 1 (scripted for the tills when it was added), then lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override { KeepFormInside(); }
  // The form's controls are editable only on the row numbered 1.
  void DetailShow(ado::Recordset& rs) override;

 protected:
  virtual std::string ListQuery() const = 0;
};

// Adds the system settings row numbered 1 when the table has none and scripts it for the tills (the
// row deleted there, then inserted as it stands here). True when it was added.
bool EnsureSystemRow();

}  // namespace brenlo::manager
