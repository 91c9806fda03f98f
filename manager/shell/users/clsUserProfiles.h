// The profile list (profiles with their category rows, on BRENLOQUIL while open) and the profile
// editor: new, save (rename), delete, allow all, clear all, copy from another profile. Profiles never
// travel to the tills: nothing here writes a change script. Every statement binds its names.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"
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

// The child band's adapter: one category row of a profile (the permission editor's table).
class clsUserProfileEntry : public clsDBTableAdapter {
 public:
  std::string ClassName() const override { return "clsUserProfileEntry"; }
  std::string PermitCategory() const override { return "Users"; }
  void ListViewAdjust() override;
  // Category rows of "Administrator" cannot be changed.
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int, long, const brenlo::sql::SqlError*, int&, ado::Recordset&) override { return false; }
  bool GridAllowed(int op) override { return op == 2; }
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

 private:
  std::string remembered_;
  clsUserProfileEntry entry_;
  std::unique_ptr<ProfileEditor> editor_;
  bool closed_ = false;
};

}  // namespace brenlo::manager
