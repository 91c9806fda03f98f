// The card enquiry: its request text and item selection, the reply's fields and errors, the message
// spread into the member block, and the whole exchange against a loopback server.
#include <cstring>
#include <memory>

#include "db/records/CatalogueRecords.h"
#include "platform/file/FileMeta.h"

#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPeer.h"
#include "till/screen/KWTouch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using brenlo::screen::testing::Fake;

// Passes the text with its length, as the parser takes a pointer and a count. The result is the
// parser's own: 1 when the reply was taken, 0 when it was refused.
int Read(CBR_Control& c, const std::string& reply) { return c.RspEnqcrd(reply.data(), static_cast<int>(reply.size())); }

// Wraps the fields in an envelope that passes the checks on root, type and code, so a case built
// with it can fail only on its body. Cases about the envelope itself write the whole text by hand.
std::string Reply(const std::string& body) { return "<response type=\"ENQCRD\"><code>1</code>" + body + "</response>"; }

// Digits past the second decimal are cut, not rounded: 12.349 gives 1234. Empty text counts as
// zero and succeeds, while text that is no plain number fails. The accepted range ends below one
// million either way. 42949673.94 is in the table because its 4294967394 hundredths lie 98 above
// 2^32 and would come out as 98 in 32 bits.
TEST(BRMoney, ExactHundredthsWithinRange) {
  const struct {
    const char* text;
    bool ok;
    int32_t cents;
  } cases[] = {{"12.34", true, 1234},        {"12.349", true, 1234},        {"-0.5", true, -50},
               {"7", true, 700},             {"0.07", true, 7},             {"", true, 0},
               {" 3.1", true, 310},          {"999999.99", true, 99999999}, {"x", false, 0},
               {"42949673.94", false, 0},    {"1000000", false, 0},         {"-1000000", false, 0},
               {"12.3.4", false, 0},         {"1e9", false, 0}};
  for (const auto& c : cases) {
    // No accepted case yields -1, so finding it again after a failure proves that a refused text
    // leaves the caller's variable untouched.
    int32_t cents = -1;
    EXPECT_EQ(BRMoney(c.text, cents), c.ok) << c.text;
    EXPECT_EQ(cents, c.ok ? c.cents : -1) << c.text;
  }
}

TEST(BRReply, FieldsOfAnEnquiry) {
  CBR_Control c;
  // The body mixes in awkward values on purpose: a balance with three decimals, a repeated and a
  // zero promotion code, padded texts, and two bonuses that each lack fields the other has.
  ASSERT_EQ(Read(c, Reply("<wsid>SRV.1</wsid><rmno>6001</rmno><name>Ann Lee</name><depdt>2027-02-28T10:30:00</depdt>"
                          "<balance>12.349</balance><balancepoints>250</balancepoints><discountpc>12.5</discountpc>"
                          "<promocode>5</promocode><promocode>5</promocode><promocode>0</promocode><promocode>7</promocode>"
                          "<promocode>8</promocode><promocode>9</promocode><promocode>10</promocode>"
                          "<cardinfo> Gold </cardinfo><msg>Welcome</msg><town>Leeds</town><AllowTopUp>Yes</AllowTopUp>"
                          "<loyaltybonuses><loyaltybonus><loyaltymsg> Free coffee </loyaltymsg><loyaltyid>1001</loyaltyid>"
                          "<loyaltytype>1</loyaltytype><loyaltyfree>2</loyaltyfree></loyaltybonus>"
                          "<loyaltybonus><loyaltyvalue>0.50</loyaltyvalue><loyaltynum>3</loyaltynum></loyaltybonus>"
                          "</loyaltybonuses><cardtype>1</cardtype>")),
            1);
  EXPECT_EQ(c.card.replyCode, 1);
  EXPECT_EQ(c.wsid, "SRV.1");
  EXPECT_STREQ(c.card.cardNumber, "6001");
  EXPECT_STREQ(c.card.name, "Ann Lee");
  EXPECT_EQ(c.card.balance, 1234);
  EXPECT_EQ(c.card.points, 250);
  EXPECT_EQ(c.card.discountPercent, 12.5);
  EXPECT_EQ(c.card.expiry.wYear, 2027);
  EXPECT_EQ(c.card.expiry.wDay, 28);
  // The reply carries only a date and time, so the weekday has to be worked out from the date
  // while parsing.
  EXPECT_EQ(c.card.expiry.wDayOfWeek, 0) << "28 February 2027 is a Sunday";
  // From 5, 5, 0, 7, 8, 9, 10 the repeat and the zero are skipped, and the four slots compared
  // fill in order of arrival. Code 10 comes too late for them.
  EXPECT_EQ(std::vector<int32_t>(c.card.promoCodes, c.card.promoCodes + 4), (std::vector<int32_t>{5, 7, 8, 9}));
  EXPECT_EQ(c.card.topUpAllowed, 1);
  EXPECT_EQ(c.card.cardType, 1);
  ASSERT_EQ(c.bonuses.size(), 2u);
  EXPECT_EQ(c.bonuses[0].message, "Free coffee");
  EXPECT_EQ(c.bonuses[0].plu, 1001);
  EXPECT_EQ(c.bonuses[0].freeCount, 2);
  // A bonus without a count of units gets this large number, so in practice it is not limited; the
  // second bonus, which names 3, keeps its own.
  EXPECT_EQ(c.bonuses[0].number, 999999) << "no loyaltynum";
  EXPECT_EQ(c.bonuses[1].value, 50);
  EXPECT_EQ(c.bonuses[1].number, 3);
  // The order is fixed by kind and not by place in the reply: the message comes first although the
  // card info stands before it, and the bonus texts follow. Surrounding blanks are trimmed.
  EXPECT_EQ(c.messageLines, (std::vector<std::string>{"Welcome", "Gold", "Free coffee"}));
  // This flag is what the discount and bonus methods ask for. Without it they return 0 and add
  // nothing, which is why later tests set it by hand when they skip the parsing.
  EXPECT_TRUE(c.flags & CBR_Control::kLoaded);
}

// Types 2, 302 and 304 all become 2, an unlisted one such as 7 becomes 1, and a missing one stays
// 0. Each way of refusing has its own code: 299 for text that ends early, 201 for a wrong root or
// no type, 302 for another request's type, 303 for no code element, 204 for a bad amount.
TEST(BRReply, CardTypesAndErrors) {
  const struct {
    std::string reply;
    int result, error, type;
  } cases[] = {
      {Reply("<cardtype>304</cardtype>"), 1, 0, 2},
      {Reply("<cardtype>302</cardtype>"), 1, 0, 2},
      {Reply("<cardtype>2</cardtype>"), 1, 0, 2},
      {Reply("<cardtype>7</cardtype>"), 1, 0, 1},
      {Reply(""), 1, 0, 0},
      {"<response type=\"ENQCRD\"><code>1</code>", 0, 299, 0},
      {"<reply type=\"ENQCRD\"><code>1</code></reply>", 0, 201, 0},
      {"<response><code>1</code></response>", 0, 201, 0},
      {"<response type=\"CNFTXN\"><code>1</code></response>", 0, 302, 0},
      {"<response type=\"ENQCRD\"></response>", 0, 303, 0},
      // An amount that is not one, or out of range, refuses the whole reply (it once wrapped to 0.98).
      {Reply("<cardtype>2</cardtype><balance>42949673.94</balance>"), 0, 204, 0},
      {Reply("<cardtype>2</cardtype><balance>12,00</balance>"), 0, 204, 0},
      {Reply("<cardtype>2</cardtype><loyaltybonuses><loyaltybonus><loyaltyvalue>9e9</loyaltyvalue>"
             "</loyaltybonus></loyaltybonuses>"), 0, 204, 0},
  };
  for (const auto& c : cases) {
    // A new control for each row keeps an earlier row's type or error from passing for this one's.
    // In the rows with a bad amount the type must be 0 although a good card type stands ahead of
    // the amount.
    CBR_Control control;
    EXPECT_EQ(Read(control, c.reply), c.result) << c.reply;
    EXPECT_EQ(control.card.errorCode, c.error) << c.reply;
    EXPECT_EQ(control.card.cardType, c.type) << c.reply;
  }
  CBR_Control empty;
  // An empty code element is not the same as a missing one: the reply is taken and the code reads
  // -1, whereas the missing element above gives error 303.
  ASSERT_EQ(Read(empty, "<response type=\"ENQCRD\"><code></code></response>"), 1);
  EXPECT_EQ(empty.card.replyCode, -1);
  // A confirmation's amounts likewise: nothing of the reply is taken.
  for (const char* field : {"balance", "newpointsvalue", "redeemedpointsvalue"}) {
    CBR_Control control;
    // A known balance is set first so that a partial store would show. The valid new points stand
    // ahead of the bad field for the same reason: they would be 5 if fields were stored as they
    // are read.
    control.card.balance = 500;
    const std::string reply = std::string("<response type=\"CNFTXN\"><code>0</code><newpoints>5</newpoints><") + field +
                              ">99999999999999999999</" + field + "></response>";
    EXPECT_EQ(control.RspCnfTxn(reply.data(), static_cast<int>(reply.size())), 0) << field;
    EXPECT_EQ(control.card.errorCode, 304) << field;
    EXPECT_EQ(control.card.balance, 500) << field;
    EXPECT_EQ(control.card.newPoints, 0) << field;
  }
}

// Gives each test a sale database and a link in its starting state. Link settings and server are
// left to the tests, since some need a server that answers and others need none.
class BRControlTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    BRLinkReset();
    BRSetup();
    BRLinkSetPollWait(nullptr);   // the boxes' answers are not taken by the wait
  }
  // Runs against the order of use: the link stops before the server it talks to, and the base goes
  // last, after everything that was built on it.
  void TearDown() override {
    BRLinkStop();
    peer_.Stop();
    BRLinkReset();
    SaleTest::TearDown();
  }
  BRPeer peer_;
};

TEST_F(BRControlTest, EnquiryRequestWithTheSelectedItems) {
  Product(1001, "Lager", {350});
  Product(2002, "Info line", {0}, 2, 4, 31);
  // Priced at 1.00, unlike the information line, so it is the product type 90 and not a zero value
  // that keeps it out of the request.
  Product(3003, "System", {100}, 2, 1, 90);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 2, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 0, 0, 0, 0));   // an information line of no value: left out
  ASSERT_TRUE(t->AddProductItem(3003, 1, 0, 0, 0, 0, 0, 0));   // a system product: left out
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
  // Positions count from 0, so this is the second Lager line. If it were sent, the request would
  // show a second item for the same PLU.
  ASSERT_TRUE(t->VoidItem(3));                                  // voided: left out
  CBR_Control c;
  // The whole text is compared, so element order, indentation and number formats are all pinned:
  // quantities with six decimals, money with two. Two Lagers at 3.50 give the total 7.00.
  EXPECT_EQ(c.BuildEnqcrd("6001", "POS.3", 0, t.get()),
            "  <request type=\"ENQCRD\">\n"
            "    <wsid>POS.3</wsid>\n"
            "    <history>0</history>\n"
            "    <swipe>6001</swipe>\n"
            "    <pendingitems>\n"
            "      <item>\n"
            "        <itemcat>2</itemcat>\n"
            "        <itemdept>1</itemdept>\n"
            "        <itemid>1001</itemid>\n"
            "        <itemdesc>Lager</itemdesc>\n"
            "        <itemqty>2.000000</itemqty>\n"
            "        <itemprice>3.50</itemprice>\n"
            "        <itemtotal>7.00</itemtotal>\n"
            "      </item>\n"
            "    </pendingitems>\n"
            "  </request>\n");
  // A sale whose items are all voided sends no pending items.
  auto v = Begun();
  ASSERT_TRUE(v->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(v->VoidItem(0));
  // The element itself must be missing, not merely empty, when the selection leaves no item.
  EXPECT_EQ(c.BuildEnqcrd("6001", "POS.3", 0, v.get()).find("pendingitems"), std::string::npos);
}

TEST_F(BRControlTest, AcceptedCardGoesIntoTheMemberBlockWithItsMessage) {
  BRPeer::Options o;
  o.reply = Reply("<rmno>6001</rmno><balance>20.00</balance><msg>Hello Ann\r\n\r\nYou have 250 points</msg>"
                  "<cardtype>1</cardtype>");
  // Port 0 lets the system choose a free port. The server must therefore be listening before its
  // port can be written to the settings, and the settings must be written before the link reads
  // them.
  ASSERT_TRUE(peer_.Listen(0, o));
  peer_.Start();
  SysSetting("LoyType", 3);
  Sql("UPDATE CfgSys SET BlueRunnerIp='127.0.0.1' WHERE Numb=1");
  WriteSettings("BR_PORT=" + std::to_string(peer_.Port()) + "\r\n");
  ASSERT_EQ(BRLinkInit(), 1);
  ASSERT_TRUE(BRLinkStart());
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  // The touches are queued ahead because the enquiry below does not return to the test until its
  // message boxes have been answered.
  for (int i = 0; i < 5; ++i) Fake().Touch("MSGBOX.BUTS", 0);   // the boxes' OK
  memberblk_def block;
  CBR_Control c;
  ASSERT_EQ(c.UIDoEnqcrd("6001", block, nullptr), 1) << LogText();
  EXPECT_EQ(block.CardFlags & 3, 3);
  EXPECT_STREQ(BRCardOf(block).cardNumber, "6001");
  // The reply's balance of 20.00 arrives here as 2000 hundredths; the reply has no points field
  // that could supply it.
  EXPECT_EQ(block.PointsBefore, 2000);
  EXPECT_STREQ(block.Lines[0].data(), "Hello Ann");
  EXPECT_STREQ(block.Lines[1].data(), "You have 250 points");
  // The empty line between the two texts is dropped, so the message takes two lines of the block
  // and the third stays empty.
  EXPECT_EQ(block.Lines[2][0], 0);
  // A reply without a card type is refused even with code 1; nothing is copied.
  peer_.Stop();
  BRPeer second;
  o.reply = Reply("<rmno>7002</rmno>");
  ASSERT_TRUE(second.Listen(0, o));
  second.Start();
  WriteSettings("BR_PORT=" + std::to_string(second.Port()) + "\r\n");
  // The second server has another port, so the link settings are read again after the file is
  // rewritten. Otherwise the enquiry would still go to the stopped server.
  ASSERT_EQ(BRLinkInit(), 1);
  // The control is used again but the block is new, so any flag found in it could only come from
  // the refused reply.
  memberblk_def other;
  EXPECT_EQ(c.UIDoEnqcrd("7002", other, nullptr), 0);
  EXPECT_EQ(other.CardFlags, 0);
  EXPECT_NE(LogText().find("CBR_Control::UIDoEnqcrd: cardtype not set"), std::string::npos);
  second.Stop();
}

// A sale of two Lagers with card `number` attached (none when empty) and the payments given.
std::unique_ptr<CTransaction> CardSale(const std::string& number, const std::vector<payment3_def>& payments) {
  // Needs product 1001 to exist already. At the 3.50 its callers give it the sale comes to 7.00,
  // which is what their payments add up to, except where the last payment is deliberately held
  // back.
  auto t = saletest::SaleTest::Begun();
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(t->AddProductItem(1001, 2, 0, 0, 0, 0, 0, 0));
  if (!number.empty()) {
    CBR_Card card{};
    // The card starts zeroed and the copy stops one short of the array, so the number stays
    // terminated however long it is.
    std::strncpy(card.cardNumber, number.c_str(), sizeof card.cardNumber - 1);
    card.replyCode = 1;   // as the accepted enquiry left it
    // The same two bits that an accepted enquiry sets in the member block.
    t->member.CardFlags = 3;
    BRSetCard(t->member, card);
  }
  for (const payment3_def& p : payments) EXPECT_TRUE(t->AppendPayment(p));
  return t;
}

// Type 1 serves as cash and type 12 as a gift card here; the number is the card's and stays empty
// for cash.
payment3_def Payment(int method, int type, int32_t amount, const char* number = "") {
  payment3_def p;
  p.PayMeth = static_cast<uint16_t>(method);
  p.pymtype = static_cast<int16_t>(type);
  p.Amount = amount;
  std::strncpy(p.Text.data(), number, p.Text.size() - 1);
  return p;
}

// Returns the part including both markers, or an empty string when the opening one is absent. A
// case that expects no card list can therefore simply compare with "".
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return "";
  return text.substr(a, text.find(to, a) + to.size() - a);
}

TEST_F(BRControlTest, ConfirmationListsTheCardHeldPaymentsAndTheItems) {
  Product(1001, "Lager", {350});
  // In the gift card case the 2.00 in cash and 5.00 on the card make up the 7.00 total. Card
  // numbers are compared without regard to case, and the spelling printed is the payment's,
  // "ab12", not the attached card's.
  const struct {
    std::string attached;
    std::vector<payment3_def> payments;
    std::string cards;
    const char* cash;
  } cases[] = {
      // Cash only with a card attached: the card once, with nothing paid on it.
      {"6001", {Payment(0, 1, 700)},
       "<brscards>\n      <brscard>\n        <hSW>6001</hSW>\n        <hCL>0.00</hCL>\n      </brscard>\n    </brscards>",
       "<hCA>7.00</hCA>"},
      // A gift card paying part, the same card as the one attached in other letters: listed once.
      {"AB12", {Payment(0, 1, 200), Payment(5, 12, 500, "ab12")},
       "<brscards>\n      <brscard>\n        <hSW>ab12</hSW>\n        <hCL>5.00</hCL>\n      </brscard>\n    </brscards>",
       "<hCA>2.00</hCA>"},
      // No card and no card-held payment: no card list.
      {"", {Payment(0, 1, 700)}, "", "<hCA>7.00</hCA>"},
  };
  for (const auto& c : cases) {
    auto t = CardSale(c.attached, c.payments);
    // The control takes its card from the sale's member block, so the attached card reaches the
    // text without any enquiry.
    CBR_Control control(t->member);
    const std::string text = control.BuildCnfTxn(*t, "POS.3");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the header.
    EXPECT_EQ(text.rfind("  <request type=\"CNFTXN\">\n    <hIV>V2</hIV>\n    <hID>POS.3</hID>\n", 0), 0u) << text;
    EXPECT_NE(text.find("    <hTL>7.00</hTL>\n    " + std::string(c.cash) + "\n"), std::string::npos) << text;
    EXPECT_EQ(Between(text, "<brscards>", "</brscards>"), c.cards) << text;
    EXPECT_NE(text.find("        <iTN>0</iTN>\n        <iPC>1</iPC>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("        <iID>1001</iID>\n        <iDS>Lager</iDS>\n        <iQT>2.000000</iQT>\n"
                        "        <iPR>3.50</iPR>\n        <iTL>7.00</iTL>\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        <iRI>N</iRI>\n        <iTY>NML</iTY>\n      </item>\n    </items>\n    <hIS>7</hIS>\n"
                        "  </request>\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("<hDS>"), std::string::npos) << "no discount, no element";
  }
}

TEST_F(BRControlTest, AnUnconfirmedGiftCardSaleStaysOpenALoyaltySaleWaitsInTheQueue) {
  Product(1001, "Lager", {350});
  SysSetting("LoyType", 3);
  Sql("UPDATE CfgSys SET BlueRunnerIp='127.0.0.1' WHERE Numb=1");
  WriteSettings("BR_PORT=1\r\n");   // nobody listens there
  ASSERT_EQ(BRLinkInit(), 1);
  ASSERT_TRUE(BRLinkStart());
  // The exchanges here are meant to fail, and a short timeout keeps each failure from holding up
  // the run.
  BRLinkSetTimeoutMs(300);
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  for (int i = 0; i < 10; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  const std::string queue = root_->Path("SPOOL/003/BLUER");
  // Counts the queued confirmations as files on disk. The count carries on from sale to sale, so
  // after the loyalty sale it must stay at 1.
  auto jobs = [&] {
    size_t count = 0;
    brenlo::file::FileList(queue, "*.SP1", [&](const std::string&, uint32_t) { ++count; });
    return count;
  };
  // Loyalty only: the confirmation goes to the queue and the sale may close.
  auto loyalty = CardSale("6001", {Payment(0, 1, 700)});
  // 1 means the sale may close, even though the server was not reached; 0 below means it must stay
  // open.
  EXPECT_EQ(BRFinalise(*loyalty), 1);
  EXPECT_EQ(jobs(), 1u);
  EXPECT_EQ(loyalty->PaymentCount(), 1);
  // With a gift-card payment: not confirmed, nothing queued, the card-held payment removed.
  BRLinkSetConnected(true);
  auto gift = CardSale("6001", {Payment(0, 1, 200), Payment(5, 12, 500, "6001")});
  EXPECT_EQ(BRFinalise(*gift), 0);
  EXPECT_EQ(jobs(), 1u);
  ASSERT_EQ(gift->PaymentCount(), 1);
  // What remains is the cash payment of type 1; only the card-held one was taken out.
  EXPECT_EQ(gift->GetPayment(0)->pymtype, 1);
  EXPECT_NE(LogText().find("a sale with a gift-card payment is not confirmed"), std::string::npos);
  // The gift-card payment that would close the sale counts before it is in the sale.
  auto closing = CardSale("", {Payment(0, 1, 200)});
  const payment3_def giftPay = Payment(5, 12, 500, "6001");
  // No card is attached and only cash is in the sale, so the pending payment passed here is the
  // sole reason to ask the server. It is refused without ever being added, and the cash stays.
  EXPECT_EQ(BRFinalise(*closing, &giftPay), 0);
  EXPECT_EQ(jobs(), 1u);
  EXPECT_EQ(closing->PaymentCount(), 1);
  // A sale without a card or a card-held payment is not the server's business.
  auto plain = CardSale("", {Payment(0, 1, 700)});
  EXPECT_EQ(BRFinalise(*plain), 1);
  EXPECT_EQ(jobs(), 1u);
}

// The lines of a sale as brdrive's bonuses prints them: PLU, quantity, total, saved total, marks.
std::vector<std::string> Lines(CTransaction& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // One text per line lets a test compare a whole sale with one vector, so an extra, missing or
    // misplaced line shows up as well as a wrong amount.
    out.push_back(brenlo::text::Format("%llu %g %d %d 0x%02X", static_cast<unsigned long long>(it.PluID),
                                       static_cast<double>(it.Quantity), it.Amount, it.LoySavedTotal, it.CardLineMarks));
  }
  return out;
}

TEST_F(BRControlTest, FreeBonusSplitsTheItemAndASecondRunGivesTheSameLines) {
  Product(1001, "Lager", {120});
  Product(2002, "Cider", {300});
  CBR_Control c;
  ASSERT_EQ(Read(c, Reply("<cardtype>1</cardtype><loyaltybonuses>"
                          "<loyaltybonus><loyaltymsg>Free Lager</loyaltymsg><loyaltyid>1001</loyaltyid>"
                          "<loyaltytype>1</loyaltytype><loyaltyfree>2</loyaltyfree></loyaltybonus>"
                          "<loyaltybonus><loyaltyid>2002</loyaltyid><loyaltytype>2</loyaltytype><loyaltyfree>5</loyaltyfree>"
                          "</loyaltybonus></loyaltybonuses>")),
            1);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 3, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 0, 0, 0, 0));   // its bonus is of type 2: never applied
  // Three Lagers at 1.20 with two free become a line of 2 at nothing, with 240 saved, and a line
  // of 1 at 120.
  const std::vector<std::string> want = {"1001 2 0 240 0x70", "1001 1 120 0 0x00", "2002 1 300 0 0x00"};
  ASSERT_EQ(c.Apply(*t), 1);
  // The copy of the rest is added after the free part, ahead of the items that follow.
  EXPECT_EQ(Lines(*t), want);
  // If the earlier split were not undone first, the one paid Lager left over could be taken for a
  // new item and given away too.
  ASSERT_EQ(c.Apply(*t), 1);
  EXPECT_EQ(Lines(*t), want) << "the free units are restored first, then decided again";
  // The item holds only a reference to its text, and the lookup may yield null, which must not
  // reach a std::string.
  EXPECT_EQ(std::string(t->GetFreeText(t->GetItem(0)->FreeText) ? t->GetFreeText(t->GetItem(0)->FreeText) : ""),
            "Free Lager");
  // A wastage sale keeps its items untouched; no card loaded applies nothing.
  auto w = Begun();
  ASSERT_TRUE(w->AddProductItem(1001, 3, 0, 0, 0, 0, 0, 0));
  w->head.StateFlags |= trnflags::kWastage;
  // The result is still 1: a wastage sale counts as handled, unlike a control with no card loaded,
  // which gives 0.
  EXPECT_EQ(c.Apply(*w), 1);
  EXPECT_EQ(Lines(*w), (std::vector<std::string>{"1001 3 360 0 0x00"}));
  CBR_Control none;
  EXPECT_EQ(none.Apply(*t), 0);
}

TEST(BRBonus, Matching) {
  CBR_Control c;
  CBR_bonus byPlu, byCategory, byDepartment, nothing, typeTwo;
  byPlu.type = byCategory.type = byDepartment.type = nothing.type = 1;
  typeTwo.type = 2;
  typeTwo.plu = 5;
  byPlu.plu = -1;   // sign-extended: the PLU 2^64 - 1
  byCategory.category = 4;
  byDepartment.department = 9;
  // Positions matter, because the result of the match is the bonus's place counted from 1, with 0
  // for no match. The two that must never match come first, so a wrong match would show as 1 or 2.
  c.bonuses = {typeTwo, nothing, byPlu, byCategory, byDepartment};
  item5_def it;
  it.PluID = 5;
  EXPECT_EQ(c.BonusFor(it), 0) << "type 2 and the bonus of no key match nothing";
  it.PluID = ~0ull;
  EXPECT_EQ(c.BonusFor(it), 3);
  it.PluID = 7;
  it.ProdCat = 4;
  EXPECT_EQ(c.BonusFor(it), 4);
  // The category is cleared so that its bonus, which stands earlier in the list, cannot answer in
  // place of the department's.
  it.ProdCat = 0;
  it.dptno = 9;
  EXPECT_EQ(c.BonusFor(it), 5);
}

TEST_F(BRControlTest, AFullSaleLosesNoLineToASplit) {
  CBR_Control c;
  c.flags = CBR_Control::kLoaded;
  CBR_bonus bonus;
  bonus.type = 1;
  bonus.plu = 1001;
  bonus.freeCount = 1;
  c.bonuses = {bonus};
  auto t = Begun();
  // Fills the sale to its limit with items built by hand, so no products are needed. A split of
  // the first would need one line more than the sale can hold.
  for (int i = 0; i < CTransaction::kMaxItems; ++i) {
    item5_def it;
    it.PluID = i == 0 ? 1001 : 2002;
    it.Quantity = 3;   // the first would be split into 1 free and 2 paid
    it.Price = 100;
    it.Amount = 300;
    ASSERT_TRUE(t->AppendItem(it));
  }
  ASSERT_EQ(c.Apply(*t), 1);
  ASSERT_EQ(t->ItemCount(), CTransaction::kMaxItems);
  EXPECT_EQ(Lines(*t).front(), "1001 3 300 0 0x00") << "no room for the split: the item stays as it was";
  // The last line is checked too, since an insertion near the front of a full sale could push it
  // out while the count stayed the same.
  EXPECT_EQ(Lines(*t).back(), "2002 3 300 0 0x00");
}

TEST_F(BRControlTest, SetupMakesTheCardPromotionsSoDiscountBonusesAddTheirLines) {
  SysSetting("LoyType", 3);
  // A static can be used by the hook without capturing it. It is set to 0 separately because a
  // static's initialiser would not run again if the test were repeated in the same process.
  static int refreshed;
  refreshed = 0;
  auto& hooks = brenlo::interfaces::Hooks();
  hooks.promotionProducts = [] { ++refreshed; };
  BRSetup();
  BRSetup();   // a second start makes nothing twice
  // The hooks are shared by the whole process, so this one is removed before any check can end the
  // test early.
  hooks.promotionProducts = nullptr;
  // Setup already ran once in the fixture, before the loyalty type was set, and did not make these
  // promotions then. Of the two calls here only the first finds something to make.
  EXPECT_EQ(refreshed, 1) << "the promotion products are refreshed when a promotion was made";
  struct Want {
    int number;
    const char* name;
    int type, usage;
  };
  // The three serve different lines: 99 the card's percentage off the sale, 98 a percentage bonus
  // on an item, 97 an amount bonus on an item.
  for (const Want& w : {Want{99, "Discount (%)", 0, 2}, Want{98, "Discount (%)", 0, 1}, Want{97, "Discount (-)", 2, 1}}) {
    CPromo2 p;
    ASSERT_TRUE(p.Equ(w.number)) << w.number;
    EXPECT_STREQ(p.m_Rec.Description, w.name) << w.number;
    EXPECT_EQ(p.Type(), w.type) << w.number;
    EXPECT_EQ(p.m_Rec.Usage, w.usage) << w.number;
    // The promotion holds no rate of its own; the percentage comes from the card or the bonus each
    // time a line is made.
    EXPECT_EQ(p.GetPercent(), 0) << w.number;
    EXPECT_TRUE(p.SplitsByVat()) << w.number;
    int mine = 0, theirs = 0;
    p.GetField("AllowMyPromoOnPromo", mine);
    p.GetField("AllowPromoOnMyPromo", theirs);
    EXPECT_NE(mine, 0) << w.number;   // a bit column reads true as -1
    EXPECT_NE(theirs, 0) << w.number;
  }
  int rows = 0;
  CPromo all;
  for (int ok = all.MoveFirst(); ok && !all.EndOfFile(); ok = all.MoveNext()) rows += all.m_Rec.PromNo >= 97;
  // Three rows in all from 97 up show that the second start did not add duplicates, which looking
  // up each number would not reveal.
  EXPECT_EQ(rows, 3);
  for (uint64_t plu : {kBRGratuityPlu, kBRAddFundsPlu, kBRGiftCardPlu}) {
    CProduct product;
    ASSERT_TRUE(product.Equ(plu)) << plu;
    EXPECT_EQ(product.m_Rec.ProdType, 90) << plu;
    EXPECT_EQ(product.m_Rec.VAT, 0xFFFF) << plu;
  }

  Product(1001, "Lager", {120});
  Product(2002, "Cider", {300});
  CBR_Control c;
  c.flags = CBR_Control::kLoaded;
  CBR_bonus amount, percent;
  amount.type = percent.type = 1;
  amount.plu = 1001;
  amount.value = 20;   // 0.20 off each of two units
  amount.number = 2;
  percent.plu = 2002;
  percent.percent = 12.5;
  c.bonuses = {amount, percent};
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 3, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 0, 0, 0, 0));
  // Each bonus line follows its own item. For the Lager 2 of the 3 units get 0.20 off, giving -40;
  // for the Cider 12.5 percent of 300 is 37.5, rounded to -38.
  const std::vector<std::string> want = {"1001 3 360 0 0x00", "1001 2 -40 0 0x04", "2002 1 300 0 0x00",
                                         "2002 1 -38 0 0x02"};
  ASSERT_EQ(c.Apply(*t), 1);
  EXPECT_EQ(Lines(*t), want);
  EXPECT_EQ(t->GetItem(1)->Promotion, 97);
  EXPECT_EQ(t->GetItem(3)->Promotion, 98);
  // The place of the bonus in the list counted from 1, the same numbering that the matching uses.
  EXPECT_EQ(t->GetItem(3)->CardBonusIx, 2);
  ASSERT_EQ(c.Apply(*t), 1);
  EXPECT_EQ(Lines(*t), want) << "the bonus lines are made again, not added twice";
}

TEST_F(BRControlTest, CardDiscountAndPromotionCodesAreSubtotalLinesMadeAgainEachTime) {
  SysSetting("LoyType", 3);
  BRSetup();   // promotion 99
  Promo(12, 2, 50);   // 0.50 off the sale
  Product(1001, "Lager", {350});
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 2, 0, 0, 0, 0, 0, 0));
  CBR_Control c;
  c.flags = CBR_Control::kLoaded;
  // 10 percent of 700 gives the line of -70. At 0.00005 percent the discount is far below one
  // hundredth, and no line is added at all rather than one of zero.
  const struct {
    double percent;
    std::vector<std::string> lines;
  } cases[] = {
      {0.00005, {"1001 2 700 0 0x00"}},
      {10, {"1001 2 700 0 0x00", "100000000000999 1 -70 0 0x01"}},
  };
  for (const auto& k : cases) {
    c.card.discountPercent = k.percent;
    // The second run must give the same lines: the earlier discount is removed before the new one
    // is worked out, otherwise there would be two lines.
    for (int run = 0; run < 2; ++run) {
      ASSERT_EQ(c.DiscountPercent(*t), 1);
      EXPECT_EQ(Lines(*t), k.lines) << k.percent << " run " << run;
    }
  }
  // Codes 12 and 14, 14 missing: 12 is added, 14 logged; the percentage line stays.
  c.card.promoCodes[0] = 12;
  c.card.promoCodes[1] = 14;
  c.card.promoCodes[3] = 12;   // after an empty slot: not looked at
  for (int run = 0; run < 2; ++run) ASSERT_EQ(c.DiscountPromo(*t), 1);
  int promo12 = 0, promo99 = 0;
  for (int i = 0; i < t->ItemCount(); ++i) {
    const item5_def& it = *t->GetItem(i);
    // Promotion lines carry a PLU made of a base plus the promotion number, so 99 appears as
    // 100000000000999 above and 12 ends in 912.
    if (it.PluID == kBRPromoPluBase + 12) {
      ++promo12;
      EXPECT_EQ(it.CardLineMarks, kBRPromoCodeMark);
      EXPECT_EQ(it.Amount, -50);
    }
    promo99 += it.PluID == kBRPromoPluBase + 99;
  }
  EXPECT_EQ(promo12, 1) << "made again, not added twice";
  EXPECT_EQ(promo99, 1);
  EXPECT_NE(LogText().find("CBR_Control::DiscountPromoDo: Promo 14 not found"), std::string::npos);
  // Without a card: the old lines go, nothing is added.
  CBR_Control none;
  // A rate is set on purpose: the return of 0 then comes from the missing loaded flag and not from
  // a discount of nothing.
  none.card.discountPercent = 10;
  EXPECT_EQ(none.DiscountPercent(*t), 0);
  // Each call clears its own kind of line, the first the percentage and this one the codes, so
  // both are needed before only the sold item is left.
  EXPECT_EQ(none.DiscountPromo(*t), 0);
  EXPECT_EQ(Lines(*t), (std::vector<std::string>{"1001 2 700 0 0x00"}));
}

}  // namespace
