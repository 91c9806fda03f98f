// The profile list (profiles with their category rows, on BRENLOQUIL while open) and the profile
// editor: new, save (rename), delete, allow all, clear all, copy from another profile. Profiles never
// travel to the tills: nothing here writes a change script. Every statement binds its names.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

class ProfileEditor {
 public:
  explicit ProfileEditor(clsDBTable& adapter);
  std::string ProfileName;               // txtProfileName
  bool NameEnabled = false, CopyEnabled = false;
  std::string CopyFrom;                  // dcProfiles' text
  std::unique_ptr<ado::Recordset> working = std::make_unique<ado::Recordset>();   // one row per category
  ado::Recordset& Working() { return *working; }
  std::vector<std::string> Profiles() const;

  void DetailShow(ado::Recordset* row);
  void New();
  bool Save();
  void Delete();
  void Cancel();
  void AllowAll(bool allow);
  void CopyPermissions();
  std::function<void()> changed;

 private:
  void LoadWorking(const std::string& name);
  clsDBTable& adapter_;
};

// The permission editor of one category row: permits 1 to 8 as boxes (those the category uses shown),
// the server authority level for "Servers", set all and clear all, update, cancel, restore.
class PermissionEditor {
 public:
  explicit PermissionEditor(clsDBTable& adapter);
  ado::DataControl Adodc1;                 // the one row
  std::string ProfileName, Category, Message;
  bool Editable = true;
  bool visible[8] = {};                    // chkPermit 0 to 7
  std::string captions[8];
  bool levelVisible = false;
  // False when the save question was cancelled (the old row stays).
  bool DetailShow(ado::Recordset* row);
  bool Permit(int index) const;            // chkPermit index (Permit index+1)
  void SetPermit(int index, bool on);
  void SetAll(bool on);
  int Level() const;
  void SetLevel(const std::string& text);  // a text that is no number 0 to 9 is not written
  void Update();
  void Cancel();
  void Restore();

 private:
  clsDBTable& adapter_;
};

// The child band's adapter: one category row of a profile (the permission editor's table).
class clsUserProfileEntry : public clsDBTableAdapter {
 public:
  clsUserProfileEntry() : editor_(std::make_unique<PermissionEditor>(helper_)) {}
  void DetailShow(ado::Recordset& rs) override { editor_->DetailShow(&rs); }
  void Show() override;
  void Hide() override;
  PermissionEditor& Editor() { return *editor_; }
  std::string ClassName() const override { return "clsUserProfileEntry"; }
  std::string PermitCategory() const override { return "Users"; }
  void ListViewAdjust() override;
  // Category rows of "Administrator" cannot be changed.
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int, long, const brenlo::sql::SqlError*, int&, ado::Recordset&) override { return false; }
  bool GridAllowed(int op) override { return op == 2; }

 private:
  std::unique_ptr<PermissionEditor> editor_;
};

class clsUserProfiles : public clsDBTableAdapter {
 public:
  clsUserProfiles();
  ~clsUserProfiles() override;
  std::string ClassName() const override { return "clsUserProfiles"; }
  std::string PermitCategory() const override { return "Users"; }
  clsDBTable* child() override { return &entry_; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void ATabClose() override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override {
    return helper_.WillChangeRecord(reason, count, status, rs);
  }
  bool RecordChangeComplete(int, long, const brenlo::sql::SqlError*, int&, ado::Recordset&) override { return false; }
  bool GridAllowed(int op) override { return op == 2; }
  ProfileEditor& Editor() { return *editor_; }
  static const char* const kListQuery;
  void Show() override;
  void Hide() override;
  // The windowed forms of both editors (the main window installs their makers; none: no windows).
  using ProfileFormMaker = std::function<void(ProfileEditor&, bool show)>;
  using EntryFormMaker = std::function<void(PermissionEditor&, bool show)>;
  static void SetFormMakers(ProfileFormMaker profile, EntryFormMaker entry);

 private:
  std::string remembered_;
  clsUserProfileEntry entry_;
  std::unique_ptr<ProfileEditor> editor_;
  bool closed_ = false;
};

}  // namespace brenlo::manager
