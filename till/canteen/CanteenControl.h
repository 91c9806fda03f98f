// The canteen operations both canteen trading generations and the biometric administration share:
// the wait for an answer of the outside canteen system, on-line and off-line operation with the
// off-line default user, the fetch of one user, the account display, and the identification of the
// user by fingerprint, admin number or name. A class without instances: its state is the till's.
// Everything runs on the thread that runs trading.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/canteen/CanteenUserRec.h"

inline constexpr const char kCanteenTitle[] = "Pexon Canteen Application";

// The canteen's mode flags, set while the till starts: the canteen kind ("ApplicationCanteen": 1 first
// generation, 2 second), fingerprint identification (only with the fingerprint library loaded), card
// numbers of ten digits instead of admin numbers of six, and fingerprint capture on the logged-off
// screen. Read from "BIOMODE", "CARDMODE" and "LOGOFFSCAN" of "CANTEEN".
struct CanteenModeFlags {
  int kind = 0;
  bool biometrics = false;
  bool cardMode = false;
  bool logoffScan = false;
};
CanteenModeFlags& CanteenModes();
void CanteenModesLoad();

// A number of section "CANTEEN" of the till's settings file, read when asked.
int CanteenSetting(const char* key, int fallback);

class CCanteenControl {
 public:
  // The process-wide user records.
  static CCanteenUserRec& CurrentUser();
  static CCanteenUserRec& DummyUser();
  static CCanteenUserRec& UserBefore();
  static CCanteenUserRec& UserAfter();
  static CCanteenUserRec& PanelUser(int generation);   // 1 or 2

  // Waits for the answer of the request in progress (channel 0 the numbered request, 1 the update
  // answer); true when a good answer came or the till is off-line. Gives the system lock up meanwhile
  // and holds queued key input back; cancel ends it with false and changes nothing.
  static bool WaitResponse(int channel, bool offerOffline, const char* text = nullptr);
  // "Response failed"; off-line operation offered once per on-line period when offerOffline.
  static void ResponseFailed(bool offerOffline);
  static void GoOnline();
  static bool IsOffline();
  static bool OfflineOfferArmed();

  // One user by identity (kind 0), card (1) or second card form (2) into the current user; null when
  // no record came.
  static CCanteenUserRec* FetchUser(uint32_t id, const char* text, bool offerOffline, int kind);
  // A user built off-line from the default values, copied into the current user.
  static CCanteenUserRec* OfflineUser(uint32_t id);
  // Fetches the off-line default values, else restores them from the till variables.
  static void LoadDummyUser();
  // The current user's account shown on the screen; false when nobody is identified or no output opens.
  static bool ShowAccount();
  // The account's lines as ShowAccount writes them (without printer attributes).
  static std::vector<std::string> AccountLines(const CCanteenUserRec& user);
  // At start-up with the first generation: the data master exports the fingerprint store; the
  // registry forgets its entries.
  static void Startup();
  // The fingerprint store written to "Data\Biometrics\KWBio.BIF"; false (logged) when it was not.
  static bool ExportFlatFile();

  // Identification.
  static bool ScanToIdentities(uint32_t* ids, int& count, bool show);
  static CCanteenUserRec* ScanToIdentity(bool showSecond);
  static CCanteenUserRec* IdentifyIds(const uint32_t* ids, int count);
  static void LogMatches(int count, const uint32_t* ids, bool cancelled);
  static CCanteenUserRec* ManualUserEntry(const char* title, bool alwaysConfirm, bool offerOffline,
                                          bool acceptUnnamedById, bool sixDigits);
  static bool EntryDialog(const char* title, bool sixDigits);
  static void EntryClear();
  static void EntryLabels(const char* title);
  static void EntryShowTexts();
  // -1 cancel, -2 "more", else the index chosen.
  static int PickUser(const char* sourceText, const CCanteenUserRec* const* records, int count);
  static bool ConfirmUser(const CCanteenUserRec& record);
  static std::string PictureFile(const std::string& name);
  static bool ShowPicture(const char* panel, int cell, const std::string& name, int colour);
  static const std::string& IdentifyError();

  // The identification settings "LOGLEVEL" and "MSGTIME" of "CANTEEN" (read when the canteen screen
  // is set up) and the free-meal colour of pictures.
  static void LoadIdentifySettings();
  static int LogLevel();
  static int MessageTime();
  static void SetFreeMealColour(int colour);

  // One pass of a wait for an answer: a test's in-process peer, a driver's pause (null: none).
  static void SetWaitPass(void (*pass)());
  // Back to the state of program start (tests).
  static void ResetAll();
};

// A millisecond stopwatch for the identification timings.
class CStopwatch2 {
 public:
  CStopwatch2();
  virtual ~CStopwatch2() = default;
  // Milliseconds since the start; restart makes now the new start.
  int Elapsed(bool restart);

 private:
  int64_t start_;
};
