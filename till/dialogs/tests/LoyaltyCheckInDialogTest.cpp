// The membership check-in dialog on "SL_MAIN" with a host on a thread of the test answering the
// request files: the family's groups and free entries, the entries posted into the sale and marked, the
// age rule, Cancel in each screen, the check-in data taken back from the sale, and the slip.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/dialogs/LoyaltyCheckInDialog.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/interfaces/LoyaltyCheckIn.h"
#include "till/interfaces/LoyaltyHost.h"

namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

using brenlo::dialogs::CSL_Control2;
using brenlo::text::Format;
using dialogstest::Fake;

// The sale the dialog works on.
CTransaction*& TestSale() {
  static CTransaction* sale = nullptr;
  return sale;
}
int& EmptySaleEnds() {
  static int n = 0;
  return n;
}

using Touches = std::vector<std::pair<std::string, int>>;

// Touches of SL_MAIN's cells with their numbers, typed text after a double quote, a box's caption
// after "=".
void Queue(const Touches& touches) {
  for (const auto& [cell, n] : touches) {
    if (cell[0] == '=') Fake().Answer(cell.substr(1));
    else if (cell[0] == '"') Fake().Keys(cell.substr(1));
    else Fake().Touch("SL_MAIN." + cell, n);
  }
}

// A host answer and the operator's touches once the till has read it.
struct HostStep {
  std::string response;
  Touches touches;
};

// Answers each request file of the folder with the next step's response while the till waits for it
// (its box shown), and queues the step's touches once the wait is over (input during the wait is
// dropped, as on the till).
class HostThread {
 public:
  HostThread(std::string folder, std::vector<HostStep> steps)
      : folder_(std::move(folder)), steps_(std::move(steps)), thread_([this] { Serve(); }) {}
  ~HostThread() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> requests;   // read after the dialog has run

 private:
  // The till's box "Waiting for loyalty ..." shown, or gone.
  bool Until(bool shown) {
    for (int i = 0; i < 1000 && !stop_; ++i) {
      const bool waiting = Fake().Visible("MSGBOX") && Fake().Text("MSGBOX.MSG", 0).rfind("Waiting for loyalty", 0) == 0;
      if (waiting == shown) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Serve() {
    size_t next = 0;
    while (!stop_) {
      for (const auto& e : std::filesystem::directory_iterator(folder_)) {
        if (e.path().extension() != ".REQ") continue;
        const std::string text = FileText(e.path());
        std::filesystem::remove(e.path());
        requests.push_back(std::string(brenlo::text::TrimBlanks(text.substr(0, text.find('\r')))));
        const HostStep step = next < steps_.size() ? steps_[next++] : HostStep{};
        Until(true);
        std::filesystem::path rsp = e.path();
        rsp.replace_extension(".RSP");
        std::ofstream(rsp.string() + ".tmp", std::ios::binary) << step.response;
        std::filesystem::rename(rsp.string() + ".tmp", rsp);
        if (Until(false)) Queue(step.touches);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::string folder_;
  std::vector<HostStep> steps_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Ann (34, group 2 without a bound) and Tom (9, group 1); 250 points, the promotion flag.
const char kFamily[] =
    "12345,0,250,12,0,0,promo,family=2,CardName=Lee,postcode=AB1 2CD\r\nWelcome\r\nSee you soon\r\n"
    "FAMILY,Ann,Lee,34,F\r\nFAMILY,Tom,Lee,9,M\r\n";

class LoyaltyCheckInDialogTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    dialogstest::SiteTest::SetUp();
    host_ = brenlo::paths::InstallRoot() + "/HOST";
    brenlo::paths::MakeDirs(host_);
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, 'ABCDEF') END");
    Sql(Format("UPDATE CfgSys SET LoyType=4, LoyTMO=5, LoyReq='%s'", host_.c_str()));
    ConfigCacheForget();
    Product(1001, "Child entry", {450});
    Product(1002, "Child free", {0});
    Product(1003, "Adult entry", {900});
    Product(1004, "Adult free", {0});
    WriteSettings("SL_GROUP1=16,1001,1002,5\r\nSL_GROUP2=60,1003,1004,10\r\n");
    // The screens' waits take a little real time, so that the host thread's touches come in time.
    InputClockSet(&dialogstest::SiteNow, [](int ms) {
      dialogstest::SiteSleep(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    static const std::thread::id me = std::this_thread::get_id();
    CYQLoyalty::SetMainWorker([] { return std::this_thread::get_id() == me; });
    CSL_Control::Instance().Forget();
    CSL_Control::Instance().Reset();
    sale_ = Begun();
    TestSale() = sale_.get();
    EmptySaleEnds() = 0;
    DialogHooks& h = DialogHooksGet();
    h.currentTran = [] { return TestSale(); };
    h.tranIsOpen = [] { return TestSale() && TestSale()->Started() != 0; };
    h.sellPlu = [](uint64_t plu) {
      CProduct p;
      if (!p.Equ(plu)) return -1;
      return TestSale()->AddProductItem(plu, 1, 0, p.getPrice(0), 1, 3, 0, 0) ? 0 : 1;
    };
    h.saleEndIfEmpty = [] { ++EmptySaleEnds(); };
  }
  void TearDown() override {
    DialogHooksGet() = DialogHooks{};
    CYQLoyalty::SetMainWorker(nullptr);
    CSL_Control::Instance().Forget();
    CSL_Control::Instance().Reset();
    TestSale() = nullptr;
    sale_.reset();
    dialogstest::SiteTest::TearDown();
  }
  // The dialog run on the touches queued before, the host answering with its steps.
  int Run(const std::string* id, const Touches& before, const std::vector<HostStep>& steps) {
    dialogstest::SiteClockLimit() = dialogstest::SiteClock() + 600000;
    KWTouch().closing = false;
    Queue(before);
    HostThread host(host_, steps);
    const int ran = dialog_.Run(id);
    requests_ = host.requests;
    return ran;
  }
  std::string Text(const char* cell, int n = 0) { return Fake().Text(std::string("SL_MAIN.") + cell, n); }
  std::vector<uint64_t> Lines() const {
    std::vector<uint64_t> plus;
    for (int i = 0; i < sale_->ItemCount(); ++i) plus.push_back(sale_->GetItem(i)->PluID);
    return plus;
  }

  std::string host_;
  std::unique_ptr<CTransaction> sale_;
  CSL_Control2 dialog_;
  std::vector<std::string> requests_;
};

const std::string kId = "12345";

TEST_F(LoyaltyCheckInDialogTest, APaidAndAFreeEntryCheckedIntoTheSale) {
  // Ann's row: any cell but the free one is an entry to pay; Tom's free cell (row 1, column 5).
  ASSERT_EQ(1, Run(&kId, {}, {{kFamily, {{"GRIDFAM", 0}, {"GRIDFAM", 6 + 5}, {"BUTCHECKIN", 0}}}}));
  EXPECT_EQ((std::vector<std::string>{"12345"}), requests_);
  EXPECT_EQ(Text("TITLE"), ExpandTitle("${N} Pexon POS Loyalty"));
  EXPECT_EQ(Text("LABPROMPT"), " Select members for entry");
  EXPECT_EQ(Text("ID"), "12345");
  EXPECT_EQ(Text("NAME"), "Lee");
  EXPECT_EQ(Text("POSTCODE"), "AB1 2CD");
  EXPECT_EQ(Fake().Text("SL_MAIN.LABHEADER", 0, 1), "First Name");
  EXPECT_EQ(Fake().Text("SL_MAIN.LABHEADER", 0, 5), "Check in");
  EXPECT_EQ(Text("GRIDFAM", 0), "Ann");
  EXPECT_EQ(Text("GRIDFAM", 2), "34");
  EXPECT_EQ(Text("GRIDFAM", 3), "F");
  EXPECT_EQ(Text("GRIDFAM", 4), "entry to pay");
  EXPECT_EQ(Text("GRIDFAM", 6 + 4), "entry free(5)");
  EXPECT_EQ(Text("GRIDFAM", 12), "") << "no third member";
  EXPECT_EQ(Text("PTSAVAIL"), "245");
  EXPECT_EQ(Text("PTSUSED"), "5");
  EXPECT_EQ(Text("LABTOPAY"), "To pay:");
  EXPECT_EQ(Text("TOPAY").substr(1), "9.00");
  ASSERT_EQ((std::vector<uint64_t>{1003, 1002}), Lines());
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(sale_->GetItem(i)->ExtAdded & itemflags::kExtCheckIn);
  EXPECT_EQ(0, sale_->GetItem(0)->CheckInPoints);
  EXPECT_EQ(5, sale_->GetItem(1)->CheckInPoints);
  EXPECT_EQ("12345", FixedGet(sale_->member.Card));
  EXPECT_EQ(245, sale_->member.Points);
  EXPECT_TRUE(sale_->member.Flags & loycardflags::kAccepted);
  EXPECT_EQ(1, EmptySaleEnds());
  EXPECT_FALSE(Fake().Visible("SL_MAIN"));
}

TEST_F(LoyaltyCheckInDialogTest, GroupsByAge) {
  const struct {
    const char* name;
    const char* groups;
    std::vector<int> ages, expected;
  } cases[] = {
      {"two groups, the higher opened", "SL_GROUP1=16,1001,1002,5\r\nSL_GROUP2=60,1003,1004,10\r\n", {15, 16, 70, -1},
       {0, 1, 1, -1}},
      {"one group", "SL_GROUP1=16,1001,1002,5\r\n", {15, 16, 70}, {0, 0, 0}},
      {"a bound of 0 from the start", "SL_GROUP1=0,1003,1004,10\r\nSL_GROUP2=16,1001,1002,5\r\n", {10, 16, 40}, {1, 0, 0}},
      {"group 3 without group 2", "SL_GROUP1=16,1001,1002,5\r\nSL_GROUP3=10,1003,1004,10\r\n", {5, 30}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.groups);
    CSL_Control2 dialog;
    ASSERT_EQ(1, dialog.LoadGroups(true));
    CSL_Control& x = CSL_Control::Instance();
    std::string text = "1,0,8,promo,family=" + std::to_string(c.ages.size()) + "\r\n";
    for (int age : c.ages) text += Format("FAMILY,A,B,%d,F\r\n", age);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(0, x.Parse(lines));
    dialog.AssignGroups();
    for (size_t i = 0; i < c.ages.size(); ++i) EXPECT_EQ(c.expected[i], x.family[i].group) << "age " << c.ages[i];
  }
}

TEST_F(LoyaltyCheckInDialogTest, FreeEntriesFollowThePoints) {
  // Two children (5 points each) on an account of 8 points; the second child's free cell is gone while
  // the first enters free, and back once that is undone. Without the promotion flag no free entries.
  const std::string twoChildren = "12345,0,8,0,0,0,promo,family=2\r\nFAMILY,Amy,Lee,10,F\r\nFAMILY,Ben,Lee,12,M\r\n";
  const std::string noPromotion = "12345,0,8,0,0,0,family=2\r\nFAMILY,Amy,Lee,10,F\r\nFAMILY,Ben,Lee,12,M\r\n";
  const struct {
    const char* name;
    std::string response;
    Touches touches;
    const char *benFree, *pointsLeft, *amyChoice;
  } cases[] = {
      {"nothing chosen", twoChildren, {}, "free (5)", "8", "select"},
      {"Amy free", twoChildren, {{"GRIDFAM", 5}}, "", "3", "entry free(5)"},
      {"Amy free, then undone", twoChildren, {{"GRIDFAM", 5}, {"GRIDFAM", 4}}, "free (5)", "8", "select"},
      {"no promotion", noPromotion, {{"GRIDFAM", 5}}, "", "8", "entry to pay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Touches touches = c.touches;
    touches.push_back({"BUTCANCEL", 0});
    touches.push_back({"=YES", 0});
    // A cancel leaves the account's record in the sale, which would be taken back next time.
    sale_->member = memberblk_def{};
    ASSERT_EQ(1, Run(&kId, {}, {{c.response, touches}}));
    EXPECT_EQ(Text("GRIDFAM", 6 + 5), c.benFree);
    EXPECT_EQ(Text("PTSAVAIL"), c.pointsLeft);
    EXPECT_EQ(Text("GRIDFAM", 4), c.amyChoice);
    EXPECT_EQ(Fake().Cell("SL_MAIN.PTSAVAIL", 0)->fore, c.response == noPromotion ? 3 : 0);
    EXPECT_EQ(0, sale_->ItemCount()) << "cancelled";
    EXPECT_EQ(0u, Fake().Pending()) << "every touch taken";
  }
}

TEST_F(LoyaltyCheckInDialogTest, AMemberNoGroupFitsIsShownWithoutAChoice) {
  // An age the host got wrong (negative) fits no group: the row has no choice and a touch selects nothing.
  const std::string response = "12345,0,8,0,0,0,promo,family=2\r\nFAMILY,Amy,Lee,-1,F\r\nFAMILY,Ben,Lee,12,M\r\n";
  ASSERT_EQ(1, Run(&kId, {}, {{response, {{"GRIDFAM", 0}, {"GRIDFAM", 4}, {"GRIDFAM", 5}, {"GRIDFAM", 6}, {"BUTCHECKIN", 0}}}}));
  EXPECT_EQ(Text("GRIDFAM", 0), "Amy");
  EXPECT_EQ(Text("GRIDFAM", 4), "");
  EXPECT_FALSE(Fake().Cell("SL_MAIN.GRIDFAM", 4)->enabled);
  EXPECT_EQ(-1, CSL_Control::Instance().family[0].group);
  EXPECT_EQ(0, CSL_Control::Instance().family[0].selection);
  EXPECT_EQ((std::vector<uint64_t>{1001}), Lines()) << "only Ben's entry";
}

TEST_F(LoyaltyCheckInDialogTest, FreeEntriesOfChildrenAloneRefusedUnderTheAgeRule) {
  WriteSettings("SL_GROUP1=16,1001,1002,5\r\nSL_GROUP2=60,1003,1004,10\r\nSL_NOSOLOFREECHILD=1\r\n");
  // Tom alone free: refused, the dialog stays; then Ann paid too: accepted.
  ASSERT_EQ(1, Run(&kId, {}, {{kFamily, {{"GRIDFAM", 6 + 5}, {"BUTCHECKIN", 0}, {"=OK", 0}, {"GRIDFAM", 1}, {"BUTCHECKIN", 0}}}}));
  bool refused = false;
  for (const std::string& box : Fake().TakeBoxTexts())
    refused = refused || box.find("Age restrictions on free entry usage!") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_EQ((std::vector<uint64_t>{1003, 1002}), Lines());
}

TEST_F(LoyaltyCheckInDialogTest, CancelInEachScreen) {
  const std::string matches = "Found=2\r\n111,LEE,ANN,,AB1\r\n222,LEE,BOB,,AB1\r\n";
  const char* const searchPrompt = "Enter partial name and/or postcode and press search...";
  const struct {
    const char* name;
    const std::string* id;
    Touches before;
    std::vector<HostStep> steps;
    const char* prompt;        // the last prompt shown
    size_t requests;
    int32_t salePoints;        // the sale's member record afterwards
  } cases[] = {
      {"search screen", nullptr, {{"BUTCANCEL", 0}}, {}, searchPrompt, 0, 0},
      {"account list back to the search", nullptr, {{"NAME", 0}, {"\"LEE", 0}, {"BUTSEARCH", 0}},
       {{matches, {{"BUTCANCEL", 0}, {"BUTCANCEL", 0}}}}, searchPrompt, 1, 0},
      {"members: No keeps it, Yes leaves", &kId, {},
       {{kFamily, {{"GRIDFAM", 0}, {"BUTCANCEL", 0}, {"=NO", 0}, {"BUTCANCEL", 0}, {"=YES", 0}}}},
       " Select members for entry", 1, 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sale_->member = memberblk_def{};
    ASSERT_EQ(1, Run(c.id, c.before, c.steps));
    EXPECT_EQ(Text("LABPROMPT"), c.prompt);
    EXPECT_EQ(c.requests, requests_.size());
    EXPECT_EQ(0, sale_->ItemCount());
    EXPECT_EQ(c.salePoints, sale_->member.Points);
    EXPECT_EQ(0u, Fake().Pending()) << "every touch taken";
    const CSL_Control& x = CSL_Control::Instance();
    for (int m = 0; m < x.familyCount; ++m) EXPECT_EQ(0, x.family[static_cast<size_t>(m)].selection);
  }
  EXPECT_EQ((std::vector<std::string>{"12345"}), requests_);
}

TEST_F(LoyaltyCheckInDialogTest, AnAccountPickedFromTheMatches) {
  const std::string matches = "Found=2\r\n111,LEE,ANN,,AB1\r\n222,LEE,BOB,,AB1\r\n";
  ASSERT_EQ(1, Run(nullptr, {{"POSTCODE", 0}, {"\"AB1", 0}, {"BUTSEARCH", 0}},
                   {{matches, {{"GRIDSEL", 5}}}, {kFamily, {{"GRIDFAM", 0}, {"BUTCHECKIN", 0}}}}));
  EXPECT_EQ((std::vector<std::string>{"PC=AB1", "222"}), requests_);
  EXPECT_EQ(Text("GRIDSEL", 5), "222");
  EXPECT_EQ(Text("GRIDSEL", 6), "LEE");
  EXPECT_EQ(Fake().Cell("SL_MAIN.GRIDSEL", 0)->back, 47);
  EXPECT_EQ(Fake().Cell("SL_MAIN.GRIDSEL", 10)->back, 8) << "no third match";
  EXPECT_EQ((std::vector<uint64_t>{1003}), Lines());
}

TEST_F(LoyaltyCheckInDialogTest, ReopenedOnTheSaleTheChoicesComeBack) {
  ASSERT_EQ(1, Run(&kId, {}, {{kFamily, {{"GRIDFAM", 0}, {"GRIDFAM", 6 + 5}, {"BUTCHECKIN", 0}}}}));
  ASSERT_EQ(2, sale_->ItemCount());
  // Opened again without an id: no request, the entries taken off the sale, the members as chosen.
  CSL_Control2 again;
  Fake().Touch("SL_MAIN.BUTCHECKIN", 0);
  HostThread host(host_, {});
  ASSERT_EQ(1, again.Run(nullptr));
  EXPECT_TRUE(again.Restored());
  EXPECT_TRUE(host.requests.empty());
  EXPECT_EQ(Text("GRIDFAM", 4), "entry to pay");
  EXPECT_EQ(Text("GRIDFAM", 6 + 4), "entry free(5)");
  EXPECT_EQ(Text("PTSUSED"), "5");
  EXPECT_EQ(5, again.PointsUsed());
  EXPECT_EQ(Text("TOPAY").substr(1), "9.00") << "as before";
  EXPECT_EQ(900, again.AmountToPay());
  // Check in again posts the same entries.
  EXPECT_EQ((std::vector<uint64_t>{1003, 1002}), Lines());
  EXPECT_EQ(245, sale_->member.Points);
}

TEST_F(LoyaltyCheckInDialogTest, TheSlip) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  ConfigCacheForget();
  ASSERT_EQ(1, Run(&kId, {}, {{kFamily, {{"BUTPRINT", 0}, {"BUTCANCEL", 0}, {"=YES", 0}}}}));
  std::string job;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root_->Path("")))
    if (e.path().extension() == ".SP1") job = FileText(e.path());
  ASSERT_FALSE(job.empty());
  const std::string body = job.substr(job.find("LOYALTY STAMPS"));
  const std::string expected =
      "LOYALTY STAMPS\r\n==============\r\n";
  EXPECT_EQ(0u, body.find(expected));
  for (const char* line : {"Number: 12345\r\n", "Name:   Lee\r\n", "Points available:   250\r\n",
                           "Details:\r\nWelcome\r\nSee you soon\r\n------------------------\r\n\r\n\r\n\r\n\r\n"})
    EXPECT_NE(std::string::npos, body.find(line)) << line;
  EXPECT_NE(std::string::npos, body.find("cut"));
}

}  // namespace
