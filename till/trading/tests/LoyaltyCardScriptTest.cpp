// Loyalty cards of the till's own schemes ("LoyType" 0) at the trading screen, driven by tillscript on
// a new demo root (scheme 1 "Brenlo Club", cards 633000 to 633999, not to be paid "On Account"): the
// Loyalty key takes a typed card (a swiped one, one on the smart-card reader) into the sale or refuses
// it, takes it off again, the Card Info key says the till has no host's card information, and the
// scheme's payment permissions hold at payment;
// with an outside host the host is asked about the card.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

using tillscripttest::ExpectLines;
using tillscripttest::RunTill;

const char* const kAnnaTrades = "startofday\nlogon 2\n";

TEST(LoyaltyCardScriptTest, TheLoyaltyKeyTakesACardOfTheTillsSchemes) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::string> lines;
  } cases[] = {
      {"a club card", "entry 633123\npost 315\nloyalty\n", {"loyalty card 633123 points 0 value 0 flags 0x1 scheme 1"}},
      {"a club card swiped", "swipe 633555\nloyalty\n", {"loyalty card 633555 points 0 value 0 flags 0x1 scheme 1"}},
      {"a payment card swiped", "swipe 4000123412341234\nloyalty\n", {"loyalty none"}},
      {"a smart card on the reader",
       "sql UPDATE CfgTills SET SmartCardLoyaltyEnable=1 WHERE TillNo=1\nsmartcard 23 A9 09 00\nloyalty\n",
       {"loyalty card 633123 points 0 value 0 flags 0x1 scheme 1"}},
      {"a smart card where the till takes none", "smartcard 23 A9 09 00\nloyalty\n", {"loyalty none"}},
      {"out of range", "entry 999\nanswer OK\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Card not in valid range", "loyalty none"}},
      {"taken off again", "entry 633123\npost 315\nanswer Yes\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Loyalty already entered\\nDo you want to remove it?", "loyalty none"}},
      {"taken off a sale", "post 5376 1001\nentry 633123\npost 315\nanswer Yes\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Loyalty already entered\\nDo you want to remove it?", "flags 0x0 scheme 0"}},
      {"held for the next sale", "entry 633123\npost 315\nloyalty\npost 5376 1001\nloyalty\n",
       {"pending loyalty card 633123 points 0 value 0 flags 0x1 scheme 1",
        "\nloyalty card 633123 points 0 value 0 flags 0x1 scheme 1"}},
      {"kept on No", "entry 633123\npost 315\nanswer No\npost 315\nloyalty\n", {"flags 0x1 scheme 1"}},
      {"card information", "answer OK\npost 334\n",
       {"write MSGBOX.MSG[0] This till keeps its own loyalty schemes: no card information from a loyalty host"}},
      {"not on account", "entry 8\npost 387\nentry 633123\npost 315\npost 5376 1001\nsubtotal\nanswer OK\ntender 7\nwrites\ntran\n",
       {"write MSGBOX.MSG[0] Payment method not allowed with Loyalty", "tender 7 state 3", "open total 5.20\nitem 0"}},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    // The demo site's system texts, as its tills have them.
    std::ifstream texts(BRENLO_SOURCE_DIR "/scripts/demo-site/OrvoldSYS.TXT", std::ios::binary);
    std::stringstream bytes;
    bytes << texts.rdbuf();
    ASSERT_TRUE(root.Write("DATA/OrvoldSYS.TXT", bytes.str()));
    const std::string text = RunTill(root, std::string(kAnnaTrades) + c.script);
    SCOPED_TRACE(c.what);
    ExpectLines(text, c.lines);
  }
}

// The Loyalty key's card prompt with no card typed takes a card swiped or laid on the reader while it
// waits; one the till does not take, or no card at all, leaves the prompt unanswered, and the run ends
// at once with its text instead of waiting for ever.
TEST(LoyaltyCardScriptTest, TheCardPromptTakesACardOrEndsTheRunWithItsText) {
  const char* const takesSmartCards = "sql UPDATE CfgTills SET SmartCardLoyaltyEnable=1 WHERE TillNo=1\n";
  const char* const prompt = "tillscript: no answer queued for the box \"Pexon POS Loyalty\": Swipe card or enter number";
  const struct {
    const char* what;
    std::string script;
    int status;
    const char* line;
  } cases[] = {
      {"a smart card on the reader", std::string(takesSmartCards) + "post 315\nsmartcard 23 A9 09 00\nloyalty\n", 0,
       "pending loyalty card 633123 points 0 value 0 flags 0x1 scheme 1"},
      {"a smart card where the till takes none", "post 315\nsmartcard 23 A9 09 00\nloyalty\n", 1, prompt},
      {"a smart card at the prompt where the reader alone opens none",
       std::string(takesSmartCards) + "sql UPDATE CfgSys SET SmartCardLoyaltyIndirect=1\npost 315\nsmartcard 23 A9 09 00\nloyalty\n",
       0, "pending loyalty card 633123 points 0 value 0 flags 0x1 scheme 1"},
      {"no card", "post 315\nloyalty\n", 1, prompt},
      {"a club card swiped", "post 315\nswipe 633555\nloyalty\n", 0,
       "pending loyalty card 633555 points 0 value 0 flags 0x1 scheme 1"},
      {"a payment card swiped", "post 315\nswipe 4000123412341234\nloyalty\n", 1,
       "tillscript: no answer queued for the box \"Pexon POS Loyalty\": Card not in valid range"},
      {"cancelled", "answer CANCEL\npost 315\nloyalty\n", 0, "loyalty none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    brenlo::paths::TempRoot root;
    std::ifstream texts(BRENLO_SOURCE_DIR "/scripts/demo-site/OrvoldSYS.TXT", std::ios::binary);
    std::stringstream bytes;
    bytes << texts.rdbuf();
    ASSERT_TRUE(root.Write("DATA/OrvoldSYS.TXT", bytes.str()));
    int status = -1;
    const std::string text = tillscripttest::RunTillStatus(root, std::string(kAnnaTrades) + c.script, status);
    EXPECT_EQ(status, c.status) << text;
    ExpectLines(text, {c.line});
    if (c.status != 0) {
      EXPECT_EQ(text.find("\nloyalty "), std::string::npos) << "the next line ran\n" << text;
    }
  }
}

// A scheme's benefits checked as its card is taken (scheme 1 of the demo site made a promotion card):
// an item promotion card only before the sale is open, its promotion must exist and allow the kind of use.
TEST(LoyaltyCardScriptTest, ASchemesPromotionIsCheckedAsItsCardIsTaken) {
  const char* const promos =
      "sql INSERT INTO Promos (PromNo, Type, pcValue, mdValue, Trip, Description, Usage) VALUES (5, 0, 10, 0, 0, "
      "'Subtotal only', 2)\n"
      "sql INSERT INTO Promos (PromNo, Type, pcValue, mdValue, Trip, Description, Usage) VALUES (6, 0, 10, 0, 0, "
      "'Items only', 1)\n";
  struct Case {
    const char* what;
    int kind, promotion;
    const char* script;
    std::vector<std::string> lines;
  } cases[] = {
      {"item promotion before the sale", 1, 4, "entry 633123\npost 315\nloyalty\n",
       {"pending loyalty card 633123 points 0 value 0 flags 0x1 scheme 1"}},
      {"item promotion in an open sale", 1, 4, "post 5376 1001\nentry 633123\nanswer OK\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Card for item promotions must be\\nentered at start of transaction", "flags 0x0 scheme 0"}},
      {"no such promotion", 1, 99, "entry 633123\nanswer OK\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Promotion 99 does not exist!", "loyalty none"}},
      {"a subtotal promotion on an item card", 1, 5, "entry 633123\nanswer OK\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Promotion is not allowed\\nfor item promotion!", "loyalty none"}},
      {"an item promotion on a subtotal card", 2, 6, "entry 633123\nanswer OK\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Promotion is not allowed\\nfor subtotal promotion!", "loyalty none"}},
      {"a subtotal card in an open sale", 2, 5, "post 5376 1001\nentry 633123\npost 315\nloyalty\n",
       {"loyalty card 633123 points 0 value 0 flags 0x1 scheme 1"}},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string setup = brenlo::text::Format("sql UPDATE Loyalty5 SET PromoType=%d, Promotion=%d WHERE SchemeNo=1\n",
                                                   c.kind, c.promotion);
    const std::string text = RunTill(root, promos + setup + kAnnaTrades + c.script);
    SCOPED_TRACE(c.what);
    ExpectLines(text, c.lines);
  }
}

}  // namespace

namespace {

// The outside host on the root's "HOST" folder: each request answered with the reply.
class FolderHost {
 public:
  FolderHost(std::string folder, std::string reply) : folder_(std::move(folder)), reply_(std::move(reply)) {
    std::filesystem::create_directories(folder_);
    thread_ = std::thread([this] {
      while (!stop_) {
        for (const auto& e : std::filesystem::directory_iterator(folder_)) {
          const std::string name = e.path().filename().string();
          if (name.size() < 4 || name.substr(name.size() - 4) != ".REQ") continue;
          std::filesystem::remove(e.path());
          const std::string rsp = folder_ + "/" + name.substr(0, name.size() - 4) + ".RSP";
          std::ofstream(rsp + ".tmp", std::ios::binary) << reply_;
          std::filesystem::rename(rsp + ".tmp", rsp);
          ++requests;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~FolderHost() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> requests{0};

 private:
  std::string folder_, reply_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// "LoyType" 1 and 2: the demo site's scheme 2 ("Brenlo Rewards", 6000 to 6999) takes card 6001, the host
// answers with its balance and a line; the Loyalty key takes it into the sale without a question
// ("LoyaltyShowAlways" off), Card Info shows the host's figures; a card the host refuses is shown and
// not taken.
TEST(LoyaltyCardScriptTest, TheLoyaltyKeyAsksTheOutsideHost) {
  struct Case {
    int type;
    const char* reply;
    const char* script;
    std::vector<std::string> lines;
  } cases[] = {
      {1, "6001,0,250,12,0,0,CardName=Ann Lee\r\nWelcome back\r\n", "keys 6001\\r\npost 315\nloyalty\n",
       {"loyalty card 6001 points 250 value 12 flags 0x3 scheme 2 status 0 name Ann Lee"}},
      {2, "6001,0,250,12,0,0,CardName=Ann Lee\r\nWelcome back\r\n",
       "keys 6001\\r\npost 315\nanswer OK\npost 334\nloyalty\n",
       {"write GENPICK.COL1[0]                 6001      250     0.12", "write GENPICK.COL1[2] Welcome back",
        "loyalty card 6001 points 250 value 12 flags 0x3 scheme 2"}},
      {1, "6001,3\r\nCard stopped\r\n", "keys 6001\\r\nanswer OK\npost 315\nloyalty\n",
       {"write GENPICK.COL1[2] Card stopped", "loyalty none"}},
      {1, "6001,0,250,12\r\n", "keys 5001\\r\nanswer OK\nanswer CANCEL\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Card not in valid range", "loyalty none"}},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    FolderHost host(root.Path("HOST"), c.reply);
    const std::string setup = brenlo::text::Format("sql UPDATE CfgSys SET LoyType=%d, LoyReq='%s', LoyTMO=10\n", c.type,
                                                   root.Path("HOST").c_str());
    const std::string text = RunTill(root, setup + kAnnaTrades + c.script);
    SCOPED_TRACE(c.script);
    ExpectLines(text, c.lines);
  }
}

// Print on the card's information panel: the slip by every line of the site's text "LOY_PRT" (a date
// line, the card and holder, the points, the value, one more line), the host's lines and the closing
// text, on this till's receipt printer.
TEST(LoyaltyCardScriptTest, TheCardsSlipFollowsTheWholeTextOfTheSite) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("DATA/OrvoldSYS.TXT", "<LOY_PRT>\r\nBrenlo Rewards\r\nT%Y\r\nCard %s %s\r\nPoints %d\r\n"
                                              "value\r\nThank you\r\n<LOY_PRTEND>\r\nSee you soon\r\n"));
  FolderHost host(root.Path("HOST"), "6001,0,250,1250,0,0,CardName=Ann Lee\r\nWelcome back\r\n");
  const std::string setup =
      brenlo::text::Format("sql UPDATE CfgSys SET LoyType=1, LoyReq='%s', LoyTMO=10\n", root.Path("HOST").c_str());
  const std::string text =
      RunTill(root, setup + "printing\n" + kAnnaTrades + "keys 6001\\r\npost 315\nanswer Print\npost 334\njobs RECEIPT\n");
  const size_t job = text.find("job RECEIPT ");
  ASSERT_NE(std::string::npos, job) << text;
  const std::string slip = text.substr(job, text.find('\n', job) - job);
  EXPECT_NE(std::string::npos, slip.find("|Brenlo Rewards|20")) << slip;
  // The value after the printer's currency character.
  const size_t value = slip.find("|Card 6001 Ann Lee|Points 250|Redemption value: ");
  ASSERT_NE(std::string::npos, value) << slip;
  EXPECT_EQ(slip.find("12.50|Thank you|Welcome back|"), value + std::strlen("|Card 6001 Ann Lee|Points 250|Redemption value: ") + 1)
      << slip;
  EXPECT_NE(std::string::npos, slip.find("|See you soon||||")) << slip;
}

// The points payment (the demo's "Account" key, payment type 6, on a till that is not a canteen): the
// card's panel pays the balance ("Full pay") or the amount on its pad ("Part pay", preset by the amount
// typed before the key); the refusals: a second points payment, a part payment without an amount, a
// full payment with one, cancel, loyalty off, the till's own schemes, the host's bad answer, a card the
// host refuses (shown with "OK" only).
TEST(LoyaltyCardScriptTest, ThePointsPaymentAndItsRefusals) {
  const char* const good = "6001,0,250,1250\r\nWelcome back\r\n";
  const std::string onSale = "post 5376 1001\nkeys 6001\\r\npost 315\nsubtotal\n";
  struct Case {
    const char* what;
    int type;
    const char* reply;
    std::string script;
    std::vector<std::string> lines, absent;
  } cases[] = {
      {"full", 1, good, onSale + "answer Full pay\ntender 6\nwrites\ntran\n",
       {"payment 0 method 6 tender 5.20 change 0.00", "closed total 5.20"}, {}},
      {"part, then points again", 2, good, onSale + "entry 2.00\nanswer Part pay\ntender 6\nanswer OK\ntender 6\nwrites\ntran\n",
       {"payment 0 method 6 tender 2.00",
        "write MSGBOX.MSG[0] Points have already been used\\nfor payment on this transaction."},
       {"payment 1 "}},
      {"part without an amount, then cancel", 1, good,
       onSale + "answer Part pay\nanswer OK\nanswer Cancel\ntender 6\nwrites\ntran\n",
       {"write MSGBOX.MSG[0] You must enter a value for\\npart payment", "tender 6 state 3"}, {"payment 0 "}},
      {"full with an amount", 1, good, onSale + "entry 2.00\nanswer Full pay\nanswer OK\nanswer Cancel\ntender 6\nwrites\ntran\n",
       {"write MSGBOX.MSG[0] You must not enter a value\\nfor full payment"}, {"payment 0 "}},
      {"loyalty off", 1, good, "sql UPDATE CfgSys SET Loyalty=0\npost 5376 1001\nsubtotal\nanswer OK\ntender 6\nwrites\ntran\n",
       {"write MSGBOX.MSG[0] Loyalty not configured"}, {"payment 0 "}},
      {"the till's own schemes", 0, good, "post 5376 1001\nentry 633123\npost 315\nsubtotal\nanswer OK\ntender 6\nwrites\ntran\n",
       {"write MSGBOX.MSG[0] External loyalty not configured"}, {"payment 0 "}},
      {"the card read at the key, a bad answer", 1, "6001\r\n",
       "post 5376 1001\nsubtotal\nkeys 6001\\r\nanswer OK\ntender 6\nwrites\ntran\n",
       {"write PROMPTBOX.MSG[0] Swipe card or enter number", "write MSGBOX.MSG[0] Loyalty response error 2"},
       {"payment 0 "}},
      {"the card read at the key, refused by the host", 1, "6001,3\r\nCard stopped\r\n",
       "post 5376 1001\nsubtotal\nkeys 6001\\r\nanswer OK\ntender 6\nwrites\ntran\n",
       {"write GENPICK.COL1[2] Card stopped", "write GENPICK.BUTS[0] OK"}, {"payment 0 ", "Part pay"}},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    FolderHost host(root.Path("HOST"), c.reply);
    const std::string setup = brenlo::text::Format("sql UPDATE CfgSys SET LoyType=%d, LoyReq='%s', LoyTMO=10\n", c.type,
                                                   root.Path("HOST").c_str());
    const std::string text = RunTill(root, setup + kAnnaTrades + c.script);
    SCOPED_TRACE(c.what);
    ExpectLines(text, c.lines);
    for (const std::string& line : c.absent) EXPECT_EQ(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// The membership check-in ("LoyType" 4): a member's card swiped, or laid on the smart-card reader,
// opens the check-in dialog on its account as the Loyalty key does (the host asked for the family);
// a card that fits no scheme, or a swipe where the till takes no loyalty swipes, opens nothing.
TEST(LoyaltyCardScriptTest, ACheckInCardSwipedOrOnTheReaderOpensTheDialogOnItsAccount) {
  const char* const family = "6001,0,250,12,0,0,promo,family=2,CardName=Lee\r\nFAMILY,Ann,Lee,34,F\r\n";
  const std::string cancel = "ahead touch SL_MAIN.BUTCANCEL 0\nanswer YES\nloyalty\n";
  struct Case {
    const char* what;
    const char* tillColumn;
    std::string script;
    int requests;
    const char* loyalty;
  } cases[] = {
      {"swiped", "LoyaltySwipeEnable=1", "swipe 6001\n" + cancel, 1, "loyalty none"},
      {"on the reader", "SmartCardLoyaltyEnable=1", "smartcard 71 17 00 00\n" + cancel, 1, "loyalty none"},
      // Cancel leaves a sale with items the account the dialog fetched.
      {"swiped on a sale", "LoyaltySwipeEnable=1", "post 5376 1001\nswipe 6001\n" + cancel, 1,
       "loyalty card 6001 points 250"},
      {"a payment card", "LoyaltySwipeEnable=1", "swipe 4000123412341234\nloyalty\n", 0, "loyalty none"},
      {"no loyalty swipes", "LoyaltySwipeEnable=0", "swipe 6001\nloyalty\n", 0, "loyalty none"},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    FolderHost host(root.Path("HOST"), family);
    const std::string setup = brenlo::text::Format(
        "sql UPDATE CfgSys SET LoyType=4, LoyReq='%s', LoyTMO=10\nsql UPDATE CfgTills SET %s WHERE TillNo=1\n"
        "setting SL_GROUP1 16,1901,1902,5\nsetting SL_GROUP2 60,1903,1904,10\n",
        root.Path("HOST").c_str(), c.tillColumn);
    const std::string text = RunTill(root, setup + kAnnaTrades + c.script);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.requests, host.requests.load());
    if (c.requests) {
      ExpectLines(text, {"write SL_MAIN.ID[0] 6001", "write SL_MAIN.GRIDFAM[0] Ann",
                         "write MSGBOX.MSG[0] Ticket Entry will be cancelled"});
    } else {
      EXPECT_EQ(text.find("write SL_MAIN.ID[0] 6001"), std::string::npos) << text;
    }
    ExpectLines(text, {c.loyalty});
  }
}

}  // namespace
