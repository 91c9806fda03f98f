// Loyalty cards of the till's own schemes ("LoyType" 0) at the trading screen, driven by tillscript on
// a new demo root (scheme 1 "Brenlo Club", cards 633000 to 633999, not to be paid "On Account"): the
// Loyalty key takes a typed card into the sale or refuses it, takes it off again, the Card Info key
// says the till has no host's card information, and the scheme's payment permissions hold at payment.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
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
      {"out of range", "entry 999\nanswer OK\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Card not in valid range", "loyalty none"}},
      {"taken off again", "entry 633123\npost 315\nanswer Yes\npost 315\nloyalty\n",
       {"write MSGBOX.MSG[0] Loyalty already entered\\nDo you want to remove it?", "flags 0x0 scheme 0"}},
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

}  // namespace
