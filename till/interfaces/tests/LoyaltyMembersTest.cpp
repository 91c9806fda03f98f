// Smart cards the loyalty host names: the answer to "MF=" by its status, the member search's request
// and its answers (no match, one member, a list, "#MORE", a bad count), and an unknown card assigned
// to the member the operator picks, through this till's files and a host on the folder.
#include "till/interfaces/LoyaltyMembers.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TrnRecords.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

// Checks how a card the loyalty host does or does not know leads to a member, first by feeding the
// answer parsers exact bytes, then by running the whole exchange. The fixture points the loyalty
// settings at a folder, names the test's thread as main worker and lets message boxes be answered
// unattended. In the exchange tests a second thread plays the host: it takes LOY003.REQ, records
// it and leaves LOY003.RSP. The hooks, the worker test and the box answers are process-wide, so
// teardown withdraws them.
class LoyaltyMembers : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CYQLoyalty::Forget();
    host_ = brenlo::paths::InstallRoot() + "/HOST";
    brenlo::paths::MakeDirs(host_);
    // The UPDATE below changes nothing on an empty table, so a row must exist first.
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, 'ABCDEF') END");
    Sql(brenlo::text::Format("UPDATE CfgSys SET LoyType=1, LoyTMO=3, LoyReq='%s'", host_.c_str()));
    // The settings were changed by SQL, behind the cache; without this the till could go on using
    // the old folder.
    ConfigCacheForget();
    // A static needs no capture, so the lambda below can serve as a plain function. It is set
    // once, by the first test's thread, and holds for later tests as long as they run on that same
    // thread.
    static const std::thread::id me = std::this_thread::get_id();
    CYQLoyalty::SetMainWorker([] { return std::this_thread::get_id() == me; });
    MsgBoxAnswerUnattended("LoyaltyMembersTest");
  }
  void TearDown() override {
    brenlo::interfaces::Hooks().loyaltyMemberEntry = nullptr;
    brenlo::interfaces::Hooks().loyaltyMemberSelect = nullptr;
    CYQLoyalty::SetMainWorker(nullptr);
    MsgBoxAnswerUnattended(nullptr);
    CYQLoyalty::Forget();
    SaleTest::TearDown();
  }
  // A file of these bytes, open for reading.
  std::FILE* File(const std::string& bytes) {
    const std::string path = host_ + "/answer.rsp";
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before fopen. Each call overwrites the same file, and the caller closes the handle.
    std::ofstream(path, std::ios::binary) << bytes;
    return std::fopen(path.c_str(), "rb");
  }
  std::string host_;
};

// Statuses 0, 4 and 6 give a member number; the others leave the card empty. An answer that cannot
// be read also gets a status: 1 for an empty file, 99 when nothing follows the number.
TEST_F(LoyaltyMembers, TheAnswerToACardsIdentifierByItsStatus) {
  struct Case {
    const char* answer;
    int status, known;
    const char* card;
    const char* error;
  } cases[] = {
      {"4711,0\r\n", 0, 1, "4711", ""},       {"4711,4,Renew\r\n", 4, 1, "4711", ""},
      {"4711,6\r\n", 6, 1, "4711", ""},       {"x,2\r\n", 2, 0, "", "Not found"},
      {"x,7\r\n", 7, 0, "", "Bad group"},     {"x,8\r\n", 8, 0, "", "Database error"},
      {"x,3\r\n", 3, 0, "", ""},              {"", 1, 0, "", "Error reading response 1"},
      {"4711\r\n", 99, 0, "", "Error reading response 2"},
  };
  for (const Case& c : cases) {
    std::FILE* f = File(c.answer);
    memberblk_def card{};
    // Starts at a value no case expects, so a parser that leaves it unset fails the case.
    int known = -1;
    std::string error;
    EXPECT_EQ(CYQLoyalty::ReadCardResponse(f, &card, &known, &error), c.status) << c.answer;
    EXPECT_EQ(known, c.known) << c.answer;
    EXPECT_EQ(FixedGet(card.Card), c.card) << c.answer;
    EXPECT_EQ(error, c.error) << c.answer;
    std::fclose(f);
  }
}

TEST_F(LoyaltyMembers, TheSearchSendsOnlyWhatWasTypedAndReadsItsAnswer) {
  // Blank fields are left out, the rest come in the order N2, N1, PC, and MAX=100 closes the line.
  const auto typed = [](const char* last, const char* first, const char* postCode) {
    CYQLoyalty::CLoyUser values;
    values.LastName = last;
    values.FirstName = first;
    values.PostCode = postCode;
    return CYQLoyalty::SearchRequest(values);
  };
  EXPECT_EQ(typed("SMITH", "", "AB1"), "N1=SMITH,PC=AB1,MAX=100");
  EXPECT_EQ(typed("", "", "AB1"), "PC=AB1,MAX=100");
  EXPECT_EQ(typed("Lee", "Ann", ""), "N2=Ann,N1=Lee,MAX=100");
  // The count is of members read, not the number after Found=: the fifth answer says 3 but gives
  // 2, as the line without an ID is skipped. A #More line voids the whole list, even the member
  // read before it.
  struct Case {
    const char* answer;
    int result, count, single;
    const char* error;
  } cases[] = {
      {"#NONE\r\n", 0, 0, 0, "No matches found!"},
      {"#none of them\r\n", 1, 0, 1, ""},   // not the marker: one member's own answer
      {"6001,0,250,12,0,0,CardName=Ann Lee\r\n", 1, 0, 1, ""},
      {"Found=0   \r\n", 0, 0, 0, "Invalid response: Found=0"},
      {"FOUND=3\r\nID=5,N=Ann Smith,N1=Smith,N2=Ann,PC=AB1\r\n\r\nN=No number\r\nID=7,N=Cy Smith,X=1\r\n", 1, 2, 0, ""},
      {"Found=2\r\nID=5,N=Ann Smith\r\n#More\r\nID=6,N=Bob\r\n", 0, 0, 0, "Too many matches\nRefine the search"},
  };
  for (const Case& c : cases) {
    std::FILE* f = File(c.answer);
    int count = -1, single = -1;
    std::string error;
    EXPECT_EQ(CYQLoyalty::ReadSearchResponse(f, &count, &single, &error), c.result) << c.answer;
    EXPECT_EQ(count, c.count) << c.answer;
    EXPECT_EQ(single, c.single) << c.answer;
    EXPECT_EQ(error, c.error) << c.answer;
    std::fclose(f);
  }
  // The list of the fifth case, without the line that has no number.
  std::FILE* f = File(cases[4].answer);
  int count = 0, single = 0;
  CYQLoyalty::ReadSearchResponse(f, &count, &single, nullptr);
  std::fclose(f);
  // Stops here on a wrong size, since the lines below index the list.
  ASSERT_EQ(CYQLoyalty::Members().size(), 2u);
  EXPECT_EQ(CYQLoyalty::Members()[0].ID, 5);
  EXPECT_EQ(CYQLoyalty::Members()[0].LastName, "Smith");
  EXPECT_EQ(CYQLoyalty::Members()[0].PostCode, "AB1");
  EXPECT_EQ(CYQLoyalty::Members()[1].Name, "Cy Smith");
}

// The host on the folder: each request answered with the next of its answers, the requests kept.
class ScriptedHost {
 public:
  ScriptedHost(std::string folder, std::vector<std::string> answers)
      : folder_(std::move(folder)), answers_(std::move(answers)), thread_([this] { Run(); }) {}
  // A joinable thread must not be destroyed, so the flag ends the loop and the join waits for it.
  ~ScriptedHost() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
  }

 private:
  void Run() {
    size_t next = 0;
    while (!stop_) {
      const std::string req = folder_ + "/LOY003.REQ";
      if (std::filesystem::exists(req)) {
        std::ifstream in(req, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        // The till writes its request under its final name: taken once its line is whole.
        const std::string whole = text.str();
        if (whole.size() < 2 || whole.compare(whole.size() - 2, 2, "\r\n") != 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          continue;
        }
        // Removed before the answer appears, so the next poll cannot take the same request twice.
        std::filesystem::remove(req);
        {
          std::lock_guard<std::mutex> hold(lock_);
          std::string line = text.str();
          while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
          requests_.push_back(line);
        }
        const std::string answer = next < answers_.size() ? answers_[next++] : "";
        std::ofstream(folder_ + "/LOY003.tmp", std::ios::binary) << answer;
        // The rename shows the answer under its final name only when it is complete; written there
        // directly, it could be read half done.
        std::filesystem::rename(folder_ + "/LOY003.tmp", folder_ + "/LOY003.RSP");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string folder_;
  std::vector<std::string> answers_;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<std::string> requests_;
  // Must stay the last member: members are built in declaration order, and Run starts at once and
  // uses the ones above.
  std::thread thread_;
};

TEST_F(LoyaltyMembers, AnUnknownCardIsAssignedToTheMemberPicked) {
  // The operator types SMITH and AB1 once, then cancels the entry; the list's second member is picked.
  static int entries = 0;
  entries = 0;
  brenlo::interfaces::Hooks().loyaltyMemberEntry = [](CYQLoyalty::CLoyUser& v) {
    if (entries++ > 0) return false;
    v.LastName = "SMITH";
    v.PostCode = "AB1";
    return true;
  };
  brenlo::interfaces::Hooks().loyaltyMemberSelect = [](const std::vector<CYQLoyalty::CLoyUser>& members, CYQLoyalty::CLoyUser& p) {
    if (members.size() < 2) return false;
    p = members[1];
    return true;
  };
  ScriptedHost host(host_, {"x,2\r\n", "Found=2\r\nID=5,N=Ann Smith\r\nID=9,N=Bob Smith\r\n", "9,0,40,1\r\n"});
  // "Assign to user?" and "Confirm\nBob Smith" answered Yes.
  setenv("BRENLO_ANSWER", "yes", 1);
  std::string member;
  const int known = SmartCardMemberId("67305985", &member);
  // Comes before the assertion, which on failure would leave the variable set for later tests.
  unsetenv("BRENLO_ANSWER");
  ASSERT_EQ(known, 1);
  EXPECT_EQ(member, "9");
  EXPECT_EQ(host.Requests(),
            (std::vector<std::string>{"MF=67305985", "N1=SMITH,PC=AB1,MAX=100", "MF=67305985,ID=9"}));
  EXPECT_TRUE(CYQLoyalty::TryAccess()) << "the access lock is left free";
  CYQLoyalty::ReleaseAccess();
}

TEST_F(LoyaltyMembers, AKnownCardNeedsNoAssignmentAndACancelledEntrySendsNothingMore) {
  {
    // The block ends this host before the second one starts; two at once would compete for the
    // same request file.
    ScriptedHost host(host_, {"4711,0\r\n"});
    std::string member;
    ASSERT_EQ(SmartCardMemberId("1234", &member), 1);
    EXPECT_EQ(member, "4711");
  }
  brenlo::interfaces::Hooks().loyaltyMemberEntry = [](CYQLoyalty::CLoyUser&) { return false; };
  brenlo::interfaces::Hooks().loyaltyMemberSelect = [](const std::vector<CYQLoyalty::CLoyUser>&, CYQLoyalty::CLoyUser&) { return false; };
  ScriptedHost host(host_, {"x,1\r\n"});
  std::string member;
  setenv("BRENLO_ANSWER", "yes", 1);
  EXPECT_EQ(SmartCardMemberId("1234", &member), 0);
  unsetenv("BRENLO_ANSWER");
  EXPECT_EQ(host.Requests(), std::vector<std::string>{"MF=1234"});
}

}  // namespace
