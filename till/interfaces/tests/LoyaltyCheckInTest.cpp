// The membership check-in's exchange: the host's answers read into the member record, the family and
// the matches (every result code), the request files and their numbers, the wait's time-out, and a
// host on a thread of the test answering a request.
#include <atomic>
#include <sstream>
#include <chrono>
#include <thread>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/interfaces/LoyaltyCheckIn.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/opdb/TillVars.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using namespace saletest;
using brenlo::text::Format;

// The lines of a response as the host writes them (CR LF).
std::vector<std::string> Rsp(const std::string& text) {
  // Each line is cut at its CR; a line without one is kept whole, because find then returns npos.
  // An empty text gives no lines at all, which is how the empty response is made.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find('\r')));
  return lines;
}

// The tests share the one CSL_Control instance, so its settings and data are dropped before and
// after each test. The time-out is 0 unless a test sets it, which lets requests without a host
// come back at once.
class LoyaltyCheckIn : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    host_ = brenlo::paths::InstallRoot() + "/HOST";
    brenlo::paths::MakeDirs(host_);
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, 'ABCDEF') END");
    Timeout(0);
    // Static, so that the lambda below can use it without a capture, as a plain function pointer
    // needs. It holds the thread that ran the first SetUp, and gtest runs the test bodies on that
    // same thread.
    static const std::thread::id me = std::this_thread::get_id();
    CYQLoyalty::SetMainWorker([] { return std::this_thread::get_id() == me; });
    MsgBoxAnswerUnattended("LoyaltyCheckInTest");
    C().Forget();
    C().Reset();
  }
  void TearDown() override {
    CYQLoyalty::SetMainWorker(nullptr);
    MsgBoxAnswerUnattended(nullptr);
    C().Forget();
    SaleTest::TearDown();
  }
  void Timeout(int seconds) {
    Sql(Format("UPDATE CfgSys SET LoyType=4, LoyTMO=%d, LoyReq='%s'", seconds, host_.c_str()));
    // The row is written first, then the configuration cache is dropped, then the control's own
    // copy. In another order the control could pick up the old time-out again.
    ConfigCacheForget();
    C().Forget();
  }
  static CSL_Control& C() { return CSL_Control::Instance(); }
  std::string host_;
};

TEST_F(LoyaltyCheckIn, MatchLists) {
  const struct {
    const char* name;
    std::string text;
    int result, count;
  } cases[] = {{"none", "Found=0\r\n", 110, 0},
               {"more than a hundred", "Found=150\r\n" + [] {
                  std::string s;
                  for (int i = 0; i < 150; ++i) s += Format("A%d,x\r\n", i);
                  return s;
                }(), 0, 100},
               {"fewer lines than announced", "Found=5\r\nA1\r\nA2\r\nA3\r\n", 0, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, C().Parse(Rsp(c.text))) << c.name;
    EXPECT_EQ(c.count, C().matchCount) << c.name;
  }
  // The comma operator runs Parse first and then yields the error text, so the message compared
  // belongs to this response.
  EXPECT_EQ("No matching accounts found", (C().Parse(Rsp("Found=0\r\n")), C().error));
  // Empty fields keep their places; the image is kept as it stands.
  ASSERT_EQ(0, C().Parse(Rsp("Found=1\r\n 1001 ,,SMITH,,W1 2AB,IMAGE= me.jpg \r\n")));
  const SL_Match& m = C().matches[0];
  EXPECT_EQ("1001", m.id);
  EXPECT_EQ((std::array<std::string, 4>{"", "SMITH", "", "W1 2AB"}), m.fields);
  EXPECT_EQ(" me.jpg ", m.image);
}

TEST_F(LoyaltyCheckIn, AccountResponses) {
  const struct {
    const char* text;
    int result;
    // Result 1 stands for both an empty response and status 1 from the host, so only the error
    // text tells them apart. Other refusing statuses are returned as they are, such as 7.
    const char* error;
  } cases[] = {{"", 1, "Loyalty response error 1"},
               {"1001\r\n", 2, "Loyalty response error 2"},
               {"1001,1\r\n", 1, "Account id not found"},
               {"1001,7\r\n", 7, "Account id 1001 invalid (7)"},
               {"1001,0,family=100\r\n", 10, "Loyalty response error 10"},
               {"1001,,0\r\n", 0, ""}};   // commas in a row are one separator
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, C().Parse(Rsp(c.text))) << c.text;
    EXPECT_EQ(c.error, C().error) << c.text;
  }
  // Only the id and status 0: all numbers 0, no family, no promotion.
  C().working = memberblk_def{};
  ASSERT_EQ(0, C().Parse(Rsp("1002,0\r\n")));
  EXPECT_EQ("1002", FixedGet(C().working.Card));
  EXPECT_EQ(0, C().working.Points);
  EXPECT_EQ(0, C().familyCount);
  EXPECT_EQ(0, C().promotion);
  EXPECT_EQ(loycardflags::kAccepted | loycardflags::kResponseRead, C().working.Flags);
  // The whole line: numbers in their order, the keyword fields, message lines, then the family.
  std::string text = "1003,0,250,12,0,0,promo,family=2,CardName=JANE SMITH,postcode= W1 2AB ,image= pic.jpg\r\n";
  // Ten message lines against room for eight. The last two must be passed over without hiding the
  // FAMILY lines that follow.
  for (int i = 1; i <= 10; ++i) text += Format("message %d\r\n", i);
  text += "FAMILY,Jane ,Smith,41,F\r\nFAMILY,Tom,Smith,,\r\nFAMILY,Extra,Smith,9,M\r\n";
  ASSERT_EQ(0, C().Parse(Rsp(text)));
  const memberblk_def& w = C().working;
  EXPECT_EQ(250, w.Points);
  EXPECT_EQ(250, w.PointsBefore);
  EXPECT_EQ(12, w.Value);
  EXPECT_EQ(1, C().promotion);
  EXPECT_EQ("JANE SMITH", FixedGet(w.CardName));
  EXPECT_EQ("W1 2AB", C().postcode);
  // Trimmed here, although the image of a match list keeps its spaces.
  EXPECT_EQ("pic.jpg", C().image);
  EXPECT_EQ("message 1", FixedGet(w.Lines[0]));
  EXPECT_EQ("message 8", FixedGet(w.Lines[7])) << "the first eight message lines";
  ASSERT_EQ(2, C().familyCount);
  EXPECT_EQ("Jane", C().family[0].firstName);
  EXPECT_EQ(41, C().family[0].age);
  EXPECT_EQ('F', C().family[0].gender);
  EXPECT_EQ("Tom", C().family[1].firstName);
  EXPECT_EQ(0, C().family[1].age);
  EXPECT_EQ('X', C().family[1].gender) << "an empty field keeps the default";
  EXPECT_EQ("", C().family[2].firstName) << "no more than the family count";
  // saved is a second copy of the member record, filled once a response has been accepted.
  EXPECT_EQ(250, C().saved.Points) << "the saved record after a successful response";
  C().Reset();
  EXPECT_EQ(0, C().promotion);
}

TEST_F(LoyaltyCheckIn, RequestsTheirNumbersAndTheWait) {
  CTillVars vars;
  // Two below the wrap, so three requests use 99998, 99999 and 1 and leave 2 stored. File names
  // carry the number as five digits after LOY003.
  vars.SetValue("SL_Seqno", 0, 99998);
  const std::string id = "1001";
  EXPECT_EQ(-2, C().Fetch(&id)) << "LoyTMO 0: no wait at all";
  EXPECT_EQ("Loyalty: no response", C().error);
  // The time-out does not take the request back, so the file can still be read after the -2.
  EXPECT_EQ("1001\r\n", root_->Read("HOST/LOY00399998.REQ"));
  EXPECT_EQ(-2, C().Search("SMI", "W1"));
  EXPECT_EQ("N1=SMI,PC=W1\r\n", root_->Read("HOST/LOY00399999.REQ"));
  EXPECT_EQ(-2, C().Search("", "W1"));
  EXPECT_EQ("PC=W1\r\n", root_->Read("HOST/LOY00300001.REQ")) << "99999 is followed by 1";
  EXPECT_EQ(2, vars.Value("SL_Seqno", 0)) << "the stored number is the next one";
  // Refused before a number is taken, which the unchanged stored value of 2 confirms.
  EXPECT_EQ(-200, C().Search("", ""));
  EXPECT_EQ("No search parameters entered", C().error);
  EXPECT_EQ(2, vars.Value("SL_Seqno", 0)) << "nothing written";
  // Another thread than the main worker's is refused at once.
  int other = 0;
  // The thread is joined in the same statement, so reading its result afterwards is no race.
  std::thread([&other] { other = CSL_Control::Instance().Fetch(); }).join();
  EXPECT_EQ(-100, other);
}

TEST_F(LoyaltyCheckIn, AHostAnswersAndTheResponseIsKeptOnlyWhenAsked) {
  Timeout(5);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "SL_DELRSP 1" : "SL_DELRSP 0");
    WriteSettings(keep ? "SL_DELRSP=1\r\n" : "");
    C().Forget();
    CTillVars vars;
    // Sets the number in each round, so both sides know the file names beforehand.
    vars.SetValue("SL_Seqno", 0, 7);
    const std::string req = host_ + "/LOY00300007.REQ", rsp = host_ + "/LOY00300007.RSP";
    // A request left from the round before would make the host answer before the till has asked.
    brenlo::file::FileRemove(req);
    std::atomic<bool> answered{false};
    std::thread host([&] {
      // Gives up after 6000 waits of 10 ms, about a minute, so the join below ends even if no
      // request is written.
      for (int i = 0; i < 6000 && !brenlo::paths::FileExists(req); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // Moved in whole: the till's wait must never read the answer half written.
      EXPECT_TRUE(root_->Deliver("HOST/LOY00300007.RSP", "Found=1\r\n1001,SMITH,J,,W1\r\n"));
      answered = true;
    });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
    // which ends the whole process.
    EXPECT_EQ(0, C().Search("SMITH", ""));
    host.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(1, C().matchCount);
    // The answer file goes after use by default and stays with SL_DELRSP=1.
    EXPECT_EQ(keep, brenlo::paths::FileExists(rsp));
    // Taking a match puts its id into the working record as the card number.
    C().SelectMatch(0);
    EXPECT_EQ("1001", FixedGet(C().working.Card));
  }
}

}  // namespace
