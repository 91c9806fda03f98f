// Login, logout, the permission checks and the upgrade of the users database's profiles. Names and
// passwords reach SQL only bound or quoted by the one escaping routine.
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

bool clsDB::LoginDo() {
  std::string user, password;
  if (!Prompt().AskLogin(user, password)) return false;
  return LoginDo0(user, password);
}

bool clsDB::LoginDo0(const std::string& user, const std::string& password) {
  const std::string remembered = name_;
  SelectDatabase("BRENLOQUIL");
  loggedOn_ = false;
  if (!ConnectDatabase()) return false;
  bool trapped = false;
  try {
    ado::Connection& c = *Module1().SharedConnection;
    ado::Recordset users;
    users.Open("SELECT * FROM Users WHERE UserName=" + brenlo::sql::QuoteLiteral(user), c);
    if (!users.IsEOF()) {
      const Variant stored = users.Get("Password");
      if (!stored.IsNull() && stored.AsText() == password) {
        userName_ = user;
        profileName_ = users.Get("ProfileName").AsText();
        const Variant super = users.Get("StaySuper");
        staySuper_ = !super.IsNull() && super.AsBool();
        rsProfile_ = std::make_unique<ado::Recordset>();
        rsProfile_->Open("SELECT * FROM UserProfiles WHERE ProfileName=" + brenlo::sql::QuoteLiteral(profileName_), c,
                         ado::adOpenDynamic, ado::adLockOptimistic);
        loggedOn_ = true;
        SaveSetting("Settings", "UserName", user);
        RaiseLogOnOff(true);
      }
    }
    users.Close();
    if (!loggedOn_) Prompt().Box("Name or Password incorrect.\r\nPlease try again.", MB_OK | MB_ICONEXCLAMATION);
  } catch (const std::exception& e) {
    trapped = true;
    LogPrintf("clsDB::LoginDo0 %s", e.what());
  }
  (void)trapped;
  SelectDatabase(remembered);
  ConnectDatabase();
  LogPrintf("Login %s %s", user.c_str(), loggedOn_ ? "accepted" : "refused");
  return loggedOn_;
}

void clsDB::Logout() {
  loggedOn_ = false;
  staySuper_ = false;
  userName_.clear();
  profileName_.clear();
  if (rsProfile_) rsProfile_->Close();
  RaiseLogOnOff(false);
}

bool clsDB::IsAllowed0(const std::string& category, int operation) { return AllowedOps(category, {operation})[0]; }

std::vector<bool> clsDB::AllowedOps(const std::string& category, const std::vector<int>& operations) {
  std::vector<bool> allowed(operations.size(), false);
  try {
    if (!loggedOn_ || !rsProfile_ || !rsProfile_->IsOpen()) return allowed;
    if (rsProfile_->IsEOF() && rsProfile_->IsBOF()) return allowed;
    rsProfile_->MoveFirst();
    std::string trimmed(brenlo::text::TrimBlanks(category));
    std::string quoted;
    for (char ch : trimmed) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
    if (!rsProfile_->Find("Category='" + quoted + "'")) return allowed;
    for (size_t i = 0; i < operations.size(); ++i) {
      try {
        const Variant v = rsProfile_->Get("Permit" + std::to_string(operations[i]));
        allowed[i] = !v.IsNull() && v.AsBool();
      } catch (const std::exception&) {
        // A permit that cannot be read is refused.
      }
    }
  } catch (const std::exception&) {
  }
  return allowed;
}

bool clsDB::IsAllowed(const std::string& category, int operation) {
  bool ok = IsAllowed0(category, operation);
  if (!ok) Prompt().Box("You are not authorized\rfor this operation", MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

int16_t clsDB::GetPermissionIParam(const std::string& category, int n) {
  try {
    if (!loggedOn_ || !rsProfile_ || !rsProfile_->IsOpen()) return 0;
    if (rsProfile_->IsEOF() && rsProfile_->IsBOF()) return 0;
    rsProfile_->MoveFirst();
    std::string quoted;
    for (char ch : std::string(brenlo::text::TrimBlanks(category))) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
    if (!rsProfile_->Find("Category='" + quoted + "'")) return 0;
    const Variant v = rsProfile_->Get("IParam" + std::to_string(n));
    return static_cast<int16_t>(v.IsNull() ? 0 : v.AsI4());
  } catch (const std::exception&) {
    return 0;
  }
}

int16_t clsDB::DatabaseVersion(int16_t newVersion) {
  ado::Connection& c = *Module1().SharedConnection;
  const Variant v = c.Sql().QueryValue("SELECT iValue FROM Various WHERE FieldName='DBVersion' AND FieldIndex=0");
  int16_t current = static_cast<int16_t>(v.IsEmpty() || v.IsNull() ? 0 : v.AsI4());
  if (newVersion != 0) {
    if (v.IsEmpty())
      c.ExecuteBound("INSERT INTO Various (FieldName, FieldIndex, iValue) VALUES ('DBVersion', 0, ?)", {Variant::FromI4(newVersion)});
    else
      c.ExecuteBound("UPDATE Various SET iValue=? WHERE FieldName='DBVersion' AND FieldIndex=0", {Variant::FromI4(newVersion)});
  }
  return current;
}

bool clsDB::AddProfileCategory(const std::string& profile, bool editable, const std::string& category) {
  try {
    std::vector<Variant> p{Variant::FromText(profile), Variant::FromText(category), Variant::FromBool(editable)};
    std::string sql = "INSERT INTO UserProfiles (ProfileName, Category, Editable";
    std::string vals = "?, ?, ?";
    for (int i = 1; i <= 12; ++i) {
      sql += ", Permit" + std::to_string(i);
      vals += ", ?";
      p.push_back(Variant::FromBool(!editable));
    }
    Module1().SharedConnection->ExecuteBound(sql + ") VALUES (" + vals + ")", p);
    return true;
  } catch (const std::exception&) {
    Module1().SharedConnection->Sql().ClearErrors();
    return false;
  }
}

void clsDB::BrenloQuilUpdate() {
  const std::string remembered = name_;
  SelectDatabase("BRENLOQUIL");
  if (!Module1().SharedConnection || !ConnectDatabase()) {
    SelectDatabase(remembered);
    return;
  }
  try {
    int16_t v = DatabaseVersion(0);
    if (v <= 2) {
      ado::Recordset list;
      list.Open("SELECT * FROM UserProfiles ORDER BY ProfileName, Category", *Module1().SharedConnection,
                ado::adOpenStatic, ado::adLockOptimistic);
      std::vector<std::pair<std::string, bool>> profiles;
      for (; !list.IsEOF(); list.MoveNext()) {
        std::string name = list.Get("ProfileName").AsText();
        if (!profiles.empty() && brenlo::text::EqualNoCase(brenlo::text::TrimRight(profiles.back().first),
                                                            brenlo::text::TrimRight(name)))
          continue;
        const Variant e = list.Get("Editable");
        profiles.push_back({name, !e.IsNull() && e.AsBool()});
      }
      list.Close();
      for (const auto& [name, editable] : profiles) {
        if (v < 2)
          for (const char* c : {"PaidInOut", "Miscellaneous", "POSUser"}) AddProfileCategory(name, editable, c);
        AddProfileCategory(name, editable, "Deferred");
      }
      DatabaseVersion(3);
    }
  } catch (const std::exception& e) {
    LogPrintf("clsDB::BrenloQuilUpdate %s", e.what());
  }
  SelectDatabase(remembered);
  ConnectDatabase();
}

}  // namespace brenlo::manager
