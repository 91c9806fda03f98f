/*
 * Writes an INI file under a temporary root, loads its [KWNET] section into the global settings
 * and checks the values kept, including conversions, repeated keys and a missing file. Further
 * tests call the currency and number-mask parsers directly, without a file. Settings, currency
 * characters and currency type are globals that outlive a test, so the fixture resets them before
 * each one.
 */
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"

namespace {

class ShellNetSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_NetSettings = NetSettings();
    g_CurrencyChars = CurrencyChars();
    g_CurrencyType = 0;
    LogSetDebugLimitKB(0);
  }
  void TearDown() override {
    DBClose();   // loading reads till settings through the database
    SetTillSettingsPath("");
    LogSetDebugLimitKB(0);
  }
  int Load(const std::string& kwnet) {
    // The tested keys sit between two sections that hold a TIMEOUT and a RETRIES of their own. A
    // reader that ignored section borders would pick up the 9 or the 8.
    root_.Write("Data/Till003/Orvant.INI", "[OTHER]\r\nTIMEOUT=9\r\n[KWNET]\r\n" + kwnet + "[AFTER]\r\nRETRIES=8\r\n");
    SetTillSettingsPath(root_.Path("Data/Till003/Orvant.INI"));
    return LoadNetSettings();
  }
  brenlo::paths::TempRoot root_;
};

struct TimeoutCase {
  const char* value;
  uint16_t ms;
};

TEST_F(ShellNetSettingsTest, TimeoutSecondsKeptIn16Bits) {
  // Seconds become milliseconds in a uint16_t: 70 gives 70000, and 70000 - 65536 = 4464. Zero and
  // text that is no number both end as one second.
  const TimeoutCase cases[] = {{"0", 1000}, {"3", 3000}, {"70", 4464}, {"x", 1000}};
  for (const TimeoutCase& c : cases) {
    ASSERT_EQ(Load(std::string("TIMEOUT=") + c.value + "\r\n"), 4);
    EXPECT_EQ(g_NetSettings.timeoutMs, c.ms) << c.value;
  }
}

TEST_F(ShellNetSettingsTest, KeysOfTheSection) {
  ASSERT_EQ(Load("retries=0\r\nEFTTIMEOUT=30\r\nEFTMAXCHAN=4\r\nPLSAL1=C:\\Sales\r\nLOYALTYTEXT=one\r\n"
                 "LOYALTYTEXT=two\r\nWAITERMATE=3\r\nWAITERMATE=7\r\nBARCOVERS=2\r\nCURTEXT2=DOLLARS\r\n"
                 "TABLETMR=9\r\nCUSTNAMES=12\r\nCURRENCYBILL=1\r\nUNKNOWN=5\r\n"),
            4);
  EXPECT_EQ(g_NetSettings.retries, 2);   // 0 becomes 2; the later section's value is not read
  EXPECT_EQ(g_NetSettings.eftTimeoutMs, 30000);
  EXPECT_EQ(g_NetSettings.eftMaxChan, 4);
  EXPECT_EQ(g_NetSettings.plSal1, "C:\\Sales");
  // Repeated LOYALTYTEXT lines are collected in file order, each ended by a newline, where a plain
  // key holds one value.
  EXPECT_EQ(g_NetSettings.loyaltyText, "one\ntwo\n");
  EXPECT_EQ(g_NetSettings.handHeldSlots[3], 'W');
  EXPECT_EQ(g_NetSettings.barCovers, 2);
  EXPECT_EQ(g_NetSettings.curText2, "DOLLARS");
  EXPECT_EQ(g_NetSettings.tableTimer, 9);
  EXPECT_EQ(g_NetSettings.custNames, 2);
  EXPECT_EQ(g_NetSettings.custNamePrompt, 0);
  EXPECT_EQ(g_NetSettings.currencyBill, 1);
  // This is the preset for a section without a TIMEOUT key; a TIMEOUT of 0 would give 1000
  // instead.
  EXPECT_EQ(g_NetSettings.timeoutMs, 2000);   // the other section's TIMEOUT is not read
}

TEST_F(ShellNetSettingsTest, LoyaltyTextClearedAtEveryLoad) {
  Load("LOYALTYTEXT=first\r\n");
  // Without the clearing the second load would leave "first\nsecond\n", since the text is built by
  // appending.
  Load("LOYALTYTEXT=second\r\n");
  EXPECT_EQ(g_NetSettings.loyaltyText, "second\n");
}

TEST_F(ShellNetSettingsTest, DebugLettersSetLogLimitAndDiagnostics) {
  ASSERT_EQ(Load("DEBUG=L512,S\r\n"), 4);
  EXPECT_TRUE(g_NetSettings.debugSplit);
  EXPECT_FALSE(g_NetSettings.debugMemory);
  // The limit is read from an open log, as a closed one reports -1. The reopening also shows that
  // the 512 KB set by the letter L survive it.
  LogClose();
  LogOpen();
  EXPECT_EQ(LogLimitBytes(), 512 * 1024);
  LogClose();
}

TEST_F(ShellNetSettingsTest, MissingFileKeepsValues) {
  g_NetSettings.tableTimer = 42;
  SetTillSettingsPath(root_.Path("Data/none.INI"));
  // A file that cannot be found returns 1 where a load returns 4, and leaves the settings as they
  // were.
  EXPECT_EQ(LoadNetSettings(), 1);
  EXPECT_EQ(g_NetSettings.tableTimer, 42);
}

TEST_F(ShellNetSettingsTest, CurrencyCharacters) {
  // The result tells whether the key is of the CURCHAR family, not whether a character was set by
  // it.
  EXPECT_FALSE(ParseCurChar("CURTEXT2", "x"));
  EXPECT_TRUE(ParseCurChar("CURCHARX9", "1"));   // a CURCHAR key that selects nothing
  EXPECT_TRUE(ParseCurChar("curchar", "0x24"));
  EXPECT_TRUE(ParseCurChar("CURCHARP2", "010"));
  // A display key takes a second value, its companion: either a character such as e or a number
  // such as 99, after a comma or an equals sign.
  EXPECT_TRUE(ParseCurChar("CURCHARD1", "128,e"));
  EXPECT_TRUE(ParseCurChar("CURCHARD2", "35 = 99"));
  EXPECT_EQ(g_CurrencyChars.screen, 0x24);
  EXPECT_EQ(g_CurrencyChars.printer2, 8);   // C notation: octal
  EXPECT_EQ(g_CurrencyChars.display1, 128);
  EXPECT_EQ(g_CurrencyChars.companion1, 'e');
  EXPECT_EQ(g_CurrencyChars.display2, 35);
  EXPECT_EQ(g_CurrencyChars.companion2, 99);
}

TEST_F(ShellNetSettingsTest, CurrencyDefaultsByType) {
  g_CurrencyChars.screen = 163;
  // Defaults fill only fields that are still 0, so values read from the settings must be in place
  // before this call.
  g_CurrencyChars.printer2 = 7;   // already set: kept
  g_CurrencyType = 0;
  SetCurrencyDefaults();
  EXPECT_EQ(g_CurrencyChars.display1, 163);
  EXPECT_EQ(g_CurrencyChars.printer1, 156);
  EXPECT_EQ(g_CurrencyChars.display2, 238);
  EXPECT_EQ(g_CurrencyChars.printer2, 7);
  EXPECT_EQ(g_CurrencyChars.companion1, 'p');
  EXPECT_FALSE(g_CurrencyChars.legacyCurrency);

  g_CurrencyChars = CurrencyChars();
  g_CurrencyType = 2;
  SetCurrencyDefaults();
  EXPECT_EQ(g_CurrencyChars.display1, 238);
  EXPECT_EQ(g_CurrencyChars.printer1, 124);
  // Type 2 has 238 on the first display and 163 on the second, the reverse of type 0.
  EXPECT_EQ(g_CurrencyChars.display2, 163);
  EXPECT_EQ(g_CurrencyChars.printer2, 156);
  EXPECT_EQ(g_CurrencyChars.companion2, 'c');
  EXPECT_TRUE(g_CurrencyChars.legacyCurrency);

  g_CurrencyChars = CurrencyChars();
  g_CurrencyType = 7;
  SetCurrencyDefaults();
  // A type without defaults leaves the characters at 0.
  EXPECT_EQ(g_CurrencyChars.printer1, 0);
}

struct MaskCase {
  const char* text;
  uint16_t mask;
};

// A printed line shown on the screen: the printers' code-page currency characters become the
// screen's; a printer character in plain ASCII (a letter or "$") is left alone, as is everything else.
TEST_F(ShellNetSettingsTest, PrinterLinesShowTheScreensCurrency) {
  EXPECT_EQ(ScreenCurrencySymbol(), '\xA3');   // unset: the stored pound sign
  g_CurrencyChars.screen = 0xA3;
  g_CurrencyChars.printer1 = 0x9C;
  g_CurrencyChars.printer2 = 'E';
  // The literals are split because a hex escape takes every hex digit that follows: "\x9C12" would
  // be read as one escape.
  EXPECT_EQ(PrinterLineForScreen("Total \x9C" "12.50 or E14.00"), "Total \xA3" "12.50 or E14.00");
  g_CurrencyChars.screen = '$';
  g_CurrencyChars.printer2 = 0xD5;
  EXPECT_EQ(PrinterLineForScreen("\x9C" "1 \xD5" "2 \xE9"), "$1 $2 \xE9");
  g_CurrencyChars.printer1 = g_CurrencyChars.printer2 = 0;
  // A printer character of 0 means unset and replaces nothing, so the byte stays as it was.
  EXPECT_EQ(PrinterLineForScreen("\x9C" "3"), "\x9C" "3");
}

TEST_F(ShellNetSettingsTest, NumberMask) {
  // Number n sets bit n - 1: 1, 3 and 16 give 0x0001 + 0x0004 + 0x8000 = 0x8005. An asterisk sets
  // all 16 bits; 0, 17 and letters set none.
  const MaskCase cases[] = {
      {"1, 3 16", 0x8005}, {"1,3,16", 0x8005}, {"2 *", 0xFFFF}, {"0,17 x", 0}, {"", 0}, {"4\t5\n", 0x18},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(ParseNumberMask(c.text), c.mask) << c.text;
}

}  // namespace
