// The batch editor "Batch entry": adds, changes or deletes many rows of one table (products, tills,
// tables, rooms, key lists) in one run, over a key range with a step or over the rows selected in the
// main grid. Added and changed rows take their values from one source row; the ticked columns of the
// field tree say which columns a change copies. Every row goes through the form's data control, whose
// events reach the current batch adapter: it checks the user's permits and scripts the row for the
// tills. Key lists are copied whole, header and buttons, with a script of their own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/clsDBTable.h"

namespace brenlo::manager {

class frmBatchForm : public DetailForm {
 public:
  frmBatchForm();
  ~frmBatchForm() override;

  // -- what the adapters call, in this order
  // Fixes the target: key column, description column, default step and caption ("Products",
  // "CfgTills", "Tables", "Rooms", "ListHdrs"; another name sets the table alone).
  void Setup(const std::string& stab, const std::string& sp1 = {});
  // Add chosen, the field tree of the target built, source and target disabled until an operation
  // is chosen. The recordset is not used.
  bool DetailShow(ado::Recordset& rs);
  // Add, Modify and Delete by the batch permit (6) with 3, 2 or 4 of the current adapter's category;
  // key lists are only added.
  void AdjustPermissions();

  // -- the form's state
  std::string sTable, skey, sTextField;
  int16_t iOp = -1;                       // -1 none, 0 add, 1 modify, 2 delete
  std::string sNameTemplate, sNameField;  // "Room #" into Description; empty: new rows keep the source's
  std::unique_ptr<ado::Recordset> rsSource;

  // The controls in the order the window shows them: operation, source, target, fields, Finish.
  BoundControl* optOp[3] = {};
  int opsMade_ = MakeOptions();
  BoundControl& txtSrcKey;
  BoundControl& txtSrcDesc;
  BoundControl& cmdCopySel;
  BoundControl* optTarget[2] = {};
  BoundControl* txtRange[2] = {};
  int targetMade_ = MakeTarget();
  BoundControl& txtStep;
  BoundControl& tvwFields;
  BoundControl& labField;
  BoundControl& cmdOK;
  BoundControl& cmdCloseForm;

  void ChooseOp(int op);
  void ChooseTarget(int target);
  void EnableSource(bool f);
  void EnableTarget(bool f);
  // Reads the source row of the key typed; true when it has a row.
  bool LoadSource();
  void CopySelected();
  // The run of Finish: the checks, the count, the question, the operation, the grid shown again.
  void Run();

  // -- the operations (after the question)
  void DoAdd();
  void DoModify();
  // Copies the ticked columns of the source into the row of key; false when that failed (or there is
  // no row), changed set when the row was saved.
  bool DoModify1(int64_t key, int& changed);
  void DoDelete();
  bool DoDelete1(int64_t key, int& deleted);
  void SetNewRowName(ado::Recordset& rs);
  void DoAddLists();
  // Copies the buttons of sourceList to newList and scripts them; false when nothing could be
  // copied (the list does not count).
  bool DoAddListItems(int16_t newList, int16_t sourceList, ScriptBlock& script);

  // -- the field trees
  void FillFieldsProducts();
  void FillFieldsTills();
  void FillFieldsFlat();
  // Whether a column's node is there and ticked (compared without regard to case).
  bool FieldTicked(const std::string& column) const { return tvwFields.NodeTicked(column); }

  bool SelectionChosen() const { return optTarget[0]->value != 0; }
  // The keys of the selected rows in selection order, up to the first row whose key cannot be read
  // (it has gone meanwhile): stopped is then set, and a run stops there as at a row that fails.
  std::vector<int64_t> SelectedKeys(bool& stopped);
  // The bounds and step of the range as read from the boxes (checked by Run).
  int64_t lower = 0, upper = 0, step = 1;

 protected:
  std::string TableName() const override { return sTable; }
  std::string RowSource(ado::Recordset&) override { return EmptySource(); }
  void BindControls() override {}
  // Closing asks nothing: the changes were saved row by row.
  UnloadAnswer OwnUnloadQuestion() override { return kCloseNow; }

 private:
  int MakeOptions();
  int MakeTarget();
  // Opens the data control on one statement.
  ado::Recordset& OpenStatement(const std::string& sql);
  bool ReadRange(bool needStep, std::string& refusal);
};

// The message of a run's end ("Finished. 3 items have been added").
std::string FinishedText(int32_t n, const char* what);
// A refusal of the batch forms: the text with the exclamation icon.
void RefuseBox(const std::string& text);

}  // namespace brenlo::manager
