// The till status table: on the master one record per till of the site (session, shift, till state)
// and the trading dates, written to "Data\REMOUT\PoSStatus.bin" for outside programs whenever it
// changed; and whether the till posts to the back office. Other tills send their own changes to the
// master as message 92; a till trading off-line, or without its network, sends nothing (0).
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

class CGlobalStatus {
 public:
  // Whether transactions are posted to the back office as XML records: the posting flag (below) and
  // the build's switch. Each change of the answer is logged, the first call's always.
  static bool UsePexonBOS();
  // The posting flag := the system setting "UsePexonBOS", cleared when the feature word lacks the
  // back-office link ("NOBOS"); read when trading starts and on every reload of the system settings.
  static void LoadPostingFlag();
  // Tests only: the posting flag as given.
  static void SetUsePexonBOS(bool on);

  // Loads the range of tills (CfgSys TillLow, Tills) and, on the master, the status file; 1 when ready.
  static int Init();
  // Writes the file when changed (or forced); 1 written or nothing to write.
  static int Save(int force);
  // Header bytes 4-11 := "yyyymmdd" of the stamp's first 8 characters (start of day).
  static int SetTradingDate(const std::string& date);
  // Bytes 12-19 := bytes 4-11, then 4-11 := "00000000" (end of day).
  static int EndTradingDate();
  // The till's state code (2 open consolidated, 3 opening, 4 closed, 5 closing, 16 closing step);
  // `previous` receives the state it had (on another till from the master's reply). A change also
  // sets the logon state 8 and clears the server. 1 when stored (or taken by the master).
  static int SetTillState(int till, int state, int* previous = nullptr);
  static int GetTillState(int till);   // -1 outside the range or not loaded
  // Master only: a till heard from (1) or gone quiet (0), as the connection tracker sees it; 1 stored.
  static int SetConnected(int till, int connected);
  static int GetConnected(int till);   // -1 outside the range or not loaded
  // Master only: the server logged on at a till (0 none) with the logon state (7 on, 8 none; 8 also
  // clears the server).
  static int SetServer(int till, int server);
  static int SetLogonState(int till, int state);
  static int GetServer(int till);      // -1 outside the range or not loaded
  static int SetShift(int shift);      // this till
  // The state of a till's last remote command (1 carrying it out, 0 done, negative refused) with its
  // value and text (at most 200 characters). Till 0 on the master sets every till but the master.
  static int SetCommandStatus(int till, int status, int value, const std::string& text);
  static int SetCommandStatusF(int status, int value, const char* format, ...);   // this till
  // The record's status on the master, this till's own last status elsewhere; -1 outside the range.
  static int GetCommandStatus(int till);
  // The text of a till's record (the status text a command status is written with); "" when the table
  // is not loaded, the till is outside the range, or this till is not the master.
  static std::string GetCommandText(int till);
  // This till's program status (10 running, 11 starting, closing or updating, 12 applying a data
  // update, 13 a data update rolled back, -4 a data update failed) with no value or text; its log-off
  // status (6 after a remote log-off); a till's status text (at most 200 characters), its server flag,
  // and its start (no command or log-off status, no server). On another till only its own record
  // changes, through the master. 1 stored (or sent).
  static int SetProgramStatus(int status);
  static int GetProgramStatus(int till);   // -1 outside the range or not loaded
  static int SetLogonStatus(int status);
  static int SetStatusText(int till, const std::string& text);
  static int SetServerFlag(int till, int flag);
  static int TillStart(int till);
  // The consolidation's updates on the master (elsewhere nothing; 0): the till's session number, the
  // float of drawer 1 or 2, the session counters cleared (offsets 40 to 128), one no-sale, and a closed
  // transaction counted for its till (a training one is not; 1 then too).
  static int SetSessionId(int till, int session);
  static int SetFloat(int till, int drawer, int32_t value);
  static int SessionReset(int till);
  static int AddNoSale(int till);
  static int AddTransaction(const CTransaction& tran);
  // A 32-bit counter of a till's record (offsets 40 to 128), -1 when there is none (tests and reports).
  static int32_t Counter(int till, int offset);
  // The master's handler of message 92 from another till (registered by Init): that till's record
  // changed as the sub-operation says. 0 done, 90 nothing changed, 91 unknown sub-operation, 5 this
  // till is not the master.
  static uint16_t StatusHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  // The header's trading dates as stored (tests and reports).
  static std::string TradingDateText();
  static std::string EndedDateText();
  // Forgets the loaded table (a test's new site).
  static void Reset();
};

// Puts the till's state back when the step that set it ends.
class TillStateScope {
 public:
  TillStateScope(int till, int state) : till_(till) { CGlobalStatus::SetTillState(till, state, &previous_); }
  ~TillStateScope() { CGlobalStatus::SetTillState(till_, previous_); }
  TillStateScope(const TillStateScope&) = delete;
  TillStateScope& operator=(const TillStateScope&) = delete;

 private:
  int till_;
  int previous_ = 0;
};
