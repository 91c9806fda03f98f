// The request-file card driver's lines: the requests of each kind, the response parse with its
// refusals, the operator's texts and the sequence file.
#include <gtest/gtest.h>

#include "platform/paths/TempRoot.h"
#include "till/eft/EftSe.h"

namespace {

// The shared starting request; the cases copy it and change a few fields. The trnno packs 3 in the
// top byte and 17 in the low 24 bits, which the request lines print as 003000017.
eftse::Request SwipedSale() {
  eftse::Request q;
  q.terminalId = "T003";
  q.sequence = 42;
  q.readByReader = true;
  q.cardData = "4111111111111111=2709101";
  q.amount = 1250;
  q.trnno = (3u << 24) | 17;
  q.server = 7;
  q.serverName = "ALICE";
  return q;
}

TEST(EftSeRequest, TheLineOfEachKind) {
  const eftse::Request sale = SwipedSale();
  // Taken from the code under test, so the lines below prove where the character stands, straight
  // after the closing ?, and not its value; CheckCharacterAndTypeCharacter pins the value.
  const char check = eftse::CheckCharacter(sale.cardData);
  eftse::Request keyed = sale;
  keyed.readByReader = false;
  // A keyed card goes out without the ; and ? frame and without a check character, its trailing
  // spaces are kept, and the letter after the transaction number is M instead of S.
  keyed.cardData = "4111111111111111=27090000  ";
  keyed.typeChar = '5';
  keyed.amount = -700;
  eftse::Request authorised = sale;
  // The same code lands in different places: kind 4 sends it right after the sequence, kind 9 as
  // the last field of a full card line that has one 0 fewer before the card than kind 1.
  authorised.authCodeKeyed = true;
  authorised.authCode = "A1";
  eftse::Request longName = sale;
  longName.serverName = "ALEXANDRA-JOSEPHINE";
  struct Case {
    const char* name;
    int kind;
    eftse::Request q;
    std::string line;
  } cases[] = {
      {"swiped sale", 1, sale,
       std::string("10*T003*000042*0*0*0*0*;4111111111111111=2709101?") + check + "*1250*0*003000017 S  7 ALICE*\n"},
      {"keyed refund: type 5, the amount without its sign", 2, keyed,
       "10*T003*000042*0*5*1*0*4111111111111111=27090000  *700*0*003000017 M  7 ALICE*\n"},
      {"confirmation", 3, sale, "15*T003*000042**\n"},
      {"confirmation of a keyed authorisation code", 4, authorised, "12*T003*000042*A1*\n"},
      {"cancel: no line end", 7, sale, "13*T003*000042"},
      {"completion", 9, authorised,
       std::string("11*T003*000042*0*0*0*;4111111111111111=2709101?") + check + "*1250*0*003000017 S  7 ALICE*A1*\n"},
      {"the server's name cut to 15", 1, longName,
       std::string("10*T003*000042*0*0*0*0*;4111111111111111=2709101?") + check +
           "*1250*0*003000017 S  7 ALEXANDRA-JOSEP*\n"},
      {"a kind the program does not take", 12, sale, ""},
  };
  // A kind that is not taken gives an empty line, not a partial one.
  for (const Case& c : cases) EXPECT_EQ(c.line, eftse::RequestLine(c.kind, c.q)) << c.name;
}

TEST(EftSeRequest, TheKeptCopyShowsTheLastFourDigitsOnly) {
  const std::string copy = eftse::RequestLine(1, SwipedSale(), true);
  EXPECT_EQ(std::string::npos, copy.find("4111111111111111")) << copy;
  // The leading * and the closing ? are part of the search, so the field must be exactly twelve X
  // and four digits, with no expiry left between them.
  EXPECT_NE(std::string::npos, copy.find("*;XXXXXXXXXXXX1111?")) << copy;
  EXPECT_EQ(std::string::npos, copy.find("2709101")) << "no track beyond the number: " << copy;
}

TEST(EftSeRequest, CheckCharacterAndTypeCharacter) {
  // The XOR starts from the two frame characters: 0x3B ^ 0x3F is 0x04 for empty data, and "12"
  // adds 0x31 ^ 0x32 = 0x03, giving 0x07.
  EXPECT_EQ(static_cast<char>(';' ^ '?'), eftse::CheckCharacter(""));
  EXPECT_EQ(static_cast<char>((';' ^ '1' ^ '2' ^ '?') & 0x7F), eftse::CheckCharacter("12"));
  EftRecord r;
  EXPECT_EQ('0', eftse::TypeCharacter(r, false));
  r.flags = eftflags::kGratuityPrompt;
  EXPECT_EQ('1', eftse::TypeCharacter(r, false));
  // The gratuity flag is still set here, so this shows cashback taking precedence over it; the
  // true argument below then outranks both.
  r.cashback = 500;
  EXPECT_EQ('3', eftse::TypeCharacter(r, false));
  EXPECT_EQ('5', eftse::TypeCharacter(r, true));
}

// A response line with the fields a test sets (1-based), the rest empty.
std::string Response(std::initializer_list<std::pair<int, std::string>> fields) {
  // Field n sits at index n - 1, so indexes 2 to 4 are fields 3 to 5, the ones ParseResponse
  // checks before it accepts a line.
  std::vector<std::string> f(31);
  f[2] = "20";
  f[3] = "T003";
  f[4] = "000042";
  // Runs after the defaults so that a refusal case can replace one of the checked fields.
  for (const auto& [n, text] : fields) f[static_cast<size_t>(n - 1)] = text;
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) line += (i ? "*" : "") + f[i];
  return line + "\r\n";
}

TEST(EftSeResponse, FieldsIntoTheRecord) {
  EftRecord r;
  // Must equal the line's 000042, because the call below passes false and a different sequence
  // would be refused with -102.
  r.sequence = 42;
  eftse::Response out;
  const std::string line = Response({{11, "4111111111111111"}, {12, "2709"}, {13, "2401"}, {14, "02"},
                                     {19, "ABCDEFGHIJ"}, {21, "VISA~junk"}, {22, "M123"}, {25, "8x"},
                                     {27, "AUTH7"}, {29, "CALL 0800"}, {30, "A5"}, {31, "APPROVED"}});
  ASSERT_EQ(0, eftse::ParseResponse(line, "T003", false, r, out));
  EXPECT_EQ("************1111", FixedGet(r.cardNumber)) << "the record keeps the number masked";
  EXPECT_EQ("2709", FixedGet(r.expiry));
  EXPECT_EQ("0124", FixedGet(r.startDate)) << "YYMM becomes MMYY";
  EXPECT_EQ("02", FixedGet(r.issueNumber));
  EXPECT_EQ("ABCDEFG", out.text19);
  EXPECT_EQ("VISA", FixedGet(r.cardType)) << "a ~ ends the field";
  EXPECT_EQ("M123", FixedGet(r.merchantId));
  // Just the first character of "8x" counts, and it goes to both the response and the record.
  EXPECT_EQ('8', out.code);
  EXPECT_EQ('8', r.responseCode);
  EXPECT_EQ("AUTH7", FixedGet(r.authCode));
  EXPECT_EQ("CALL 0800", FixedGet(r.referralText));
  EXPECT_EQ(1005, out.error);
  EXPECT_EQ("APPROVED", FixedGet(r.responseText));
}

TEST(EftSeResponse, RefusalsLeaveTheRecordAlone) {
  struct Case {
    const char* name;
    std::string line;
    int result;
  } cases[] = {
      {"field 3 not 20", Response({{3, "21"}, {21, "VISA"}}), -100},
      {"another terminal", Response({{4, "T004"}, {21, "VISA"}}), -101},
      {"another sequence", Response({{5, "000043"}, {21, "VISA"}}), -102},
      {"a line cut short", "RSP*0*20", -101},
      {"an empty line", "", -100},
  };
  // Field 3 is checked first, then the terminal, then the sequence. "RSP*0*20" passes the first
  // check but has no field 4, hence -101, while an empty line already fails on field 3.
  for (const Case& c : cases) {
    EftRecord r;
    r.sequence = 42;
    // A marker value: the refused lines built with field 21 carry VISA there, which would replace
    // it if fields were stored before the checks.
    FixedSet(r.cardType, "KEPT");
    eftse::Response out;
    EXPECT_EQ(c.result, eftse::ParseResponse(c.line, "T003", false, r, out)) << c.name;
    EXPECT_EQ("KEPT", FixedGet(r.cardType)) << c.name;
    EXPECT_EQ(42, r.sequence) << c.name;
  }
}

TEST(EftSeResponse, ErrorNumbersReferralsAndTheSavedSequence) {
  struct Case {
    std::string field30;
    int error;
  } cases[] = {{"A5", 1005}, {"a12", 1012}, {"t2", 1012}, {"T0", 1010}, {"7", 7}, {"", 0}, {"x", 0}};
  // A letter sets a base in either case, A 1000 and T 1010, so a12 and t2 both give 1012. A bare
  // number stands as it is, and text without a number gives 0.
  for (const Case& c : cases) {
    EftRecord r;
    r.sequence = 42;
    eftse::Response out;
    ASSERT_EQ(0, eftse::ParseResponse(Response({{30, c.field30}}), "T003", false, r, out)) << c.field30;
    EXPECT_EQ(c.error, out.error) << c.field30;
  }
  EftRecord r;
  r.sequence = 1;
  eftse::Response out;
  // With true the differing sequence is no refusal: the record's 1 is replaced by the line's 42.
  ASSERT_EQ(0, eftse::ParseResponse(Response({{29, "000000"}}), "T003", true, r, out));
  EXPECT_EQ("", FixedGet(r.referralText)) << "a referral text of zeros is cleared";
  EXPECT_EQ(42, r.sequence) << "the saved response's sequence is taken";
}

TEST(EftSeResponse, TheOperatorsText) {
  brenlo::paths::TempRoot root;
  // Texts are looked up by response code or by error number. 1004 and code 2 have no entry here,
  // so their cases show the fallback texts.
  root.Write("DATA/OrvoldSYS.TXT", "<EFTSE8>\r\nApproved\r\n<EFTSEErr1003>\r\nCard expired\r\n");
  struct Case {
    char code;
    int error;
    const char* responseText;
    bool referralSwitch;
    std::string text;
  } cases[] = {
      {'7', 12, "NO", false, "error 12"},
      {'R', 0, "CALL", false, "Decline.\n(CALL)"},
      {'9', 0, "NO", false, "Decline.\n(NO)"},
      {'4', 1003, "BAD CARD", false, "BAD CARD"},
      {'4', 1003, "", false, "Card expired (1003)"},
      {'4', 1004, "", false, "Invalid card (1004)"},
      {'8', 0, "", false, "Approved"},
      {'9', 0, "NO", true, "Response 9"},
      {'2', 0, "", false, "Response 2"},
  };
  for (const Case& c : cases) {
    EftRecord r;
    FixedSet(r.responseText, c.responseText);
    eftse::Response response;
    response.code = c.code;
    response.error = c.error;
    // For code 4 the response's own text wins over the text for the error number. The switch turns
    // code 9 from a decline into the plain "Response 9".
    EXPECT_EQ(c.text, eftse::ResultText(response, r, c.referralSwitch)) << c.code << " " << c.error;
  }
}

TEST(EftSeSequence, CountsOnAndWrapsAfter999999) {
  brenlo::paths::TempRoot root;
  const std::string path = root.Path("EFTSEQ.TXT");
  // The file holds the next number to hand out, not the last one used: this call returns 1 and
  // leaves 2 behind.
  EXPECT_EQ(1, eftse::NextSequence(path)) << "no file";
  EXPECT_EQ(2, eftse::NextSequence(path));
  EXPECT_EQ("3\n", root.Read("EFTSEQ.TXT"));
  struct Case {
    const char* stored;
    int32_t sequence;
    const char* after;
  } cases[] = {{"999999\n", 999999, "1\n"}, {"0\n", 1, "2\n"}, {"-5\n", 1, "2\n"}, {"junk", 1, "2\n"},
               {"1234567\n", 1, "2\n"}};
  // A stored value outside 1 to 999999, or one that is not a number, restarts at 1; 1234567 is not
  // cut down to six digits.
  for (const Case& c : cases) {
    root.Write("EFTSEQ.TXT", c.stored);
    EXPECT_EQ(c.sequence, eftse::NextSequence(path)) << c.stored;
    EXPECT_EQ(c.after, root.Read("EFTSEQ.TXT")) << c.stored;
  }
}

}  // namespace
