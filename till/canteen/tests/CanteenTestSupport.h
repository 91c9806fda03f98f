// A canteen till for one test: till 5 on a fresh root with its database, the request folder
// "C:\Tpro\Data\Canteen", the headless screen with the canteen's panels, a fake clock for the exchange's
// time-out, and an in-process outside system that answers each request from a table of users.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenUser.h"
#include "till/canteen/testing/CanteenPanels.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/opdb/TillVars.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/testing/ScreenFixture.h"

namespace canteentest {

inline int64_t& ExchangeClock() {
  static int64_t now = 1000000;
  return now;
}
inline int64_t ExchangeNow() { return ExchangeClock(); }

// The outside system played in-process: answers every ".REQ" of the folder from `users` (by "ID=" and
// by the start of "N1="), or stays silent.
struct Peer {
  std::vector<std::string> users;   // answer lines; their "ID=" decides
  bool silent = false;
  int answered = 0;
  std::vector<std::string> requests;   // the request lines seen, in order
};
inline Peer& ThePeer() {
  static Peer peer;
  return peer;
}

inline std::string FileText(const std::string& disk) {
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(disk, data)) return "<none>";
  return std::string(data.begin(), data.end());
}

inline std::string IdOf(const std::string& line) {
  const size_t at = line.find("ID=");
  if (at == std::string::npos || (at > 0 && line[at - 1] != ',')) return "";
  return line.substr(at + 3, line.find(',', at) - at - 3);
}

void PeerPass();

class CanteenTest : public screentest::ScreenDbTest {
 protected:
  void SetUp() override {
    ScreenDbTest::SetUp();
    g_TillNo = 5;
    CCanteenUser::ResetAll();
    CCanteenControl::ResetAll();
    CCanteenUser::SetClock(&ExchangeNow);
    ThePeer() = Peer{};
    CCanteenControl::SetWaitPass(&PeerPass);
    ForgetTillVars();
    folder_ = brenlo::paths::Map("Data\\Canteen");
    ASSERT_TRUE(brenlo::paths::MakeDirs(folder_));
    CCanteenUser::Setup("C:\\Tpro\\Data\\Canteen", 10);
    AddCanteenPanels();
    g_AlphaKbOpen = 0;
  }
  void TearDown() override {
    ForgetTillVars();
    CCanteenControl::SetWaitPass(nullptr);
    CCanteenUser::SetClock(nullptr);
    CCanteenUser::ResetAll();
    CCanteenControl::ResetAll();
    CDevBioFP::BindEntries(nullptr);
    g_AlphaKbOpen = 0;
    ScreenDbTest::TearDown();
  }
  // The till variables the canteen keeps outlive a test's root: each test starts without them.
  static void ForgetTillVars() {
    CTillVars vars;
    for (const char* name : {"CanteenUserSeqNo", "DummyUserAvailableSpend", "DummyUserDailySpendLimit",
                             "DummyUserAvailableSpends", "DummyUserDailySpendLimit3", "dummyUserPurse1_2Balance",
                             "dummyUserPurse1Balance", "dummyUserPurse2Balance", "dummyUserPurse3Balance"})
      vars.DeleteName(name);
  }
  std::vector<std::string> FolderFiles() {
    std::vector<std::string> names;
    brenlo::file::FileList(folder_, "*", [&names](const std::string& n, uint32_t) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder_;
};

// The request's lines of the one ".REQ" in the folder, answered at once by the peer.
inline void PeerPass() {
  Peer& p = ThePeer();
  if (p.silent) return;
  const std::string folder = brenlo::paths::Map("Data\\Canteen");
  std::vector<std::string> names;
  brenlo::file::FileList(folder, "*.REQ", [&names](const std::string& n, uint32_t) { names.push_back(n); });
  for (const std::string& name : names) {
    std::string text = FileText(folder + "/" + name);
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      at = end + 2;
      p.requests.push_back(line);
      const std::string id = IdOf(line);
      int found = 0;
      for (const std::string& user : p.users) {
        const size_t n1 = line.find("N1=");
        const std::string start = n1 == std::string::npos ? "" : line.substr(n1 + 3, line.find(',', n1) - n1 - 3);
        const bool match = !id.empty() ? IdOf(user) == id
                                       : user.find("N1=" + start) != std::string::npos;
        if (match) {
          out.push_back(user);
          ++found;
        }
      }
      if (id.empty() && found == 0) out.push_back("#NONE");
    }
    brenlo::file::FileRemove(folder + "/" + name);
    std::string answer;
    for (const std::string& line : out) answer += line + "\r\n";
    const std::string rsp = folder + "/" + name.substr(0, name.size() - 4) + ".RSP";
    brenlo::file::WriteFileAtomic(rsp, answer.data(), answer.size());
    ++p.answered;
  }
}

}  // namespace canteentest
