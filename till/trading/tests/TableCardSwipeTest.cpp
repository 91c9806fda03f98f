// Payment cards bound to tables: the master keeps the card table and answers two other tills on
// loopback; a card bound at one till opens its table at the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "till/base/Config.h"
#include "till/eft/YQEft.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/OtherHandlers.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/payments/Payments.h"
#include "till/screen/CardReader.h"
#include "till/screen/InputEvent.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TableKeys.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/tables/TableService.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

namespace {

namespace cardnet = brenlo::network;

constexpr int kSwipeYes = 0, kCardMaster = 9;
constexpr char kSwipeCard[] = "4111111111111111", kOtherSwipeCard[] = "5555555555554444";

// True for 13 digits with a good article-number check digit: the site's product barcodes.
bool Barcode(const std::string& run) {
  if (run.size() != 13) return false;
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (run[i] - '0') * (i % 2 ? 3 : 1);
  return (10 - sum % 10) % 10 == run[12] - '0';
}

// A digit run of 13 to 19 that passes the card-number check (runs of one digit left out: a file's
// zeros are no card; nor are barcodes that happen to pass it).
bool CardLike(const std::string& run) {
  return run.size() >= 13 && run.size() <= 19 && run.find_first_not_of(run[0]) != std::string::npos &&
         LuhnCheck(13, run.c_str()) == 0 && !Barcode(run);
}

// Every card-like run in the files below `root`, as "file: digits": written as text, or, in the till's
// record files (".DAT"), packed two digits a byte as the card table kept numbers (elsewhere spaces,
// zeros and a database's pages of numbers pack into such runs by chance).
std::vector<std::string> StoredCardNumbers(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::vector<uint8_t> bytes;
    if (!brenlo::file::ReadWholeFile(entry.path().string(), bytes)) continue;
    const std::string name = entry.path().filename().string();
    const bool records = name.size() > 4 && name.compare(name.size() - 4, 4, ".DAT") == 0;
    std::string text, packed;
    const auto take = [&](std::string& run) {
      if (CardLike(run)) found.push_back(name + ": " + run);
      run.clear();
    };
    for (uint8_t b : bytes) {
      if (b >= '0' && b <= '9') text += static_cast<char>(b);
      else take(text);
      for (int nibble : {b >> 4, b & 0x0F}) {
        if (nibble <= 9 && records) packed += static_cast<char>('0' + nibble);
        else take(packed);
      }
    }
    take(text);
    take(packed);
  }
  return found;
}

class TableCardSwipeTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Settings("CARDTOKENKEY=site-card-key-0123456789\r\n");
    Exec("UPDATE CfgTills SET Mode=2, CCTable=1 WHERE TillNo=1");
    CfgTillCacheLoad(1);
    Product(9001, 250);
    port_ = nettest::FreePort();
    ASSERT_EQ(master_.Start(Options(kCardMaster)), 1);
    for (uint16_t code : {cardnet::YQCMD_CARDFIND, cardnet::YQCMD_CARDADD, cardnet::YQCMD_CARDDELETE, cardnet::YQCMD_CARDOFTABLE})
      master_.RegisterHandler(code, &cardnet::CardTabHandler);
    cardnet::SetMasterTillOverride(kCardMaster);
    ASSERT_EQ(cardnet::TheYQNet().Start(Options(2)), 1);
    fake().TakeWrites();
  }
  void TearDown() override {
    cardnet::TheYQNet().Stop();
    master_.Stop();
    cardnet::SetMasterTillOverride(0);
    g_CardLength = 0;
    CardRefCardClear();
    CurrentTable() = CurrentTableRecord{};
    SaleTest::TearDown();
  }
  cardnet::CYQNet::Options Options(int till) const {
    cardnet::CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port_;
    o.mapEntry = [](int t) { return t >= 1 && t <= kCardMaster ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  }
  // This process answers as another till from here on.
  void BecomeTill(int till) {
    cardnet::TheYQNet().Stop();
    ASSERT_EQ(cardnet::TheYQNet().Start(Options(till)), 1);
  }
  // A swipe of the card's track 2 in trading.
  void Swipe(const char* number) {
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, ";%s=2912101?", number);
    g_CardLength = static_cast<int>(std::strlen(g_CardBuffer));
    TradingState = 2;
    ASSERT_TRUE(TableKeyCommand(InputEvent{kCodeCardSwipe, 0, 0, 0}));
  }
  // The texts of the message box since the last call.
  std::vector<std::string> Shown() { return fake().TakeBoxTexts(); }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  static int BoundTable(const char* number) {
    int table = 0;
    return CardRefActive(number, &table) == 0 ? table : 0;
  }

  uint16_t port_ = 0;
  cardnet::CYQNet master_;
};

TEST_F(TableCardSwipeTest, ACardBoundAtTillTwoOpensItsTableAtTillThree) {
  // Till 2: the card is bound to no table and no table is open: the operator enters table 11.
  fake().Keys("11\r");
  fake().Touch("MSGBOX.BUTS", kSwipeYes);   // "Assign card to table 11?"
  Swipe(kSwipeCard);
  EXPECT_TRUE(Has(Shown(), "Assign card to table 11?"));
  ASSERT_EQ(CurrentTableNo(), 11);
  EXPECT_EQ(BoundTable(kSwipeCard), 0);   // the table has no bill yet: bound when it begins
  ASSERT_EQ(Sell(9001), sellplu::kSold);
  EXPECT_EQ(BoundTable(kSwipeCard), 11);
  // The master answers the card's token, never its number: it works as the number does.
  char reference[32] = {};
  ASSERT_EQ(CardRefForTable(11, reference), 0);
  EXPECT_EQ(std::string(reference).find("1111111"), std::string::npos) << reference;
  EXPECT_EQ(CardRefShown(reference), "****1111");
  int table = 0;
  ASSERT_EQ(CardRefActive(reference, &table), 0);
  EXPECT_EQ(table, 11);
  ASSERT_TRUE(Tran().Save(1));
  TranClear();
  ASSERT_EQ(CurrentTableNo(), 0);

  // Till 3: the same card opens table 11 and its bill, asking nothing.
  BecomeTill(3);
  Swipe(kSwipeCard);
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(CurrentTableNo(), 11);
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(Tran().ItemCount(), 1);

  // With table 11 open: another card is refused, shown by its last four digits; a number that fails
  // the check is refused before the master is asked.
  const struct {
    const char* number;
    const char* text;
  } refusals[] = {
      {kOtherSwipeCard, "Table 11 already assigned\nto card ****1111"},
      {"4111111111111112", " Invalid card number"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.number);
    fake().Touch("MSGBOX.BUTS", kSwipeYes);
    Swipe(r.number);
    EXPECT_TRUE(Has(Shown(), r.text));
    EXPECT_EQ(CurrentTableNo(), 11);
    EXPECT_EQ(BoundTable(kOtherSwipeCard), 0);
  }
  TranClear();

  // The card's own table is the only one it opens: at table 12 it says where it belongs.
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  fake().Touch("MSGBOX.BUTS", kSwipeYes);
  Swipe(kSwipeCard);
  EXPECT_TRUE(Has(Shown(), "This card already assigned\nto table 11"));
  EXPECT_EQ(CurrentTableNo(), 12);
  CurrentTable() = CurrentTableRecord{};

  // The binding removed, the card is free again; without card-table assignment a swipe does nothing.
  EXPECT_EQ(CardRefRelease(kSwipeCard), 0);
  EXPECT_EQ(BoundTable(kSwipeCard), 0);
  EXPECT_NE(CardRefRelease(kSwipeCard), 0);
  Exec("UPDATE CfgTills SET CCTable=0 WHERE TillNo=1");
  CfgTillCacheLoad(1);
  Swipe(kSwipeCard);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CurrentTableNo(), 0);
}

TEST_F(TableCardSwipeTest, ADaysSiteKeepsNoFullCardNumber) {
  // The search finds a number written plainly or packed.
  uint8_t packed[8];
  for (int i = 0; i < 8; ++i) packed[i] = static_cast<uint8_t>((kSwipeCard[2 * i] - '0') << 4 | (kSwipeCard[2 * i + 1] - '0'));
  ASSERT_TRUE(root_.Write("Temp/plain.txt", std::string("paid by ") + kOtherSwipeCard + "\n"));
  ASSERT_TRUE(root_.Write("Temp/PACKED.DAT", std::string("ZZ") + std::string(reinterpret_cast<char*>(packed), 8) + "\xff\xff"));
  EXPECT_EQ(StoredCardNumbers(root_.Root()).size(), 2u);
  std::filesystem::remove_all(root_.Path("Temp"));
  ASSERT_TRUE(StoredCardNumbers(root_.Root()).empty());

  // Card sales: the vouchers to sign and to keep, spooled, and the card-terminal log.
  for (const char* number : {kSwipeCard, kOtherSwipeCard}) {
    FixedSet(YQEft::Record().cardNumber, number);
    EXPECT_EQ(YQEft::PrintVoucherCopies(nullptr, 0), 0);
    EXPECT_EQ(YQEft::PrintVoucherCopies(nullptr, 1), 0);
  }
  YQEft::Record() = EftRecord{};
  // Table bindings: one card bound at till 2 to table 11, the other at till 3 to table 12 and released
  // again; then table 11's card asked for by table (command 77).
  fake().Keys("11\r");
  fake().Touch("MSGBOX.BUTS", kSwipeYes);
  Swipe(kSwipeCard);
  ASSERT_EQ(Sell(9001), sellplu::kSold);
  ASSERT_TRUE(Tran().Save(1));
  TranClear();
  BecomeTill(3);
  fake().Keys("12\r");
  fake().Touch("MSGBOX.BUTS", kSwipeYes);
  Swipe(kOtherSwipeCard);
  ASSERT_EQ(Sell(9001), sellplu::kSold);
  ASSERT_EQ(BoundTable(kOtherSwipeCard), 12);
  ASSERT_TRUE(Tran().Save(1));
  TranClear();
  EXPECT_EQ(CardRefRelease(kOtherSwipeCard), 0);
  char reference[32] = {};
  ASSERT_EQ(CardRefForTable(11, reference), 0);

  size_t vouchers = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.Root()))
    if (entry.is_regular_file() && root_.Read(std::filesystem::relative(entry.path(), root_.Root()).string()).find("CARD SALES VOUCHER") != std::string::npos)
      ++vouchers;
  EXPECT_EQ(vouchers, 4u) << "the vouchers are spool files of the site";
  EXPECT_FALSE(root_.Read("DATA/CCTAB.DAT").empty());
  EXPECT_EQ(StoredCardNumbers(root_.Root()), std::vector<std::string>{});
}

}  // namespace
