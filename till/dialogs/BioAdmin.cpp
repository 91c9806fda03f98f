#include "till/dialogs/BioAdmin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "db/records/SiteRecords.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/DialogHooks.h"
#include "till/network/TillName.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"

using brenlo::text::Format;

namespace {

constexpr const char* kBioTitle = "PexonPOS Biometrics";
constexpr const char* kServersTitle = "Biometric Admin (Servers)";
constexpr const char* kUsersTitle = "Biometric Admin (Users)";
constexpr int kNotMatched = -1070;
constexpr int kPoorScan = -1020;

bool ServerLogonConfigured() { return (g_TillMode & 1) != 0; }
bool CanteenConfigured() { return (g_TillMode & 6) != 0; }

std::string BioLibraryError(int& code) {
  std::string text;
  code = CDevBioFP::GetError(text);
  return text;
}

bool BioServerName(int server, std::string& name) {
  CServer record;
  if (!record.Equ(server)) return false;
  name.assign(record.m_Rec.Name, strnlen(record.m_Rec.Name, sizeof record.m_Rec.Name));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return true;
}

// A server number typed on the numeric pad: 0 when cancelled.
int AskServerNumber() {
  CNumPad& pad = NumPad();
  for (;;) {
    pad.Clear();
    PromptBox().SetText(kServersTitle, "Cancel", nullptr, nullptr, "Enter Server Number");
    pad.acceptButtons = true;
    pad.InputStringScannerOff(6, false);
    PromptBox().Close();
    const bool cancelled = pad.cancelled;
    const bool empty = pad.text.empty();
    const int number = pad.value;
    pad.Clear();
    if (cancelled) return 0;
    if (!empty && number > 0) return number;
  }
}

// The scan taken and identified for a test of the administration screens: the IDs (room 10).
bool AdminIdentify(const char* title, int mask, uint32_t* ids, int& count, bool& failedUse) {
  failedUse = false;
  if (!CDevBioFP::RecordUse()) {
    TickSetWait(2000);
    int code = 0;
    const std::string text = BioLibraryError(code);
    GlobalMsgBox().MessageOk(title, "Identification error(1) %d\n%s", code, text.c_str());
    failedUse = true;
    return false;
  }
  PromptBox().SetText(title, nullptr, nullptr, nullptr, "Identification in progress...");
  count = 10;
  const bool found = CDevBioFP::IdentifyN(ids, &count, mask, nullptr) != 0 && count > 0;
  PromptBox().Close();
  TickSetWait(0);
  if (!found) {
    int code = 0;
    const std::string text = BioLibraryError(code);
    if (count > 0 && code != kNotMatched) GlobalMsgBox().MessageOk(title, "Identification error %d\n%s", code, text.c_str());
    else GlobalMsgBox().MessageOk(title, "Identification failed\n%s", text.c_str());
  }
  return found;
}

void ServerTest() {
  uint32_t ids[10];
  int count = 0;
  bool failedUse = false;
  if (!AdminIdentify(kServersTitle, 1, ids, count, failedUse)) return;
  if (count == 1) {
    std::string name;
    if (BioServerName(static_cast<int>(ids[0]), name)) GlobalMsgBox().MessageOk(kServersTitle, "Server %u\n%s", ids[0], name.c_str());
    else GlobalMsgBox().MessageOk(kServersTitle, "Server %u  - not in system", ids[0]);
    return;
  }
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i) list += ", ";
    list += std::to_string(ids[i]);
  }
  GlobalMsgBox().MessageOk(kServersTitle, "Multiple matches\nServers %s", list.c_str());
}

void CanteenTest() {
  uint32_t ids[10];
  int count = 0;
  bool failedUse = false;
  if (!AdminIdentify(kBioTitle, 6, ids, count, failedUse)) return;
  GlobalMsgBox().MessageOk(kBioTitle, "Admin No %s", BioIdListText(ids, count).c_str());
}

void ServerRemove() {
  const int number = AskServerNumber();
  if (number == 0) return;
  if (!CDevBioFP::RegisterCheckId(static_cast<uint32_t>(number), 0)) {
    GlobalMsgBox().MessageOk(kServersTitle, "Server %d has not been enrolled", number);
    return;
  }
  if (GlobalMsgBox().AskYesNo(kServersTitle, "Remove Server %d\nBiometric Enrolment?", number))
    CDevBioFP::RemoveID(static_cast<uint32_t>(number), 0, 1);
}

void ServerEnrol() {
  const int number = AskServerNumber();
  if (number == 0) return;
  std::string name;
  if (!BioServerName(number, name)) {
    GlobalMsgBox().MessageOk(kServersTitle, "Server %d not in system", number);
    return;
  }
  BioEnrolDialog(static_cast<uint32_t>(number), name, 0, "Biometric Fingerprint Server Enrolment");
}

bool CanteenUser(const char* title, DialogHooks::CanteenEntryUser& user) {
  auto entry = DialogHooksGet().canteenManualUserEntry;
  if (!entry) {
    GlobalMsgBox().MessageOk(kUsersTitle, "%s", "The canteen is not available on this till");
    return false;
  }
  IniGetInt(nullptr, "CanteenSimulator", &g_CanteenSimulator);
  return entry(title, true, false, true, false, &user);
}

void CanteenEnrol() {
  for (;;) {
    DialogHooks::CanteenEntryUser user;
    if (!CanteenUser("Canteen User Manual Entry (Enrol)", user)) return;
    if (user.type != 1 && user.type != 2) continue;
    const std::string name = user.surname + ", " + user.firstName;
    // The templates are filed under the user's class (a type-2 user may be filed under class 1).
    const int role = user.bioClass ? user.bioClass : user.type;
    BioEnrolDialog(user.id, name, static_cast<uint16_t>(role), "Biometric Fingerprint Enrolment");
  }
}

void CanteenRemove() {
  DialogHooks::CanteenEntryUser user;
  if (!CanteenUser("Canteen User Manual Entry (Removal)", user)) return;
  const std::string text = user.unnamed ? std::string("Unknown identification number") : user.surname + ", " + user.firstName;
  if (GlobalMsgBox().AskYesNo("Canteen User Removal", "Remove Admin No: %u\n%s", user.id, text.c_str())) {
    CDevBioFP::RemoveID(user.id, 2, 1);
    CDevBioFP::RemoveID(user.id, 1, 1);
  }
}

// One of the two administration screens until it is closed; a finger on the reader runs the test.
void AdminScreen(bool servers) {
  const char* title = servers ? kServersTitle : kUsersTitle;
  BioScanStart();
  CDevBioFP::RecordStart();
  for (;;) {
    BioApplyThresholds();
    CMsgBox& box = GlobalMsgBox();
    box.acceptFingerprint = true;
    box.fingerprintScanned = false;
    box.Set(title, "Close", servers ? "Remove Server" : "Remove User", servers ? "Enrol Server" : "Enrol User", "%s",
            "Select Operation\nOr scan finger to test");
    const int answer = box.Wait(false);
    const bool scanned = box.fingerprintScanned;
    box.acceptFingerprint = false;
    box.fingerprintScanned = false;
    box.Close();
    if (scanned) {
      if (servers) ServerTest();
      else CanteenTest();
      CDevBioFP::RecordStart();
      continue;
    }
    if (answer <= 0) break;
    if (answer == 1) servers ? ServerRemove() : CanteenRemove();
    else if (servers) ServerEnrol();
    else CanteenEnrol();
    BioScanStart();   // the enrolment stops scanning when it ends
  }
  BioScanStop();
}

void BackupOrExport(bool backup) {
  const std::string folder = "C:\\Tpro\\Data\\Backups";
  brenlo::paths::MakeDirs(brenlo::paths::Map(folder));
  const std::string file = folder + (backup ? "\\BioBackup.SQL" : "\\BioExport.SQL");
  const char* title = backup ? "PexonPOS Biometric Backup" : "PexonPOS Biometric Export";
  if (!GlobalMsgBox().AskYesNo(title, backup ? "Creating backup file\n%s\nContinue?" : "Creating export file\n%s\nContinue?",
                               file.c_str()))
    return;
  PromptBox().SetText(title, nullptr, nullptr, nullptr, "Creating data...\nplease wait...");
  const int ok = backup ? CDevBioFP::ScriptAll(file.c_str()) : CDevBioFP::ScriptAllAdd(file.c_str());
  PromptBox().Close();
  if (!ok) GlobalMsgBox().MessageOk(title, "%s", "Could not create output file");
}

}  // namespace

const char* BioRoleText(int role) {
  switch (role) {
    case 0: return "Servers";
    case 1: return "Students";
    case 2: return "Staff";
    case -1: return "ANY";
    default: return "?";
  }
}

std::string BioIdListText(const uint32_t* ids, int count) {
  std::string text;
  for (int i = 0; i < count && i < 5; ++i) {
    if (i) text += ",";
    text += std::to_string(ids[i]);
  }
  if (count > 5) text += "..";
  return text;
}

int BioIdsInBoth(const uint32_t* a, int countA, const uint32_t* b, int countB, uint32_t* out) {
  int n = 0;
  for (int i = 0; i < countA; ++i)
    if (std::find(b, b + countB, a[i]) != b + countB) out[n++] = a[i];
  return n;
}

int BioIdentify(uint32_t* ids, int& count, int mask, bool show) {
  int code = 0;
  if (!CDevBioFP::RecordUse()) {
    const std::string text = BioLibraryError(code);
    std::string message = Format("Identification error(1) %d\n%s", code, text.c_str());
    if (code == kPoorScan) message += "\nPlease try again";
    if (show) GlobalMsgBox().MessageOk(kBioTitle, "%s", message.c_str());
    count = 0;
    return 0;
  }
  PromptBox().SetText(kBioTitle, nullptr, nullptr, nullptr, "Identification in progress...");
  const int ok = CDevBioFP::IdentifyN(ids, &count, mask, nullptr);
  PromptBox().Close();
  if (ok) return count > 0 ? 1 : 0;
  const std::string text = BioLibraryError(code);
  std::string message = code == kNotMatched ? Format("Identification failed\n%s", text.c_str())
                                            : Format("Identification error %d\n%s", code, text.c_str());
  if (code == kPoorScan) message += "\nPlease try again";
  if (show) GlobalMsgBox().MessageOk(kBioTitle, "%s", message.c_str());
  count = 0;
  return 0;
}

int BioIdentifyUser() {
  uint32_t first[5];
  int count = 5;
  if (!BioIdentify(first, count, 1, true)) return 0;
  if (count == 0) {
    GlobalMsgBox().MessageOk(kBioTitle, "%s", "Identification failed\nPlease try again");
    return 0;
  }
  if (count == 1) return static_cast<int>(first[0]);
  // Several servers match: a second finger decides.
  BioScanStart();
  CDevBioFP::RecordStart();
  CMsgBox& box = GlobalMsgBox();
  box.acceptFingerprint = true;
  box.fingerprintScanned = false;
  box.Set(kBioTitle, "Cancel", nullptr, nullptr, "%s", "Apply another registered finger");
  box.Wait(false);
  const bool scanned = box.fingerprintScanned;
  box.acceptFingerprint = false;
  box.fingerprintScanned = false;
  box.Close();
  if (!scanned) return 0;
  uint32_t second[5];
  int count2 = 5;
  if (!BioIdentify(second, count2, 1, true)) return 0;
  uint32_t both[5];
  const int n = BioIdsInBoth(first, count, second, count2, both);
  if (n == 0) {
    GlobalMsgBox().MessageOk(kBioTitle, "%s", "Identification failed!\nPlease try again");
    return 0;
  }
  if (n > 1) {
    GlobalMsgBox().MessageOk(kBioTitle, "%s", "More than one match\nPlease try again");
    return 0;
  }
  return static_cast<int>(both[0]);
}

int BioApplyDeletions(const char* path) {
  const std::string disk = path ? brenlo::paths::Map(path) : std::string();
  std::ifstream in(disk);
  if (disk.empty() || !in) return 0;
  int removed = 0;
  std::string line;
  while (std::getline(in, line)) {
    const size_t end = line.find_first_of(", \t\r");
    const std::string field = line.substr(0, end);
    if (field.empty() || !std::isdigit(static_cast<unsigned char>(field[0]))) continue;
    size_t digits = 0;
    while (digits < field.size() && std::isdigit(static_cast<unsigned char>(field[digits]))) ++digits;
    const uint32_t id = static_cast<uint32_t>(std::strtoul(field.substr(0, digits).c_str(), nullptr, 10));
    removed += CDevBioFP::RemoveID(id, 2, 0) ? 1 : 0;
    removed += CDevBioFP::RemoveID(id, 1, 0) ? 1 : 0;
  }
  return removed;
}

void BioApplySessionDeletions() {
  if (!CanteenConfigured()) return;
  const std::string local = "C:\\Tpro\\Data\\BioDeletions.TXT";
  const int dataMaster = GetDataMasterTill();
  if (dataMaster && dataMaster != g_TillNo) {
    char name[64] = "";
    if (brenlo::network::TillComputerName(dataMaster, name, sizeof name - 1) == 0 && name[0]) {
      bool safe = true;
      for (const char* c = name; *c; ++c) safe = safe && (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-');
      const std::string from = safe ? brenlo::paths::Map(Format("\\\\%s\\Tpro\\Data\\BioDeletions.TXT", name)) : "";
      if (!from.empty() && brenlo::paths::FileExists(from)) brenlo::file::CopyFileReplacing(from, brenlo::paths::Map(local));
    }
  }
  const int removed = BioApplyDeletions(local.c_str());
  if (removed) LogPrintf("BioApplyDeletions: %d template sets removed", removed);
}

void BioAdminMenu() {
  if (!ServerLogonConfigured() && !CanteenConfigured()) {
    GlobalMsgBox().MessageOk("Biometric Administration", "%s", "No biometric application has been configured");
    return;
  }
  static const char* const kChoices[] = {"Servers", "Canteen users", "Backup", "Export data", nullptr};
  for (;;) {
    const int enabled[] = {ServerLogonConfigured() ? 1 : 0, CanteenConfigured() ? 1 : 0, 1, 1};
    PickerRequest request;
    request.captions = kChoices;
    request.enabled = enabled;
    request.title = kBioTitle;
    request.prompt = "Select operation";
    switch (PickerChoose(request)) {
      case 1: AdminScreen(true); break;
      case 2: AdminScreen(false); break;
      case 3: BackupOrExport(true); break;
      case 4: BackupOrExport(false); break;
      default: return;
    }
  }
}
