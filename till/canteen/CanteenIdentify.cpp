// Identification of the canteen user: fingerprint scans (with a second scan when several users match),
// manual entry of an admin number or the start of a name, and the pick and confirm screens.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/records/SiteDefs.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenUser.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/trading/Authorise.h"

namespace {

using brenlo::text::Format;

constexpr const char kEntry[] = "MEMBERENTRY";
constexpr const char kPick[] = "MEMBERPICK";
constexpr const char kConfirm[] = "MEMBERCONFIRM";
constexpr int kCaretPicture = 184;
constexpr int kUnnamedPicture = 205;
constexpr int kNoMatch = -1070;
constexpr int kRetry = -1020;
constexpr const char* kRoles[3] = {"Operator", "Student", "Staff"};
constexpr const char* kFieldCells[3] = {"MEMBERENTRY.TXTID", "MEMBERENTRY.TXTLASTNAME", "MEMBERENTRY.TXTFIRSTNAME"};

struct Identify {
  std::string error;
  int logLevel = 2;
  int msgTime = 3000;
  int logTimes = -1;   // read on the first fingerprint identification
  int freeMealColour = 3;
  std::string texts[3];
  int role = 1;
  int maxLength[3] = {6, 30, 30};
  int cellWidth[3] = {1, 1, 1};
  bool masked = true;
};

Identify& I() {
  static Identify state;
  return state;
}

void ShortBox(const std::string& text) {
  Identify& s = I();
  if (s.msgTime == 1) return;
  if (s.msgTime > 1) TickSetWait(s.msgTime);
  GlobalMsgBox().MessageOk(kCanteenTitle, "%s", text.c_str());
  ClearInputTimeout();
}

bool LogTimes() {
  Identify& s = I();
  if (s.logTimes < 0) {
    s.logTimes = 0;
    IniGetInt("CANTEEN", "LOGTIMES", &s.logTimes);
  }
  return s.logTimes != 0;
}

bool IsCellTouch(const InputEvent& e, const char* panel) {
  CKWTouch& t = KWTouch();
  return e.code == 0 && t.source == kSrcCell && t.GetTouchedPanel() == panel;
}

// The tag of the touched cell, else its group's name (panels that name their buttons by group).
std::string TouchedWord() {
  CKWTouch& t = KWTouch();
  return t.TouchedTag().empty() ? t.GetTouchedCell() : t.TouchedTag();
}

void PleaseWait() {
  PromptBox().Set(kCanteenTitle, nullptr, nullptr, nullptr, "%s", "Please wait...");
  InputSleepMs(100);
}

int AdminMaxLength(bool sixDigits) { return CanteenModes().cardMode && !sixDigits ? 10 : 6; }

}  // namespace

void CCanteenControl::LoadIdentifySettings() {
  Identify& s = I();
  IniGetInt("CANTEEN", "LOGLEVEL", &s.logLevel);
  IniGetInt("CANTEEN", "MSGTIME", &s.msgTime);
}

int CCanteenControl::LogLevel() { return I().logLevel; }
int CCanteenControl::MessageTime() { return I().msgTime; }
void CCanteenControl::SetFreeMealColour(int colour) { I().freeMealColour = colour; }
const std::string& CCanteenControl::IdentifyError() { return I().error; }

// Back to the state of program start (with the link, from CCanteenControl::ResetAll).
void CanteenIdentifyReset();
void CanteenIdentifyReset() { I() = Identify{}; }

bool CCanteenControl::ScanToIdentities(uint32_t* ids, int& count, bool show) {
  Identify& s = I();
  s.error.clear();
  CStopwatch2 watch;
  int code = 0;
  std::string text;
  if (!CDevBioFP::RecordUse()) {
    code = CDevBioFP::GetError(text);
    LogPrintf("CCanteenControl::ScanToIdentities: Identification error(1) %d: %s", code, text.c_str());
    s.error = Format("Identification error(1) %d\n%s", code, text.c_str());
    if (show) ShortBox(code == kRetry ? s.error + "\nPlease try again" : s.error);
    count = 0;
    return false;
  }
  if (LogTimes()) LogPrintf("ScanToIdentities T11=%d", watch.Elapsed(true));
  CMsgBox& box = PromptBox();
  box.Set(kCanteenTitle, nullptr, nullptr, nullptr, "%s", "Identification in progress...");
  const int room = std::clamp(count, 0, 3);
  int found = room;
  if (CDevBioFP::IdentifyN(ids, &found, 6, nullptr)) {
    if (LogTimes()) LogPrintf("ScanToIdentities T12=%d", watch.Elapsed(false));
    box.Close();
    count = std::clamp(found, 0, room);
    return true;
  }
  box.Close();
  count = 0;
  code = CDevBioFP::GetError(text);
  if (code == kNoMatch) {
    LogPrintf("CCanteenControl::ScanToIdentities: Identification failed %s", text.c_str());
    s.error = Format("Identification failed\n%s", text.c_str());
    if (show) ShortBox(s.error);
  } else {
    LogPrintf("CCanteenControl::ScanToIdentities: Identification error(2) %d: %s", code, text.c_str());
    s.error = Format("Identification error %d\n%s", code, text.c_str());
    if (show) ShortBox(code == kRetry ? s.error + "\nPlease try again" : s.error);
  }
  return false;
}

void CCanteenControl::LogMatches(int count, const uint32_t* ids, bool cancelled) {
  std::string line = Format("CCanteenControl::ScanToIdentity %d match%s id=", count, cancelled ? " (CAN)" : "");
  for (int i = 0; i < count && i < 3; ++i) line += Format(i ? ",%u" : "%u", ids[i]);
  LogPrintf("%s", line.c_str());
}

CCanteenUserRec* CCanteenControl::ScanToIdentity(bool showSecond) {
  Identify& s = I();
  LogTimes();
  CStopwatch2 watch;
  uint32_t first[3] = {};
  int count = 3;
  if (!ScanToIdentities(first, count, true)) return nullptr;
  if (LogTimes()) LogPrintf("ScanToIdentities T1=%d", watch.Elapsed(true));
  if (count <= 0) return nullptr;
  if (count == 1) {
    CCanteenUserRec* user = IdentifyIds(first, 1);
    if (LogTimes()) LogPrintf("ScanToIdentities T2=%d", watch.Elapsed(false));
    return user;
  }
  BioScanStart();
  CMsgBox& box = PromptBox();
  box.Set(kCanteenTitle, nullptr, "Cancel", nullptr, "%s", "Apply same or other finger again");
  bool cancelled = false;
  for (;;) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeCancel || e.code == kCodeBut2 || (KWTouch().closing && e.code == 0)) {
      cancelled = true;
      break;
    }
    if (e.code == kCodeFingerScan) break;
  }
  if (s.logLevel > 1) LogMatches(count, first, cancelled);
  box.Close();
  if (cancelled) {
    s.error = "Cancelled by user";
    return nullptr;
  }
  uint32_t second[3] = {};
  int count2 = 3;
  if (!ScanToIdentities(second, count2, showSecond)) return nullptr;
  std::vector<uint32_t> common;
  for (int i = 0; i < count; ++i)
    if (std::find(second, second + count2, first[i]) != second + count2) common.push_back(first[i]);
  if (!common.empty()) return IdentifyIds(common.data(), static_cast<int>(common.size()));
  if (s.logLevel > 1) LogMatches(count2, second, false);
  LogPrintf("CCanteenControl::ScanToIdentity intersect fail");
  s.error = "Identification failed!";
  if (showSecond) ShortBox(s.error);
  return nullptr;
}

CCanteenUserRec* CCanteenControl::IdentifyIds(const uint32_t* ids, int count) {
  if (!ids || count < 1 || count > 3) return nullptr;
  CurrentUser().Valid = 0;
  // Copies: the answer list and the placeholders both go before the chosen one is taken.
  std::vector<CCanteenUserRec> records;
  bool offline = IsOffline();
  if (!offline) {
    bool answered = false;
    if (!CCanteenUser::RequestUsers(ids, count)) ResponseFailed(true);
    else answered = WaitResponse(0, true);
    if (!answered) {
      if (!IsOffline()) return nullptr;
      offline = true;
    }
  }
  if (!offline) {
    if (CCanteenUser::AnswerCount() == 0) {
      I().error = Format("Unknown ID (%d)", static_cast<int>(ids[0]));
      GlobalMsgBox().MessageOk(kCanteenTitle, "%s", I().error.c_str());
      return nullptr;
    }
    int next = 0;
    for (int i = 0; i < count; ++i) {
      const CCanteenUserRec* answer = CCanteenUser::GetAnswer(next);
      if (answer && answer->Id == ids[i]) {
        records.push_back(*answer);
        ++next;
      } else {
        CCanteenUserRec placeholder(ids[i]);
        placeholder.Temporary = 1;
        records.push_back(placeholder);
      }
    }
  } else {
    for (int i = 0; i < count; ++i) records.push_back(*OfflineUser(ids[i]));
  }
  int chosen = 0;
  if (records.size() > 1) {
    std::vector<const CCanteenUserRec*> list;
    for (const CCanteenUserRec& r : records) list.push_back(&r);
    chosen = PickUser("Multiple recognition", list.data(), static_cast<int>(list.size()));
  }
  if (chosen < 0) {
    CurrentUser().Valid = 0;
    return nullptr;
  }
  const CCanteenUserRec& pick = records[static_cast<size_t>(chosen)];
  if (pick.Error && !GlobalMsgBox().AskYesNo(kCanteenTitle, "%s\nProceed?", pick.ErrorText.c_str())) {
    CurrentUser().Valid = 0;
    return nullptr;
  }
  CurrentUser().CopyFrom(pick);
  CurrentUser().Temporary = 0;
  return &CurrentUser();
}

void CCanteenControl::EntryClear() {
  Identify& s = I();
  for (std::string& t : s.texts) t.clear();
  s.role = 1;
}

void CCanteenControl::EntryLabels(const char* title) {
  CellPrintf("MEMBERENTRY.LABID", 0, "%s", "Admin No:");
  CellPrintf("MEMBERENTRY.LABLASTNAME", 0, "%s", "Last name:");
  CellPrintf("MEMBERENTRY.LABFIRSTNAME", 0, "%s", "First name:");
  CellPrintf("MEMBERENTRY.TITLE", 0, "%s", title ? title : "");
  CellPrintf("MEMBERENTRY.TXTROLE", 0, " %s", kRoles[I().role]);
}

void CCanteenControl::EntryShowTexts() {
  Identify& s = I();
  const std::string id = s.masked ? std::string(s.texts[0].size(), '*') : s.texts[0];
  CellPrintf(kFieldCells[0], 0, "%s", id.c_str());
  CellPrintf(kFieldCells[1], 0, "%s", s.texts[1].c_str());
  CellPrintf(kFieldCells[2], 0, "%s", s.texts[2].c_str());
}

bool CCanteenControl::EntryDialog(const char* title, bool sixDigits) {
  Identify& s = I();
  const CanteenModeFlags& modes = CanteenModes();
  std::string heading = title && *title ? title
                        : modes.biometrics ? "Pexon POS Biometrics: Manual User Entry"
                        : modes.cardMode   ? "Pexon POS Smartcard: Manual User Entry"
                                           : "Pexon POS: Manual Entry";
  s.maxLength[0] = AdminMaxLength(sixDigits);
  int show = 0;
  IniGetInt("CANTEEN", "SHOWMANUALID", &show);
  s.masked = !modes.cardMode && show == 0;
  EntryLabels(heading.c_str());
  EntryShowTexts();
  ShowPanel(kEntry);
  ScreenTouch& t = TouchApi();
  if (AlphaKbOpen() != 0) {
    RemovePanel(kEntry);
    GlobalMsgBox().MessageOk(kCanteenTitle, "%s", "Error in KWTKBCreate");
    return false;
  }
  t.KWTKBLock("ALPHAKB");
  KWTRect keyboard{}, entry{};
  if (t.KWTGetRect("ALPHAKB", &keyboard) && t.KWTGetRect(kEntry, &entry))
    t.KWTMoveToXY("ALPHAKB", keyboard.left, entry.bottom, 0);
  for (int f = 0; f < 3; ++f) {
    t.KWTSetZones(kFieldCells[f], 0, 3);
    t.KWTZoneSize2(kFieldCells[f], 0, 2, 0, 0, 0, 0);
    t.KWTSetImageFromResource(kFieldCells[f], 0, 2, t.KWTGethInstance(), kCaretPicture);
    KWTRect cell{};
    t.KWTGetCellRectangle(kFieldCells[f], 0, &cell);
    s.cellWidth[f] = std::max(1, static_cast<int>(cell.right - cell.left));
  }
  int field = 0, shownField = -1;
  size_t shownLength = std::string::npos;
  int caret[3] = {0, static_cast<int>(s.texts[1].size()), static_cast<int>(s.texts[2].size())};
  bool accepted = false, done = false;
  CKWTouch& input = KWTouch();
  while (!done) {
    if (IsOffline()) field = 0;
    if (field != shownField) {
      for (int f = 0; f < 3; ++f) t.KWTCellBackColor(kFieldCells[f], 0, f == field ? 15 : 21);
      if (shownField >= 0) t.KWTZoneSize2(kFieldCells[shownField], 0, 2, 0, 0, 0, 0);
    }
    if (field > 0 && (field != shownField || s.texts[field].size() != shownLength)) {
      const float left = static_cast<float>(s.texts[field].size() * 12 * 84) / static_cast<float>(s.cellWidth[field]);
      t.KWTZoneSize2(kFieldCells[field], 0, 2, left, 70, 2, 30);
      t.KWTZoneBackColor(kFieldCells[field], 0, 2, -1);
      t.KWTSetImageStyle(kFieldCells[field], 0, 2, 0, 1);
    }
    shownField = field;
    shownLength = s.texts[field].size();
    const InputEvent e = WaitInputEvent();
    if (input.closing && e.code == 0) break;
    if (e.code == kCodeCancel) break;
    if (e.code == kCodeScanned) {
      if (field == 0) {
        std::string digits;
        for (char c : NumPad().text)
          if (c >= '0' && c <= '9') digits += c;
        s.texts[0] = digits.substr(0, static_cast<size_t>(s.maxLength[0]));
        accepted = done = true;
      }
      NumPad().Clear();
      EntryShowTexts();
      continue;
    }
    if (IsCellTouch(e, kEntry)) {
      const std::string group = input.GetTouchedCell(), word = TouchedWord();
      if (group == "TXTID") field = 0;
      else if (group == "TXTLASTNAME") field = 1;
      else if (group == "TXTFIRSTNAME") field = 2;
      else if (word == "CANCEL") done = true;
      else if (word == "CLEAR") {
        EntryClear();
        caret[1] = caret[2] = 0;
        field = 0;
        EntryLabels(heading.c_str());
        EntryShowTexts();
      } else if (word == "CONTINUE") accepted = done = true;
      continue;
    }
    const int low = EventLow(e.code);
    if (e.code != 0 && (low == 13 || low == 10)) {
      if (field == 0 && !s.texts[0].empty()) accepted = done = true;
      else field = (field + 1) % 3;
      continue;
    }
    int changed = 0;
    if (field == 0) changed = AlphaKeyNumeric(&e, &s.texts[0], s.maxLength[0]);
    else changed = AlphaKeyText(&e, &s.texts[field], &caret[field], s.maxLength[field]);
    if (changed) EntryShowTexts();
  }
  for (int f = 0; f < 3; ++f) t.KWTZoneSize2(kFieldCells[f], 0, 2, 0, 0, 0, 0);
  RemovePanel(kEntry);
  AlphaKbClose();
  return accepted;
}

CCanteenUserRec* CCanteenControl::ManualUserEntry(const char* title, bool alwaysConfirm, bool offerOffline,
                                                  bool acceptUnnamedById, bool sixDigits) {
  Identify& s = I();
  TouchApi().KWTSetFocus();
  EntryClear();
  uint32_t moreId = 0;
  bool askMore = false;
  for (;;) {
    if (!askMore) {
      moreId = 0;
      if (!EntryDialog(title, sixDigits)) return nullptr;
      if (CanteenModes().biometrics) {
        const std::string surname = brenlo::text::ToUpper(brenlo::text::TrimBlanks(s.texts[1]));
        if (surname == "WQKE") {
          CDevBioFP::Diag(0, 0);
          continue;
        }
        if (surname.rfind("QOV ", 0) == 0) {
          const uint32_t id = static_cast<uint32_t>(std::strtoul(surname.c_str() + 4, nullptr, 10));
          srvr_def server{};
          // Templates go only with the consent of a server authorised for Biometric Enrolment
          // (function 120, index 119), and the removal is audited.
          if (id != 0 && GetAuthorisingServer(119, &server, 0) &&
              GlobalMsgBox().AskYesNo(kCanteenTitle, "Remove Admin No: %d\n%s", static_cast<int>(id),
                                      "All fingerprint templates of this user are removed")) {
            CDevBioFP::RemoveID(id, 2, 1);
            CDevBioFP::RemoveID(id, 1, 1);
            const std::string name(server.Name, strnlen(server.Name, sizeof server.Name));
            AuditForced(1, 222, Format("Fingerprints removed No: %u", id).c_str(), static_cast<int>(server.SrvNo),
                        name.c_str());
            LogPrintf("CCanteenControl::ManualUserEntry: templates of %u removed by server %d", id,
                      static_cast<int>(server.SrvNo));
          }
        }
      }
    }
    askMore = false;
    const std::string idText(brenlo::text::TrimBlanks(s.texts[0]));
    uint32_t id = 0;
    const bool byNumber = !idText.empty();
    if (byNumber) {
      long long n = 0;
      if (!brenlo::text::ParseInt(idText, n) || n < 0 || n > 0xFFFFFFFFLL) continue;
      id = static_cast<uint32_t>(n);
    }
    if (IsOffline()) {
      if (byNumber) return OfflineUser(id);
      GlobalMsgBox().MessageOk(kCanteenTitle, "%s", "In Off-Line mode you\nmust enter the ID!");
      continue;
    }
    const bool sent = byNumber ? CCanteenUser::RequestUser(id, 0)
                               : CCanteenUser::RequestByName(s.texts[1], s.texts[2], 0, moreId);
    if (!sent) ResponseFailed(offerOffline);
    if (!sent || !WaitResponse(0, offerOffline)) {
      if (IsOffline() && byNumber) return OfflineUser(id);
      continue;
    }
    std::vector<const CCanteenUserRec*> acceptable;
    const CCanteenUserRec* unnamed = nullptr;
    for (int i = 0; i < CCanteenUser::AnswerCount(); ++i) {
      const CCanteenUserRec* r = CCanteenUser::GetAnswer(i);
      if (!r->NoName) acceptable.push_back(r);
      else if (!unnamed) unnamed = r;
    }
    if (acceptable.empty()) {
      if (byNumber && acceptUnnamedById && unnamed) {
        CurrentUser().CopyFrom(*unnamed);
        return &CurrentUser();
      }
      GlobalMsgBox().MessageOk(kCanteenTitle, "%s", byNumber ? "No such ID" : "No matching names found");
      continue;
    }
    int chosen = 0;
    if (acceptable.size() > 1) {
      const std::string source = Format("%s%s%s (%s)", s.texts[1].c_str(), s.texts[2].empty() ? "" : ", ",
                                        s.texts[2].c_str(), kRoles[s.role]);
      chosen = PickUser(source.c_str(), acceptable.data(), static_cast<int>(acceptable.size()));
      if (chosen == -2) {
        const CCanteenUserRec* last = CCanteenUser::GetAnswer(CCanteenUser::AnswerCount() - 1);
        moreId = last ? last->Id : 0;
        askMore = true;
        continue;
      }
      if (chosen < 0) continue;
    }
    // The chosen record is kept before anything else asks the canteen system again.
    const CCanteenUserRec pick = *acceptable[static_cast<size_t>(chosen)];
    if ((CCanteenUser::AnswerCount() == 1 || alwaysConfirm) && !ConfirmUser(pick)) continue;
    if (pick.Error && !GlobalMsgBox().AskYesNo(kCanteenTitle, "%s\nProceed?", pick.ErrorText.c_str())) continue;
    CurrentUser().CopyFrom(pick);
    return &CurrentUser();
  }
}

int CCanteenControl::PickUser(const char* sourceText, const CCanteenUserRec* const* records, int count) {
  if (count <= 0 || !records) return -1;
  ScreenTouch& t = TouchApi();
  PleaseWait();
  t.KWTSetCellVisible("MEMBERPICK.BUTS", 1, CCanteenUser::More() ? 1 : 0);
  CellPrintf("MEMBERPICK.TITLE", 0, "%s", "Pexon POS Canteen Users");
  CellPrintf("MEMBERPICK.SOURCE", 0, "%s", sourceText ? sourceText : "");
  CellPrintf("MEMBERPICK.PROMPT", 0, "%s", "Touch a name or picture to select");
  int shown = 0;
  for (; shown < count && records[shown]; ++shown) {
    const CCanteenUserRec& r = *records[shown];
    CellPrintf("MEMBERPICK.LASTNAMES", shown, "%s", r.Name1.c_str());
    CellPrintf("MEMBERPICK.FIRSTNAMES", shown, "%s", r.Name2.c_str());
    for (const char* list : {"MEMBERPICK.LASTNAMES", "MEMBERPICK.FIRSTNAMES"}) {
      t.KWTCellBackColor(list, shown, r.Error ? 14 : 15);
      t.KWTCellForeColor(list, shown, r.Error ? 3 : 0);
    }
    t.KWTCellBackColor("MEMBERPICK.PICS", shown, 15);
    CellPrintf("MEMBERPICK.PICS", shown, "%s", "");
    const int mode = r.NoName ? 0 : 1;
    for (const char* list : {"MEMBERPICK.LASTNAMES", "MEMBERPICK.FIRSTNAMES", "MEMBERPICK.PICS"})
      t.KWTCellMode(list, shown, mode, mode);
    if (r.NoName) {
      t.KWTSetZones("MEMBERPICK.PICS", shown, 2);
      t.KWTSetImageFromResource("MEMBERPICK.PICS", shown, 1, t.KWTGethInstance(), kUnnamedPicture);
    } else {
      ShowPicture("MEMBERPICK.PICS", shown, r.Image, r.Type == 2 ? I().freeMealColour : 14);
    }
  }
  const int cells = t.KWTGetCells("MEMBERPICK.PICS");
  for (int i = shown; i < cells; ++i) {
    for (const char* list : {"MEMBERPICK.LASTNAMES", "MEMBERPICK.FIRSTNAMES", "MEMBERPICK.PICS"}) {
      t.KWTCellMode(list, i, 0, 0);
      t.KWTCellBackColor(list, i, 14);
    }
    CellPrintf("MEMBERPICK.LASTNAMES", i, "%s", " -");
    CellPrintf("MEMBERPICK.FIRSTNAMES", i, "%s", "");
    t.KWTSetImage("MEMBERPICK.PICS", i, 1, nullptr);
    CellPrintf("MEMBERPICK.PICS", i, "%s", "");
  }
  ShowPanel(kPick);
  PromptBox().Close();
  int result = -1;
  CKWTouch& input = KWTouch();
  for (;;) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeCancel || (input.closing && e.code == 0)) break;
    if (!IsCellTouch(e, kPick)) continue;
    const std::string group = input.GetTouchedCell(), word = TouchedWord();
    if (word == "CANCEL") break;
    if (word == "MORE") {
      result = -2;
      break;
    }
    const int cell = input.TouchedCellNo();
    if ((group == "PICS" || group == "FIRSTNAMES" || group == "LASTNAMES") && cell >= 0 && cell < shown) {
      result = cell;
      break;
    }
  }
  RemovePanel(kPick);
  for (int i = 0; i < shown; ++i) t.KWTSetImage("MEMBERPICK.PICS", i, 1, nullptr);
  return result;
}

bool CCanteenControl::ConfirmUser(const CCanteenUserRec& record) {
  ScreenTouch& t = TouchApi();
  PleaseWait();
  CellPrintf("MEMBERCONFIRM.FIRSTNAME", 0, "%s", record.Name2.c_str());
  CellPrintf("MEMBERCONFIRM.LASTNAME", 0, "%s", record.Name1.c_str());
  for (const char* cell : {"MEMBERCONFIRM.FIRSTNAME", "MEMBERCONFIRM.LASTNAME"}) {
    t.KWTCellForeColor(cell, 0, record.Error ? 3 : 0);
    t.KWTCellBackColor(cell, 0, record.Error ? 14 : 15);
  }
  CellPrintf("MEMBERCONFIRM.TXTID", 0, " %u", record.CardId);
  ShowPicture("MEMBERCONFIRM.PIC", 0, record.Image, record.Type == 2 ? I().freeMealColour : 14);
  ShowPanel(kConfirm);
  PromptBox().Close();
  bool confirmed = false;
  CKWTouch& input = KWTouch();
  for (;;) {
    const InputEvent e = WaitInputEvent();
    if (e.code == kCodeCancel || (input.closing && e.code == 0)) break;
    if (!IsCellTouch(e, kConfirm)) continue;
    const std::string word = TouchedWord();
    if (word == "CANCEL") break;
    if (word == "OK") {
      confirmed = true;
      break;
    }
  }
  RemovePanel(kConfirm);
  t.KWTSetImage("MEMBERCONFIRM.PIC", 0, 1, nullptr);
  return confirmed;
}

std::string CCanteenControl::PictureFile(const std::string& name) {
  if (name.empty()) return "";
  // Only a picture of the images folder: the base name, never a path the answer chose.
  const size_t cut = name.find_last_of("\\/");
  const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  if (base.empty() || base == "." || base.find("..") != std::string::npos) return "";
  const std::string disk = brenlo::paths::Map("Data\\Images\\" + base);
  return !disk.empty() && brenlo::paths::FileExists(disk) ? disk : "";
}

bool CCanteenControl::ShowPicture(const char* panel, int cell, const std::string& name, int colour) {
  ScreenTouch& t = TouchApi();
  t.KWTSetZones(panel, cell, 2);
  const std::string file = PictureFile(name);
  if (file.empty()) {
    t.KWTSetImage(panel, cell, 1, nullptr);
    CellPrintf(panel, cell, "%s", "NO IMAGE");
    return false;
  }
  const KWTRect zone{1, 1, 98, 98};
  t.KWTZoneSize(panel, cell, 1, &zone);
  t.KWTSetImage(panel, cell, 1, nullptr);
  CellPrintf(panel, cell, "%s", "Wait...");
  InputSleepMs(100);
  t.KWTSetImage(panel, cell, 1, file.c_str());
  t.KWTZoneBackColor(panel, cell, 0, colour);
  CellPrintf(panel, cell, "%s", "");
  return true;
}
