// The new-list wizard frmListWizard: a new, empty touch key list in four steps (its number, the screen
// area it serves, its layout, description and pages, the default colours of its buttons), written on
// Finish as its ListHdrs row and one blank ListItems row a button in one transaction, then scripted
// for the tills ("\QuilLists.SQL"). Without widgets: the window (ui/) shows one step's frame at a time.
#pragma once
#include <cstdint>
#include <string>

#include "manager/lists/ListFormats.h"
#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmListWizardForm : public DetailForm {
 public:
  frmListWizardForm();

  int16_t Step = 0;
  int16_t ChosenArea = -1;
  std::string Location;
  int16_t Rows = 0, Cols = 0;
  int16_t FormatEntry = 0;
  int16_t ForeColour = 0, BackColour = 0;
  ListFormatList Formats;
  bool Saved = false;   // the last Finish stored the list

  // The frame of the step shown and the commands' states.
  void ShowStep();
  // The number typed: refused when empty (silently), above 9999 or taken (with its description).
  bool CheckListNumber();
  // Rows and columns from the layout chosen ("5X6"), and its entry remembered.
  void ReadFormat();
  // An area of the screen pictures clicked: chosen when it serves a list location.
  void AreaClicked(int index);
  void Next();
  void Back();
  // Stores the list (the right to add lists needed), writes its script, and closes the wizard.
  void Finish();
  bool ListSave();
  void Cancel();
  // The location an area serves ("" none).
  static std::string AreaLocation(int index);

 protected:
  std::string TableName() const override { return "ListHdrs"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
  UnloadAnswer OwnUnloadQuestion() override { return kCloseNow; }

 private:
  BoundControl& C(const std::string& name, int index = -1) const { return *Control(name, index); }
  void ShowSample();
};

}  // namespace brenlo::manager
