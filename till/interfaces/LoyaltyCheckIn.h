// The membership check-in's exchange with the membership host ("LoyType" 4, "Loyalty Stamps"): one
// member account asked for by its id, or the accounts matching a partial name and/or postcode, through
// a numbered request file "LOY<till><seq>.REQ" in the "LoyReq" folder and the host's ".RSP" answer,
// read into the member record, the family that may be checked in with it, or the list of matches.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "till/transaction/TrnRecords.h"

struct SL_FamilyMember {
  std::string firstName, lastName;
  int32_t age = 0;
  char gender = 'X';
  uint8_t selection = 0;     // 0 not selected, 1 entry to pay, 2 free entry (the dialog's)
  int32_t group = -1;        // entry group index, -1 none (the dialog's)
  int32_t freeAllowed = 0;   // the dialog's
};

struct SL_Match {
  std::string id;
  std::array<std::string, 4> fields;   // as received
  std::string image;
};

class CSL_Control {
 public:
  static constexpr int kMaxFamily = 99, kMaxMatches = 100, kMaxLine = 5000;
  static CSL_Control& Instance();

  // One account: with an id the working record is cleared and its card set to it (19 characters at
  // most); without one the card already there (SelectMatch's) is asked for. The result code.
  int Fetch(const std::string* id = nullptr);
  // The accounts whose name and/or postcode match; -200 "No search parameters entered" without either.
  int Search(const std::string& name, const std::string& postcode);
  // The working record cleared and the card of match `index` put in it.
  void SelectMatch(int index);
  // The error text, result, promotion flag, family count and match count cleared.
  void Reset();

  // The host's answer read, line by line (a tool's and test's way in); the result code.
  int Parse(std::vector<std::string> lines);
  // Forgets the settings read (a new installation root).
  void Forget();

  // Results: 0 success; -100 not the main worker thread; -200 no search parameters; -1 the request
  // could not be written (no "LoyReq", or a text holding a line break or control character); -2 no response; 1 cancelled, an empty answer or account status 1; 2 no status
  // field; 10 a family count outside 0 to 99; 100 a search's empty answer; 110 no matches; else the
  // account's status.
  memberblk_def saved{}, working{};
  int result = 0;
  std::string error;
  std::string image;
  int32_t promotion = 0;
  std::string postcode;
  int32_t familyCount = 0;
  std::array<SL_FamilyMember, kMaxFamily> family{};
  int32_t matchCount = 0;
  std::array<SL_Match, kMaxMatches> matches{};
  // The settings, read at the first exchange.
  bool initialised = false;
  bool keepResponse = false;      // SL_DELRSP
  std::string folder;             // LoyReq
  int32_t timeoutS = 10;          // LoyTMO
  std::string base;               // the current exchange's "%s\LOY%03d%05d"

 private:
  CSL_Control() = default;
  void ReadSettings();
  void NextBase();
  int Exchange(const std::string& line, bool search);
  bool Wait(std::vector<std::string>& lines);
  int Fail(int code, const std::string& text);
  int ParseMatches(const std::vector<std::string>& lines, int announced);
  int ParseAccount(const std::vector<std::string>& lines);
};
