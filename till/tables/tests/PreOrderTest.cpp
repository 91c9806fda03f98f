// Pre-ordering on the demo site as till 1: the floor table from the settings, the counters on the
// floor's till and from another till (command 85), the "Extended" entries with their refusals, the
// settlement's numbers and slips, and the receipt's pre-order lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/network/tests/TestSiteKey.h"
#include "till/opdb/ToolSite.h"
#include "till/printing/Install.h"
#include "till/printing/PrintingHooks.h"
#include "till/registry/Install.h"
#include "till/registry/Trnno.h"
#include "till/screen/KWTouch.h"
#include "till/screen/testing/ScreenFixture.h"
#include "till/spooler/SpoolWriter.h"
#include "till/tables/Install.h"
#include "till/tables/PreOrder.h"
#include "till/tables/TablesHooks.h"
#include "till/tables/tests/HandHeldSite.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

namespace tb = brenlo::tables;
namespace yq = brenlo::network;

// The sale's pre-ordered lines: product and floor (0: a line sold outside pre-order mode).
struct Line {
  // Product number handed to AddProductItem, with the demo site's products 1001 to 1005 used
  // below.
  uint64_t plu;
  // Floor number counted from 1, as PREORDERTILLS lists them. Sale sets neither the pre-ordered
  // flag nor a floor for 0.
  int floor;
};

// Each test starts with two floors, both handed out by till 1 and both printing on kitchen printer
// 1. Only floor 2 has a copy printer and a name of its own, "Canteen", so floor 1 shows the
// default "FLOOR 1".
class PreOrderTest : public screentest::ScreenTest {
 protected:
  // A failed ASSERT inside OpenDemoSiteAsMaster leaves only that helper, so HasFatalFailure has to
  // be asked before anything is installed on a site that did not open.
  void SetUp() override {
    ScreenTest::SetUp();
    handheldtest::OpenDemoSiteAsMaster("PreOrderTest");
    if (HasFatalFailure()) return;
    brenlo::tables::Install();
    PreOrderSettings("PREORDERFLOOR=1\r\nPREORDERTILLS=1,1\r\nPREORDERKP=1,1\r\nPREORDERKP_CC=0,1\r\nPREORDERNAME2=Canteen");
  }
  // The hooks and the net pointer are process-wide and would reach into the next test. By now a
  // test's own CYQNet and sale are already destroyed, so the pointers to them are dropped here
  // before anything can use them again.
  void TearDown() override {
    tb::TabHooks() = tb::TablesHooks{};
    tb::PreOrderUseNet(nullptr);
    tb::PreOrderForget();
    brenlo::network::SetMasterTillOverride(0);
    g_IsMaster = 0;
    g_TillNo = 0;
    ToolCloseSite();
    ScreenTest::TearDown();
  }
  // Replaces the settings for the rest of the test. PreOrderForget has to follow, because the
  // floor table is kept after its first use and the new lines would otherwise not show.
  void PreOrderSettings(const std::string& lines) {
    Settings(lines);
    tb::PreOrderForget();
  }
  // A file that is missing or cannot be read gives the same empty string as an empty one, so a
  // check against "" holds for both.
  static std::string FileText(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!brenlo::file::ReadWholeFile(path, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
  }
  // The floor's counter file as raw text, for example DATA\PREORD1.TXT for floor 1. It holds the
  // number that the next take will give, not the last one given.
  static std::string Counter(int floor) {
    return FileText(brenlo::paths::Map(brenlo::text::Format("DATA\\PREORD%d.TXT", floor)));
  }
  // A begun sale of this till with the lines given.
  std::unique_ptr<CTransaction> Sale(const std::vector<Line>& lines) {
    // The pre-order marks are set on the item directly, without going through the mode. This
    // relies on AddProductItem appending, so that the last item is the one just added. The tray
    // number is left alone, as POFinal gives it.
    auto t = std::make_unique<CTransaction>();
    t->SetTrnNo(0);
    EXPECT_TRUE(t->Begin(1));
    for (const Line& l : lines) {
      EXPECT_TRUE(t->AddProductItem(l.plu, 1, 0, 0, 1, 1, 0, 0));
      item5_def& it = *t->GetItem(t->ItemCount() - 1);
      if (l.floor) {
        it.ItemFlags |= tb::kItemPreOrdered;
        tb::ItemSetPreOrderFloor(it, static_cast<uint16_t>(l.floor));
      }
    }
    t->RecalcTotals();
    return t;
  }
  // The jobs handed to the kitchen printer, each as its text.
  static std::vector<std::string> KitchenJobs() {
    // The directory is listed in no defined order, so callers count the jobs or search their text
    // and don't rely on an index. No spool folder means that nothing was printed.
    std::vector<std::string> jobs;
    const std::string folder = brenlo::spooler::SpoolFolder(1, "KITCHEN1");
    if (folder.empty() || !std::filesystem::exists(folder)) return jobs;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      jobs.push_back(FileText(e.path().string()));
    }
    return jobs;
  }
  // Joins the texts of the message boxes, each closed by "|", so that one string shows both their
  // number and their wording. The 14 skipped characters are the prefix "MSGBOX.MSG[0] ". The
  // writes are taken out of the fake screen, so a second call sees only what came after the first.
  static std::string Boxes() {
    std::string all;
    for (const std::string& w : fakeWrites())
      if (w.rfind("MSGBOX.MSG[0] ", 0) == 0) all += w.substr(14) + "|";
    return all;
  }
  static std::vector<std::string> fakeWrites() { return brenlo::screen::testing::Fake().TakeWrites(); }
};

TEST_F(PreOrderTest, TheFloorTableComesFromTheSettings) {
  // The name is compared only if a second floor exists, so rows with fewer floors leave it empty.
  struct Case {
    std::string lines;
    bool enabled;
    std::vector<int> tills;
    std::string secondName;
  };
  // Pre-ordering is on only with all three settings present, yet the floors listed are kept even
  // while it is off. In the fourth row blanks and tabs separate tills as commas do, "x" becomes
  // till 0, and the 25 characters of the name are cut to 19. In the last row 13 tills are cut to
  // 11.
  const std::vector<Case> cases = {
      {"PREORDERTILLS=3,4\r\nPREORDERKP=1,2", false, {3, 4}, "FLOOR 2"},          // no PREORDERFLOOR
      {"PREORDERFLOOR=1\r\nPREORDERKP=1", false, {}, ""},                         // no PREORDERTILLS
      {"PREORDERFLOOR=1\r\nPREORDERTILLS=3", false, {3}, ""},                     // no PREORDERKP
      {"PREORDERFLOOR=2\r\nPREORDERTILLS=3 \t4,x\r\nPREORDERKP=1\r\nPREORDERNAME2=Upstairs and far away too",
       true, {3, 4, 0}, "Upstairs and far aw"},
      {"PREORDERFLOOR=1\r\nPREORDERTILLS=1,2,3,4,5,6,7,8,9,10,11,12,13\r\nPREORDERKP=1", true,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "FLOOR 2"},
  };
  for (const Case& c : cases) {
    PreOrderSettings(c.lines);
    const tb::PreOrderSettings& s = tb::PreOrderConfig();
    EXPECT_EQ(c.enabled, s.enabled) << c.lines;
    std::vector<int> tills;
    for (const tb::PreOrderFloorDef& f : s.floors) tills.push_back(f.till);
    EXPECT_EQ(c.tills, tills) << c.lines;
    if (s.floors.size() > 1) {
      EXPECT_EQ(c.secondName, s.floors[1].name) << c.lines;
    }
  }
  // Comes from the last row, whose list is the only one that is too long.
  EXPECT_NE(std::string::npos, LogText().find("PREORDERTILLS lists 13 floors, the floors after 11 are ignored"));
  // The last row sets no title for the trays, so this is the default one.
  EXPECT_EQ("Tray", tb::PreOrderConfig().TrayTitle());
}

TEST_F(PreOrderTest, TheFloorsTillHandsOutNumbersFromItsFile) {
  // PreOrderNext only looks, while PreOrderTake gives the same number and stores the one after it.
  // A floor without a file starts at 1, so the first take gives 1 and leaves TRAY=2.
  int n = 0;
  ASSERT_EQ(0, tb::PreOrderNext(1, n));
  EXPECT_EQ(1, n);
  EXPECT_EQ("", Counter(1));   // reading writes nothing
  ASSERT_EQ(0, tb::PreOrderTake(1, n));
  EXPECT_EQ(1, n);
  EXPECT_EQ("TRAY=2\r\n", Counter(1));
  // A file written with LF alone is read as well.
  const std::string lf = "TRAY=7\n";
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(brenlo::paths::Map("DATA\\PREORD1.TXT"), lf.data(), lf.size()));
  ASSERT_EQ(0, tb::PreOrderTake(1, n));
  EXPECT_EQ(7, n);
  // Floor 2 still starts at 1 although floor 1 has reached 8: the counters are independent.
  ASSERT_EQ(0, tb::PreOrderTake(2, n));
  EXPECT_EQ(1, n);
  // A floor number resets that floor alone, and 0 resets them all.
  tb::PreOrderReset(1);
  EXPECT_EQ("", Counter(1));
  EXPECT_EQ("TRAY=2\r\n", Counter(2));
  tb::PreOrderReset(0);
  EXPECT_EQ("", Counter(2));
  // Only two floors are configured. On an error the number comes back as 0, so the 1 from the
  // earlier take can't be mistaken for a new number.
  EXPECT_EQ(tb::kPreOrderBadReply, tb::PreOrderTake(3, n));   // no such floor
  EXPECT_EQ(0, n);
}

TEST_F(PreOrderTest, CommandEightyFiveAnswersOnTheFloorsTill) {
  // The rows share one counter and depend on their order. Sub-command 3 looks, 1 takes and 2
  // resets: look 1, take 1, take 2, look 3, reset, look 1. Refusals carry command 0 and error 1
  // and repeat the floor asked for, here for floors 0 and 12 and for the unknown sub-command 9.
  struct Case {
    uint16_t sub;
    uint32_t floor;
    std::vector<uint32_t> reply;   // command, error, floor, number; empty: no reply payload
  };
  const std::vector<Case> cases = {
      {3, 1, {85, 0, 1, 1}},  {1, 1, {85, 0, 1, 1}}, {1, 1, {85, 0, 1, 2}}, {3, 1, {85, 0, 1, 3}},
      {2, 1, {}},             {3, 1, {85, 0, 1, 1}}, {1, 0, {0, 1, 0, 0}},  {1, 12, {0, 1, 12, 0}},
      {9, 1, {0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    // Both packets are 12 bytes: two 16-bit values, then two 32-bit ones. The request's last four
    // bytes stay zero.
    uint8_t request[12] = {}, reply[12] = {};
    yq::PutU16(request, 85);
    yq::PutU16(request + 2, c.sub);
    yq::PutU32(request + 4, c.floor);
    // A value the handler never answers with, so the check for 0 after a reset proves that the
    // handler set the length itself.
    uint16_t length = 99;
    tb::PreOrderNetHandler(2, request, reply, &length);
    if (c.reply.empty()) {
      EXPECT_EQ(0, length);
      continue;
    }
    ASSERT_EQ(12, length);
    EXPECT_EQ(c.reply, (std::vector<uint32_t>{yq::GetU16(reply), yq::GetU16(reply + 2), yq::GetU32(reply + 4),
                                              yq::GetU32(reply + 8)}))
        << "sub " << c.sub << " floor " << c.floor;
  }
}

// Both tills run in this process, each with its own network object. The numbers must come over the
// connection, because floor 1 belongs to till 1 and this till is made till 2.
TEST_F(PreOrderTest, AnotherTillTakesTheFloorsNumbersByCommand) {
  const uint16_t port = nettest::FreePort();
  auto options = [port](int till) {
    yq::CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port;
    // Tills 1 and 2 get different loopback addresses, so both can listen on the same port. Any
    // other till has no address.
    o.mapEntry = [](int t) { return t >= 1 && t <= 2 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  };
  yq::CYQNet floorTill, till2;
  ASSERT_EQ(1, floorTill.Start(options(1)));
  // Only the floor's till answers command 85; till 2 just asks.
  floorTill.RegisterHandler(yq::YQCMD_PREORDER, &tb::PreOrderNetHandler);
  ASSERT_EQ(1, till2.Start(options(2)));
  tb::PreOrderUseNet(&till2);
  // With the fixture's till number 1, floor 1 would count as this till's own and no command would
  // be sent.
  g_TillNo = 2;
  PreOrderSettings("PREORDERFLOOR=1\r\nPREORDERTILLS=1,0\r\nPREORDERKP=1");
  int n = 0;
  // Two takes and a look give 1, 2 and 3, the same numbers as on the floor's own till. The look
  // leaves the file at 3.
  EXPECT_EQ(0, tb::PreOrderTake(1, n));
  EXPECT_EQ(1, n);
  EXPECT_EQ(0, tb::PreOrderTake(1, n));
  EXPECT_EQ(2, n);
  EXPECT_EQ(0, tb::PreOrderNext(1, n));
  EXPECT_EQ(3, n);
  EXPECT_EQ("TRAY=3\r\n", Counter(1));   // one root: the floor's till's file
  tb::PreOrderReset(1);
  EXPECT_EQ(0, tb::PreOrderNext(1, n));
  EXPECT_EQ(1, n);
  EXPECT_EQ(tb::kPreOrderBadReply, tb::PreOrderTake(2, n));   // floor 2 has no till
  floorTill.Stop();
  till2.Stop();
}

TEST_F(PreOrderTest, EveryEntryNeedsTheConfiguration) {
  // PREORDERFLOOR is left out, so the table is off although a floor and its printer are set.
  PreOrderSettings("PREORDERTILLS=1\r\nPREORDERKP=1");
  for (const char* entry : {"1", "2", "3", "4", "5", "1.1"}) {
    // The answer has to be waiting before the call, since the entry shows its message box and
    // waits for it. Boxes empties the writes each time, so every round must show exactly one box.
    fake().Answer("OK");
    EXPECT_EQ(0, tb::PreOrderFunction(entry)) << entry;
    EXPECT_EQ("Pre-ordering not correctly configured|", Boxes()) << entry;
  }
}

TEST_F(PreOrderTest, ModeOnIsRefusedWhereTheSaleCannotTakeIt) {
  // Static, so that the hooks' lambdas can use them without a capture.
  static int refusal = 0;
  static int setCalls = 0;
  tb::TablesHooks& h = tb::TabHooks();
  h.preOrderRefusal = [] { return refusal; };
  h.preOrderSet = [](bool, int) { ++setCalls; };
  // An entry is the function's digit, optionally followed by a dot and the floor. The first three
  // rows are refused because of the sale. The others fail on the floor: 3 and 9 don't exist and
  // "x" is no number. The last row shows that function 5 checks its floor as well.
  const struct {
    int refusal;
    const char* entry;
    const char* box;
  } cases[] = {
      {1, "1", "No pre-ordering for refunds!|"},
      {2, "1", "No pre-ordering for Reverses!|"},
      {3, "1", "No pre-ordering on split transactions|"},
      {0, "1.3", "PreOrder: Invalid floor number|"},
      {0, "1.x", "PreOrder: Invalid floor number|"},
      {0, "5.9", "PreOrder: Invalid floor number|"},
  };
  for (const auto& c : cases) {
    refusal = c.refusal;
    fake().Answer("OK");
    EXPECT_EQ(0, tb::PreOrderFunction(c.entry)) << c.entry;
    EXPECT_EQ(c.box, Boxes()) << c.entry;
  }
  // A refusal must come before the mode is touched, so the set hook was not called in any row.
  EXPECT_EQ(0, setCalls);
}

TEST_F(PreOrderTest, ChangingTheFloorOfAnOrderAsksWholeOrAfter) {
  // Stands in for the sale screen's mode. The values carry over from one case to the next, so the
  // order of the cases below matters.
  static bool modeOn = false;
  static int modeFloor = 0;
  static CTransaction* open = nullptr;
  tb::TablesHooks& h = tb::TabHooks();
  h.preOrderGet = [](bool& on, int& floor) {
    on = modeOn;
    floor = modeFloor;
  };
  // Switching off keeps the last floor and clears only the mode.
  h.preOrderSet = [](bool on, int floor) {
    modeOn = on;
    if (on) modeFloor = floor;
  };
  h.openTran = [] { return open; };
  auto sale = Sale({{1001, 1}, {1002, 1}, {1003, 0}});
  open = sale.get();
  modeOn = true;
  modeFloor = 1;
  // Cancel changes nothing; After leaves the items; Whole moves them with their moved mark.
  const struct {
    const char* answer;
    int result;
    int floorAfter;
    uint16_t firstFloor;
    bool moved;
  } cases[] = {{"Cancel", 0, 1, 1, false}, {"After", 1, 2, 1, false}, {"Whole", 1, 1, 1, true}};
  for (const auto& c : cases) {
    // Cleared in each round, so that a mark found afterwards was set by this call.
    sale->GetItem(0)->ItemFlags &= static_cast<uint16_t>(~tb::kItemPreOrderMoved);
    fake().Answer(c.answer);
    EXPECT_EQ(c.result, tb::PreOrderFunction(c.answer == std::string("Whole") ? "1.1" : "1.2")) << c.answer;
    EXPECT_NE(std::string::npos, Boxes().find("This order is assigned to\n")) << c.answer;
    EXPECT_EQ(c.floorAfter, modeFloor) << c.answer;
    EXPECT_EQ(c.firstFloor, tb::ItemPreOrderFloor(*sale->GetItem(0))) << c.answer;
    EXPECT_EQ(c.moved, (sale->GetItem(0)->ItemFlags & tb::kItemPreOrderMoved) != 0) << c.answer;
  }
  EXPECT_EQ(0, tb::ItemPreOrderFloor(*sale->GetItem(2)));   // not pre-ordered: stays
  // Function 2 ends the mode and asks nothing.
  EXPECT_EQ(1, tb::PreOrderFunction("2"));
  EXPECT_FALSE(modeOn);
  // The hook would otherwise hand out a pointer to a sale that is destroyed at the end of this
  // scope.
  open = nullptr;
}

TEST_F(PreOrderTest, ResetAsksAndTheNextNumberIsShown) {
  int n = 0;
  ASSERT_EQ(0, tb::PreOrderTake(1, n));
  ASSERT_EQ(0, tb::PreOrderTake(2, n));
  // Without a floor, function 5 shows floor 1. It reports 2 as 1 was just taken.
  fake().Answer("OK");
  EXPECT_EQ(1, tb::PreOrderFunction("5"));
  EXPECT_EQ("Next tray number for\nFLOOR 1\nis 2|", Boxes());
  // A reset that is cancelled returns 0 and must leave the file as it was.
  fake().Answer("CANCEL");
  EXPECT_EQ(0, tb::PreOrderFunction("4"));
  EXPECT_EQ("TRAY=2\r\n", Counter(1));
  fake().Answer("YES");
  // Floor 0 stands for all floors, so both counters go after YES.
  EXPECT_EQ(1, tb::PreOrderFunction("4.0"));
  EXPECT_NE(std::string::npos, Boxes().find("This will reset the tray number for\nall floors\nto ONE."));
  EXPECT_EQ("", Counter(1));
  EXPECT_EQ("", Counter(2));
}

TEST_F(PreOrderTest, SettlementNumbersEachFloorAndPrintsItsSlips) {
  int n = 0;
  ASSERT_EQ(0, tb::PreOrderTake(2, n));   // floor 2 hands out 2 next
  auto sale = Sale({{1001, 1}, {1002, 2}, {1003, 0}, {1004, 1}});
  ASSERT_EQ(0, tb::POFinal(*sale));
  // Items of one floor share one number: the first and last item get floor 1's fresh 1, the second
  // gets floor 2's 2, and the item sold outside the mode keeps 0. Each floor's counter moves on by
  // one, however many items it has.
  const uint16_t expected[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], tb::ItemPreOrderTray(*sale->GetItem(i))) << i;
  EXPECT_EQ("TRAY=2\r\n", Counter(1));
  EXPECT_EQ("TRAY=3\r\n", Counter(2));
  // Floor 1 a slip, floor 2 a slip and its copy: all on kitchen printer 1 here.
  const std::vector<std::string> jobs = KitchenJobs();
  // The slips are told apart by their floor name and tray line. Floor 1's must count two items and
  // floor 2's one, which shows that a slip lists its own floor only.
  ASSERT_EQ(3u, jobs.size());
  int floor1 = 0, floor2 = 0;
  for (const std::string& j : jobs) {
    if (j.find("FLOOR 1\r\nTray 1\r\n") != std::string::npos) {
      ++floor1;
      EXPECT_NE(std::string::npos, j.find("TOTAL ITEMS 2\r\n"));
    }
    if (j.find("Canteen\r\nTray 2\r\n") != std::string::npos) {
      ++floor2;
      EXPECT_NE(std::string::npos, j.find("TOTAL ITEMS 1\r\n"));
    }
    EXPECT_NE(std::string::npos, j.find("Ref: " + CTransaction::FormatTrnNo(sale->head.TrnNo)));
  }
  EXPECT_EQ(1, floor1);
  EXPECT_EQ(2, floor2);
}

TEST_F(PreOrderTest, SettlementWithoutSlipsOrBeyondTheTrays) {
  // One tray, so number 1 still fits and number 2 is the first above it. The single floor has no
  // copy printer.
  PreOrderSettings("PREORDERFLOOR=1\r\nPREORDERTILLS=1\r\nPREORDERKP=1\r\nPREORDERTRAYS=1");
  KWTouch().Reset();
  auto first = Sale({{1001, 1}});
  ASSERT_EQ(0, tb::POFinal(*first));
  EXPECT_EQ(0, KWTouch().userMessages.Count());
  // A voided order takes its number but prints nothing; the number above the trays warns.
  auto voided = Sale({{1001, 1}});
  // The void flag suppresses the slip but not the number, so the kitchen still has only the first
  // sale's job.
  voided->head.StateFlags |= trnflags::kVoid;
  ASSERT_EQ(0, tb::POFinal(*voided));
  EXPECT_EQ(2, tb::ItemPreOrderTray(*voided->GetItem(0)));
  EXPECT_EQ(1, KWTouch().userMessages.Count());
  EXPECT_EQ(1u, KitchenJobs().size());
  // A sale without pre-ordered items takes no number.
  auto plain = Sale({{1001, 0}});
  ASSERT_EQ(0, tb::POFinal(*plain));
  EXPECT_EQ("TRAY=3\r\n", Counter(1));
  // A floor whose till cannot be asked: the error, nothing written on the items.
  PreOrderSettings("PREORDERFLOOR=1\r\nPREORDERTILLS=0\r\nPREORDERKP=1");
  auto lost = Sale({{1001, 1}});
  // Till 0 means that nobody can be asked. The item's tray stays 0, so the order doesn't look
  // numbered.
  EXPECT_EQ(tb::kPreOrderBadReply, tb::POFinal(*lost));
  EXPECT_EQ(0, tb::ItemPreOrderTray(*lost->GetItem(0)));
  EXPECT_NE(std::string::npos, LogText().find("POFinal: Floor 1 Could not obtain tray number(43)"));
}

TEST_F(PreOrderTest, TheReceiptShowsThePreOrderedItemsAndTheReferences) {
  // Pre-ordered and plain items alternate, and items 1 and 2 are on different floors, to show that
  // a heading depends on the pre-order flag and not on the floor.
  auto sale = Sale({{1003, 0}, {1001, 1}, {1002, 2}, {1004, 0}, {1005, 1}});
  ASSERT_EQ(0, tb::POFinal(*sale));
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  // Section 0 is called once before the items, section 1 before each item and section 2 after the
  // last one. The returned line counts are added up as a receipt would need them.
  int lines = tb::PreOrderPrintSection(*sale, 0, job, 0);
  for (int i = 0; i < sale->ItemCount(); ++i) {
    lines += tb::PreOrderPrintSection(*sale, 1, job, i);
    brenlo::spooler::SpoolPrintf(job, "item %d\n", i);
  }
  lines += tb::PreOrderPrintSection(*sale, 2, job, 0);
  const std::string text = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  // Items 1 and 2 share one heading, and the end line comes only when plain item 3 follows. Item 4
  // is the last, so its block has no end line. Each floor is listed once, though floor 1 has two
  // items.
  EXPECT_EQ(
      "item 0\nPRE-ORDERED ITEMS\nitem 1\nitem 2\nEND PRE-ORDERED ITEMS\nitem 3\nPRE-ORDERED ITEMS\nitem 4\n"
      "             COLLECTION REF:\n\x1b!PA1ON\nFLOOR 1\nTray 1\nCanteen\nTray 1\n\n\x1b!PA1OFF\n",
      text);
  // Three headings plus six lines of references, the blank one included. The two lines with escape
  // codes are not counted.
  EXPECT_EQ(9, lines);
  // Without pre-ordered items the hook prints nothing at all.
  auto plain = Sale({{1003, 0}});
  job = brenlo::spooler::SpoolTextJob();
  EXPECT_EQ(0, tb::PreOrderPrintSection(*plain, 0, job, 0) + tb::PreOrderPrintSection(*plain, 1, job, 0) +
                   tb::PreOrderPrintSection(*plain, 2, job, 0));
  EXPECT_EQ("", brenlo::spooler::SpoolJobText(job));
  brenlo::spooler::spoolw_cancel(job);
  // A bill before the settlement: the headings, but no references without their numbers.
  auto unpaid = Sale({{1001, 1}});
  job = brenlo::spooler::SpoolTextJob();
  tb::PreOrderPrintSection(*unpaid, 0, job, 0);
  tb::PreOrderPrintSection(*unpaid, 1, job, 0);
  EXPECT_EQ(0, tb::PreOrderPrintSection(*unpaid, 2, job, 0));
  EXPECT_EQ("PRE-ORDERED ITEMS\n", brenlo::spooler::SpoolJobText(job));
  brenlo::spooler::spoolw_cancel(job);
  // The fixture's Install must have hooked the section in, or the receipt would never call it.
  EXPECT_EQ(&tb::PreOrderPrintSection, brenlo::printing::PrintingHooksGet().preOrderPrintSection);
}

}  // namespace
