// Pure look-ups of the payments: foreign-currency rounding, the swipe pattern reader, and the day
// fields of the status exchange carried from a master to a slave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "db/records/ListRecords.h"

#include "till/payments/tests/PaymentTestSupport.h"
#include "till/screen/CardReader.h"
#include "till/screen/Macros.h"

// Checks look-ups by their results: the first two tests run tables of cases without a fixture, the
// others set up till rows and globals through the payment fixture. The status tests let one
// process play both master and slave: a reply is filled from the master's day, the known day is
// cleared, and the reply is taken back in. The swipe and currency tests write settings first and
// then call the reader or loader, since the outcome depends on those rows. Globals such as
// g_IsMaster, MasterDayKnown and the card buffer carry over between steps, so the order within a
// test matters.
TEST(ForexRate, RoundsHalfUpAtTheCurrencysDecimals) {
  // The amount is in hundredths: 1000 at 1.1875 is 11.875, which gives 11.88 at dp 2, stays 11.875
  // at dp 0 and goes to whole tens, 10.0, at dp -1. Halves go upwards, not away from zero, so
  // -11.875 becomes -11.87. The rate 0.285 has no exact binary form, yet its half must still round
  // up to 0.29.
  struct Case {
    int32_t amount;
    double toPound;
    int dp;
    double want;
  } cases[] = {
      {1000, 1.1875, 2, 11.88}, {1000, 1.1875, 0, 11.875}, {1000, 1.1875, -1, 10.0},
      {24, 1.1875, 2, 0.29},    {100, 0.285, 2, 0.29},     {-1000, 1.1875, 2, -11.87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " at " << c.toPound << " dp " << c.dp);
    EXPECT_DOUBLE_EQ(c.want, ForexRate(c.amount, c.toPound, c.dp));
  }
  // 20.0 / 1.1875 is 16.842, so 1684 in hundredths of home money; a rate of 0 gives 0 instead of a
  // division.
  EXPECT_EQ(1684, ForexToHome(20.0, 1.1875));
  EXPECT_EQ(0, ForexToHome(20.0, 0));
}

// In a pattern %n reads exactly n digits, ? takes one character of any kind and anything else must
// match itself. The codes are 1 for a read number, -1 for an empty pattern, -2 for text that ends
// too soon (a ? needs its character too), -3 for a wrong literal and -4 for a non-digit under %n.
TEST(SwipeMatch, ReadsDigitsByPatternAndNamesEachMismatch) {
  struct Case {
    const char* pattern;
    const char* text;
    int rc;
    int64_t value;
  } cases[] = {
      {";%4?", ";1234=", 1, 1234},  {"??%2", "AB07", 1, 7},     {"%3", "12", -2, 0},
      {"", "123", -1, 0},           {";%2", ":12", -3, 0},      {"%3", "1x3", -4, 0},
      {"T%2?", "T42", -2, 0},       {"%12", "000000000042", 1, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.text);
    // Starts at -1 so that a failed match can be seen to leave the caller's value alone.
    int64_t v = -1;
    EXPECT_EQ(c.rc, SwipeMatch(c.pattern, c.text, v));
    if (c.rc == 1) EXPECT_EQ(c.value, v);
    else EXPECT_EQ(-1, v);
  }
}

using StatusReply = paytest::PaymentTest;

TEST_F(StatusReply, DayFieldsGoFromMasterToSlave) {
  ASSERT_EQ(0, StartOfDay());
  const MasterDay master = MasterDayRead();
  ASSERT_EQ(1, master.started);
  uint8_t reply[200];
  // A non-zero filler, so the state and the zero that ends the date can only have come from
  // FillStatusReply.
  std::memset(reply, 0xEE, sizeof reply);
  FillStatusReply(reply, sizeof reply);
  int32_t state = 0;
  std::memcpy(&state, reply + kStatusReplyDayOffset, 4);
  EXPECT_EQ(1, state);
  EXPECT_EQ(master.date, std::string(reinterpret_cast<char*>(reply + kStatusReplyDateOffset)));

  MasterDayKnown() = MasterDay{};
  // One byte short of the day fields' end is refused whole: the known day stays not started.
  EXPECT_FALSE(TakeStatusReply(reply, kStatusReplyDayEnd - 1));
  EXPECT_FALSE(MasterDayStarted());
  ASSERT_TRUE(TakeStatusReply(reply, sizeof reply));
  EXPECT_TRUE(MasterDayStarted());
  EXPECT_EQ(master.dayNo, MasterDayKnown().dayNo);
  EXPECT_EQ(master.date, MasterDayKnown().date);
  EXPECT_TRUE(IsDayStarted());
  EXPECT_FALSE(LocalDayStarted());   // this till's row takes the day when its session opens
  ASSERT_EQ(1, CVirtualTill(g_TillNo).OpenSession());
  EXPECT_TRUE(LocalDayStarted());
}

TEST_F(StatusReply, MasterEndOfDayIsSeenByAnOpenSession) {
  ASSERT_EQ(0, StartOfDay());
  ASSERT_EQ(1, CVirtualTill(g_TillNo).OpenSession());
  EXPECT_FALSE(MasterEodPerformed());   // the master reads its own day
  g_IsMaster = 0;                       // a slave knows the master's day from the status exchange
  MasterDayKnown() = MasterDayRead();
  EXPECT_FALSE(MasterEodPerformed());
  MasterDay ended = MasterDayKnown();
  ended.started = 0;
  MasterDayKnown() = ended;
  EXPECT_TRUE(MasterEodPerformed());
  MasterDay next = MasterDayRead();
  // The known day is still marked started here; a date other than the session's is enough to count
  // as an end of day.
  next.date = "19990101060000";
  MasterDayKnown() = next;
  EXPECT_TRUE(MasterEodPerformed());
  // The known date still differs, but without an open session there is no end of day to act on.
  ASSERT_EQ(1, CVirtualTill(g_TillNo).CloseSession());
  EXPECT_FALSE(MasterEodPerformed());
  g_IsMaster = 1;
}

using SwipeReaders = paytest::PaymentTest;

// The readers of the last swiped card: each answers 1 only with a read number, 0 while its feature is
// off, and the macro card starts its macro.
TEST_F(SwipeReaders, EachReadsItsPatternOnlyWhileEnabled) {
  Sql("UPDATE CfgTills SET TableSwipe=';T%3?', ServerSwipe=';S%4', CustomerSwipe=';C%6', MacSwipe=';M%2' WHERE TillNo=3");
  CMacro macro;
  ASSERT_TRUE(macro.AddUpdate(12, "12 F5"));
  // Sets text and length together, so no length is left over from the card before.
  const auto swipe = [](const char* text) {
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, "%s", text);
    g_CardLength = static_cast<int>(std::strlen(text));
  };
  int table = -1, customer = -1;
  uint16_t server = 0;
  swipe(";T042=");
  EXPECT_EQ(0, TableSwipeParse(table));   // switched off
  EXPECT_EQ(0, MacSwipeParse());
  Sql("UPDATE CfgTills SET TableSwipeEnable=1, ServerSwipeEnable=1, CustomerSwipeEnable=1, MacSwipeEnable=1 WHERE TillNo=3");
  EXPECT_EQ(1, TableSwipeParse(table));
  EXPECT_EQ(42, table);
  EXPECT_EQ(-3, ServerSwipeParse(server));   // a table card is no server card
  EXPECT_EQ(0, server);
  swipe(";S0007");
  EXPECT_EQ(1, ServerSwipeParse(server));
  EXPECT_EQ(7, server);
  swipe(";C00123");
  EXPECT_EQ(-2, CustomerSwipeParse(customer));   // one digit short
  EXPECT_EQ(-1, customer);
  swipe(";C001234");
  EXPECT_EQ(1, CustomerSwipeParse(customer));
  EXPECT_EQ(1234, customer);
  // The macro reader answers 0 for a card that is not its own, where the server reader gives the
  // mismatch code -3.
  EXPECT_EQ(0, MacSwipeParse());
  EXPECT_EQ(0, MacroQueueCount());
  swipe(";M13");
  EXPECT_EQ(0, MacSwipeParse());   // no macro 13
  swipe(";M12");
  EXPECT_EQ(1, MacSwipeParse());
  EXPECT_EQ(3, MacroQueueCount());
  MacroReset();
  swipe("");
}

using Currencies = paytest::PaymentTest;

TEST_F(Currencies, TheNamedCurrenciesAndTheSecondOneAreLoaded) {
  Sql("INSERT INTO Forex (ForexNo, Description, Symbol, DP, toPound) VALUES (1, 'Euro', 'EUR', 2, 1.1875)");
  Sql("INSERT INTO Forex (ForexNo, Description, Symbol, DP, toPound) VALUES (2, 'Dollar', 'USD', 2, 1.27)");
  Sql("INSERT INTO Forex (ForexNo, Description, Symbol, DP, toPound) VALUES (3, '', 'XXX', 2, 1)");     // no name
  Sql("INSERT INTO Forex (ForexNo, Description, Symbol, DP, toPound) VALUES (12, 'Yen', 'JPY', 0, 190)");   // past nine
  Sql("UPDATE CfgTills SET AltCurrencyEnable=1 WHERE TillNo=3");
  SysSetting("AltForexNo", 2);
  SysSetting("AltCurrencyMode", 1);
  AltCurrencyLoad();
  // Two of the four rows load: the one without a name and number 12 are left out.
  ASSERT_EQ(2u, LoadedCurrencies().size());
  EXPECT_EQ("Euro", LoadedCurrencies()[0].name);
  EXPECT_EQ("USD", LoadedCurrencies()[1].symbol);
  EXPECT_NEAR(1.27, LoadedCurrencies()[1].rate, 1e-6);   // stored as a single float
  ASSERT_TRUE(SecondCurrencyGet().enabled);
  EXPECT_EQ(1, SecondCurrencyGet().mode);
  EXPECT_EQ("Dollar", SecondCurrencyGet().currency.name);
  // Both settings are wrong at once and each logs its own line, so neither check hides the other.
  // The reload must also drop the Dollar and mode 1 set by the first load.
  SysSetting("AltForexNo", 7);
  SysSetting("AltCurrencyMode", 9);
  AltCurrencyLoad();
  EXPECT_FALSE(SecondCurrencyGet().enabled);
  EXPECT_EQ(0, SecondCurrencyGet().mode);
  EXPECT_EQ(1, LogCount("Second currency 7 not found: amounts are shown in home money only"));
  EXPECT_EQ(1, LogCount("AltCurrencyMode 9 is not 0 to 3: no second currency"));
}
