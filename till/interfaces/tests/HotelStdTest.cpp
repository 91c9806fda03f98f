// The standard hotel interface against a folder peer: room files, cards, the posting file of each
// version, the hand-held operations and the request table.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "till/interfaces/tests/HotelTestSupport.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/screen/KWTouch.h"
#include "till/transaction/Promo2.h"

using brenlo::screen::testing::Fake;
using hoteltest::HotelTest;

namespace {

// Checks the standard hotel interface by playing the hotel system with files: room files are
// written into REQ, and the postings the till appends under RSP are read back line by line. Most
// tests call Enable to write the settings and then read an account with ReadRoomAccount, which is
// the input WritePosting needs. Settings are kept once read, so a test that changes one directly
// calls Reset before it counts. The later fixture adds products, a department and a second account
// for the posting formats and the hand-held charge.
constexpr const char* kSmith = "1,501,SMITH J,12,9000,10000,B77,RM,Room charge,0";

// For tests that raise message boxes without the charge dialog. Ten OKs are queued, more than the
// six boxes the card table raises, and the writes made while setting up are discarded.
void ScreenOn() {
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  for (int i = 0; i < 10; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  Fake().TakeWrites();
}

// Builds a sale line. A refund has a negative price and a positive quantity, so the amount turns
// negative by itself: -1250 x 1 = -1250.
item5_def Line(uint64_t plu, int32_t price, float qty, int vat, bool refund = false) {
  item5_def it;
  it.PluID = plu;
  it.Price = refund ? -price : price;
  it.Quantity = qty;
  it.Amount = static_cast<int32_t>(it.Price * qty);
  it.VATBand = static_cast<uint8_t>(vat);
  // Department 4 is the one HotelPostingTest inserts with group 9; both numbers return in the item
  // lines.
  it.dptno = 4;
  if (refund) it.LineFlags |= itemflags::kRefund;
  return it;
}

// Splits a posting at CR LF. A last line without its CR LF gets a mark, so that a comparison with
// the expected line fails instead of passing unnoticed. A closing CR LF adds no empty line, and an
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

}  // namespace

TEST_F(HotelTest, EnableNeedsSwitchAndRequestFolderAndMakesTheActiveInterface) {
  // Enable returns 1 while the switch is off, 2 when the switch is on without a request folder,
  // and 0 on success.
  EXPECT_EQ(1, Hotel().Enable());
  EXPECT_FALSE(Hotel().IsEnabled());
  EXPECT_EQ(nullptr, ActiveHotelInterface());
  SysSetting("HtlEnable", 1);
  // The folder is two blanks, which count as no folder.
  Sql("UPDATE CfgSys SET HtlReq='  ', HtlRsp='' WHERE Numb=1");
  EXPECT_EQ(1, Hotel().Enable()) << "read once: later changes wait for a restart";
  Hotel().Reset();
  EXPECT_EQ(2, Hotel().Enable());
  Enable(5, "", "");
  EXPECT_EQ(0, Hotel().Enable());
  EXPECT_EQ(&Hotel(), ActiveHotelInterface());
  EXPECT_EQ("REQ", Hotel().ResponseFolder()) << "an empty response folder is the request folder";
}

// The pattern is used to format one room number, so it may hold exactly one integer conversion and
// no other percent sign. What does not qualify falls back to the default ROOM0105. The last
// pattern would give ROOMNUMBERFILES0105X, 20 characters and thus one too many.
TEST_F(HotelTest, RoomFileNamePatterns) {
  const struct {
    const char* setting;
    const char* expected;
  } cases[] = {
      {"", "ROOM0105"},
      {"ROOMFILE=R%03d\r\n", "R105"},
      {"ROOMFILE=G%d-X\r\n", "G105-X"},
      {"ROOMFILE=R%s\r\n", "ROOM0105"},          // not an integer conversion
      {"ROOMFILE=R%d%d\r\n", "ROOM0105"},        // two conversions
      {"ROOMFILE=R%d%%\r\n", "ROOM0105"},        // another '%'
      {"ROOMFILE=ROOMNUMBERFILES%04dX\r\n", "ROOM0105"},   // longer than 19
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    Enable(5, c.setting);
    EXPECT_EQ(c.expected, Hotel().RoomFileName(105));
  }
}

TEST_F(HotelTest, RoomFilesGiveTheOccupiedAccountsWithTheirIndexes) {
  Enable();
  RoomFile("ROOM0105.DAT", std::string(kSmith) + "\r\n");
  RoomFile("ROOM0105.2", "0,502,JONES A,13,0,10000,B78,RM,Room charge,0\r\n");
  RoomFile("room0105.3", "1,503,BROWN C,14,2500,5000,B79,BAR,Bar tab,7\n");
  // Nine fields where a complete line has ten; the file is skipped although it says occupied.
  RoomFile("ROOM0105.4", "1,504,SHORT,15,0,100,B80,RM,Too few\r\n");
  HotelRoomAccount a[CHotelStd::kMaxAccounts];
  // Index 2 is unoccupied and index 4 is short, leaving 0 and 3. The result array is filled
  // without gaps, so FileIndex is the way back to the file.
  ASSERT_EQ(2, Hotel().ReadRoomAccounts(105, CHotelStd::kMaxAccounts, a, nullptr));
  EXPECT_EQ(0, a[0].FileIndex);
  EXPECT_EQ(501, a[0].Account);
  EXPECT_STREQ("SMITH J", a[0].Occupant);
  EXPECT_EQ(12, a[0].GuestNo);
  EXPECT_EQ(9000, a[0].Balance);
  EXPECT_EQ(10000, a[0].CreditLimit);
  EXPECT_STREQ("B77", a[0].BookingRef);
  EXPECT_STREQ("RM", a[0].ChargeCode);
  EXPECT_STREQ("Room charge", a[0].ChargeText);
  EXPECT_EQ(3, a[1].FileIndex) << "files are found without regard to case";
  EXPECT_STREQ("BAR", a[1].ChargeCode);
  EXPECT_EQ(7, a[1].Extra);
  EXPECT_EQ(1, Hotel().ReadRoomAccounts(105, 1, a, nullptr)) << "the limit";

  HotelRoomAccount one;
  EXPECT_EQ(0, Hotel().ReadRoomAccount(105, 2, one, nullptr)) << "unoccupied";
  EXPECT_EQ(502, one.Account) << "the line is still read";
  EXPECT_EQ(0, Hotel().ReadRoomAccount(105, 4, one, nullptr)) << "nine fields";
  EXPECT_EQ(0, Hotel().ReadRoomAccount(106, 0, one, nullptr)) << "no file";
  // Files that are absent or refused are normal answers; the access error is kept for a request
  // folder that cannot be read.
  EXPECT_EQ(0, Hotel().AccessError());
}

TEST_F(HotelTest, RoomFileFieldsAreCutToTheirWidths) {
  Enable();
  // Each text is longer than its field: the name has 30 characters for 25, the reference 9 for 8,
  // the code 8 for 6 and the charge text 34 for 30. The line is accepted and the excess is
  // dropped.
  RoomFile("ROOM0007.DAT", "1,9,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123,1,0,0,REF123456,CODE1234,"
                           "0123456789012345678901234567890123,0\r\n");
  HotelRoomAccount a;
  ASSERT_EQ(1, Hotel().ReadRoomAccount(7, 0, a, nullptr));
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXY", a.Occupant);
  EXPECT_STREQ("REF12345", a.BookingRef);
  EXPECT_STREQ("CODE12", a.ChargeCode);
  EXPECT_EQ(30u, std::strlen(a.ChargeText));
}

TEST_F(HotelTest, RoomFileWithANumberBeyondItsRangeIsRefused) {
  Enable();
  // Read as the low 32 bits, 4294977296 was a credit limit of 10000 and 4294967296 an account 0.
  for (const char* line : {"1,501,SMITH J,12,0,4294977296,B77,RM,Room,0", "1,501,SMITH J,12,-4294967296,100,B77,RM,Room,0",
                           "1,4294967296,SMITH J,12,0,100,B77,RM,Room,0", "4294967296,501,SMITH J,12,0,100,B77,RM,Room,0"}) {
    SCOPED_TRACE(line);
    RoomFile("ROOM0040.DAT", std::string(line) + "\r\n");
    HotelRoomAccount a;
    EXPECT_EQ(0, Hotel().ReadRoomAccount(40, 0, a, nullptr));
    // A refused line does not leave its credit limit behind in the record.
    EXPECT_EQ(0, a.CreditLimit);
  }
  EXPECT_EQ(4, LogCount("a number is out of range"));
  // The lowest and the highest 32-bit values are still in range.
  RoomFile("ROOM0040.DAT", "1,501,SMITH J,12,-2147483648,2147483647,B77,RM,Room,0\r\n");
  HotelRoomAccount a;
  ASSERT_EQ(1, Hotel().ReadRoomAccount(40, 0, a, nullptr));
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  EXPECT_EQ(-2147483647 - 1, a.Balance);
  EXPECT_EQ(2147483647, a.CreditLimit);
}

// The reference from the room file is trimmed and filled with leading zeros to eight characters;
// the card's text is compared as it comes. So 1234 matches the card 00001234 but not the card
// 1234. Elsewhere a null card means that no reference is compared.
TEST_F(HotelTest, CardReferenceIsPaddedToEightDigits) {
  Enable();
  const struct {
    const char* ref;
    const char* card;
    int accepted;
  } cases[] = {
      {"1234", "00001234", 1},      {" 1234 ", "00001234", 1}, {"1234", "1234", 0},
      {"ABCD1234", "ABCD1234", 1}, {"1234567", "01234567", 1}, {"12345678", "12345678", 1},
      {"1235", "00001234", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    RoomFile("ROOM0020.DAT", brenlo::text::Format("1,1,GUEST,1,0,0,%s,RM,Room,0\r\n", c.ref));
    HotelRoomAccount a;
    EXPECT_EQ(c.accepted, Hotel().ReadRoomAccount(20, 0, a, c.card));
  }
}

TEST_F(HotelTest, BookingReferenceThatCouldLeaveTheFolderIsRefused) {
  Enable();
  // Parent folders, both kinds of slash and a control character: the reference becomes part of a
  // file name, so none of these may get through.
  for (const char* ref : {"../X", "A/B", "A\\B", "..", "B\x01"}) {
    SCOPED_TRACE(ref);
    RoomFile("ROOM0030.DAT", brenlo::text::Format("1,1,GUEST,1,0,1000,%s,RM,Room,0\r\n", ref));
    HotelRoomAccount a;
    EXPECT_EQ(0, Hotel().ReadRoomAccount(30, 0, a, nullptr));
    int error = 0;
    auto t = Begun();
    // The posting refuses on its own account, even when a caller goes on with a record whose
    // reading failed.
    EXPECT_FALSE(Hotel().WritePosting(a, *t, error));
    EXPECT_EQ(kHotelPostingFailed, error);
  }
  EXPECT_GE(LogCount("booking reference cannot name a posting file"), 5);
  // With "../X" the posting would have landed here, one level above RSP.
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("X.POS")));
}

TEST_F(HotelTest, MissingRequestFolderIsAnAccessError) {
  Enable();
  Sql("UPDATE CfgSys SET HtlReq='NOSUCH' WHERE Numb=1");
  // Drops the folder read earlier, so that the missing one is used.
  Hotel().Reset();
  HotelRoomAccount a[2];
  EXPECT_EQ(0, Hotel().ReadRoomAccounts(105, 2, a, nullptr));
  EXPECT_EQ(-1, Hotel().AccessError());
}

TEST_F(HotelTest, CardDecoding) {
  ScreenOn();
  // With type 0 the eighth character must be 1 and the room is the four digits after the tenth, so
  // 12345 gives room 1234. With type 1 the track has 16 characters: 199, four digits of room, a 2
  // and eight of reference. The number in the box tells which check failed; for type 1 the length
  // is tested before the 2, and another start than 199 gives "Invalid card 3".
  const struct {
    int type;
    const char* track;
    int ok;
    int room;
    const char* ref;
    const char* box;
  } cases[] = {
      {0, "ABCDEFG1XX0105", 1, 105, "", nullptr},
      {0, "ABCDEFG1XX12345", 1, 1234, "", nullptr},
      {0, "ABCDEFG1XX7", 0, 0, "", "Invalid card 1"},
      {0, "ABCDEFG2XX0105", 0, 0, "", "Invalid card 2"},
      {1, "1990105200001234", 1, 105, "00001234", nullptr},
      {1, "199010520000123", 0, 0, "", "Invalid card 1"},
      {1, "1990105100001234", 0, 0, "", "Invalid card 2"},
      {1, "1980105200001234", 0, 0, "", "Invalid card 3"},
      {2, "1990105200001234", 0, 0, "", "Invalid Hotel Card Type setting 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    SysSetting("HtlCardType", c.type);
    Hotel().Reset();
    // Clears the room of the case before, which could otherwise pass for a decoded one.
    Hotel().SetRoom(0);
    EXPECT_EQ(c.ok, Hotel().DecodeCard(c.track));
    const std::vector<std::string> boxes = Fake().TakeBoxTexts();
    if (c.box) {
      ASSERT_EQ(1u, boxes.size());
      EXPECT_EQ(c.box, boxes[0]);
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(c.room, Hotel().Room());
      EXPECT_STREQ(c.ref, Hotel().CardRef());
    }
  }
}

TEST_F(HotelTest, EnquireListsTheAccountsOfTheRoom) {
  HotelRequest q;
  q.Room = 105;
  hotelreply_def r;
  EXPECT_EQ(0, HotelHandHeld(0, q, 1, nullptr, r));
  EXPECT_EQ(kHotelNoInterface, r.Code) << "no active interface";
  EXPECT_STREQ("PMS Configuration error", r.Text);
  EXPECT_EQ(1, r.Flags);

  // Called directly, past the lookup of the active interface, so the interface itself reports that
  // it was not enabled.
  Hotel().Enquire(q, 1, nullptr, r);
  EXPECT_EQ(kHotelNotInitialised, r.Code);
  EXPECT_STREQ("Initialization error", r.Text);

  Enable();
  // The helper above only prepares the settings; this call makes the interface the active one that
  // HotelHandHeld uses.
  Hotel().Enable();
  HotelHandHeld(0, q, 1, nullptr, r);
  EXPECT_EQ(kHotelNoAccount, r.Code);
  EXPECT_STREQ("No account for room 105", r.Text);

  RoomFile("ROOM0105.DAT", kSmith);
  RoomFile("ROOM0105.2", "0,502,JONES A,13,0,10000,B78,RM,Room charge,0");
  RoomFile("ROOM0105.3", "1,503,BROWN C,14,2500,5000,B79,BAR,Bar tab,0");
  HotelHandHeld(0, q, 1, nullptr, r);
  EXPECT_EQ(0, r.Code);
  EXPECT_EQ(1, r.Kind);
  EXPECT_EQ(0x1d, r.Flags);
  EXPECT_EQ(2, r.Count);
  EXPECT_EQ(105, r.Room);
  // The index is sent as text, the same form in which a later charge request names its account.
  EXPECT_STREQ("0", r.Accounts[0].FileIndex);
  EXPECT_STREQ("3", r.Accounts[1].FileIndex);
  EXPECT_EQ(9000, r.Accounts[0].Balance);
  EXPECT_EQ(5000, r.Accounts[1].CreditLimit);
  EXPECT_STREQ("BROWN C", r.Accounts[1].Occupant);
  EXPECT_STREQ("B79", r.Accounts[1].BookingRef);

  // Ten occupied accounts, the .DAT file and the extensions 1 to 9. The reply is filled in index
  // order and ends at index 7.
  for (int i = 0; i <= 9; ++i)
    RoomFile(i == 0 ? "ROOM0105.DAT" : brenlo::text::Format("ROOM0105.%d", i), kSmith);
  HotelHandHeld(0, q, 1, nullptr, r);
  EXPECT_EQ(8, r.Count) << "the reply holds eight of the ten";
  EXPECT_STREQ("7", r.Accounts[7].FileIndex);
}

TEST_F(HotelTest, SetReplyAndRequestTable) {
  hotelreply_def r;
  // Filled with a pattern first, so a byte that SetReply leaves alone would show up in the
  // comparison with zeros.
  std::memset(&r, 0x5a, sizeof r);
  CPMSCommon::SetReply(r, 0, "ignored");
  hotelreply_def zero{};
  EXPECT_EQ(0, std::memcmp(&r, &zero, sizeof r));
  CPMSCommon::SetReply(r, 42, "0123456789012345678901234567890123456789TOO LONG");
  EXPECT_EQ(1, r.Flags);
  EXPECT_EQ(42, r.Code);
  // Compared by length, since a text that fills all 40 bytes leaves no room for a terminator.
  EXPECT_EQ(0, std::memcmp(r.Text, "0123456789012345678901234567890123456789", 40));
  EXPECT_EQ(0, r.Count) << "the text stays in its 40 bytes";

  EXPECT_GE(CPMSCommon::ReqBuckets(), 37u);
  CPMSCommon::hotelreqinfo_def info;
  EXPECT_FALSE(CPMSCommon::ReqFind(7, info));
  CPMSCommon::ReqAdd(7);
  ASSERT_TRUE(CPMSCommon::ReqFind(7, info));
  EXPECT_EQ(7, info.request);
  EXPECT_EQ(0, info.done);
  // These changes are made to the caller's own record; ReqSet is what stores them in the table, as
  // the second ReqFind shows.
  info.status = 3;
  info.done = 1;
  CPMSCommon::ReqSet(info);
  CPMSCommon::hotelreqinfo_def again;
  ASSERT_TRUE(CPMSCommon::ReqFind(7, again));
  EXPECT_EQ(3, again.status);
  EXPECT_EQ(1, again.done);
  EXPECT_TRUE(CPMSCommon::ReqRemove(7));
  EXPECT_FALSE(CPMSCommon::ReqRemove(7));
  EXPECT_FALSE(CPMSCommon::ReqFind(7, again));
}

class HotelPostingTest : public HotelTest {
 protected:
  void SetUp() override {
    HotelTest::SetUp();
    // The comma in the name would split a field of the posting; it comes out as a blank, which
    // gives "Steak  well done" with two.
    Product(3001, "Steak, well done", {1250});
    Product(3002, "Wine", {1250, 1400});
    Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Food')");
    RoomFile("ROOM0105.DAT", kSmith);
    // It has the same booking reference as the .DAT account, so a wrong index would post to the
    // wrong file.
    RoomFile("ROOM0105.3", "1,503,BROWN C,14,2500,5000,B77,BAR,Bar tab,0");
  }
  // A sale of one item of 12.50 in VAT band A and one refund item of 12.50.
  std::unique_ptr<CTransaction> SaleAndRefund() {
    // 12 and the two covers return in the $TRAN line. The sale and the refund cancel out, so its
    // total is 0.
    auto t = Begun(12);
    t->head.ncovers = 2;
    EXPECT_TRUE(t->AppendItem(Line(3001, 1250, 1, 0)));
    EXPECT_TRUE(t->AppendItem(Line(3002, 1250, 1, 0, true)));
    return t;
  }
  // Posts a fresh sale for the account of the given index and returns the lines. The settings are
  // written before the account is read.
  std::vector<std::string> Post(int version, const std::string& settings = "", int index = 0) {
    Enable(version, settings);
    HotelRoomAccount a;
    EXPECT_EQ(1, Hotel().ReadRoomAccount(105, index, a, nullptr));
    auto t = SaleAndRefund();
    int error = -1;
    EXPECT_TRUE(Hotel().WritePosting(a, *t, error));
    EXPECT_EQ(0, error);
    const std::string name = index == 0 ? "B77.POS" : brenlo::text::Format("B77.%d", index);
    std::vector<std::string> lines = Lines(Posting(name));
    // Postings are appended, so without the removal the next version in a table would also see
    // these lines.
    std::remove((root_->Path("RSP/") + name).c_str());
    return lines;
  }
};

TEST_F(HotelPostingTest, TranLineHeadsThePosting) {
  const std::vector<std::string> lines = Post(5);
  ASSERT_EQ(3u, lines.size());
  // Date and time come from the clock and are matched by shape only. The 0 before them is 1250 -
  // 1250.
  const std::regex tran(R"(\$TRAN,003000001,12,2,2,2,0,\d\d/\d\d/\d\d,\d\d:\d\d:\d\d,7)");
  EXPECT_TRUE(std::regex_match(lines[0], tran)) << lines[0];
}

TEST_F(HotelPostingTest, ItemLinesOfEachVersion) {
  // Versions 0 and 4 share the short line. Version 5 adds the refund mark, empty for a sale, and
  // the amount; its old form leaves the empty field out, so a sale has one comma fewer. Version 6
  // adds one more field, version 7 the group 9 and version 8 the product name. SAB_HOTELMODE gives
  // the line of version 8 whatever version is set, as the cases with 0 and 9 show.
  const struct {
    int version;
    const char* settings;
    const char* sale;
    const char* refund;
  } cases[] = {
      {0, "", "$ITEM,00003001,4,1,0,1250,A", "$ITEM,00003002,4,1,0,-1250,A,R"},
      {4, "", "$ITEM,00003001,4,1,0,1250,A", "$ITEM,00003002,4,1,0,-1250,A,R"},
      {5, "", "$ITEM,00003001,4,1,0,1250,A,,1250", "$ITEM,00003002,4,1,0,-1250,A,R,-1250"},
      {5, "HOTELSTDV5_OLD=1\r\n", "$ITEM,00003001,4,1,0,1250,A,1250", "$ITEM,00003002,4,1,0,-1250,A,R,-1250"},
      {6, "", "$ITEM,00003001,4,1,0,1250,A,,1250,0", "$ITEM,00003002,4,1,0,-1250,A,R,-1250,0"},
      {7, "", "$ITEM,00003001,4,1,0,1250,A,,1250,0,9", "$ITEM,00003002,4,1,0,-1250,A,R,-1250,0,9"},
      {8, "", "$ITEM,00003001,4,1,0,1250,A,,1250,0,9,Steak  well done",
       "$ITEM,00003002,4,1,0,-1250,A,R,-1250,0,9,Wine"},
      {0, "SAB_HOTELMODE=1\r\n", "$ITEM,00003001,4,1,0,1250,A,,1250,0,9,Steak  well done",
       "$ITEM,00003002,4,1,0,-1250,A,R,-1250,0,9,Wine"},
      {9, "SAB_HOTELMODE=1\r\n", "$ITEM,00003001,4,1,0,1250,A,,1250,0,9,Steak  well done",
       "$ITEM,00003002,4,1,0,-1250,A,R,-1250,0,9,Wine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " " << c.settings);
    const std::vector<std::string> lines = Post(c.version, c.settings);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(c.sale, lines[1]);
    EXPECT_EQ(c.refund, lines[2]);
  }
}

TEST_F(HotelPostingTest, ExtraFileAccountPostsToItsOwnFile) {
  const std::vector<std::string> lines = Post(5, "", 3);
  EXPECT_EQ(3u, lines.size());
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("RSP/B77.POS")));
}

TEST_F(HotelPostingTest, PostingsAppendAndTheTillDeletesNothing) {
  Enable(5);
  HotelRoomAccount a;
  ASSERT_EQ(1, Hotel().ReadRoomAccount(105, 0, a, nullptr));
  int error = 0;
  auto t = SaleAndRefund();
  ASSERT_TRUE(Hotel().WritePosting(a, *t, error));
  ASSERT_TRUE(Hotel().WritePosting(a, *t, error));
  // Each posting writes its own $TRAN line and two items: 2 x 3 = 6.
  EXPECT_EQ(6u, Lines(Posting("B77.POS")).size());
  EXPECT_TRUE(brenlo::paths::FileExists(root_->Path("REQ/ROOM0105.DAT")));
}

TEST_F(HotelPostingTest, UnwritableResponseFolderIsError6000) {
  Enable(5, "", "RSP\\MISSING");
  HotelRoomAccount a;
  // The request folder is intact, so reading works and only the writing can fail.
  ASSERT_EQ(1, Hotel().ReadRoomAccount(105, 0, a, nullptr));
  int error = 0;
  auto t = SaleAndRefund();
  EXPECT_FALSE(Hotel().WritePosting(a, *t, error));
  EXPECT_EQ(kHotelPostingFailed, error);
}

TEST_F(HotelPostingTest, DiscountAndPromotionLines) {
  Promo(3, 0, 1000);   // 10 % discount
  Promo(4, 2, 150);    // 1.50 off
  Promo(5, 1, 500);    // 5 % surcharge
  PromoLoadAll();
  Product(syspl::kSubtotalPromo + 3, "Promotion 3", {0});
  // Builds the same sale for each case, with one line for each way a promotion can appear and two
  // lines that must not be posted.
  auto make = [&] {
    auto t = Begun();
    item5_def sale = Line(3001, 1250, 2, 0);
    EXPECT_TRUE(t->AppendItem(sale));
    item5_def st = Line(syspl::kSubtotalPromo + 3, 0, 1, 0);
    st.Amount = -250;
    st.Price = -250;
    // The kind in these bits selects the line: 1 becomes $SDISC and 2, set on the next promotion
    // line, becomes $LDISC.
    st.LineFlags |= 1u << itemflags::kSubtotalKindShift;
    st.ItemFlags |= itemflags::kPriceByHand;   // its value is the discount's, not a product price
    EXPECT_TRUE(t->AppendItem(st));
    item5_def lo = Line(syspl::kSubtotalPromo + 4, 0, 1, 0);
    lo.Amount = -150;
    lo.Price = -150;
    lo.LineFlags |= 2u << itemflags::kSubtotalKindShift;
    EXPECT_TRUE(t->AppendItem(lo));
    item5_def disc = Line(3002, 1250, 1, 0);
    // A promotion on the item itself turns its $ITEM line into an $IDISC line with the rate 500.
    disc.Promotion = 5;
    disc.DiscRate = 500;
    EXPECT_TRUE(t->AppendItem(disc));
    item5_def offer = Line(3002, 1250, 1, 0);
    // Neither this offer line nor the void line after it has a counterpart in the expected
    // postings.
    offer.ItemFlags |= itemflags::kOfferLine;
    EXPECT_TRUE(t->AppendItem(offer));
    item5_def gone = Line(3002, 1250, 1, 0);
    gone.LineFlags |= itemflags::kVoid;
    EXPECT_TRUE(t->AppendItem(gone));
    return t;
  };
  // Without options the discounts come before the items although the steak was sold first. The
  // letters follow the type given to Promo: D for 0, P for 1 and M for 2, each followed by the
  // promotion's value.
  const struct {
    const char* settings;
    std::vector<std::string> expected;   // after the $TRAN line
  } cases[] = {
      {"", {"$SDISC,-250,D,1000", "$LDISC,-150,M,150", "$ITEM,00003001,4,2,0,1250,A,,2500",
            "$IDISC,00003002,1250,P,500"}},
      // the promotion posted as an item: no discount line, its line an item of the promotion's department
      {"EXPORT_PROMO3_AS_PLU=1\r\n", {"$LDISC,-150,M,150", "$ITEM,00003001,4,2,0,1250,A,,2500",
                                      "$ITEM,100000000000903,0,1,0,-250,A,,-250", "$IDISC,00003002,1250,P,500"}},
      {"SAB_HOTELMODE=1\r\n", {"$ITEM,00003001,4,2,0,1250,A,,2500,0,9,Steak  well done",
                               "$ITEM,100000000000903,0,1,0,-250,A,,-250,0,0,Promotion 3",
                               "$IDISC,00003002,1250,P,500,Wine"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    Enable(5, c.settings);
    // The promotion options are loaded separately from the hotel settings, so a new settings text
    // needs this call too.
    LoadPromoOptions();
    HotelRoomAccount a;
    ASSERT_EQ(1, Hotel().ReadRoomAccount(105, 0, a, nullptr));
    auto t = make();
    int error = 0;
    ASSERT_TRUE(Hotel().WritePosting(a, *t, error));
    std::vector<std::string> lines = Lines(Posting("B77.POS"));
    std::remove(root_->Path("RSP/B77.POS").c_str());
    ASSERT_FALSE(lines.empty());
    // The $TRAN line holds the time of the posting and cannot be compared with fixed text.
    lines.erase(lines.begin());
    EXPECT_EQ(c.expected, lines);
  }
}

TEST_F(HotelPostingTest, HandHeldPostCharge) {
  Enable(5);
  Hotel().Enable();
  // "x" and an empty text are no index at all, while 2 is one without a room file. With 9000
  // already owed, 1001 breaks the limit of 10000 and 1000 just reaches it.
  const struct {
    const char* account;
    int32_t amount;
    int result;
    int32_t code;
    const char* text;
  } cases[] = {
      {"x", 100, 0, kHotelBadAccount, "Invalid account"},
      {"", 100, 0, kHotelBadAccount, "Invalid account"},
      {"2", 100, 0, kHotelAccountMissing, "Account not found"},
      {"0", 1001, 0, kHotelCreditLimit, "Credit limit exceeded"},
      {"0", 1000, 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    HotelRequest q;
    q.Room = 105;
    std::strcpy(q.Account, c.account);
    q.Amount = c.amount;
    hotelreply_def r;
    auto t = SaleAndRefund();
    EXPECT_EQ(c.result, HotelHandHeld(1, q, 7, t.get(), r));
    EXPECT_EQ(c.code, r.Code);
    EXPECT_STREQ(c.text, r.Text);
  }
  EXPECT_EQ(3u, Lines(Posting("B77.POS")).size()) << "only the accepted charge was posted";

  HotelRequest q;
  q.Room = 105;
  std::strcpy(q.Account, "0");
  auto training = SaleAndRefund();
  training->head.ModeFlags |= trnflags::kTraining;
  hotelreply_def r;
  // The fill makes each 32-bit field read 0x11111111, so an untouched reply can be told from a
  // cleared one, whose code would be 0.
  std::memset(&r, 0x11, sizeof r);
  EXPECT_EQ(0, HotelHandHeld(1, q, 7, training.get(), r));
  EXPECT_EQ(0x11111111, r.Code) << "a training sale leaves the reply untouched";
  // Still the three lines of the one accepted charge: the training sale added none.
  EXPECT_EQ(3u, Lines(Posting("B77.POS")).size());

  Enable(5, "", "RSP\\MISSING");
  Hotel().Enable();
  auto t = SaleAndRefund();
  EXPECT_EQ(0, HotelHandHeld(1, q, 7, t.get(), r));
  EXPECT_EQ(kHotelPostingFailed, r.Code);
}
