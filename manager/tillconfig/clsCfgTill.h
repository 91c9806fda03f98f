// Table adapter of the per-till settings rows (table CfgTills, key TillNo): the till list in the main
// grid with its printer columns shown as "Till n" or "--", the part of the till settings editor its
// rows open in, and every change scripted as SQL text into "\QuilCfgTill.SQL".
#pragma once
#include <memory>
#include <string>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {
class DetailForm;
}

namespace brenlo::manager {

class clsCfgTill : public clsDBTableAdapter, public ISSUGDataFilter {
 public:
  clsCfgTill();
  ~clsCfgTill() override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  std::string PermitCategory() const override { return "Tills"; }
  std::string ClassName() const override { return "clsCfgTill"; }
  // The grid adds, changes and deletes tills itself (within the user's rights).
  bool GridAllowed(int) override { return true; }
  // The part number in the parameter's leading digits; till 1 made sure of (not scripted); the
  // printer filter installed; then the list.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void Show() override;
  void Hide() override;
  void ATabClose() override;
  // 1 part 1 of the editor, 2 part 2 (the part's form made); another number leaves the part as it was.
  void SetPart(int16_t part);
  int Part() const { return part_; }
  // The current part's form (none before SetPart).
  DetailForm* Form() const { return form_.get(); }

  // The printer columns: "FF" shows "--", other till digits "Till n"; typed back, "--" is "FF" and
  // "Till n" (n 0 to 255) the two digits of n, the printer's name kept. A number outside 0 to 255 is
  // refused with a box and the cell keeps its value.
  static bool IsPrinterColumn(const std::string& column);
  void AfterGetValue(const GridCell* cell, ado::Variant& value) override;
  void BeforeSetValue(const GridCell& cell, const ado::Variant& now, ado::Variant& value) override;

 private:
  int part_ = 1;
  std::unique_ptr<DetailForm> form_;
};

// The part switch's hand-over: the main grid's selected row remembered, a copy of the form's
// recordset on its row given to the main window, then the switch command run ("ID_CfgTill2Switch"
// or "ID_CfgTillSwitch"). The caller sets the tab request first.
void HandTillRowOver(const DetailForm& form, const std::string& command);

}  // namespace brenlo::manager
