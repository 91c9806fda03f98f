// The text schemes: the tills' configurable texts (FlexTextHdrs, each with its default) and, per scheme,
// the texts of its own (FlexTextLines rows). The adapter clsTextSchemes lists the schemes (SysValues rows
// 'TextScheme') in the main grid, which edits nothing; its detail form frmTextScheme shows every text of
// one scheme with its "use the default" tick, and saves the changed texts and the scheme's description
// with their entries in "\QuilFlexTextLines.SQL". Scheme 0 is the defaults themselves: read-only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

class frmTextSchemeForm : public DetailForm {
 public:
  frmTextSchemeForm();
  // One text of the scheme as loaded (the working rows are the entries of ug1: key and first column
  // the name, second column the text, the tick its UseDefault).
  struct Loaded {
    std::string name, text, description, defaultText;
    bool useDefault = true;
  };
  int16_t SchemeNo = 0;
  std::string StoredDescription;
  bool Editable = false;
  std::vector<Loaded> Texts;
  // The scheme of a list row ("Scheme no.", "Description").
  void DetailShowScheme(ado::Recordset& rs);
  void DetailShowScheme(int16_t scheme, const std::string& description);
  static std::string SchemeQuery(int16_t scheme);
  // The texts of the working rows that differ from those loaded, and a changed description, stored and
  // scripted; a text the database refuses is reported with its step and the next one saved.
  bool SaveAll();

 protected:
  std::string TableName() const override { return "FlexTextLines"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
  void CmdNew() override {}
  void CmdDelete() override;
  void CmdCancel() override {}
  void CmdRestore() override {}
  void CmdUpdate() override;
  UnloadAnswer OwnUnloadQuestion() override { return kCloseNow; }

 private:
  BoundControl& C(const std::string& name) const { return *Control(name); }
  // Reads the scheme's texts and shows them.
  void DetailShow0();
  void ShowHint(int entry);
};

class clsTextSchemes : public clsDBTableAdapter {
 public:
  ~clsTextSchemes() override;
  std::string ClassName() const override { return "clsTextSchemes"; }
  std::string PermitCategory() const override { return "Printers"; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void Show() override {}
  void Hide() override;
  void ATabClose() override;
  // The list edits nothing: a scheme's description is changed in its window.
  bool GridAllowed(int) override { return false; }
  bool WillChangeRecord(int, long, int&, ado::Recordset&) override { return false; }
  bool RecordChangeComplete(int, long, const brenlo::sql::SqlError*, int&, ado::Recordset&) override { return false; }
  static std::string ListQuery();
  frmTextSchemeForm& Form();

 private:
  std::unique_ptr<frmTextSchemeForm> form_;
};

}  // namespace brenlo::manager
