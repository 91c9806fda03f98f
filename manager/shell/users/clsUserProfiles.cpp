// The profile list and editor.
#include "manager/shell/users/clsUserProfiles.h"

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

const char* const clsUserProfiles::kListQuery =
    "SHAPE {SELECT ProfileName, Category, Permit1 AS 'Permit View', Permit2 AS 'Permit Edit', Permit3 AS 'Permit Add', "
    "Permit4 AS 'Permit Delete' FROM UserProfiles} AS rsUP COMPUTE rsUP AS Chapter1 BY ProfileName";

namespace {

brenlo::sql::Connection& Sql() { return Module1().SharedConnection->Sql(); }

std::string PermitList(const char* value) {
  std::string s;
  for (int i = 1; i <= 12; ++i) s += (i > 1 ? ", " : "") + std::string("Permit") + std::to_string(i) + "=" + value;
  return s;
}

}  // namespace

// ---- the editor ----

ProfileEditor::ProfileEditor(clsDBTable& adapter) : adapter_(adapter) {}

std::vector<std::string> ProfileEditor::Profiles() const {
  std::vector<std::string> out;
  try {
    ado::Recordset rs;
    rs.Open("SELECT DISTINCT ProfileName FROM UserProfiles ORDER BY ProfileName", *Module1().SharedConnection);
    for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.Get(0).AsText());
  } catch (const std::exception& e) {
    LogPrintf("ProfileEditor profiles: %s", e.what());
  }
  return out;
}

void ProfileEditor::LoadWorking(const std::string& name) {
  working = std::make_unique<ado::Recordset>();
  const std::string query = "SELECT * FROM UserProfiles WHERE Profilename=" + brenlo::sql::QuoteLiteral(name);
  RecordsetCopyStructure(*working, query);
  RecordsetCopyRows(*working, query);
}

void ProfileEditor::DetailShow(ado::Recordset* row) {
  if (!row || !row->IsOpen() || row->IsEOF()) {
    New();
    return;
  }
  ProfileName = brenlo::text::TrimRight(row->Get("ProfileName").AsText());
  const Variant editable = Sql().QueryValue("SELECT Editable FROM UserProfiles WHERE ProfileName=?", {Variant::FromText(ProfileName)});
  const bool canEdit = editable.IsEmpty() || editable.IsNull() || editable.AsBool();
  NameEnabled = CopyEnabled = canEdit;
  LoadWorking(ProfileName);
  adapter_.SetTabOp("update");
  if (changed) changed();
}

void ProfileEditor::New() {
  ProfileName = "New Profile";
  NameEnabled = true;
  if (!working->IsOpen()) LoadWorking("");
  RecordsetDeleteAll(*working);
  ado::Recordset admin;
  admin.Open("SELECT * FROM UserProfiles WHERE ProfileName='Administrator'", *Module1().SharedConnection);
  for (; !admin.IsEOF(); admin.MoveNext()) {
    working->AddNew();
    working->Put("ProfileName", Variant::FromText("New Profile"));
    working->Put("Category", admin.Get("Category"));
    working->Put("Editable", Variant::FromBool(true));
    for (int i = 1; i <= 12; ++i) working->Put("Permit" + std::to_string(i), Variant::FromBool(false));
    working->Put("IParam1", Variant::FromI4(0));
    working->Update();
  }
  if (!(working->IsBOF() && working->IsEOF())) working->MoveFirst();
  CopyEnabled = false;
  adapter_.SetTabOp("new");
  if (changed) changed();
}

bool ProfileEditor::Save() {
  adapter_.SetTabOp("new");
  bool ok = false;
  try {
    if (working->IsBOF() && working->IsEOF()) return false;
    working->MoveFirst();
    if (!working->Get("Editable").AsBool()) {
      Prompt().Box("Record may not be altered", MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    // One transaction: a rename onto another profile's name fails whole, every row keeps its name.
    Sql().BeginTrans();
    try {
      for (working->MoveFirst(); !working->IsEOF(); working->MoveNext()) {
        const Variant oldName = working->Get("ProfileName"), category = working->Get("Category");
        long n = Sql().ExecuteBound("UPDATE UserProfiles SET ProfileName=? WHERE ProfileName=? AND Category=?",
                                    {Variant::FromText(ProfileName), oldName, category});
        if (n == 0) {
          std::string cols = "ProfileName", vals = "?";
          std::vector<Variant> params{Variant::FromText(ProfileName)};
          for (int i = 0; i < working->FieldCount(); ++i) {
            const std::string& f = working->Fields(i).Name;
            if (brenlo::text::EqualNoCase(f, "ProfileName")) continue;
            cols += ", [" + f + "]";
            vals += ", ?";
            params.push_back(working->Get(i));
          }
          Sql().ExecuteBound("INSERT INTO UserProfiles (" + cols + ") VALUES (" + vals + ")", params);
        }
      }
      Sql().CommitTrans();
    } catch (...) {
      Sql().RollbackTrans();
      throw;
    }
    for (working->MoveFirst(); !working->IsEOF(); working->MoveNext()) working->Put("ProfileName", Variant::FromText(ProfileName));
    working->MoveFirst();
    CopyEnabled = true;
    ok = true;
  } catch (const std::exception& e) {
    Prompt().Box(std::string("ProfUpdate: ") + e.what(), MB_OK | MB_ICONEXCLAMATION);
    Sql().ClearErrors();
  }
  if (MainFrame* f = Frame()) f->RowReShow();
  if (changed) changed();
  return ok;
}

void ProfileEditor::Delete() {
  adapter_.SetTabOp("delete");
  try {
    const std::string name =
        working->IsOpen() && !working->IsEOF() ? working->Get("ProfileName").AsText() : ProfileName;
    const long users = Sql().QueryValue("SELECT COUNT(*) FROM Users WHERE ProfileName=?", {Variant::FromText(name)}).AsI4();
    if (users == 0) {
      Sql().ExecuteBound("DELETE FROM UserProfiles WHERE ProfileName=?", {Variant::FromText(name)});
    } else {
      Prompt().Box("There are still Users with this profile.\rModify them first.", MB_OK | MB_ICONEXCLAMATION);
    }
  } catch (const std::exception& e) {
    LogPrintf("ProfileEditor delete: %s", e.what());
  }
  if (MainFrame* f = Frame()) f->RowReShow();
  if (changed) changed();
}

void ProfileEditor::Cancel() {
  adapter_.SetTabOp("update");
  try {
    if (working->IsOpen() && !working->IsEOF()) ProfileName = brenlo::text::TrimRight(working->Get("ProfileName").AsText());
  } catch (const std::exception&) {
  }
  if (changed) changed();
}

void ProfileEditor::AllowAll(bool allow) {
  if (Prompt().Box(std::string(allow ? "Allow" : "Clear") + " all Permissions for profile '" + ProfileName + "'",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  try {
    long n = Sql().ExecuteBound("UPDATE UserProfiles SET " + PermitList(allow ? "1" : "0") + " WHERE ProfileName=?",
                                {Variant::FromText(ProfileName)});
    if (n > 0 && CurrentTable()) CurrentTable()->ListLoad(Variant::FromText(""));
  } catch (const std::exception& e) {
    LogPrintf("ProfileEditor allow all: %s", e.what());
  }
}

void ProfileEditor::CopyPermissions() {
  const std::string chosen(brenlo::text::TrimBlanks(CopyFrom));
  if (chosen.empty()) {
    Prompt().Box("You must choose a profile to copy from", MB_OK);
    return;
  }
  if (Prompt().Box("Copy all Permissions from profile '" + chosen + "'", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (chosen == ProfileName) {
    Prompt().Box("You must choose a different profile to copy from", MB_OK);
    return;
  }
  try {
    ado::Recordset source;
    source.Open("SELECT * FROM UserProfiles WHERE ProfileName=" + brenlo::sql::QuoteLiteral(chosen), *Module1().SharedConnection);
    for (; !source.IsEOF(); source.MoveNext()) {
      const Variant category = source.Get("Category");
      if (Sql().QueryValue("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName=? AND Category=?",
                           {Variant::FromText(ProfileName), category}).AsI4() == 0)
        Sql().ExecuteBound("INSERT INTO UserProfiles (ProfileName, Category) VALUES (?, ?)", {Variant::FromText(ProfileName), category});
      std::string sets;
      std::vector<Variant> params;
      for (int i = 1; i <= 12; ++i) {
        sets += (i > 1 ? ", " : "") + std::string("Permit") + std::to_string(i) + "=?";
        params.push_back(source.Get("Permit" + std::to_string(i)));
      }
      params.push_back(Variant::FromText(ProfileName));
      params.push_back(category);
      Sql().ExecuteBound("UPDATE UserProfiles SET " + sets + " WHERE ProfileName=? AND Category=?", params);
    }
    if (CurrentTable()) CurrentTable()->ListLoad(Variant::FromText(""));
  } catch (const std::exception& e) {
    LogPrintf("ProfileEditor copy: %s", e.what());
  }
}

// ---- the permission editor ----

PermissionEditor::PermissionEditor(clsDBTable& adapter) : adapter_(adapter) {
  // The data control's events go to the current adapter (the entry adapter while a row is shown).
  Adodc1.OnWillChangeRecord = [](int reason, long count, int& status, ado::Recordset& rs) {
    if (clsDBTable* t = CurrentTable()) t->WillChangeRecord(reason, count, status, rs);
  };
  const char* names[8] = {"View", "Edit", "Add", "Delete", "Execute", "Extra 2", "Extra 3", "Extra 4"};
  for (int i = 0; i < 8; ++i) captions[i] = names[i];
}

bool PermissionEditor::DetailShow(ado::Recordset* row) {
  if (auto rs = Adodc1.Recordset(); rs && !ConfirmSaveChanges(*rs)) return false;
  if (!row || !row->IsOpen() || row->IsEOF()) return false;
  ProfileName = brenlo::text::TrimRight(row->Get("ProfileName").AsText());
  Category = brenlo::text::TrimRight(row->Get("Category").AsText());
  Adodc1.RecordSource = "SELECT * FROM UserProfiles WHERE ProfileName=" + brenlo::sql::QuoteLiteral(ProfileName) +
                        " AND Category=" + brenlo::sql::QuoteLiteral(Category);
  Adodc1.Refresh(Module1().SharedConnection.get());
  auto rs = Adodc1.Recordset();
  adapter_.rsSave(*rs);
  adapter_.SetTabOp("update");
  for (int i = 0; i < 8; ++i) visible[i] = i < 4;
  captions[4] = "Execute";
  captions[5] = "Batch Changes";
  levelVisible = false;
  if (Category == "Products") {
    visible[4] = visible[5] = true;
    captions[4] = "Price Changes";
  } else if (Category == "Deferred" || Category == "Data Transfer") {
    visible[4] = true;
  } else if (Category == "Servers") {
    levelVisible = true;
  }
  // Every category a batch editor asks operation 6 of shows "Batch Changes".
  for (const char* batch : {"Tills", "Tables", "Rooms", "Lists"})
    if (Category == batch) visible[5] = true;
  Editable = rs->IsEOF() || rs->Get("Editable").AsBool();
  Message = Editable ? "" : "Profile 'Administrator' cannot be edited";
  return true;
}

bool PermissionEditor::Permit(int index) const {
  auto rs = Adodc1.Recordset();
  return rs && !rs->IsEOF() && rs->Get("Permit" + std::to_string(index + 1)).AsBool();
}

void PermissionEditor::SetPermit(int index, bool on) {
  if (!Editable || index < 0 || index > 7) return;
  Adodc1.Recordset()->Put("Permit" + std::to_string(index + 1), Variant::FromBool(on));
}

void PermissionEditor::SetAll(bool on) {
  for (int i = 0; i < 8; ++i) SetPermit(i, on);
}

int PermissionEditor::Level() const {
  auto rs = Adodc1.Recordset();
  return rs && !rs->IsEOF() ? rs->Get("IParam1").AsI4() : 0;
}

void PermissionEditor::SetLevel(const std::string& text) {
  long long v = 0;
  if (!Editable || !brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), v) || v < 0 || v > 9) return;
  try {
    Adodc1.Recordset()->Put("IParam1", Variant::FromI4(static_cast<int32_t>(v)));
  } catch (const std::exception&) {
  }
}

void PermissionEditor::Update() {
  try {
    if (adapter_.TabOp() == "update") adapter_.SetTabOp("update2");
    Adodc1.Recordset()->Update();
    if (MainFrame* f = Frame()) f->RowReShow2();
  } catch (const std::exception& e) {
    LogPrintf("PermissionEditor update: %s", e.what());
  }
}

void PermissionEditor::Cancel() {
  adapter_.SetTabOp("update");
  try {
    Adodc1.Recordset()->CancelUpdate();
    Adodc1.Refresh(Module1().SharedConnection.get());
  } catch (const std::exception&) {
  }
}

void PermissionEditor::Restore() {
  adapter_.SetTabOp("update");
  try {
    adapter_.rsRestore(*Adodc1.Recordset());
    Adodc1.Recordset()->Update();
    if (MainFrame* f = Frame()) f->RowReShow2();
  } catch (const std::exception& e) {
    LogPrintf("PermissionEditor restore: %s", e.what());
  }
}

// ---- the adapters ----

namespace {
clsUserProfiles::ProfileFormMaker g_profileForm;
clsUserProfiles::EntryFormMaker g_entryForm;
}  // namespace

void clsUserProfiles::SetFormMakers(ProfileFormMaker profile, EntryFormMaker entry) {
  g_profileForm = std::move(profile);
  g_entryForm = std::move(entry);
}

void clsUserProfiles::Show() {
  if (g_profileForm) g_profileForm(*editor_, true);
}
void clsUserProfiles::Hide() {
  if (g_profileForm) g_profileForm(*editor_, false);
}
void clsUserProfileEntry::Show() {
  if (g_entryForm) g_entryForm(*editor_, true);
}
void clsUserProfileEntry::Hide() {
  if (g_entryForm) g_entryForm(*editor_, false);
}

void clsUserProfileEntry::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridColumnHide(1, "ProfileName");
  // The administrator's rows cannot be changed; every other profile's can.
  try {
    auto shown = f->Adodc2.Recordset();
    if (!shown || !shown->IsOpen() || (shown->IsBOF() && shown->IsEOF())) return;
    auto rows = shown->Clone();
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
      const bool administrator = brenlo::text::EqualNoCase(brenlo::text::TrimRight(rows->Get("ProfileName").AsText()), "Administrator");
      f->Grid().SetRowActivation(1, rows->Bookmark(), administrator ? kDisabled : kAllowEdit);
    }
  } catch (const std::exception& e) {
    LogPrintf("clsUserProfileEntry: %s", e.what());
  }
}

bool clsUserProfileEntry::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  try {
    if (rs.FieldIndex("ProfileName") >= 0 && brenlo::text::EqualNoCase(brenlo::text::TrimRight(rs.Get("ProfileName").AsText()), "Administrator")) {
      status = ado::adStatusCancel;
      return false;
    }
  } catch (const std::exception&) {
  }
  return helper_.WillChangeRecord(reason, count, status, rs);
}

clsUserProfiles::clsUserProfiles() : editor_(std::make_unique<ProfileEditor>(helper_)) {
  if (clsDB* db = Session()) {
    remembered_ = db->Name();
    db->SetName("BRENLOQUIL");
  }
}

clsUserProfiles::~clsUserProfiles() {
  if (!closed_) ATabClose();
}

void clsUserProfiles::ATabClose() {
  if (closed_) return;
  closed_ = true;
  if (clsDB* db = Session(); db && !remembered_.empty()) db->SetName(remembered_);
  if (g_profileForm) g_profileForm(*editor_, false);
  if (g_entryForm) g_entryForm(entry_.Editor(), false);
  Prompt().PromptUnload();
}

void clsUserProfiles::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, kListQuery, true);
}

void clsUserProfiles::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridColumnCaption(0, "ProfileName", "Profile");
  try {
    f->GridKeyColumns(0, "ProfileName");
    entry_.ListViewAdjust();
    if (f->Grid().BandCount() > 1) f->GridKeyColumns(1, "ProfileName", "Category");
  } catch (const std::exception&) {
  }
}

void clsUserProfiles::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  editor_->DetailShow(&rs);
  if (MainFrame* f = Frame()) f->calls.push_back("DetailShow clsUserProfiles " + editor_->ProfileName);
}

}  // namespace brenlo::manager
