// The enrolment dialog on the panel "FP_ENROLL": the same finger laid on the reader once for each lamp
// of the panel, the scans recorded and checked against each other, one template stored for the person,
// and another finger offered.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/dialogs/BioAdmin.h"
#include "till/dialogs/DialogInput.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kEnrolPanel = "FP_ENROLL";
constexpr const char* kEnrolTitle = "PexonPOS Biometrics";
constexpr int kLampIdle = 2;
constexpr int kLampPoor = 3;
constexpr int kPictureFirst = 245;
constexpr int kPictureRejected = 274;
constexpr int kEnrolPoorScan = -1020;
constexpr int kUtilRecordingsEnrol = 6;   // a library whose reader enrols apart from identifying

std::string EnrolCell(const char* name) { return std::string(kEnrolPanel) + "." + name; }

std::string EnrolLibraryText() {
  std::string text;
  CDevBioFP::GetError(text);
  return text;
}

class Enrolment {
 public:
  Enrolment(uint32_t id, const std::string& name, uint16_t role, const std::string& title)
      : id_(id), name_(name), role_(role), title_(title), t_(TouchApi()) {}

  void Run() {
    Fill();
    IniGetInt(nullptr, "BIOSHOWFP", &showFp_);
    t_.KWTShowPanel(kEnrolPanel, 0);
    CDevBioFP::Util(kUtilRecordingsEnrol, 1);
    BioScanStart();
    BeginFinger();
    for (;;) {
      Prompt(taken_ == 0 ? "Place a finger on the reader" : "Place same finger again on reader");
      t_.KWTCellWrt(EnrolCell("TXTFINGERCOUNT").c_str(), 0, 0, Format(" %d", taken_).c_str(), 0, 0, 0);
      t_.KWTCellEnable(EnrolCell("BUTS").c_str(), 1, taken_ == 0 ? 1 : 0);
      const InputEvent e = DialogWaitEvent();
      if (e.code == kCodeCancel) break;
      if (DialogIsTouch()) {
        if (DialogTouchedPanel() != kEnrolPanel || KWTouch().TouchedTag() != "CANCEL") continue;
        if (taken_ == 0) break;
        BeginFinger();
        continue;
      }
      if (e.code == 'd') {
        CDevBioFP::Diag(0, 0);
      } else if (e.code == kCodeFingerState) {
        if (taken_ >= lamps_ && !FinishFinger()) break;
      } else if (e.code == kCodeFingerScan) {
        if (!Scanned()) break;
      }
    }
    BioScanStop();
    CDevBioFP::Util(kUtilRecordingsEnrol, 0);
    std::remove(TempImage().c_str());
    t_.KWTRemovePanel(kEnrolPanel, 1);
  }

 private:
  void Fill() {
    t_.KWTCellWrt(EnrolCell("TITLE").c_str(), 0, 0, title_.c_str(), 0, 0, 0);
    t_.KWTCellWrt(EnrolCell("TXTID").c_str(), 0, 0, Format(" %u", id_).c_str(), 0, 0, 0);
    t_.KWTCellWrt(EnrolCell("TXTIDNAME").c_str(), 0, 0, name_.c_str(), 0, 0, 0);
    t_.KWTCellWrt(EnrolCell("TXTROLE").c_str(), 0, 0, BioRoleText(role_), 0, 0, 0);
    t_.KWTCellWrt(EnrolCell("LABFINGERCOUNT").c_str(), 0, 0, "Number of registered fingers", 0, 0, 0);
    const std::string buts = EnrolCell("BUTS");
    t_.KWTCellWrt(buts.c_str(), 0, 0, "Cancel", 0, 0, 0);
    t_.KWTSetTag(buts.c_str(), 0, "CANCEL");
    t_.KWTCellWrt(buts.c_str(), 1, 0, "Check", 0, 0, 0);
    t_.KWTSetTag(buts.c_str(), 1, "CHECK");
    t_.KWTCellEnable(buts.c_str(), 0, 1);
    t_.KWTCellEnable(buts.c_str(), 1, 0);
    lamps_ = std::max(1, t_.KWTGetCells(EnrolCell("LAMPFINGERS").c_str()));
    if (!t_.Bound()) lamps_ = 3;   // no screen: the demo panel's three lamps
    for (int k = 0; k < lamps_; ++k) t_.KWTSetImageStyle(EnrolCell("PICFINGERS").c_str(), k, 0, 1, 0);
  }

  void Prompt(const char* text) { t_.KWTCellWrt(EnrolCell("PROMPT").c_str(), 0, 0, text, 0, 0, 0); }
  void Lamp(int k, int colour) { t_.KWTCellBackColor(EnrolCell("LAMPFINGERS").c_str(), k, colour); }
  void Picture(int k, int resource) {
    t_.KWTSetImageFromResource(EnrolCell("PICFINGERS").c_str(), k, 0, t_.KWTGethInstance(), resource);
  }
  std::string TempImage() const { return brenlo::paths::Map("C:\\Tpro\\Work\\FPTMP.BMP"); }

  void BeginFinger() {
    taken_ = 0;
    Prompt("Place a finger on the reader");
    for (int k = 0; k < lamps_; ++k) {
      Lamp(k, kLampIdle);
      t_.KWTSetImage(EnrolCell("PICFINGERS").c_str(), k, 0, "");
    }
    CDevBioFP::RecordStart();
  }

  void Box(const std::string& message) {
    Prompt("");
    GlobalMsgBox().MessageOk(kEnrolTitle, "%s", message.c_str());
  }

  // A completed scan: false ends the dialog.
  bool Scanned() {
    const int k = taken_;
    Prompt("");
    brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Work"));
    if (!CDevBioFP::ImageToFile("C:\\Tpro\\Work\\FPTMP.BMP")) {
      Box("Could not store image\n" + EnrolLibraryText());
      CDevBioFP::ScanReset();
      return true;
    }
    Prompt("Processing...");
    if (showFp_ & 2) t_.KWTSetImage(EnrolCell("PICFINGERS").c_str(), k, 0, TempImage().c_str());
    if (!CDevBioFP::RecordUse()) {
      Picture(k, kPictureRejected);
      std::string text;
      const int code = CDevBioFP::GetError(text);
      if (code == kEnrolPoorScan) {
        Lamp(k, kLampPoor);
        CDevBioFP::ScanReset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Lamp(k, kLampIdle);
        return true;   // the same scan again
      }
      Box("Could not consolidate\n" + text + "\nStart again");
      CDevBioFP::ScanReset();
      BeginFinger();
      return true;
    }
    if (!(showFp_ & 2) && k < 4) Picture(k, kPictureFirst + k);
    if (!CDevBioFP::RecordTry()) {
      Box("Fingers don't match 1\nStart again");
      CDevBioFP::ScanReset();
      BeginFinger();
      return true;
    }
    ++taken_;
    if (taken_ >= lamps_) return FinishFinger();
    return true;
  }

  // The finger's template built and stored: false ends the dialog.
  bool FinishFinger() {
    if (!CDevBioFP::RecordEnd()) {
      Box("Fingers don't match 2\nStart again");
      CDevBioFP::ScanReset();
      BeginFinger();
      return true;
    }
    if (!CDevBioFP::RecordStoreRegister(id_, role_)) {
      Box("Could not save data \n" + EnrolLibraryText());
      CDevBioFP::ScanReset();
      BeginFinger();
      return true;
    }
    t_.KWTCellWrt(EnrolCell("TXTFINGERCOUNT").c_str(), 0, 0, Format(" %d", taken_).c_str(), 0, 0, 0);
    if (!GlobalMsgBox().AskYesNo(kEnrolTitle, "%s", "Finger successfuly registered\nRegister another for same ID?"))
      return false;
    BeginFinger();
    return true;
  }

  uint32_t id_;
  std::string name_;
  uint16_t role_;
  std::string title_;
  ScreenTouch& t_;
  int lamps_ = 3;
  int taken_ = 0;
  int showFp_ = 0;
};

}  // namespace

int BioEnrolCheckExisting(uint32_t id, uint16_t role) {
  if (!CDevBioFP::RegisterCheckId(id, role)) return 1;
  const int answer = GlobalMsgBox().AskChoice(kEnrolTitle, "Add", "Replace", "Cancel",
                                              "ID %u is already enrolled\n'Add' adds fingers\n'Replace' first removes current fingers", id);
  if (answer == 2 || answer < 0) return 0;
  if (answer == 1) CDevBioFP::RemoveID(id, role, 1);
  return 1;
}

int BioEnrolDialog(uint32_t id, const std::string& name, uint16_t role, const std::string& title) {
  brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\Biometrics\\FP"));
  CDevBioFP::Init(1, brenlo::paths::InstallRoot(), g_TillNo);
  if (!BioEnrolCheckExisting(id, role)) return 0;
  Enrolment(id, name, role, title).Run();
  return 1;
}
