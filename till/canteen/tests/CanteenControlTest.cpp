#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/MoneyFormat.h"
#include "till/base/ShellHooks.h"
#include "till/canteen/CanteenAllergies.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "till/canteen/Install.h"
#include "till/dialogs/DialogHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/printing/bodies/Bodies.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TradingHooks.h"
#include "till/canteen/tests/CanteenTestSupport.h"
#include "till/screen/ScreenHooks.h"
#include "till/trading/sale/StatusManager.h"
#include "till/transaction/Transaction.h"

namespace {

using canteentest::ExchangeClock;
using canteentest::ThePeer;

std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// A money line of the account: the label to 32 columns, then the amount as the till formats it.
std::string Money(const char* label, const char* pounds) {
  const double value = std::atof(pounds) * 100 + 0.5;
  return brenlo::text::Format("%-32s%s", label, brenlo::printing::FormatMoneyStr(static_cast<int32_t>(value), 1, 0).c_str());
}

class CanteenControlTest : public canteentest::CanteenTest {
 protected:
  void SetUp() override {
    CanteenTest::SetUp();
    Boxes().clear();
    // A silent system lets the exchange's clock run on to the time-out.
    CCanteenControl::SetWaitPass([] {
      canteentest::PeerPass();
      if (ThePeer().silent) ExchangeClock() += 1000;
    });
    ScreenHooksGet().journalMsgBox = [](int, const char*, const char*, const char*, const char*,
                                        const std::string& message) { Boxes().push_back(message); };
  }
  void TearDown() override {
    ScreenHooksGet().journalMsgBox = nullptr;
    CanteenTest::TearDown();
  }
  static std::string Slot6() {
    std::string text;
    return StatusManager().Message(6, &text) ? text : "";
  }
  // The allergy check of a sale of these PLUs (a line each) for a user of these codes, the answers
  // queued: its result, the boxes it showed in `boxes`. The sale's answers and their file go with it.
  int CheckSaleFor(const std::vector<int>& allergens, const std::vector<uint64_t>& plus,
                   const std::vector<std::string>& answers, std::vector<std::string>& boxes) {
    CCanteenUserRec& user = CCanteenControl::CurrentUser();
    user = CCanteenUserRec();
    user.Valid = 1;
    for (size_t i = 0; i < allergens.size(); ++i) user.Allergens[i] = allergens[i];
    CanteenForgetAllergyStates(0);
    CTransaction sale(0);
    sale.SetNoSave(1);
    sale.Begin(0);
    for (uint64_t plu : plus) {
      item5_def it;
      it.PluID = plu;
      it.Quantity = 1;
      if (!sale.AppendItem(it)) ADD_FAILURE() << "line of " << plu << " not added";
    }
    Boxes().clear();
    for (const std::string& a : answers) fake().Answer(a);
    const int result = CanteenCheckSaleAllergens(sale);
    boxes = Boxes();
    fake().events.clear();
    CanteenForgetAllergyStates(0);
    std::remove(CanteenAllergyFilePath(sale.head.TrnNo).c_str());
    user = CCanteenUserRec();
    return result;
  }
};

// The off-line offer: once per on-line period, taken by Yes, armed again by a good answer or GoOnline.
TEST_F(CanteenControlTest, TheOfflineOfferAsAStateTable) {
  ThePeer().users = {"ID=42,TY=1,N1=Smith,N2=Ann,AS=1250"};
  const char* const kFailed = "Response failed -1\nNo response from external system";
  const char* const kOffer = "Start off-line Operation?";
  struct Step {
    const char* what;      // "fetch" with the peer silent or answering, or "online"
    bool silent;
    const char* answer;    // the answer to the offer (nullptr: none is asked)
    std::vector<std::string> boxes;
    bool offline, armed, found;
  } steps[] = {
      {"fetch", true, "No", {kFailed, kOffer}, false, false, false},
      {"fetch", true, nullptr, {kFailed}, false, false, false},
      {"fetch", false, nullptr, {}, false, true, true},   // a good answer arms it again
      {"fetch", true, "Yes", {kFailed, kOffer}, true, false, false},
      {"fetch", false, nullptr, {}, true, false, false},   // off-line: no request goes out
      {"online", false, nullptr, {}, false, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.what) + (s.silent ? " silent" : "") + (s.answer ? s.answer : ""));
    Boxes().clear();
    ThePeer().silent = s.silent;
    const int answeredBefore = ThePeer().answered;
    bool found = false;
    if (std::string(s.what) == "online") {
      CCanteenControl::GoOnline();
    } else {
      fake().Answer("OK");
      if (s.answer) fake().Answer(s.answer);
      found = CCanteenControl::FetchUser(42, nullptr, true, 0) != nullptr;
      if (CCanteenControl::IsOffline() && !s.silent) {
        EXPECT_EQ(ThePeer().answered, answeredBefore);
      }
    }
    fake().events.clear();
    EXPECT_EQ(Boxes(), s.boxes);
    EXPECT_EQ(CCanteenControl::IsOffline(), s.offline);
    EXPECT_EQ(CCanteenControl::OfflineOfferArmed(), s.armed);
    EXPECT_EQ(found, s.found);
    EXPECT_EQ(Slot6(), s.offline ? "Offline mode!" : "");
  }
}

// Off-line users take the default values; the default values come from the system, else from the
// till variables (10000 and 1000 when none were stored).
TEST_F(CanteenControlTest, OfflineUsersTakeTheDefaultValues) {
  ThePeer().silent = true;
  fake().Answer("OK");
  fake().Answer("No");
  CCanteenControl::LoadDummyUser();   // no answer and no stored values
  EXPECT_EQ(CCanteenControl::DummyUser().AvailSpend, 10000);
  EXPECT_EQ(CCanteenControl::DummyUser().DailySpendLimit, 1000);
  EXPECT_EQ(CCanteenControl::DummyUser().OfflineDummy, 1);
  fake().events.clear();

  ThePeer() = canteentest::Peer{};
  ThePeer().users = {"ID=99999990,TY=1,N1=Default,AS=2500,P1=3000,P2=500"};
  CCanteenControl::LoadDummyUser();
  EXPECT_EQ(CCanteenControl::DummyUser().AvailSpend, 2500);
  EXPECT_EQ(CCanteenControl::DummyUser().DailySpendLimit, 1000);   // none sent: 1000
  EXPECT_EQ(CTillVars().Value("DummyUserAvailableSpend", 0), 2500);
  EXPECT_EQ(CTillVars().Value("dummyUserPurse1Balance", 0), 2500);

  const CCanteenUserRec* u = CCanteenControl::OfflineUser(42);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u, &CCanteenControl::CurrentUser());
  EXPECT_EQ(u->Name1, "No: 42");
  EXPECT_EQ(u->Name2, "Offline");
  EXPECT_EQ(u->PriceLevel, 1);
  EXPECT_EQ(u->AvailSpend, 2500);
  EXPECT_EQ(u->Purse1Balance, 2500);
  EXPECT_EQ(u->Valid, 1);
  EXPECT_EQ(u->OfflineUser, 1);
}

// The account's lines after the date, for the codes of "ACCOUNTDETAILS".
TEST_F(CanteenControlTest, AccountLinesFollowTheCodes) {
  CCanteenUserRec u;
  u.Id = 42;
  u.Name1 = "Smith";
  u.Name2 = "Annabelle-Josephine-Maria";
  u.AvailSpend = 1250;
  u.Group = 3;
  u.Purse2Balance = 75;
  u.AvailPurse[3] = 200;
  u.AllergyText = "Nuts";
  struct Case {
    const char* codes;   // nullptr: the default
    std::vector<std::string> lines;
  } cases[] = {
      {nullptr, {Money("Available spend:", "12.50")}},
      {" gr , p2,AS3,xx,al",
       {"Group no:                             3", Money("Purse 2 balance:", "0.75"),
        Money("Available spend 3:", "2.00"), "Allergies text:                 Nuts"}},
      {"TY", {"Type:                                 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes ? c.codes : "default");
    Settings(c.codes ? std::string("[CANTEEN]\r\nACCOUNTDETAILS=") + c.codes + "\r\n" : "");
    const std::vector<std::string> lines = CCanteenControl::AccountLines(u);
    size_t at = 0;
    while (at < lines.size() && lines[at] != "Pexon POS Canteen User Account") ++at;
    ASSERT_LT(at + 4, lines.size());
    EXPECT_EQ(lines[at + 2], "");
    EXPECT_EQ(lines[at + 3], "Annabelle-Joseph Smith");   // the first name to 16 characters
    EXPECT_EQ(lines[at + 4], "Admin No:                        000042");
    const std::vector<std::string> body(lines.begin() + static_cast<long>(at + 5),
                                        lines.begin() + static_cast<long>(at + 5 + c.lines.size()));
    EXPECT_EQ(body, c.lines);
    EXPECT_EQ(lines[at + 5 + c.lines.size()], std::string(39, '-'));
  }
  CanteenModes().cardMode = true;
  Settings("");
  const std::vector<std::string> card = CCanteenControl::AccountLines(u);
  EXPECT_NE(std::find(card.begin(), card.end(), "ID:                          0000000042"), card.end());
}

// Keys of the entry panel: digits masked, Enter takes a number or moves on, Clear empties the fields,
// a scanned code is taken at once.
TEST_F(CanteenControlTest, EntryKeys) {
  struct Case {
    const char* keys;
    bool accepted;
    const char* id;
    const char* surname;
  } cases[] = {
      {"12\r", true, "12", ""},
      {"\rSmi\r\r42\r", true, "42", "Smi"},
      {"1234567\r", true, "123456", ""},   // six digits at most
      {"\x1b", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CCanteenControl::EntryClear();
    fake().events.clear();
    fake().TakeWrites();
    if (c.keys[0] == '\x1b') fake().Answer("Cancel");
    else fake().Keys(c.keys);
    EXPECT_EQ(CCanteenControl::EntryDialog("Who", false), c.accepted);
    const std::vector<std::string> writes = fake().TakeWrites();
    if (c.accepted) {
      const std::string masked = "MEMBERENTRY.TXTID[0] " + std::string(std::string(c.id).size(), '*');
      EXPECT_NE(std::find(writes.begin(), writes.end(), masked), writes.end());
      EXPECT_EQ(std::find(writes.begin(), writes.end(), std::string("MEMBERENTRY.TXTID[0] ") + c.id), writes.end())
          << "the number is never shown";
      const std::string surname = std::string("MEMBERENTRY.TXTLASTNAME[0] ") + c.surname;
      EXPECT_NE(std::find(writes.begin(), writes.end(), surname), writes.end());
    }
    EXPECT_FALSE(fake().Visible("MEMBERENTRY"));
  }
  // Clear empties the typed fields; the next Continue takes the empty entry.
  CCanteenControl::EntryClear();
  fake().Keys("77");
  fake().Answer("Clear");
  fake().Answer("Continue");
  fake().TakeWrites();
  EXPECT_TRUE(CCanteenControl::EntryDialog("Who", false));
  const std::vector<std::string> writes = fake().TakeWrites();
  EXPECT_EQ(writes.back(), "MEMBERENTRY.TXTFIRSTNAME[0] ");
  EXPECT_NE(std::find(writes.begin(), writes.end(), "MEMBERENTRY.TXTID[0] **"), writes.end());
  std::string lastId;
  for (const std::string& w : writes)
    if (w.rfind("MEMBERENTRY.TXTID[0]", 0) == 0) lastId = w;
  EXPECT_EQ(lastId, "MEMBERENTRY.TXTID[0] ");
}

// The pick screen: names in the given order, a warned user in red on grey, unused rows " -"; the
// confirm screen in the same colours.
TEST_F(CanteenControlTest, PickAndConfirmColours) {
  CCanteenUserRec a, b;
  a.Name1 = "Jones";
  a.Name2 = "Bob";
  b.Name1 = "Brown";
  b.Name2 = "Cy";
  b.Error = 1;
  const CCanteenUserRec* list[] = {&a, &b};
  fake().Answer("Brown");
  EXPECT_EQ(CCanteenControl::PickUser("Multiple recognition", list, 2), 1);
  EXPECT_EQ(fake().Text("MEMBERPICK.SOURCE", 0), "Multiple recognition");
  struct Row {
    int cell;
    const char* surname;
    int fore, back;
  } rows[] = {{0, "Jones", 0, 15}, {1, "Brown", 3, 14}, {2, " -", -1, 14}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cell);
    const brenlo::screen::testing::FakeCell* cell = fake().Cell("MEMBERPICK.LASTNAMES", r.cell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text[0], r.surname);
    if (r.fore >= 0) {
      EXPECT_EQ(cell->fore, r.fore);
    }
    EXPECT_EQ(cell->back, r.back);
  }
  EXPECT_FALSE(fake().Visible("MEMBERPICK"));

  for (const CCanteenUserRec* r : list) {
    SCOPED_TRACE(r->Name1);
    fake().Answer("OK");
    EXPECT_TRUE(CCanteenControl::ConfirmUser(*r));
    const brenlo::screen::testing::FakeCell* cell = fake().Cell("MEMBERCONFIRM.LASTNAME", 0);
    EXPECT_EQ(cell->text[0], r->Name1);
    EXPECT_EQ(cell->fore, r->Error ? 3 : 0);
    EXPECT_EQ(cell->back, r->Error ? 14 : 15);
  }
  fake().Answer("Cancel");
  EXPECT_FALSE(CCanteenControl::ConfirmUser(a));
}

// The fingerprint administration identifies its user through the dialogs' hook: the fields it files
// the templates by.
TEST_F(CanteenControlTest, TheFingerprintAdministrationGetsItsUserThroughTheHook) {
  brenlo::canteen::Install();
  ThePeer().users = {"ID=7,TY=3,N1=Smith,N2=Ann"};
  DialogHooks::CanteenEntryUser user;
  fake().Keys("7\r");
  fake().Answer("OK");   // the confirm screen
  ASSERT_TRUE(DialogHooksGet().canteenManualUserEntry("Canteen User Manual Entry (Enrol)", true, false, false, false,
                                                      &user));
  EXPECT_EQ(user.id, 7u);
  EXPECT_EQ(user.surname, "Smith");
  EXPECT_EQ(user.firstName, "Ann");
  EXPECT_EQ(user.type, 3);
  EXPECT_FALSE(user.unnamed);
  EXPECT_EQ(user.bioClass, 2);
  fake().Answer("Cancel");
  EXPECT_FALSE(DialogHooksGet().canteenManualUserEntry("x", true, false, false, false, &user));
  DialogHooksGet().canteenManualUserEntry = nullptr;
  PaymentHooksGet().canteenPaymentStamp = nullptr;
  TradingHooksGet().canteenAllergenCheck = nullptr;
  TradingHooksGet().canteenPriceEntry = nullptr;
  Hooks().canteenRequestTick = nullptr;
  TradingHooksGet().canteenStart = TradingHooksGet().canteenStop = nullptr;
}

// Each payment carries the identified user's card id; top-ups are the sale's lines of type 30 not voided;
// the purse split reads every line with its department, value and flags.
TEST_F(CanteenControlTest, PaymentsCarryTheUserAndTheSaleIsReadForTheCanteen) {
  payment3_def payment;
  CanteenPaymentStamp(payment);
  EXPECT_EQ(payment.AccountID, 0u) << "nobody identified";
  CCanteenControl::CurrentUser().Valid = 1;
  CCanteenControl::CurrentUser().Id = 5;
  CCanteenControl::CurrentUser().CardId = 67305985;
  CanteenPaymentStamp(payment);
  EXPECT_EQ(payment.AccountID, 67305985u);

  CTransaction sale(0);
  sale.SetNoSave(1);
  sale.Begin(0);
  const struct {
    int16_t type;
    uint16_t dept, flags;
    int32_t amount;
  } items[] = {{30, 1, 0, 1000}, {0, 4, 0, 350}, {30, 1, itemflags::kVoid, 500}, {30, 2, 0, 250}};
  for (const auto& i : items) {
    item5_def it;
    it.ProdType = i.type;
    it.dptno = i.dept;
    it.LineFlags = i.flags;
    it.Amount = i.amount;
    it.Quantity = 1;
    ASSERT_TRUE(sale.AppendItem(it));
  }
  EXPECT_EQ(CanteenRevaluationTotal(sale), 1250);
  const std::vector<CanteenSaleLine> lines = CanteenSaleLines(sale);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].dept, 4);
  EXPECT_EQ(lines[1].value, 350);
  EXPECT_EQ(lines[2].flags, itemflags::kVoid);
}

// A picture named by an answer is only a file of the images folder.
TEST_F(CanteenControlTest, PicturesComeOnlyFromTheImagesFolder) {
  const std::string images = brenlo::paths::Map("Data\\Images");
  ASSERT_TRUE(brenlo::paths::MakeDirs(images));
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(images + "/ann.jpg", "x", 1));
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(brenlo::paths::Map("Data\\secret.jpg"), "x", 1));
  EXPECT_EQ(CCanteenControl::PictureFile("ann.jpg"), images + "/ann.jpg");
  EXPECT_EQ(CCanteenControl::PictureFile("C:\\Other\\ann.jpg"), images + "/ann.jpg");
  EXPECT_EQ(CCanteenControl::PictureFile("/etc/ann.jpg"), images + "/ann.jpg");
  for (const char* bad : {"..\\secret.jpg", "..", "", "Images\\", "missing.jpg"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(CCanteenControl::PictureFile(bad), "");
  }
}

}  // namespace

namespace {

// A product with allergens 3 and 12 for a user with 12 and 7: only Nuts is asked about; accepted, the
// next such product passes; refused, the next asks again; an allergen without a row is "unknown(n)".
TEST_F(CanteenControlTest, AllergensOfTheUserAreAskedAboutOncePerSale) {
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1, AllergyCode1, AllergyCode2) "
                   "VALUES (2002, 'Flapjack', 1.20, 3, 12)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1, AllergyCode1) VALUES (2003, 'Satay', 3.00, 44)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Allergies (AllergyCode, Description) VALUES (12, 'Nuts')"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Allergies (AllergyCode, Description) VALUES (3, 'Milk')"), 1);
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  user.Valid = 1;
  user.Id = 5;
  user.Name1 = "Smith";
  user.Allergens[0] = 12;
  user.Allergens[1] = 44;
  user.Allergens[2] = 0;
  user.Allergens[3] = 3;   // after the list's end: not the user's
  CanteenForgetAllergyStates(0);
  CTransaction sale(0);
  sale.SetNoSave(1);
  sale.Begin(0);
  sale.head.TrnNo = 0x0100002A;   // the number its answers are kept by
  struct Step {
    uint64_t plu;
    const char* answer;   // nullptr: no question
    int result;
    std::vector<std::string> boxes;
  } steps[] = {
      {2002, "No", 0, {"Flapjack contains Nuts\nAccept?"}},
      {2002, "Yes", 1, {"Flapjack contains Nuts\nAccept?"}},
      {2002, nullptr, 1, {}},
      {2003, "Yes", 1, {"Satay contains unknown(44)\nAccept?"}},
      {9999, nullptr, 1, {}},   // no such product
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.plu) + (s.answer ? s.answer : ""));
    Boxes().clear();
    if (s.answer) fake().Answer(s.answer);
    EXPECT_EQ(CanteenCheckAllergiesPLU(sale, s.plu), s.result);
    EXPECT_EQ(Boxes(), s.boxes);
    fake().events.clear();
  }
  EXPECT_NE(LogText().find("CheckAllergyPLU-2 prod 2002 Flapjack allergy Nuts accepted"), std::string::npos);
  EXPECT_NE(LogText().find("CheckAllergyPLU-1 customer ID=5 Smith"), std::string::npos);
  EXPECT_NE(LogText().find("CheckAllergies PLU 2003 (Satay) unknown code 44"), std::string::npos);
  EXPECT_EQ(CanteenSaleAllergyStates(sale)[12], 2);
  EXPECT_EQ(CanteenSaleAllergyStates(sale)[3], 0);
  // The answers are kept beside the sale's file: a till started again asks nothing answered already.
  const std::string file = CanteenAllergyFilePath(sale.head.TrnNo);
  std::vector<uint8_t> kept;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(file, kept));
  ASSERT_EQ(kept.size(), kAllergyFileBytes);
  EXPECT_EQ(kept[2 * 11], 2);   // code 12, little-endian
  EXPECT_EQ(kept[2 * 11 + 1], 0);
  struct Restart {
    const char* name;
    std::vector<uint8_t> file;   // empty: as written
    bool asked;
    const char* log;
  } restarts[] = {
      {"kept", {}, false, nullptr},
      {"short", std::vector<uint8_t>(kAllergyFileBytes - 1, 0), true, "unreadable"},
      {"damaged", [&] {
         std::vector<uint8_t> bad = kept;
         bad[2 * 4] = 9;   // code 5: no such state
         return bad;
       }(), true, "damaged (code 5 state 9)"},
  };
  for (const Restart& r : restarts) {
    SCOPED_TRACE(r.name);
    const std::vector<uint8_t>& bytes = r.file.empty() ? kept : r.file;
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(file, bytes.data(), bytes.size()));
    CanteenForgetAllergyStates(0);   // what the process held is gone, as at a start
    Boxes().clear();
    if (r.asked) fake().Answer("Yes");
    EXPECT_EQ(CanteenCheckAllergiesPLU(sale, 2002), 1);
    EXPECT_EQ(Boxes().empty(), !r.asked);
    if (r.log) { EXPECT_NE(LogText().find(r.log), std::string::npos); }
    fake().events.clear();
  }
  // The sale's end takes its answers and their file.
  CanteenForgetAllergyStates(sale.head.TrnNo);
  EXPECT_FALSE(brenlo::paths::FileExists(file));
  EXPECT_EQ(CanteenSaleAllergyStates(sale)[12], 0);
  // Nobody identified: nothing asked.
  CanteenForgetAllergyStates(0);
  Boxes().clear();
  user.Valid = 0;
  EXPECT_EQ(CanteenCheckAllergiesPLU(sale, 2002), 1);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

namespace {

// A given price is confirmed or typed again (and confirmed); an unpriced item's typed price is taken
// (the pad's two decimals: "199" is 1.99, taken as 199, not 198); a typed 0 asks again.
TEST_F(CanteenControlTest, PriceEntryConfirmsAGivenPriceAndTakesATypedOne) {
  const std::string confirm120 =
      brenlo::text::Format("Flapjack with ra. Confirm price %c%7.2f", TradingCurrencySymbol(), 1.2);
  const std::string confirm199 =
      brenlo::text::Format("Flapjack with ra. Confirm price %c%7.2f", TradingCurrencySymbol(), 1.99);
  struct Case {
    int32_t price;
    std::vector<std::string> input;   // "keys:..." or an answer
    int32_t result;
    std::vector<std::string> boxes;
  } cases[] = {
      {0, {"keys:250\r"}, 250, {}},
      {0, {"keys:0\r", "keys:199\r"}, 199, {}},
      {120, {"Yes"}, 120, {confirm120}},
      {120, {"No", "keys:199\r", "Yes"}, 199, {confirm120, confirm199}},
      {0, {"Cancel"}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    Boxes().clear();
    for (const std::string& in : c.input) {
      if (in.rfind("keys:", 0) == 0) fake().Keys(in.substr(5));
      else fake().Answer(in);
    }
    EXPECT_EQ(CanteenPriceEntry(c.price, "Flapjack with raisins"), c.result);
    std::vector<std::string> asked;
    for (const std::string& b : Boxes())
      if (b.find("Confirm price") != std::string::npos) asked.push_back(b);
    EXPECT_EQ(asked, c.boxes);
    fake().events.clear();
  }
}

}  // namespace

namespace {

// The whole sale's product lines are checked (voided and offer lines left out); then the allergy text
// is asked about unless it was shown already ("ALLERGYWARN2" asks again); the text is shown once.
TEST_F(CanteenControlTest, TheSaleAndTheAllergyTextAreCheckedBeforePayment) {
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1, AllergyCode1) VALUES (2002, 'Flapjack', 1.20, 12)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Allergies (AllergyCode, Description) VALUES (12, 'Nuts')"), 1);
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  user.Valid = 1;
  user.Allergens[0] = 12;
  user.AllergyText = "  Gluten ";
  CanteenForgetAllergyStates(0);
  CTransaction sale(0);
  sale.SetNoSave(1);
  sale.Begin(0);
  for (uint16_t lineFlags : {itemflags::kVoid, uint16_t(0), uint16_t(0)}) {
    item5_def it;
    it.PluID = 2002;
    it.Quantity = 1;
    it.LineFlags = lineFlags;
    ASSERT_TRUE(sale.AppendItem(it));
  }
  sale.GetItem(2)->ItemFlags = itemflags::kOfferLine;
  fake().Answer("No");
  EXPECT_EQ(CanteenCheckSaleAllergens(sale), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Flapjack contains Nuts\nAccept?"}) << "one product line";
  Boxes().clear();
  fake().Answer("Yes");
  fake().Answer("No");   // the allergy text
  EXPECT_EQ(CanteenAllergyCheck(sale), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Flapjack contains Nuts\nAccept?", "Allergy warning\nGluten\nOK to proceed?"}));
  EXPECT_EQ(user.AllergyAccepted, 0);
  Boxes().clear();
  fake().Answer("OK");
  CanteenAllergyTextWarning();
  CanteenAllergyTextWarning();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Allergy warning\nGluten"});
  EXPECT_EQ(CanteenAllergyCheck(sale), 1) << "shown already: not asked";
  Settings("[CANTEEN]\r\nALLERGYWARN2=1\r\n");
  fake().Answer("Yes");
  EXPECT_EQ(CanteenAllergyCheck(sale), 1);
  EXPECT_EQ(user.AllergyAccepted, 1);
  EXPECT_EQ(Boxes().back(), "Allergy warning\nGluten\nOK to proceed?");
  fake().events.clear();
}

}  // namespace

namespace {

// The checks of an account payment in their order; each case's boxes, answers and the account's part.
TEST_F(CanteenControlTest, AccountPaymentChecksInTheirOrder) {
  const std::string over50 =
      "Balance exceeded by " + brenlo::printing::FormatMoneyStr(50, 1, 0) + "\nUse overdraft?";
  const std::string excess = "Overdraft exceeded\nPay excess in cash? (Yes)\nor quit (No)";
  struct Case {
    const char* name;
    const char* settings;
    int32_t spend, limit, purse12;
    CanteenAccountContext sale;
    std::vector<const char*> answers;
    std::vector<std::string> boxes;
    int32_t result;
  } cases[] = {
      {"off-line cash only", "OFFLINECASHONLY=1", 1000, 5000, 1000, {450, 0, 1, false, true}, {"OK"},
       {"Cash only permitted in Offline Mode!"}, -1},
      {"a top-up", "", 1000, 5000, 1000, {450, 100, 1, false, true}, {"OK"}, {"Revaluation must be paid cash!"}, -1},
      {"sale 2", "", 1000, 5000, 1000, {450, 0, 2}, {"OK"}, {"Cash only for Sale # 2"}, -1},
      {"no spend", "", 0, 5000, 1000, {450}, {"OK"}, {"No more spending available"}, -1},
      {"daily limit refused", "", 1000, 100, 1000, {450}, {"OK"}, {"Daily spend limit exceeded"}, -1},
      {"daily limit allowed", "DAILYSPENDOVERRIDE=1", 1000, 100, 1000, {450}, {"Yes"},
       {"Daily spend limit exceeded\nAllow anyway?"}, 0},
      {"daily limit, the excess in cash", "DAILYSPENDOVERRIDE=2", 1000, 400, 1000, {450}, {"Yes"},
       {"Daily spend limit exceeded\nPay excess in cash? (Yes)\nor quit (No)"}, 400},
      {"no daily spend", "DAILYSPENDOVERRIDE=2", 1000, 0, 1000, {450}, {"OK"}, {"No spending available!\nCash only"}, -1},
      {"excess in cash", "", 300, 5000, 300, {450}, {"Yes"}, {excess}, 300},
      {"excess refused", "", 300, 5000, 300, {450}, {"No"}, {excess}, -1},
      {"no excess by cash", "NOEXCESSBYCASH=1", 300, 5000, 300, {450}, {"OK"}, {"Overdraft exceeded"}, -1},
      {"overdraft asked", "QUERYOVERDRAFT=1", 1000, 5000, 200, {250}, {"No"}, {over50}, -1},
      {"reverse mode", "", 300, 100, 300, {450, 0, 1, true}, {}, {}, 0},
      {"purse mode", "", 0, 0, 0, {450, 0, 1, false, false, true}, {}, {}, 0},
      {"everything allowed", "", 1000, 5000, 1000, {450}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(std::string("[CANTEEN]\r\n") + c.settings + "\r\n");
    CCanteenUserRec user;
    user.Valid = 1;
    user.AvailSpend = c.spend;
    user.DailySpendLimit = c.limit;
    user.Purse12Balance = c.purse12;
    Boxes().clear();
    for (const char* a : c.answers) fake().Answer(a);
    EXPECT_EQ(CCanteenTradingNew::AccountPaymentChecks(user, c.sale), c.result);
    EXPECT_EQ(Boxes(), c.boxes);
    fake().events.clear();
  }
  CCanteenUserRec nobody;
  fake().Answer("OK");
  EXPECT_EQ(CCanteenTradingNew::AccountPaymentChecks(nobody, {450}), -1);
  EXPECT_EQ(Boxes().back(), "User not valid");
}

}  // namespace

namespace {

// Spend exceeded: the account (or the purses together) below the sale's total, not yet accepted; the
// excess modes.
TEST_F(CanteenControlTest, SpendExcessAndItsModes) {
  CCanteenUserRec user;
  user.Valid = 1;
  user.AvailSpend = 300;
  user.AvailPurse[1] = 100;
  user.AvailPurse[2] = 100;
  user.AvailPurse[3] = 50;
  EXPECT_FALSE(CCanteenTradingNew::SpendExceeded(user, 300, false));
  EXPECT_TRUE(CCanteenTradingNew::SpendExceeded(user, 301, false));
  EXPECT_FALSE(CCanteenTradingNew::SpendExceeded(user, 250, true));
  EXPECT_TRUE(CCanteenTradingNew::SpendExceeded(user, 251, true));
  struct Case {
    const char* settings;
    bool offline;
    const char* answer;
    CanteenExcess result;
    std::vector<std::string> boxes;
    int accepted;
  } cases[] = {
      {"", false, "Yes", CanteenExcess::kAccept, {"Spend exceeded\nAccept?"}, 1},
      {"", false, "No", CanteenExcess::kUndo, {"Spend exceeded\nAccept?"}, 0},
      {"OFFLINECASHONLY=1", true, nullptr, CanteenExcess::kAccept, {}, 1},
      {"EXCESS_SPEND_MODE=1", false, "OK", CanteenExcess::kUndo, {"No More Spend"}, 0},
      {"EXCESS_SPEND_MODE=2", false, "OK", CanteenExcess::kVoidSale, {"No More Spend"}, 0},
      {"EXCESS_SPEND_MODE=7", false, nullptr, CanteenExcess::kAccept, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.answer ? c.answer : ""));
    Settings(std::string("[CANTEEN]\r\n") + c.settings + "\r\n");
    user.ExcessAccepted = 0;
    Boxes().clear();
    if (c.answer) fake().Answer(c.answer);
    EXPECT_EQ(CCanteenTradingNew::ExcessSpend(user, c.offline), c.result);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(user.ExcessAccepted, c.accepted);
    fake().events.clear();
  }
  user.ExcessAccepted = 1;
  EXPECT_FALSE(CCanteenTradingNew::SpendExceeded(user, 1000, false)) << "accepted once";
}

}  // namespace

namespace {

// The user panel: names on the panel and the top bar, the daily limit, what is left or to be paid in
// cash, the balance less the open sale; cleared without a user.
TEST_F(CanteenControlTest, TheUserPanelShowsTheSpendLeft) {
  auto money = [](int32_t amount) {
    return brenlo::text::Format("%c%.2f ", TradingCurrencySymbol(), amount / 100.0);
  };
  CCanteenUserRec user;
  user.Valid = 1;
  user.Id = 5;
  user.Name1 = "Smith";
  user.Name2 = "Ann";
  user.AvailSpend = 300;
  user.Purse12Balance = 2000;
  user.DailySpendLimit = 5000;
  user.AvailPurse[1] = 100;
  user.AvailPurse[2] = 50;
  user.AvailPurse[3] = 500;
  struct Case {
    const char* settings;
    CanteenSaleView sale;
    std::string text1, text2, text3, label3;
    int fore3;
  } cases[] = {
      {"", {true, 100}, money(1900), money(5000), money(200), "Spend Remaining:", 0},
      {"", {true, 450}, money(1550), money(5000), money(150), "To pay cash:", 3},
      {"DAILYSPENDOVERRIDE=2\r\nNOMAXSPEND=1", {true, 450}, money(1550), "", money(150), "Overspend:", 3},
      {"", {true, 100, true}, money(2100), money(5000), money(400), "Spend Remaining:", 0},
      {"", {true, 200, false, 1, 0, true, 80}, money(1800), money(5000), money(30), "Spend Remaining:", 0},
      {"DISPLAYWITHP3=1\r\nDISPLAYBALANCE=123", {false, 200, false, 1, 0, true, 80}, money(2000), money(5000),
       money(450), "Spend Remaining:", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings + std::to_string(c.sale.total));
    Settings(std::string("[CANTEEN]\r\n") + c.settings + "\r\n");
    CCanteenTradingNew::ShowBalances(user, c.sale);
    EXPECT_EQ(fake().Text("CANTEENTRADE.NAMES", 0), "Smith, Ann");
    EXPECT_EQ(fake().Text("TDTopBar", 1), "Smith, Ann");
    EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT1", 0), c.text1);
    EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT2", 0), c.text2);
    EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT3", 0), c.text3);
    EXPECT_EQ(fake().Text("CANTEENTRADE.LABTEXT3", 0), c.label3);
    EXPECT_EQ(fake().Cell("CANTEENTRADE.TEXT3", 0)->fore, c.fore3);
  }
  CCanteenTradingNew::ShowBalances(CCanteenUserRec(), {});
  EXPECT_EQ(fake().Text("CANTEENTRADE.NAMES", 0), "");
  EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT3", 0), "");
  EXPECT_EQ(fake().Text("TDTopBar", 1), "");
  EXPECT_EQ(fake().Cell("CANTEENTRADE.PIC", 0)->back, 14);
}

}  // namespace

namespace {

// The receipt's balance lines: both balances (purses 1 and 2 with purse 3) when the sale topped up or
// PRINTBALALWAYS is on; none without the user after the payment.
TEST_F(CanteenControlTest, ReceiptBalanceLines) {
  using brenlo::printing::FormatMoneyStr;
  CCanteenUserRec before, after;
  before.Valid = after.Valid = 1;
  before.Purse12Balance = 2000;
  after.Purse12Balance = 1500;
  after.Purse3Balance = 25;
  const std::string both = brenlo::text::Format("%-32s%s\n", "Previous balance:", FormatMoneyStr(2000, 1, 0).c_str()) +
                           brenlo::text::Format("%-32s%s\n\n", "New balance:", FormatMoneyStr(1525, 1, 0).c_str());
  EXPECT_EQ(CCanteenTradingNew::BalanceLines(before, after, 0), both);
  Settings("[CANTEEN]\r\nPRINTBALALWAYS=0\r\n");
  EXPECT_EQ(CCanteenTradingNew::BalanceLines(before, after, 0), "");
  EXPECT_EQ(CCanteenTradingNew::BalanceLines(before, after, 1000), both) << "a top-up prints them";
  CCanteenUserRec nobody;
  EXPECT_EQ(CCanteenTradingNew::BalanceLines(nobody, after, 1000), both.substr(both.find("New balance:")));
  EXPECT_EQ(CCanteenTradingNew::BalanceLines(before, nobody, 1000), "");
}

}  // namespace

namespace {

// The pay display: the amount due; the last payment's method and tender (the method's payments
// together in purse mode) and the change of a method that gives change.
TEST_F(CanteenControlTest, ThePayDisplayShowsTheLastPayment) {
  ASSERT_EQ(DBExec("INSERT INTO PayMeths (PymNo, Name, Change) VALUES (1, 'Cash', 1)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO PayMeths (PymNo, Name, Change) VALUES (6, 'Account', 0)"), 1);
  CTransaction sale(0);
  sale.SetNoSave(1);
  sale.Begin(0);
  item5_def it;
  it.Quantity = 1;
  it.Amount = it.Price = 1000;
  ASSERT_TRUE(sale.AppendItem(it));
  CCanteenTradingNew::PayDisplayUpdate(sale, false);
  EXPECT_EQ(fake().Text("CANTEENTRADE.LABTEXT1", 0), "Amount Due:");
  EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT1", 0), "10.00");
  EXPECT_EQ(fake().Text("CANTEENTRADE.LABTEXT2", 0), "");
  const struct {
    uint16_t method;
    int32_t amount, tender, change;
  } payments[] = {{5, 300, 300, 0}, {5, 200, 200, 0}, {0, 500, 1000, 500}};
  const struct {
    bool purseMode;
    int paid;
    const char *label2, *text2, *label3, *text3;
  } cases[] = {{false, 2, "Account", "2.00", "", ""},
               {true, 2, "Account", "5.00", "", ""},
               {false, 3, "Cash", "10.00", "Change", "5.00"}};
  int added = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paid);
    for (; added < c.paid; ++added) {
      payment3_def p;
      p.PayMeth = payments[added].method;
      p.Amount = payments[added].amount;
      p.Tender = payments[added].tender;
      p.Change = payments[added].change;
      sale.AddPayment(p, 0);
    }
    CCanteenTradingNew::PayDisplayUpdate(sale, c.purseMode);
    EXPECT_EQ(fake().Text("CANTEENTRADE.LABTEXT2", 0), c.label2);
    EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT2", 0), c.text2);
    EXPECT_EQ(fake().Text("CANTEENTRADE.LABTEXT3", 0), c.label3);
    EXPECT_EQ(fake().Text("CANTEENTRADE.TEXT3", 0), c.text3);
  }
}

}  // namespace

namespace {

// A card registered to the user typed by number (confirmed), with the question when the user has a
// card already; the registration removed with card 0; the refusals.
TEST_F(CanteenControlTest, CardsAreRegisteredAndRemoved) {
  ThePeer().users = {"ID=5,TY=1,N1=Smith,N2=Ann,USID=5", "ID=6,TY=1,N1=Jones,N2=Bob,MFID=99", "ID=7,TY=0"};
  fake().Keys("5\r");
  fake().Answer("OK");   // the confirm screen
  EXPECT_EQ(CCanteenTradingNew::RegisterCard(67305985), 1);
  EXPECT_EQ(ThePeer().requests.back(), "MF=67305985,ID=5");
  EXPECT_EQ(CCanteenControl::CurrentUser().Name1, "Smith");

  Boxes().clear();
  fake().Keys("6\r");
  fake().Answer("OK");
  fake().Answer("No");
  EXPECT_EQ(CCanteenTradingNew::RegisterCard(1234), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"This user is already registered to card 99\nChange card?"});
  EXPECT_EQ(ThePeer().requests.back(), "ID=6") << "nothing sent";

  CCanteenControl::CurrentUser().CopyFrom(*CCanteenUser::GetAnswer(0));
  ASSERT_EQ(CCanteenTradingNew::Deregister(), 1);
  EXPECT_EQ(ThePeer().requests.back(), "MF=0,ID=6");
  EXPECT_EQ(CCanteenControl::CurrentUser().Valid, 0);
  Boxes().clear();
  fake().Answer("OK");
  EXPECT_EQ(CCanteenTradingNew::Deregister(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No valid card has been used"});
  fake().events.clear();
}

}  // namespace

namespace {

// A canteen till owns the "LoyReq" folder: a loyalty file host configured there is refused at start.
TEST_F(CanteenControlTest, ACanteenTillRefusesALoyaltyHostInItsFolder) {
  brenlo::canteen::Install();
  DBExec("DELETE FROM CfgSys");
  ASSERT_EQ(DBExec("INSERT INTO CfgSys (Numb, Vatr, LoyType, LoyReq) VALUES (1, '', 1, 'C:\\Tpro\\Data\\Canteen')"), 1);
  ASSERT_TRUE(CfgSysCacheLoad());
  const int mode = g_TillMode;
  for (int kind : {0, 2}) {
    SCOPED_TRACE(kind);
    g_TillMode = kind << 1;
    brenlo::canteen::Start();
    EXPECT_EQ(Hooks().canteenOwnsLoyReq(), kind != 0);
    EXPECT_EQ(LogText().find("Canteen: the loyalty host (LoyType 1) is refused: its folder C:\\Tpro\\Data\\Canteen "
                             "is the canteen's request folder") != std::string::npos,
              kind != 0);
  }
  g_TillMode = mode;
  Hooks().canteenOwnsLoyReq = nullptr;
  Hooks().canteenRequestTick = nullptr;
  DialogHooksGet().canteenManualUserEntry = nullptr;
  PaymentHooksGet().canteenPaymentStamp = nullptr;
  PaymentHooksGet().typeTender[6] = nullptr;
  brenlo::printing::ReceiptMakerSet(2, nullptr);
  TradingHooksGet() = TradingHooks{};
}

}  // namespace

namespace {

// The sale's products are read together: only those carrying one of the user's codes (in any of their
// six columns) are asked about, in the sale's order; products without codes, with other codes or not
// in the catalogue are passed over.
TEST_F(CanteenControlTest, TheSaleAsksAboutEachProductWithAUsersCodeInItsOrder) {
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1, AllergyCode6) VALUES (3101, 'Satay', 4.00, 12)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1) VALUES (3102, 'Water', 0.80)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1, AllergyCode1, AllergyCode2) "
                   "VALUES (3103, 'Quiche', 2.50, 30, 31)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Allergies (AllergyCode, Description) VALUES (12, 'Nuts')"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Allergies (AllergyCode, Description) VALUES (31, 'Egg')"), 1);
  struct Case {
    std::vector<int> allergens;
    std::vector<std::string> answers;
    int result;
    std::vector<std::string> boxes;
  } cases[] = {
      {{12}, {"Yes"}, 1, {"Satay contains Nuts\nAccept?"}},
      {{31, 12}, {"Yes", "Yes"}, 1, {"Satay contains Nuts\nAccept?", "Quiche contains Egg\nAccept?"}},
      {{31}, {"No"}, 0, {"Quiche contains Egg\nAccept?"}},
      {{44}, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allergens.front());
    std::vector<std::string> boxes;
    EXPECT_EQ(CheckSaleFor(c.allergens, {3102, 3101, 9999, 3103, 3101}, c.answers, boxes), c.result);
    EXPECT_EQ(boxes, c.boxes);
  }
  CCanteenControl::CurrentUser() = CCanteenUserRec();
  CanteenForgetAllergyStates(0);
}

}  // namespace

namespace {

// Sales of many lines, counted a few hundred products at a time: the one product with a code of the
// user's is asked about wherever it stands (the last of a counted group, the first past one, the last
// line); the user's codes past a code out of range still count, those after a 0 do not.
TEST_F(CanteenControlTest, LongSalesAskAboutTheOneProductWithAUsersCodeWhereverItStands) {
  for (int i = 0; i < 700; ++i)
    ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Price1, AllergyCode3) VALUES (%d, 'Plain %d', 1.00, %d)",
                                          5000 + i, i, i % 2 ? 40 : 0).c_str()), 1);
  ASSERT_EQ(DBExec("INSERT INTO Products (PLU, Description, Price1, AllergyCode4) VALUES (4999, 'Pesto', 3.00, 17)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Allergies (AllergyCode, Description) VALUES (17, 'Pine nuts')"), 1);
  struct Case {
    int lines;
    int pestoAt;   // the line of the product with code 17, -1 none
    std::vector<int> allergens;
    bool asked;
  } cases[] = {
      {1, 0, {17}, true},           {25, 24, {17}, true},         {26, 25, {3, 17}, true},
      {300, 299, {17}, true},       {301, 300, {17}, true},       {650, 649, {150, 17}, true},
      {650, -1, {17, 41, 2}, false}, {120, 60, {12, 0, 17}, false}, {30, 3, {98, 97, 96, 95, 94, 17}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines * 1000 + c.pestoAt);
    std::vector<uint64_t> plus;
    for (int i = 0; i < c.lines; ++i) plus.push_back(i == c.pestoAt ? 4999u : static_cast<uint64_t>(5000 + i % 700));
    std::vector<std::string> boxes;
    EXPECT_EQ(CheckSaleFor(c.allergens, plus, c.asked ? std::vector<std::string>{"No"} : std::vector<std::string>{}, boxes),
              c.asked ? 0 : 1);
    EXPECT_EQ(boxes, c.asked ? std::vector<std::string>{"Pesto contains Pine nuts\nAccept?"} : std::vector<std::string>{});
  }
  CCanteenControl::CurrentUser() = CCanteenUserRec();
  CanteenForgetAllergyStates(0);
}

}  // namespace
