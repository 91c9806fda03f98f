// The user list and the user editor: the main grid lists the manager's users (database BRENLOQUIL,
// current while the list is open); the editor adds users, changes a password or profile, deletes.
// Users never travel to the tills: nothing here writes a change script.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

// What frmUser shows and edits; the windowed form mirrors it, tests and the driver drive it directly.
class UserEditor {
 public:
  explicit UserEditor(clsDBTable& adapter);
  ado::DataControl Adodc1;                 // the shown user's row
  std::string UserName, Password0, Password1, Profile;
  bool UserNameEnabled = false, ProfileEnabled = true;
  std::vector<std::string> Profiles() const;   // the profile names (Adodc2)

  void DetailShow(ado::Recordset* row);
  void New();
  bool Save();
  void Delete();
  void Restore();
  void Cancel();
  // The form's unload: false when the user cancelled the save question.
  bool Unload();
  std::function<void()> changed;           // the form repaints from the fields

 private:
  void Bind(const std::string& name);
  void PutFields();
  void ReadFields();
  clsDBTable& adapter_;
};

class clsUsers : public clsDBTableAdapter {
 public:
  clsUsers();
  ~clsUsers() override;
  std::string ClassName() const override { return "clsUsers"; }
  std::string PermitCategory() const override { return "Users"; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void Show() override;
  void Hide() override;
  void ATabClose() override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override {
    return helper_.WillChangeRecord(reason, count, status, rs);
  }
  bool RecordChangeComplete(int, long, const brenlo::sql::SqlError*, int&, ado::Recordset&) override { return false; }
  bool GridAllowed(int) override { return true; }
  UserEditor& Editor() { return *editor_; }

  // The windowed form of the editor (the main window installs its maker; none: no window).
  using FormMaker = std::function<void(UserEditor& editor, bool show)>;
  static void SetFormMaker(FormMaker maker);

 private:
  std::string remembered_;
  std::unique_ptr<UserEditor> editor_;
  bool closed_ = false;
};

}  // namespace brenlo::manager
