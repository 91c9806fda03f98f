// The user list and editor.
#include "manager/shell/users/clsUsers.h"

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
clsUsers::FormMaker g_formMaker;
}  // namespace

void clsUsers::SetFormMaker(FormMaker maker) { g_formMaker = std::move(maker); }

// ---- the editor ----

UserEditor::UserEditor(clsDBTable& adapter) : adapter_(adapter) {
  // The form's will-change event goes to the current adapter; its change-complete does nothing.
  Adodc1.OnWillChangeRecord = [](int reason, long count, int& status, ado::Recordset& rs) {
    if (clsDBTable* t = CurrentTable()) t->WillChangeRecord(reason, count, status, rs);
  };
}

std::vector<std::string> UserEditor::Profiles() const {
  std::vector<std::string> out;
  try {
    ado::Recordset rs;
    rs.Open("SELECT DISTINCT ProfileName FROM UserProfiles ORDER BY ProfileName", *Module1().SharedConnection);
    for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.Get(0).AsText());
  } catch (const std::exception& e) {
    LogPrintf("UserEditor profiles: %s", e.what());
  }
  return out;
}

void UserEditor::Bind(const std::string& name) {
  Adodc1.RecordSource = "SELECT * FROM Users WHERE UserName=" + brenlo::sql::QuoteLiteral(name);
  Adodc1.Refresh(Module1().SharedConnection.get());
}

void UserEditor::ReadFields() {
  auto rs = Adodc1.Recordset();
  if (!rs || rs->IsEOF()) return;
  UserName = brenlo::text::TrimRight(rs->Get("UserName").AsText());
  Password0 = rs->Get("Password").IsNull() ? "" : rs->Get("Password").AsText();
  Profile = rs->Get("ProfileName").IsNull() ? "" : rs->Get("ProfileName").AsText();
}

void UserEditor::PutFields() {
  auto rs = Adodc1.Recordset();
  auto put = [&](const char* field, const std::string& value) {
    const Variant now = rs->Get(field);
    if (now.IsNull() || now.AsText() != value) rs->Put(field, Variant::FromText(value));
  };
  put("Password", Password0);
  put("ProfileName", Profile);
}

void UserEditor::DetailShow(ado::Recordset* row) {
  if (auto rs = Adodc1.Recordset(); rs && !ConfirmSaveChanges(*rs)) return;
  if (!row || !row->IsOpen() || row->IsEOF()) {
    New();
    return;
  }
  Bind(brenlo::text::TrimRight(row->Get("UserName").AsText()));
  adapter_.rsSave(*Adodc1.Recordset());
  adapter_.SetTabOp("update");
  ReadFields();
  Password1 = Password0;
  UserNameEnabled = false;
  // The built-in administrator keeps the profile "Administrator".
  ProfileEnabled = !brenlo::text::EqualNoCase(UserName, "ko");
  if (changed) changed();
}

void UserEditor::New() {
  if (auto rs = Adodc1.Recordset(); rs && !ConfirmSaveChanges(*rs)) return;
  try {
    if (!Adodc1.Recordset()) Bind("");
    UserNameEnabled = true;
    ProfileEnabled = true;
    auto rs = Adodc1.Recordset();
    rs->AddNew();
    FillColumnDefaultsText("Users", "UserName", *rs);
    UserName = "Enter name here";
    // Both password boxes start empty: a password typed for one user never stands in the next one's form.
    Password0.clear();
    Password1.clear();
    Profile = rs->Get("ProfileName").IsNull() ? "" : rs->Get("ProfileName").AsText();
    adapter_.SetTabOp("new");
  } catch (const std::exception& e) {
    LogPrintf("UserEditor new: %s", e.what());
  }
  if (changed) changed();
}

bool UserEditor::Save() {
  if (Password0 != Password1) {
    Prompt().Box("Password entries do not match each other", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  try {
    auto rs = Adodc1.Recordset();
    if (!rs) return false;
    if (adapter_.TabOp() == "new") {
      const Variant found = Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM Users WHERE Username=?",
                                                                          {Variant::FromText(UserName)});
      rs->Put("UserName", Variant::FromText(UserName));
      if (found.AsI4() > 0) {
        Prompt().Box("User '" + UserName + "' already exists", MB_OK | MB_ICONEXCLAMATION);
        return false;
      }
    }
    PutFields();
    UserNameEnabled = false;
    rs->Update();
    if (MainFrame* f = Frame()) f->RowReShow();
    if (changed) changed();
    return true;
  } catch (const std::exception& e) {
    LogPrintf("UserEditor save: %s", e.what());
    return false;
  }
}

void UserEditor::Delete() {
  try {
    adapter_.SetTabOp("delete");
    auto rs = Adodc1.Recordset();
    if (!rs) return;
    rs->CancelUpdate();
    rs->Delete();
    Adodc1.Refresh(Module1().SharedConnection.get());
    if (MainFrame* f = Frame()) f->RowReShow();
  } catch (const std::exception& e) {
    LogPrintf("UserEditor delete: %s", e.what());
  }
  if (changed) changed();
}

void UserEditor::Restore() {
  try {
    adapter_.SetTabOp("update");
    auto rs = Adodc1.Recordset();
    adapter_.rsRestore(*rs);
    rs->Update();
    UserNameEnabled = false;
    ReadFields();
    Password1 = Password0;
    if (MainFrame* f = Frame()) f->RowReShow();
  } catch (const std::exception& e) {
    LogPrintf("UserEditor restore: %s", e.what());
  }
  if (changed) changed();
}

void UserEditor::Cancel() {
  try {
    adapter_.SetTabOp("update");
    auto rs = Adodc1.Recordset();
    if (rs) rs->CancelUpdate();
    Adodc1.Refresh(Module1().SharedConnection.get());
    UserNameEnabled = false;
    ReadFields();
    Password1 = Password0;
  } catch (const std::exception& e) {
    LogPrintf("UserEditor cancel: %s", e.what());
  }
  if (changed) changed();
}

bool UserEditor::Unload() {
  if (auto rs = Adodc1.Recordset(); rs && !ConfirmSaveChanges(*rs)) return false;
  Adodc1.SetRecordset(nullptr);
  return true;
}

// ---- the adapter ----

clsUsers::clsUsers() : editor_(std::make_unique<UserEditor>(helper_)) {
  if (clsDB* db = Session()) {
    remembered_ = db->Name();
    db->SetName("BRENLOQUIL");
  }
  Prompt().PromptText("Click on row to access details");
}

clsUsers::~clsUsers() {
  if (!closed_) ATabClose();
}

void clsUsers::ATabClose() {
  if (closed_) return;
  closed_ = true;
  editor_->Unload();
  if (g_formMaker) g_formMaker(*editor_, false);
  if (clsDB* db = Session(); db && !remembered_.empty()) db->SetName(remembered_);
  Prompt().PromptUnload();
}

void clsUsers::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, "SELECT UserName, ProfileName FROM Users ORDER BY UserName");
}

void clsUsers::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridColumnCaption(0, "UserName", "User name");
  f->GridColumnCaption(0, "ProfileName", "Profile name");
  try {
    f->GridKeyColumns(0, "UserName");
  } catch (const std::exception&) {
  }
}

void clsUsers::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  editor_->DetailShow(&rs);
  if (MainFrame* f = Frame()) f->calls.push_back("DetailShow clsUsers " + editor_->UserName);
}

void clsUsers::Show() {
  if (g_formMaker) g_formMaker(*editor_, true);
}

void clsUsers::Hide() {}

}  // namespace brenlo::manager
