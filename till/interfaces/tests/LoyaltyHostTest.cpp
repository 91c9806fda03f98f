// The outside loyalty host's files: the response reader's fields and lines, the enquiry through this
// till's files and through the worker threads (one exchange per card, the request table's purge), the
// card texts refused as file names, and the loyalty log bridged by its pending file.
#include "till/interfaces/LoyaltyHost.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/base/ShellHooks.h"
#include "till/transaction/TransactionHooks.h"
#include "platform/text/Text.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/interfaces/LoyaltyFiles.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/transaction/TrnRecords.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

// Plays the outside loyalty host with real files and checks what the till writes, reads and
// returns. FolderHost answers request files from its own thread, while FtpLibrary does so when the
// transfer queue is run. The fixture points the configuration at the host folder and names the
// test's thread as the main worker. Tests go through CYQLoyalty for the till's own request file
// and through CYQLoyalty2 for the exchanges per card on worker threads. Configuration and link
// state are both kept between calls, so a change counts only after both have been forgotten.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode keeps CR LF as given. The file is complete only when the function returns, so a
// reader on another thread could catch it half written; FolderHost therefore writes under another
// name and renames.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A host on the folder: each request file is answered with the reply and counted.
class FolderHost {
 public:
  FolderHost(std::string folder, std::string reply) : folder_(std::move(folder)), reply_(std::move(reply)) {
    thread_ = std::thread([this] { Run(); });
  }
  // The flag must be set before the join, since Run ends on nothing else. Run looks at it between
  // passes over the folder, so this may wait for the current pass and its 20 ms pause.
  ~FolderHost() {
    stop_ = true;
    thread_.join();
  }
  int Requests() const { return requests_; }
  std::string LastRequest() {
    // The host thread may be assigning the string at this moment, so the copy is made under the
    // lock. The counter is atomic and needs none.
    std::lock_guard<std::mutex> hold(lock_);
    return last_;
  }

 private:
  void Run() {
    while (!stop_) {
      // The iterator throws if the folder does not exist, so the folder has to be made before a
      // host is started; SetUp does that.
      for (const auto& e : std::filesystem::directory_iterator(folder_)) {
        const std::string name = e.path().filename().string();
        // The length test comes first because size() - 4 would wrap round for a shorter name.
        // Replies and their .tmp files are passed over here too.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".REQ") continue;
        {
          std::lock_guard<std::mutex> hold(lock_);
          // Name and content are kept together, for example LOY003.REQ=6001 and its CR LF, so one
          // comparison checks both.
          last_ = name + "=" + ReadFile(e.path().string());
        }
        // Removed before the reply appears, so the next pass does not answer the same request
        // again.
        std::filesystem::remove(e.path());
        const std::string rsp = folder_ + "/" + name.substr(0, name.size() - 4) + ".RSP";
        WriteFile(rsp + ".tmp", reply_);
        // The rename makes the reply visible under its final name only when it is whole.
        std::filesystem::rename(rsp + ".tmp", rsp);
        ++requests_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string folder_, reply_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex lock_;
  std::string last_;
  std::thread thread_;
};

class LoyaltyHost : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CYQLoyalty::Forget();
    host_ = brenlo::paths::InstallRoot() + "/HOST";
    brenlo::paths::MakeDirs(host_);
    Type(1);
    static const std::thread::id me = std::this_thread::get_id();
    CYQLoyalty::SetMainWorker([] { return std::this_thread::get_id() == me; });
    MsgBoxAnswerUnattended("LoyaltyHostTest");
  }
  void TearDown() override {
    // The request table outlives a test, so it is emptied here; otherwise a card asked about in
    // one test would still have its old entry in the next.
    CYQLoyalty2::PurgeRequests(true);
    CYQLoyalty::SetMainWorker(nullptr);
    MsgBoxAnswerUnattended(nullptr);
    CYQLoyalty::Forget();
    SaleTest::TearDown();
  }
  // Writes the loyalty type, log type and time-out, then drops both the cached configuration and
  // the link's own state. The insert makes sure that there is a row for the UPDATE to change.
  void Type(int type, int logType = 0, int timeout = 3) {
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, 'ABCDEF') END");
    Sql(brenlo::text::Format("UPDATE CfgSys SET LoyType=%d, LoyLogType=%d, LoyTMO=%d, LoyReq='%s'", type, logType,
                             timeout, host_.c_str()));
    ConfigCacheForget();
    CYQLoyalty::Forget();
  }
  // The reader on a response of these bytes.
  int Parse(const std::string& bytes, memberblk_def& card, std::string* image, std::string* error) {
    const std::string path = host_ + "/parse.rsp";
    WriteFile(path, bytes);
    // Opened in binary so that the reader gets the CR LF itself. The file is closed here after the
    // reader is done.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const int result = LoyaltyParseResponse(f, &card, image, error);
    std::fclose(f);
    return result;
  }
  std::string host_;
};

TEST_F(LoyaltyHost, TheResponseReaderTakesPositionalAndKeywordFields) {
  struct Case {
    const char* what;
    std::string bytes;
    int result, status, points, value, spent, awarded;
    const char* card;
    const char* name;
    const char* error;
    const char* line1;
  } cases[] = {
      {"all four values and a name", "6001,0,250,12,3,4,CardName=Ann Lee\r\nWelcome back\r\n", 0, 0, 250, 12, 3, 4,
       "6001", "Ann Lee", "", "Welcome back"},
      {"status alone", "6001,0\r\n", 0, 0, 0, -1, -1, -1, "6001", "", "", ""},
      {"two values: spent read as 0", "6001,0,10,20\r\n", 0, 0, 10, 20, 0, -1, "6001", "", "", ""},
      {"keywords take no place", "7,0,Family=Lee,postcode=AB1,image= pic.png ,55\r\n", 0, 0, 55, 0, -1, -1, "7", "", "",
       ""},
      {"a refusing status", "6001,2,5\r\n", 0, 2, 5, 0, -1, -1, "6001", "", "Loyalty id 6001 invalid (2)", ""},
      {"card alone", "6002\r\n", 3, -1, -1, -1, -1, -1, "6002", "", "Loyalty response error 2", ""},
      {"an empty file", "", 3, -1, -1, -1, -1, -1, "old", "", "Loyalty response error 1", ""},
      {"a long message line", "6001,0\r\n" + std::string(120, 'x') + "\r\n", 0, 0, 0, -1, -1, -1, "6001", "", "",
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memberblk_def card;
    FixedSet(card.Card, "old");
    // -1 marks a value as not written, which 0 could not show. The cases follow one pattern: the
    // place after the last value given is set to 0 and later ones stay untouched. With 10,20 the
    // card gets points 10, value 20 and spent 0, while awarded stays -1.
    card.Points = -1, card.Value = -1, card.Spent = -1, card.Awarded = -1, card.Status = -1;
    FixedSet(card.CardName, "before");
    // Text from an earlier response, which a shorter new one must clear.
    FixedSet(card.Lines[3], "stale");
    std::string image, error;
    // The result tells only whether the response could be read. Status 2 therefore still returns 0
    // and carries its refusal in the error text, while a card number alone returns 3.
    EXPECT_EQ(Parse(c.bytes, card, &image, &error), c.result);
    EXPECT_EQ(card.Status, c.status);
    EXPECT_EQ(card.Points, c.points);
    EXPECT_EQ(card.Value, c.value);
    EXPECT_EQ(card.Spent, c.spent);
    EXPECT_EQ(card.Awarded, c.awarded);
    EXPECT_EQ(FixedGet(card.Card), c.card);
    EXPECT_EQ(error, c.error);
    if (c.result == 0) {
      EXPECT_EQ(FixedGet(card.CardName), c.name);
      EXPECT_EQ(FixedGet(card.Lines[0]), c.line1);
      EXPECT_EQ(FixedGet(card.Lines[3]), "") << "lines past the end are emptied";
      // The reader does not fill in the balance before the sale; RequestWrite does that after a
      // good answer, as the enquiry test shows.
      EXPECT_EQ(card.PointsBefore, -1);
      EXPECT_TRUE(card.Flags & loycardflags::kResponseRead);
    } else {
      // A response that cannot be read leaves name and flags alone, although the card number may
      // already be replaced, as with 6002.
      EXPECT_EQ(FixedGet(card.CardName), "before");
      EXPECT_FALSE(card.Flags & loycardflags::kResponseRead);
    }
  }
  memberblk_def card;
  std::string image;
  Parse("7,0,image= pic.png \r\n", card, &image, nullptr);
  EXPECT_EQ(image, "pic.png");
}

TEST_F(LoyaltyHost, AFourthValueMarksTheCardByTypeAndTheGroupNamesTheSchemeInBenefitsMode1) {
  struct Case {
    int type, logType;
    const char* ibsx;
    uint16_t flags;
  } cases[] = {
      {1, 1, "", loycardflags::kSpentAwarded}, {2, 1, "", loycardflags::kLogAnswered}, {1, 0, "", 0},
      {1, 1, "KWLOYIBSX=0\r\n", 0},           {4, 1, "", 0},
  };
  for (const Case& c : cases) {
    // Shows the case as one number: 21 is loyalty type 2 with log type 1.
    SCOPED_TRACE(c.type * 10 + c.logType);
    // Written before Type, whose resets make the link read the new settings.
    WriteSettings(c.ibsx);
    Type(c.type, c.logType);
    memberblk_def card;
    // The response holds points 1, value 2, spent 3 and awarded 4. The 9 set here must become 3,
    // except for type 4, where it stays.
    card.Spent = 9;
    Parse("1,0,1,2,3,4\r\n", card, nullptr, nullptr);
    // Only the two marks in question are compared, because a good response sets kResponseRead as
    // well.
    EXPECT_EQ(card.Flags & (loycardflags::kSpentAwarded | loycardflags::kLogAnswered), c.flags);
    EXPECT_EQ(card.Spent, c.type == 4 ? 9 : 3) << "a membership host's third value is not stored";
  }
  for (int mode : {0, 1}) {
    memberblk_def card;
    card.BenefitsMode = static_cast<int16_t>(mode);
    card.SchemeNo = 2;
    // The group replaces scheme 2 by 5 in mode 1 alone. As a keyword it takes no place, so the 8
    // after it is still read as the points.
    Parse("1,0,group=5,8\r\n", card, nullptr, nullptr);
    EXPECT_EQ(card.SchemeNo, mode == 1 ? 5 : 2);
    EXPECT_EQ(card.Points, 8);
  }
}

TEST_F(LoyaltyHost, TheTillsEnquiryWritesItsRequestAndReadsTheAnswer) {
  FolderHost host(host_, "6001,0,250,12,0,0,CardName=Ann Lee\r\nWelcome back\r\n");
  memberblk_def card;
  FixedSet(card.Card, "6001");
  card.Points = 7;
  std::string image, error;
  EXPECT_EQ(CYQLoyalty::RequestWrite(&card, 3, &image, &error), 0) << error;
  // The till number 3 from the call appears as three digits in the name, and the content is just
  // the card number and CR LF.
  EXPECT_EQ(host.LastRequest(), "LOY003.REQ=6001\r\n");
  EXPECT_EQ(card.Points, 250);
  EXPECT_EQ(card.PointsBefore, 250) << "a good answer's balance is the one before the sale";
  EXPECT_EQ(FixedGet(card.CardName), "Ann Lee");
  EXPECT_EQ(FixedGet(card.Lines[0]), "Welcome back");
  // Another thread is not the main worker; the lock is free again after each request.
  int other = 0;
  std::thread([&] { other = CYQLoyalty::RequestWrite(&card, 3, &image, &error); }).join();
  EXPECT_EQ(other, -100);
  std::atomic<bool> taken{false};
  // Asked from a second thread, where a lock still held by this one would be refused.
  std::thread([&] {
    taken = CYQLoyalty::TryAccess();
    if (taken) CYQLoyalty::ReleaseAccess();
  }).join();
  EXPECT_TRUE(taken);
}

// A host polling its folder takes each request whole, never empty or cut short, and the writes leave
// nothing else in the folder.
TEST_F(LoyaltyHost, AHostPollingItsFolderNeverReadsARequestHalfWritten) {
  const std::string path = host_ + "/LOY003.REQ";
  std::atomic<bool> done{false};
  std::atomic<int> seen{0}, broken{0};
  std::thread host([&] {
    while (!done.load()) {
      std::ifstream in(path, std::ios::binary);
      // Before the first write there is no file to open, and that does not count as a read.
      if (!in) continue;
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string text = bytes.str();
      ++seen;
      // The requests are twelve digits and CR LF, 14 bytes in all, so an empty or cut file shows
      // by its length and a wrong ending by the comparison.
      if (text.size() != 14 || text.compare(12, 2, "\r\n") != 0) ++broken;
    }
  });
  bool written = true;
  for (int i = 0; i < 2000 && written; ++i) written = loyfiles::WriteRequest(path, brenlo::text::Format("%012d", i));
  // Set as soon as the writing stops, or the reader would loop on and the join would not return.
  done = true;
  host.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(broken.load(), 0) << "of " << seen.load() << " reads";
  int others = 0;
  // Counts every name but the request's own, so a temporary file left by one of the 2000 writes
  // would show.
  brenlo::file::FileNames(host_, "*", [&](const std::string& name) { others += name != "LOY003.REQ"; });
  EXPECT_EQ(others, 0);
}

TEST_F(LoyaltyHost, NoAnswerEndsTheWaitAndABusyLockIsCancelled) {
  // A time-out of 0 makes the enquiry give up at once. No host runs here, so the request file is
  // still there to be read.
  Type(1, 0, 0);
  memberblk_def card;
  FixedSet(card.Card, "6001");
  std::string image, error;
  EXPECT_EQ(CYQLoyalty::RequestWrite(&card, 3, &image, &error), -2);
  EXPECT_EQ(error, "Loyalty: no response");
  EXPECT_EQ(ReadFile(host_ + "/LOY003.REQ"), "6001\r\n");
  // The lock held by another thread: the main worker's wait gives up on the cancel key.
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    CYQLoyalty::WaitForAccess();
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CYQLoyalty::ReleaseAccess();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Posted before the call, which then waits on this same thread and could not be cancelled from
  // here any more. The loop above makes sure that the other thread really has the lock; otherwise
  // the request would go out and end in -2 in place of -99.
  PostInputEvent(kCodeCancel, 0, 0, 0);
  EXPECT_EQ(CYQLoyalty::RequestWrite(&card, 3, &image, &error), -99);
  // The holder waits for this flag, so it has to be set before the join.
  release = true;
  holder.join();
}

TEST_F(LoyaltyHost, OneExchangePerCardThroughTheThreadsAndItsResponseGoes) {
  Type(2);
  FolderHost host(host_, "6001,0,250,12\r\n");
  memberblk_def a, b;
  FixedSet(a.Card, "6001");
  // The copy is a second record with the same card number, as when two places ask about one member
  // at once.
  b = a;
  ASSERT_EQ(CYQLoyalty2::RequestStart(&a), 0);
  ASSERT_EQ(CYQLoyalty2::RequestStart(&b), 0);
  std::string image, error;
  EXPECT_EQ(CYQLoyalty2::WaitWithBox(&a, loyrequest::kRequestDone, &image, &error), 0) << error;
  EXPECT_EQ(CYQLoyalty2::WaitWithBox(&b, loyrequest::kRequestDone, &image, &error), 0) << error;
  EXPECT_EQ(a.Points, 250);
  EXPECT_EQ(b.Points, 250);
  EXPECT_EQ(host.Requests(), 1) << "one exchange for the card however many ask";
  EXPECT_FALSE(brenlo::file::IsRegularFile(host_ + "/LID6001.RSP")) << "a good answer's file is deleted";
  // A card that cannot be a file name is refused before any file is made.
  memberblk_def bad;
  FixedSet(bad.Card, "../x");
  // Starting still reports 0 for this card; the refusal comes as -1 from the wait. The host's
  // count stays at 1, so no request reached it.
  ASSERT_EQ(CYQLoyalty2::RequestStart(&bad), 0);
  int result = 0;
  EXPECT_EQ(CYQLoyalty2::WaitWithBox(&bad, loyrequest::kRequestDone, &image, &error), -1);
  (void)result;
  EXPECT_EQ(host.Requests(), 1);
  // A card never asked about finishes at once.
  memberblk_def unknown;
  FixedSet(unknown.Card, "9999");
  // The return value 1 says only that the request is finished; its outcome, here -55, is in the
  // last argument.
  EXPECT_EQ(CYQLoyalty2::PollRequest(&unknown, loyrequest::kRequestDone, &image, &error, &result), 1);
  EXPECT_EQ(result, -55);
  EXPECT_EQ(error, "Request for ID 9999 not found");
}

// Time in seconds for the replaced clock, a global because the clock lambda captures nothing.
int64_t g_clock = 0;

TEST_F(LoyaltyHost, ThePurgeKeepsEntriesOfUpToTwoHours) {
  // No host runs and the time-out is 0, so the exchanges go unanswered, yet their entries stay in
  // the table for the purge to judge.
  Type(2, 0, 0);
  CYQLoyalty2::SetClock([] { return g_clock; });
  g_clock = 1000000;
  memberblk_def card;
  std::string image, error;
  for (const char* number : {"1", "2"}) {
    FixedSet(card.Card, number);
    ASSERT_EQ(CYQLoyalty2::RequestStart(&card), 0);
    CYQLoyalty2::WaitWithBox(&card, loyrequest::kRequestDone, &image, &error);
    // Puts a minute between the cards: the first is entered at 1000000 and the second at 1000060.
    g_clock += 60;
  }
  EXPECT_EQ(CYQLoyalty2::PendingCount(), 2);
  // The clock now reads 1007260, which makes the entries 7260 and 7200 seconds old. Only the first
  // is past two hours, so an age of exactly two hours must still be kept.
  g_clock = 1000000 + 120 * 60 + 60;   // card 1 is 121 minutes old, card 2 exactly 120
  CYQLoyalty2::PurgeRequests(false);
  EXPECT_EQ(CYQLoyalty2::PendingCount(), 1);
  // With true the age does not matter and the table is emptied.
  CYQLoyalty2::PurgeRequests(true);
  EXPECT_EQ(CYQLoyalty2::PendingCount(), 0);
  CYQLoyalty2::SetClock(nullptr);
}

TEST_F(LoyaltyHost, CardTextsThatCannotBeFileNamesAreRefused) {
  // The longest accepted number has 19 characters; the 20 in the next list are one too many.
  // Letters and digits pass, while an empty text, a space, a slash, a backslash or a dot is
  // refused.
  for (const char* ok : {"6001", "A1b2", "1234567890123456789"}) EXPECT_TRUE(LoyaltyCardNameSafe(ok)) << ok;
  for (const char* bad : {"", "12345678901234567890", "../1", "a b", "x\\y", "6001.REQ"})
    EXPECT_FALSE(LoyaltyCardNameSafe(bad)) << bad;
}

// The transfer library as the loyalty link sees it: the jobs registered, and each run of the queue
// plays the library and the host at once (this till's request fetched, its answer brought down).
struct FtpLibrary {
  // Held in a function's static, so the plain functions handed to the hooks can reach it without
  // an object. It lasts for the whole process, and the test clears it before use.
  static std::vector<std::string>& Jobs() {
    static std::vector<std::string> jobs;
    return jobs;
  }
  static std::atomic<int>& Runs() {
    static std::atomic<int> runs{0};
    return runs;
  }
  static bool Add(int id, const std::string& local, const std::string& remote, const char* pattern, bool upload) {
    const std::string root = brenlo::paths::Map("Work");
    // The install root differs between runs, so it is replaced by the fixed word Work and the
    // expected job texts can be constants. A path outside that root is kept as it is.
    const std::string where = local.rfind(root, 0) == 0 ? "Work" + local.substr(root.size()) : local;
    Jobs().push_back(brenlo::text::Format("%d %s %s %s %s", id, upload ? "up" : "down", where.c_str(),
                                          remote.c_str(), pattern));
    return true;
  }
  static void Run() {
    ++Runs();
    const std::string req = brenlo::paths::Map("Work\\Loyalty\\Req"), rsp = brenlo::paths::Map("Work\\Loyalty\\Rsp");
    for (const auto& e : std::filesystem::directory_iterator(req)) {
      const std::string name = e.path().filename().string();
      std::filesystem::remove(e.path());
      // The request is removed unread and each one gets the same answer, named after it:
      // LOY003.REQ gives LOY003.RSP with 90 points.
      WriteFile(rsp + "/" + name.substr(0, name.size() - 4) + ".RSP", "6001,0,90,1,0,0\r\n");
    }
  }
};

TEST_F(LoyaltyHost, OverFtpTheFilesGoThroughTheTransferLibrary) {
  auto& tran = brenlo::transaction::TranHooks();
  ShellHooks& shell = Hooks();
  // The hooks and the till number belong to the whole process, so they are saved here and put back
  // at the end for the tests that follow.
  const auto savedAdd = tran.loyaltyTransferAdd;
  const auto savedRun = tran.loyaltyTransferRun;
  const auto savedProtocol = shell.isRemoteProtocol;
  const int savedTill = g_TillNo;
  // Decides the LOY003.RSP pattern among the expected jobs.
  g_TillNo = 3;
  Sql("UPDATE CfgSys SET LoyUseFtp=-1, LoyReq='/loyreq', LoyLogPath='/loylog'");
  ConfigCacheForget();
  FtpLibrary::Jobs().clear();
  // Without the remote protocol, and without the library, nothing reaches the host.
  shell.isRemoteProtocol = [] { return 0; };
  tran.loyaltyTransferAdd = &FtpLibrary::Add;
  // The link keeps its state, so it is forgotten before each IsReady; otherwise the second
  // question would get the answer of the first.
  CYQLoyalty::Forget();
  EXPECT_FALSE(CYQLoyalty::IsReady());
  shell.isRemoteProtocol = [] { return 1; };
  tran.loyaltyTransferAdd = nullptr;
  CYQLoyalty::Forget();
  EXPECT_FALSE(CYQLoyalty::IsReady());
  // Neither of the two failed starts may have registered a job halfway.
  EXPECT_TRUE(FtpLibrary::Jobs().empty());

  tran.loyaltyTransferAdd = &FtpLibrary::Add;
  tran.loyaltyTransferRun = &FtpLibrary::Run;
  CYQLoyalty::Forget();
  ASSERT_TRUE(CYQLoyalty::IsReady());
  EXPECT_TRUE(CYQLoyalty2::IsReady()) << "the second registration of the same jobs is taken too";
  // Only this till's answer and the cards' come down: another till's answer stays on the server.
  const std::vector<std::string> expected = {"512 up Work/Loyalty/Log /loylog *.*", "2 up Work/Loyalty/Req /loyreq *.REQ",
                                             "4 down Work/Loyalty/Rsp /loyreq LOY003.RSP",
                                             "4 down Work/Loyalty/Rsp /loyreq LID*.RSP"};
  // The second link registers the same jobs again, so there may be more than four and only the
  // first four are compared, in order. The size is asserted first because begin() + 4 would
  // otherwise reach past the end.
  ASSERT_GE(FtpLibrary::Jobs().size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(FtpLibrary::Jobs().begin(), FtpLibrary::Jobs().begin() + 4), expected);

  memberblk_def card;
  FixedSet(card.Card, "6001");
  std::string image, error;
  // Starting the link may already have run the queue, so the check below is on the difference of
  // one run and not on the total.
  const int runs = FtpLibrary::Runs();
  EXPECT_EQ(CYQLoyalty::RequestWrite(&card, 3, &image, &error), 0) << error;
  EXPECT_EQ(FtpLibrary::Runs(), runs + 1) << "the queue runs at once after the request";
  EXPECT_EQ(card.Points, 90);

  tran.loyaltyTransferAdd = savedAdd;
  tran.loyaltyTransferRun = savedRun;
  shell.isRemoteProtocol = savedProtocol;
  g_TillNo = savedTill;
  Sql("UPDATE CfgSys SET LoyUseFtp=0");
  ConfigCacheForget();
}

}  // namespace
