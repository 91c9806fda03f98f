// The loaders of the old fixed-format and configuration files and their converters, on files written
// by oldfix.py in the old programs' formats, each text file with CR LF and with LF line ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/records/SalesRuleDefs.h"
#include "oldload/Relicload.h"
#include "oldload/tests/OldFix.h"
#include "platform/paths/TempRoot.h"

namespace ol = brenlo::oldload;

namespace {

template <typename T>
T At(const void* p, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, sizeof v);
  return v;
}

std::string Str(const void* p, size_t width) {
  return std::string(static_cast<const char*>(p), strnlen(static_cast<const char*>(p), width));
}

class OldFilesTest : public oldload_test::OldFolderTest {
 protected:
  void TearDown() override {
    ol::DLcfgprt_close();
    ol::DLschedCloseDown();
    OldFolderTest::TearDown();
  }
  // oldfix.py KIND DIR ARGS..., text with CR LF or LF by the test's parameter.
  void Fix(const std::string& kind, std::vector<std::string> args) {
    std::vector<std::string> words = {kind};
    if (!GetParam()) words.push_back("--lf");
    words.push_back(base_);
    words.insert(words.end(), args.begin(), args.end());
    oldload_test::Fix(words);
  }
};

TEST_P(OldFilesTest, SystemFileNineLinesAndItsResults) {
  EXPECT_EQ(ol::DLcfgsys_load(), 1);
  Fix("cfgsys", {"4 1 2000 50 99 1 3 7 1F 2 0 1 0", "17.5, 5,0 0,0,0"});
  ASSERT_EQ(ol::DLcfgsys_load(), 0);
  const cfgsys_def* s = ol::GetOrv3cfgsys();
  EXPECT_EQ(Str(s->Name[0], 42), "Brenlo Old Site");
  EXPECT_EQ(s->Numb, 1);
  EXPECT_STREQ(s->Vatr, "VAT");
  EXPECT_FLOAT_EQ(s->Vatv[0], 17.5f);
  EXPECT_FLOAT_EQ(s->Vatv[1], 5.0f);
  const std::vector<int> got = {s->Tills, s->EowDay, s->PluMax, s->SrvMax, s->TblMax, s->Master,
                                s->DayCnt, s->WkCnt,  s->RepFlags, s->SysFlags, s->Eft, s->Loyalty};
  EXPECT_EQ(got, (std::vector<int>{4, 1, 2000, 50, 99, 1, 3, 7, 31, 2, 1, 0}));
  EXPECT_NE(ol::GetOrv3cfgsys(), &ol::DLcfgsys);   // a copy, taken at the call
  struct Case {
    const char* line9;
    const char* rates;
    int rc;
  } cases[] = {
      {"4 1 2000", "1,2,3,4,5,6", 4},
      {"4 1 2000 50", "1,2,3,4,5,6", 4},
      {"5 1 2000 50 99", "1,2,3,4,5", 3},
      {"5 1 2000 50 99", "", 3},
      {"6 2 300 40 30", "20 0 0 0 0 0 7", 0},   // a seventh rate is ignored; missing values are 0
  };
  for (const Case& c : cases) {
    Fix("cfgsys", {c.line9, c.rates});
    EXPECT_EQ(ol::DLcfgsys_load(), c.rc) << c.line9 << " / " << c.rates;
    EXPECT_EQ(ol::DLcfgsys.Tills, c.rc == 0 ? 6 : 4) << "only a whole load replaces the record";
  }
  EXPECT_EQ(ol::DLcfgsys.Master, 0);
  EXPECT_EQ(ol::DLcfgsys.Eft, 0);
  // A name line of 50 characters fills its field without terminator; a long rates line goes on as a
  // line of its own; a file of eight lines is short.
  dir_.Write("old/DATA/CFGSYS.DAT", std::string(50, 'N') + "\r\n\r\n\r\n\r\n\r\n1\r\n" + std::string(20, 'V') +
                                        "\r\n1 2 3 4 5 6\r\n1 2 3 4 5\r\n");
  ASSERT_EQ(ol::DLcfgsys_load(), 0);
  EXPECT_EQ(Str(ol::DLcfgsys.Name[0], 42), std::string(42, 'N'));
  EXPECT_EQ(std::string(ol::DLcfgsys.Vatr), std::string(15, 'V'));   // cut to its field
  dir_.Write("old/DATA/CFGSYS.DAT", "a\nb\nc\nd\ne\n1\nVAT\n1 2 3 4 5 6\n");
  EXPECT_EQ(ol::DLcfgsys_load(), 2);
}

TEST_P(OldFilesTest, TillFileSignatureLengthAndDefaults) {
  std::memset(ol::DLcfgtill, 0, sizeof ol::DLcfgtill);   // no extension read before
  Fix("cfgtill", {"3", "TillNo=9", "PrcDflt=0", "KbNo=4"});
  ASSERT_EQ(ol::DLcfgtill_load1(0, 3), 0);
  const cfgtill_def* t = ol::GetOrv3cfgtill();
  EXPECT_EQ(t->TillNo, 3);
  EXPECT_EQ(t->PrcDflt, 1);
  EXPECT_EQ(t->KbNo, 4);
  EXPECT_TRUE(t->OptFlags & TILLOPT_VALID);
  EXPECT_EQ(Str(t->Name, 22), "Till 3");
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(t) + 745, reinterpret_cast<const uint8_t*>(t) + 759),
            std::vector<uint8_t>(14, 0));
  Fix("cfgtill", {"3", "PrcDflt=2"});
  ASSERT_EQ(ol::DLcfgtill_load1(0, 3), 0);
  EXPECT_EQ(ol::GetOrv3cfgtill()->PrcDflt, 2);
  Fix("cfgtill", {"3", "Sig=4142"});
  EXPECT_EQ(ol::DLcfgtill_load1(0, 3), -63);
  Fix("cfgtill", {"3", "Size=700"});
  EXPECT_EQ(ol::DLcfgtill_load1(0, 3), -1);
  EXPECT_FALSE(At<uint16_t>(ol::DLcfgtill, 676) & TILLOPT_VALID);
  std::memset(ol::DLcfgtill, 0x5A, 8);
  EXPECT_EQ(ol::DLcfgtill_load1(0, 4), 1);
  EXPECT_EQ(ol::DLcfgtill[0], 0x5A);   // a missing file leaves the table as it was
  // The extension on request: a shorter one is no failure.
  dir_.Write("old/DATA/CFGT005.DAT", "BA" + std::string(743, '\0') + "EXT");
  ASSERT_EQ(ol::DLcfgtill_load1(1, 5), 0);
  EXPECT_EQ(Str(ol::DLcfgtill + 745, 3), "EXT");
  EXPECT_EQ(ol::GetOrv3cfgtill()->TillNo, 5);
}

TEST_P(OldFilesTest, PrintersWithRemoteNumbersAndTypeTables) {
  EXPECT_EQ(ol::DLcfgprt_load1(3), -77);
  Fix("cfgprt", {"3", "# printers", "A RECEIPT COM2 THERM80 40 2 1", "B KITCHEN RPT4", "", "A", "B BAR"});
  Settings({"[KWNET]", "x=1", "[RMDEV]", "rprinter=12 4", "RPrinter=13", "RPrinter 14 4", "[OTHER]", "RPrinter=15 4"});
  Fix("printerdef", {"[other]", "X=01", "[therm80]", "# cut", "CUT=1B 69", "none"});
  ASSERT_EQ(ol::DLcfgprt_load1(3), 0);
  ASSERT_EQ(ol::GetOrv3prt_cnt(), 2);   // the lines of kind A or B without a port fill no record
  const unsigned char* first = ol::DLcfgprt;
  const cfgprt_def* a = reinterpret_cast<const cfgprt_def*>(first);
  EXPECT_EQ(a->Active, 1);
  EXPECT_EQ(Str(a->Port, 9), "COM2");
  EXPECT_EQ(a->Chan, 2);
  EXPECT_EQ(a->Link, 1);
  EXPECT_EQ(Str(a->Type, 20), "THERM80");
  EXPECT_EQ(a->Linpp, 40);
  EXPECT_EQ(a->TopMrg, 2);
  EXPECT_EQ(a->FloType, 1);
  EXPECT_EQ(At<uint32_t>(first, 72), 5000u);
  EXPECT_EQ(At<uint16_t>(first, 64), 65535);
  const auto* table = static_cast<const unsigned char*>(ol::DLHandleData(At<uint32_t>(first, 93)));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(table, table + 8), (std::vector<unsigned char>{'C', 'U', 'T', 0, 2, 0x1b, 0x69, 0}));
  const unsigned char* second = first + ol::kPrinterEntry;
  EXPECT_EQ(At<int32_t>(second, 0), 0);
  EXPECT_EQ(At<int16_t>(second, 52), 3);
  EXPECT_EQ(second[27], 4);
  EXPECT_EQ(At<uint32_t>(second, 72), 2000u);
  EXPECT_EQ(At<uint16_t>(second, 64), 12);   // "rprinter=12 4" only: the others have one value, no "=" or come later
  EXPECT_EQ(At<uint32_t>(second, 93), 0u);
  const cfgprt_def* copy = ol::GetOrv3cfgprt(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->TillNo, 3);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(copy) + 213, reinterpret_cast<const uint8_t*>(copy) + 221),
            std::vector<uint8_t>(8, 0));
  EXPECT_EQ(ol::GetOrv3cfgprt(2), nullptr);
  const uint32_t handle = At<uint32_t>(first, 93);
  ol::DLcfgprt_close();
  EXPECT_EQ(ol::DLcfgprt, nullptr);
  EXPECT_EQ(ol::DLprt_cnt, 0);
  EXPECT_EQ(ol::DLHandleData(handle), nullptr);   // freed with the table

  // A section whose values pass 500 bytes gives a table of 500, its closing zero included.
  std::vector<std::string> big = {"[THERM80]"};
  for (int k = 0; k < 40; ++k) {
    std::string line(1, 'K');
    line.append(std::to_string(k)).append("=01 02 03 04 05 06 07 08 09 0A 0B 0C");
    big.push_back(line);
  }
  Fix("printerdef", big);
  ASSERT_EQ(ol::DLcfgprt_load1(3), 0);
  const auto* t = static_cast<const unsigned char*>(ol::DLHandleData(At<uint32_t>(ol::DLcfgprt, 93)));
  ASSERT_NE(t, nullptr);
  size_t n = 0;   // the entries: key, zero, count, data; then the closing zero
  while (t[n]) {
    n += std::strlen(reinterpret_cast<const char*>(t + n)) + 1;
    n += 1 + t[n];
  }
  EXPECT_LE(n + 1, 500u);
  EXPECT_GT(n + 1, 480u);
  // No old settings file: 1, the table built all the same; a file without printer lines: 0 and none.
  std::filesystem::remove_all(cdrive_);
  EXPECT_EQ(ol::DLcfgprt_load1(3), 1);
  EXPECT_EQ(ol::DLprt_cnt, 2);
  Fix("cfgprt", {"3", "# none", "C X COM1"});
  EXPECT_EQ(ol::DLcfgprt_load1(3), 0);
  EXPECT_EQ(ol::DLprt_cnt, 0);
  EXPECT_EQ(ol::DLcfgprt, nullptr);   // the table of the failed load before was freed
}

TEST_P(OldFilesTest, PluModifiersNineLinesOfNameAndMultiplier) {
  EXPECT_EQ(ol::DLplumod_load(), 1);
  Fix("plumod", {"Half:0.5", "Large Glass:1.25", "", "A:2", "B:1", "C:1", "D:1", "E:1", "F:3", "Ten:10"});
  ASSERT_EQ(ol::DLplumod_load(), 0);
  EXPECT_EQ(ol::GetOrv3plumod(0), nullptr);   // entry 0 is never filled
  ASSERT_NE(ol::GetOrv3plumod(2), nullptr);
  EXPECT_EQ(Str(ol::GetOrv3plumod(2)->Name, 22), "Large Glass");
  EXPECT_DOUBLE_EQ(ol::GetOrv3plumod(2)->Mult, 1.25);
  EXPECT_EQ(ol::GetOrv3plumod(3), nullptr);   // an empty line: empty name, multiplier 1
  EXPECT_DOUBLE_EQ(At<double>(ol::DLplumod, 3 * 30 + 22), 1.0);
  EXPECT_DOUBLE_EQ(ol::GetOrv3plumod(9)->Mult, 3.0);   // the tenth line is not read
  EXPECT_EQ(ol::GetOrv3plumod(10), nullptr);
  EXPECT_EQ(ol::GetOrv3plumod(-1), nullptr);
  // Eight lines: 2 with entries 1 to 8; a line without blank, one ending in blanks, one too long.
  dir_.Write("old/DATA/PLUMOD.DAT", "X51.5\r\nTail  \r\n" + std::string(85, 'L') + " 2.00\r\n4\n5\n6\n7\n");
  EXPECT_EQ(ol::DLplumod_load(), 2);
  EXPECT_EQ(Str(ol::GetOrv3plumod(1)->Name, 22), "X");
  EXPECT_DOUBLE_EQ(ol::GetOrv3plumod(1)->Mult, 1.5);   // read from the third character
  EXPECT_EQ(Str(ol::GetOrv3plumod(2)->Name, 22), "Tail");
  EXPECT_DOUBLE_EQ(ol::GetOrv3plumod(2)->Mult, 0.0);
  EXPECT_EQ(Str(ol::GetOrv3plumod(3)->Name, 22), "L");        // the first 79 characters, without blank
  EXPECT_EQ(Str(ol::GetOrv3plumod(4)->Name, 22), "LLLLLL");   // the rest, a line of its own
  EXPECT_DOUBLE_EQ(ol::GetOrv3plumod(4)->Mult, 2.0);
  EXPECT_EQ(Str(ol::GetOrv3plumod(8)->Name, 22), "7");
  EXPECT_EQ(Str(ol::GetOrv3plumod(9)->Name, 22), "F");   // not reached: kept (the callers refuse a 2)
}

TEST_P(OldFilesTest, PaymentMethodsDefinedOnlyByWholeLines) {
  EXPECT_EQ(ol::DLpaymeth_load(), 1);
  Fix("paymeth", {"1:Cash:0:1:1:1:0:1:0:0", "2:Card:500:1:0:0:0:0:2:1", "3:Cheque", "", "17:Nope:0:1:1:1:1:1:1:1"});
  ASSERT_EQ(ol::DLpaymeth_load(), 0);
  const paymeth_def* cash = ol::GetOrv3paymeth(1);
  ASSERT_NE(cash, nullptr);
  EXPECT_EQ(cash->PymNo, 2);
  EXPECT_EQ(Str(cash->Name, 22), "Cash");
  EXPECT_EQ(cash->Flags, 0x0001 | 0x02 | 0x04 | 0x08 | 0x20);
  const paymeth_def* card = ol::GetOrv3paymeth(2);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Floor, 500);
  EXPECT_EQ(card->Flags, 0x0001 | 0x02 | (2 << 6) | 0x0100);
  EXPECT_EQ(ol::GetOrv3paymeth(3), nullptr);   // only the number and a quoted name
  EXPECT_EQ(ol::GetOrv3paymeth(17), nullptr);
  // The table is not cleared: entries the next file does not name stay; quotes of either kind,
  // commas as separators, an unclosed quote ignores the rest of the line.
  dir_.Write("old/DATA/PAYMETH.DAT", "5,'Gift Card',0,1,0,0,0,0,0,0\r\n2 \"Card\r\n");
  ASSERT_EQ(ol::DLpaymeth_load(), 0);
  EXPECT_NE(ol::GetOrv3paymeth(1), nullptr);
  EXPECT_EQ(Str(ol::GetOrv3paymeth(5)->Name, 22), "Gift Card");
  EXPECT_EQ(ol::GetOrv3paymeth(2), nullptr);
}

TEST_P(OldFilesTest, PresetsOfAScreenOrTheCommonFile) {
  EXPECT_EQ(ol::DLpreset_load(3), 1);
  Fix("preset", {"-", "0:1000", "98:70000", "99:5", "", "4:9"});
  ASSERT_EQ(ol::DLpreset_load(3), 0);   // PRESET3.DAT is missing: PRESET.DAT
  ASSERT_NE(ol::GetOrv3preset(98), nullptr);
  EXPECT_EQ(ol::GetOrv3preset(98)->PLU, 70000u);
  EXPECT_EQ(ol::GetOrv3preset(98)->ScrnNo, 3);
  EXPECT_EQ(ol::GetOrv3preset(0)->PresetNo, 0);
  EXPECT_EQ(ol::GetOrv3preset(4), nullptr);   // after the empty line
  EXPECT_EQ(ol::GetOrv3preset(99), nullptr);
  // Screen 0: the keyboard number of the loaded till.
  Fix("preset", {"2", "7:-5"});
  Fix("cfgtill", {"1", "KbNo=2"});
  ASSERT_EQ(ol::DLcfgtill_load1(0, 1), 0);
  ASSERT_EQ(ol::DLpreset_load(0), 0);
  EXPECT_EQ(ol::GetOrv3preset(0), nullptr);   // cleared by the load
  EXPECT_EQ(static_cast<int64_t>(ol::GetOrv3preset(7)->PLU), -5);
  EXPECT_EQ(ol::GetOrv3preset(7)->ScrnNo, 0);
}

TEST_P(OldFilesTest, MixAndMatchDatesFromDayNumbers) {
  EXPECT_EQ(ol::DLmm_load(), -1);
  Fix("mm", {"0:1000:1:2:1:366:2:3:0:0:5:150", "1:1001:0:0:366:0:1:0:0:0:0:99", "2:1002:0:0:0:10:1:0:0:0:0:1",
             "3:1003:0:0:45291:45657:1:0:0:0:0:1", "", "4:1004:0:0:1:2:1:0:0:0:0:1"});
  ASSERT_EQ(ol::DLmm_load(), 0);
  const mixmatch2_def* m = ol::GetOrv3mm(0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->MMNo, 1);
  EXPECT_EQ(m->Plu, 1000u);
  EXPECT_EQ(At<uint32_t>(m, 12), 1u | 2u << 16);
  EXPECT_EQ(m->DateStart, 19000101);
  EXPECT_EQ(m->DateEnd, 19010101);
  EXPECT_EQ(m->Count[0], 2);
  EXPECT_EQ(m->Count[4], 5);
  EXPECT_EQ(m->MMValue, 150);
  EXPECT_EQ(ol::GetOrv3mm(1)->DateEnd, 18991231);
  EXPECT_EQ(ol::GetOrv3mm(1)->DateStart, 19010101);   // again the same
  EXPECT_EQ(ol::GetOrv3mm(2), nullptr);                // start day 0
  EXPECT_EQ(ol::GetOrv3mm(3)->DateStart, 20240101);
  EXPECT_EQ(ol::GetOrv3mm(3)->DateEnd, 20250101);      // across a leap year
  EXPECT_EQ(ol::GetOrv3mm(4), nullptr);                // after the empty line
  EXPECT_EQ(ol::GetOrv3mm(50), nullptr);
  EXPECT_EQ(At<int32_t>(ol::DLmm, 38 + 8), 366);        // the table keeps its day numbers
}

TEST_P(OldFilesTest, CurrenciesCutToTheirFields) {
  EXPECT_EQ(ol::DLexch_load(), 0);
  Fix("exch", {"0:Euro:EUR:2:1.15", "1", "2:AVeryLongCurrencyName:ABCD:0:150.5", "", "3:Dollar:$:2:1.3"});
  ASSERT_EQ(ol::DLexch_load(), 1);
  const forex_def* e = ol::GetOrv3forex(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->ForexNo, 1);
  EXPECT_EQ(e->EntryNoDP, 0);
  EXPECT_STREQ(e->Description, "Euro");
  EXPECT_STREQ(e->Symbol, "EUR");
  EXPECT_EQ(e->DP, 2);
  EXPECT_DOUBLE_EQ(e->toPound, 1.15);
  EXPECT_EQ(ol::GetOrv3forex(1), nullptr);   // an empty entry
  EXPECT_STREQ(ol::GetOrv3forex(2)->Description, "AVeryLongCur");
  EXPECT_STREQ(ol::GetOrv3forex(2)->Symbol, "ABC");
  EXPECT_EQ(ol::GetOrv3forex(3), nullptr);   // after the empty line
  EXPECT_EQ(ol::GetOrv3forex(9), nullptr);
}

TEST_P(OldFilesTest, LoyaltyFirstLineThenSettings) {
  EXPECT_EQ(ol::DLload_loyalty(), -1);
  Fix("loyalty", {"# loyalty", "  # indented comment", "1,2,3", "4,1x,250,1234,56789", "format=NNNN", "CHECK=0", "check=3"});
  ASSERT_EQ(ol::DLload_loyalty(), 0);
  const unsigned char* l = ol::GetOrv3loyalty();
  EXPECT_EQ(l, ol::DLloyalty);
  EXPECT_EQ(At<int16_t>(l, 0), 4);
  EXPECT_EQ(At<uint16_t>(l, 2), 1 | 2);   // the last CHECK decides
  EXPECT_EQ(At<int32_t>(l, 4), 250);
  EXPECT_EQ(Str(l + 8, 20), "0000000000000001234");
  EXPECT_EQ(Str(l + 28, 20), "0000000000000056789");
  EXPECT_EQ(Str(l + 48, 20), "NNNN");
  Fix("loyalty", {"4,0,1", "CHECK=0"});
  EXPECT_EQ(ol::DLload_loyalty(), -1);
  EXPECT_EQ(At<uint16_t>(ol::DLloyalty, 2), 2);   // cleared, check on
}

TEST_P(OldFilesTest, KeyMacrosWithContinuationLines) {
  char text[64];
  EXPECT_EQ(ol::DLkmac_get(2, 3, text, sizeof text), -1);
  Fix("kbmac", {"2", "# macros", "1 FIRST", "", "3 ONE", "  0 TWO", "4 OTHER", "0 MORE", "3 THREE", "5"});
  EXPECT_EQ(ol::DLkmac_get(2, 3, text, sizeof text), 0);
  EXPECT_STREQ(text, "ONE TWO THREE");
  EXPECT_EQ(ol::DLkmac_get(2, 4, text, sizeof text), 0);
  EXPECT_STREQ(text, "OTHER MORE");
  EXPECT_EQ(ol::DLkmac_get(2, 5, text, sizeof text), 1);   // a number without text
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ol::DLkmac_get(2, 3, text, 8), 0);   // what does not fit ends the reading
  EXPECT_STREQ(text, "ONE TWO");
  EXPECT_EQ(ol::DLkmac_get(2, 3, text, 3), 1);
}

TEST_P(OldFilesTest, FunctionControlsAndAddedNamesWrittenBack) {
  EXPECT_EQ(ol::DLfuncctrl_load(), 1);
  Fix("funcctrl", {"1:VOID:3:5", "100:LAST:1:0"});
  Fix("funcnew", {"2,REFUND", "1,CLASH", "101,NONE", "5 LONGNAME99"});
  ASSERT_EQ(ol::DLfuncctrl_load(), 0);
  const funcctrl2_def* f = ol::GetOrv3funcctrl(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FuncNo, 1);
  EXPECT_STREQ(f->Name, "VOID");   // a name of its own stays
  EXPECT_EQ(f->Auth, 3);
  EXPECT_EQ(f->Flags, 5);
  EXPECT_EQ(Str(ol::GetOrv3funcctrl(1)->Reserved4, 2), "A1");
  EXPECT_STREQ(ol::GetOrv3funcctrl(1)->Name, "REFUND");
  EXPECT_STREQ(ol::GetOrv3funcctrl(4)->Name, "LONGNAME");
  EXPECT_EQ(ol::GetOrv3funcctrl(99)->FuncNo, 100);
  EXPECT_EQ(ol::GetOrv3funcctrl(2), nullptr);
  EXPECT_EQ(ol::GetOrv3funcctrl(100), nullptr);
  // The names added were written back whole.
  const std::string file = dir_.Read("old/DATA/FUNCCTRL.DAT");
  ASSERT_EQ(file.size(), 1500u);
  EXPECT_EQ(file.substr(15, 8), std::string("A1REFUND"));
  // A binary file of 7 bytes: what it holds, the rest cleared.
  Fix("funcctrl", {"--size", "7", "1:ABCDE"});
  std::filesystem::remove(dir_.Path("old/DATA/FUNCNEW.TXT"));
  ASSERT_EQ(ol::DLfuncctrl_load(), 0);
  EXPECT_STREQ(ol::GetOrv3funcctrl(0)->Name, "ABCDE");
  EXPECT_EQ(ol::GetOrv3funcctrl(0)->Auth, 0);
  EXPECT_EQ(ol::GetOrv3funcctrl(99), nullptr);
}

TEST_P(OldFilesTest, PromotionsNumberedByTheirFile) {
  EXPECT_EQ(ol::DLprom_load(2), 1);
  Fix("prom", {"2", "0:2:150:1000:1:3:Lunch deal", "1", "", "8:1:5:0:0:0:A description too long", "9:1:1:1:1:1:Nine"});
  ASSERT_EQ(ol::DLprom_load(2), 0);
  const promdet_def* p = ol::GetOrv3proms(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PromNo, 11);
  EXPECT_EQ(p->Type, 2);
  EXPECT_EQ(p->Value, 150);
  EXPECT_EQ(p->Trip, 1000);
  EXPECT_EQ(p->DptNo, -1);
  EXPECT_EQ(p->Flags, 1);
  EXPECT_EQ(p->CatFlags, 3);
  EXPECT_STREQ(p->Description, "Lunch deal");
  EXPECT_EQ(ol::GetOrv3proms(1), nullptr);   // an empty entry
  EXPECT_STREQ(ol::GetOrv3proms(8)->Description, "A description t");
  EXPECT_EQ(ol::GetOrv3proms(9), nullptr);
  Fix("prom", {"1", "8:1:5:0:0:0:Eight"});
  ASSERT_EQ(ol::DLprom_load(1), 0);
  EXPECT_EQ(ol::GetOrv3proms(8)->PromNo, 9);
  EXPECT_EQ(ol::GetOrv3proms(0), nullptr);   // cleared by the load
}

TEST_P(OldFilesTest, TimePlanLinesAndTheirRefusals) {
  EXPECT_EQ(ol::DLsched_init0(3), 1);
  Fix("sched", {"3",
                "2 D1111100 11:00 14:30 PRICE 4 $D=Lunch",   // Monday to Friday
                "1 D0000011 00:02 10:00 PRICE 2 Weekend",    // Saturday and Sunday
                "1 7 10:00 11:00 PRICE 3",                   // Sunday
                "",
                "1 * 24:00 10:00 PRICE 1",                   // refused: 24:00
                "1 * 10:60 11:00 PRICE 1",                   // refused: minutes 60
                "1 * 10:00 11:00 PRICE 5",                   // refused: band 5 of type 1
                "1 8 10:00 11:00 PRICE 1",                   // refused: day 8
                "1 * 10:00 11:00 price 1",                   // refused: not PRICE
                "2 1 09:00 09:03 PRICE 5"});                 // band 5 of type 2
  ASSERT_EQ(ol::DLsched_init0(3), 0);
  EXPECT_EQ(ol::DLsched_init0(3), 999);
  ASSERT_EQ(ol::GetOrv3nsched(), 4);
  struct Want {
    uint32_t type, days;
    int start, end, endPeriod, ipam;
    const char* text;
  } want[] = {{1, 0x3E, 660, 870, 865, 24, "Lunch"},
              {0, 0x41, 2, 600, 595, 2, "Weekend"},
              {0, 0x01, 600, 660, 655, 3, ""},
              {1, 0x02, 540, 543, 538, 25, ""}};
  for (int i = 0; i < 4; ++i) {
    const schedule_def* e = ol::GetOrv3psched(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->PlanNo, 3);
    EXPECT_EQ(e->EntryNo, i + 1);
    EXPECT_EQ(e->Type, want[i].type) << i;
    EXPECT_EQ(e->Days, want[i].days) << i;
    EXPECT_EQ(e->Start, want[i].start) << i;
    EXPECT_EQ(e->End, want[i].end) << i;
    EXPECT_EQ(e->EndPeriodStart, want[i].endPeriod) << i;
    EXPECT_EQ(e->IPam1, want[i].ipam) << i;
    EXPECT_STREQ(ScheduleNameGet(*e), want[i].text) << i;
    EXPECT_EQ(e->Active, 1);
    EXPECT_EQ(At<uint64_t>(e, 28), 0u);   // reserved
  }
  EXPECT_EQ(ol::GetOrv3psched(4), nullptr);
  EXPECT_EQ(At<int32_t>(ol::DLpsched, 36), 4);   // the table keeps the file's action number
  const uint32_t text = At<uint32_t>(ol::DLpsched, 48);
  EXPECT_STREQ(static_cast<const char*>(ol::DLHandleData(text)), "Lunch");
  ol::DLschedCloseDown();
  EXPECT_EQ(ol::DLpsched, nullptr);
  EXPECT_EQ(ol::DLnsched, 4);
  EXPECT_EQ(ol::DLHandleData(text), nullptr);
  EXPECT_EQ(ol::GetOrv3psched(0), nullptr);
  Fix("sched", {"0", "1 5 10:00 11:00 PRICE 1"});
  ASSERT_EQ(ol::DLsched_init(), 0);
  EXPECT_EQ(ol::GetOrv3psched(0)->Days, 0x20u);   // 5 is Friday
}

// One current number for the promotion, time-plan, till and printer loads: a converter reads the
// number of the last of them.
TEST_P(OldFilesTest, TheCurrentNumberIsSharedBetweenLoads) {
  Fix("prom", {"2", "0:2:150:1000:1:3:Lunch"});
  Fix("sched", {"4", "2 * 10:00 11:00 PRICE 1"});
  Fix("cfgtill", {"6"});
  ASSERT_EQ(ol::DLprom_load(2), 0);
  EXPECT_EQ(ol::GetOrv3proms(0)->PromNo, 11);
  ASSERT_EQ(ol::DLsched_init0(4), 0);
  EXPECT_EQ(ol::GetOrv3proms(0)->PromNo, 31);
  EXPECT_EQ(ol::GetOrv3psched(0)->IPam1, 31);
  ASSERT_EQ(ol::DLcfgtill_load1(0, 6), 0);
  EXPECT_EQ(ol::GetOrv3psched(0)->PlanNo, 6);
  EXPECT_EQ(ol::DLcfgprt_load1(7), -77);   // set before the open
  EXPECT_EQ(ol::GetOrv3cfgtill()->TillNo, 7);
}

// Every converter writes every byte of its output: the bytes against records made field by field.
TEST_P(OldFilesTest, ConvertersWriteWholeRecords) {
  Fix("plumod", {"Half:0.5", "", "", "", "", "", "", "", ""});
  Fix("paymeth", {"4:Card:250:1:0:0:0:0:3:1"});
  Fix("preset", {"-", "7:1234"});
  Fix("exch", {"5:Euro:EUR:2:1.5"});
  ASSERT_EQ(ol::DLplumod_load(), 0);
  ASSERT_EQ(ol::DLpaymeth_load(), 0);
  ASSERT_EQ(ol::DLpreset_load(1), 0);
  ASSERT_EQ(ol::DLexch_load(), 1);
  plumod2_def mod{};
  mod.ModNo = 1;
  std::strcpy(mod.Name, "Half");
  mod.Mult = 0.5;
  EXPECT_EQ(std::memcmp(ol::GetOrv3plumod(1), &mod, sizeof mod), 0);
  paymeth_def pay{};
  pay.PymNo = 5;
  std::strcpy(pay.Name, "Card");
  pay.Floor = 250;
  pay.Flags = 0x0001 | 0x0002 | 0x00C0 | 0x0100;
  EXPECT_EQ(std::memcmp(ol::GetOrv3paymeth(4), &pay, sizeof pay), 0);
  preset2_def preset{};
  preset.ScrnNo = 1;
  preset.PresetNo = 7;
  preset.PLU = 1234;
  preset.Reserved16[0] = 1;   // the entry's flags
  EXPECT_EQ(std::memcmp(ol::GetOrv3preset(7), &preset, sizeof preset), 0);
  forex_def fx{};
  fx.ForexNo = 6;
  std::strcpy(fx.Description, "Euro");
  std::strcpy(fx.Symbol, "EUR");
  fx.DP = 2;
  fx.toPound = 1.5;
  EXPECT_EQ(std::memcmp(ol::GetOrv3forex(5), &fx, sizeof fx), 0);
  EXPECT_EQ(ol::GetOrv3plumod(1), ol::GetOrv3plumod(1));   // one static output
}

INSTANTIATE_TEST_SUITE_P(LineEnds, OldFilesTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CrLf" : "Lf"; });

}  // namespace
