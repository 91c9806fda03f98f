// DevChipCard over a PC/SC service the test plays: the reader chosen by its name, the card's state, the
// UID command and its answers, the ATR and the contactless card types, and the error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/DevChipCard/DevChipCard.h"
#include "devices/DevChipCard/PcscApi.h"
#include "devices/DevChipCard/SCErrors.h"

namespace {

// A service without hardware: the test sets the fields beforehand, the calls hand them out, and
// what the library passed in is kept for checking.
struct PlayedService : devsc::PcscApi {
  std::vector<std::string> readers;
  uint32_t establishResult = 0, statusResult = 0;
  devsc::ReaderState state;
  uint32_t protocol = devsc::kProtocolT1;
  std::vector<uint8_t> answer, atr;
  std::vector<uint8_t> lastCommand;
  std::string connected;
  int releases = 0;

  uint32_t Establish(intptr_t& context) override {
    // The context and the card (9) are arbitrary non-zero handles; nothing here looks at them
    // again.
    context = 7;
    return establishResult;
  }
  uint32_t Release(intptr_t) override {
    // Counted so that a test can tell whether each established context was given back exactly
    // once.
    ++releases;
    return 0;
  }
  uint32_t ListReaders(intptr_t, std::vector<std::string>& out) override {
    out = readers;
    // Without readers the service reports an error rather than an empty list, so DevSC_Init takes
    // its failure path and not "Reader not found".
    return readers.empty() ? 0x8010002Eu : 0;
  }
  uint32_t GetStatus(intptr_t, const std::string&, uint32_t timeoutMs, devsc::ReaderState& out) override {
    // The expectations inside the played calls pin the 30 ms wait and, in Transmit, the 300-byte
    // answer room, which no export shows.
    EXPECT_EQ(timeoutMs, 30u);
    out = state;
    return statusResult;
  }
  uint32_t Connect(intptr_t, const std::string& reader, intptr_t& card, uint32_t& negotiated) override {
    connected = reader;
    card = 9;
    negotiated = protocol;
    return 0;
  }
  uint32_t Disconnect(intptr_t) override { return 0; }
  uint32_t Transmit(intptr_t, uint32_t, const std::vector<uint8_t>& command, std::vector<uint8_t>& out, size_t room) override {
    EXPECT_EQ(room, 300u);
    lastCommand = command;
    out = answer;
    return 0;
  }
  uint32_t GetAtr(intptr_t, std::vector<uint8_t>& out) override {
    out = atr;
    return 0;
  }
};

// The library's state is process-wide and outlives a test, so the fixture closes it after each
// one. The reader list and the selected name survive even that.
class ChipCard : public ::testing::Test {
 protected:
  void SetUp() override { devsc::SetApi(&service_); }
  void TearDown() override {
    // Closing comes first, because the release goes through Api() and must still reach the played
    // service that handed out the context.
    DevSC_Close();
    devsc::SetApi(nullptr);
  }
  int Code() const {
    std::string text;
    return DevSC_GetError(text);
  }
  std::string Text() const {
    std::string text;
    DevSC_GetError(text);
    return text;
  }
  PlayedService service_;
};

// Each case starts from a closed library, since DevSC_Init would otherwise return at once and keep
// the reader of the case before.
TEST_F(ChipCard, TheReaderIsTheLastOfTheFirstFiveWhoseNameHoldsThePattern) {
  struct Case {
    std::vector<std::string> readers;
    const char* pattern;
    int result;
    std::string chosen;
  } cases[] = {
      {{"Virtual PCD 00", "Virtual PCD 01", "Virtual PCD 02"}, "Virtual PCD", 1, "Virtual PCD 02"},
      {{"ACS ACR122U 00", "Virtual PCD 00", "Other 00"}, nullptr, 1, "ACS ACR122U 00"},
      {{"A 0", "B 0", "C 0", "D 0", "E 0", "Virtual PCD 00"}, "Virtual", 0, ""},   // the sixth is ignored
      {{"ACS ACR122U 00"}, "Virtual PCD", 0, ""},
  };
  for (const auto& c : cases) {
    service_.readers = c.readers;
    // Emptied so that the name connected in an earlier case cannot satisfy this one.
    service_.connected.clear();
    EXPECT_EQ(DevSC_Init(c.pattern), c.result) << c.chosen;
    if (c.result) {
      EXPECT_EQ(DevSC_Connect(), 1);
      EXPECT_EQ(service_.connected, c.chosen);
    } else {
      EXPECT_EQ(Code(), 50000);
      EXPECT_EQ(Text(), "Reader not found");
      // With no reader selected the library fails before it asks the service, and replaces the
      // text of the failed start.
      EXPECT_EQ(DevSC_Connect(), 0);
      EXPECT_EQ(Text(), "No reader");
    }
    EXPECT_EQ(DevSC_GetReaderCount(), static_cast<int>(std::min<size_t>(c.readers.size(), 5)));
    // After the two failed starts this releases nothing, as DevSC_Init already gave their contexts
    // back. Four cases thus make 4 releases; a double release would make 6.
    DevSC_Close();
  }
  // A failed start leaves nothing open: the next one establishes a new context.
  EXPECT_EQ(service_.releases, 4);
  // Here no context comes about at all. The code gives index 0x1C, that is 28, in the table of
  // errors.
  service_.establishResult = 0x8010001Du;
  EXPECT_EQ(DevSC_Init(nullptr), 0);
  EXPECT_EQ(Text(), "SCard no service");
}

TEST_F(ChipCard, CardStateUidAndAtr) {
  // Needs an empty selection. After the test above that holds because its last cases find no
  // reader and so clear the name; ending them on a successful case would leave one selected and
  // change this result.
  EXPECT_EQ(DevSC_IsCardRemoved(), 1);   // no reader yet
  EXPECT_EQ(DevSC_IsCardPresent(), 0);
  service_.readers = {"Virtual PCD 00"};
  ASSERT_EQ(DevSC_Init("Virtual PCD"), 1);
  service_.state = {true, false};
  EXPECT_EQ(DevSC_IsCardPresent(), 1);
  EXPECT_EQ(DevSC_IsCardRemoved(), 0);
  service_.state = {false, true};
  EXPECT_EQ(DevSC_IsCardPresent(), 0);
  EXPECT_EQ(DevSC_IsCardRemoved(), 1);
  // A failing query must read as "no card" and still leave the service's reason behind.
  service_.statusResult = 0x80100017u;
  EXPECT_EQ(DevSC_IsCardPresent(), 0);
  EXPECT_EQ(Text(), "SCard reader unavailable");
  service_.statusResult = 0;

  // The service connects but negotiates no protocol, so the failure is the library's own code -1.
  service_.protocol = 0;
  EXPECT_EQ(DevSC_Connect(), 0);
  EXPECT_EQ(Code(), -1);
  service_.protocol = devsc::kProtocolT0;
  ASSERT_EQ(DevSC_Connect(), 1);
  // In a row with result 1 only the UID and the length are compared; its code and text are not
  // looked at. In the failing rows length repeats room, since a failure leaves *length untouched.
  // The second row has 9 bytes, 7 of them UID, for a room of 4, hence "Invalid length 4/7".
  struct Case {
    std::vector<uint8_t> answer;
    unsigned room;
    int result, code;
    std::string text;
    unsigned length;
  } cases[] = {
      {{0x0A, 0x1B, 0x2C, 0x3D, 0x90, 0x00}, 8, 1, 0, "", 4},
      {{0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x90, 0x00}, 4, 0, -3, "Invalid length 4/7", 4},
      {{0x6A, 0x82}, 8, 0, -2, "Invalid response", 8},
      {{0x90}, 8, 0, -2, "Invalid response", 8},
  };
  for (const auto& c : cases) {
    service_.answer = c.answer;
    // The code of an earlier failure stays, which is why it is checked only where a new failure
    // has just set it.
    DevSC_Init(nullptr);   // empties the text, the reader kept
    uint8_t uid[16] = {};
    unsigned length = c.room;
    EXPECT_EQ(DevSC_GetUID(uid, &length), c.result) << c.text;
    EXPECT_EQ(service_.lastCommand, (std::vector<uint8_t>{0xFF, 0xCA, 0x00, 0x00, 0x00}));
    if (c.result) {
      EXPECT_EQ(std::vector<uint8_t>(uid, uid + length), std::vector<uint8_t>(c.answer.begin(), c.answer.end() - 2));
    } else {
      EXPECT_EQ(Code(), c.code);
      EXPECT_EQ(Text(), c.text);
    }
    EXPECT_EQ(length, c.length);
  }

  const std::vector<uint8_t> type3 = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06,
                                      0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x68};
  service_.atr = type3;
  uint8_t atr[32] = {};
  // The room on the way in, 32 bytes; the call replaces it with the 20 it copied.
  int length = sizeof atr;
  ASSERT_EQ(DevSC_GetAtrString(atr, &length), 1);
  EXPECT_EQ(length, 20);
  EXPECT_EQ(DevSC_getClessCardType(atr), 3);
  // Given 4 bytes of room the call still succeeds and reports 4, so a cut ATR can be told only by
  // comparing with the full length.
  length = 4;
  ASSERT_EQ(DevSC_GetAtrString(atr, &length), 1);   // cut to the room given
  EXPECT_EQ(length, 4);
  EXPECT_EQ(DevSC_Disconnect(), 1);
}

// Only bytes 14 and 19 vary between the cases. The last one joins byte 14 of type 2 with byte 19
// of type 1 and must give 0, which shows that all 20 bytes count and not just the distinguishing
// one.
TEST(ChipCardTypes, TheThreeStorageCardsByTheirAtr) {
  std::vector<uint8_t> atr = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06,
                              0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x6A};
  const struct {
    uint8_t name, check;
    int type;
  } cases[] = {{0x01, 0x6A, 1}, {0x02, 0x69, 2}, {0x03, 0x68, 3}, {0x04, 0x6F, 0}, {0x02, 0x6A, 0}};
  for (const auto& c : cases) {
    atr[14] = c.name;
    atr[19] = c.check;
    EXPECT_EQ(DevSC_getClessCardType(atr.data()), c.type) << int(c.name);
  }
  EXPECT_EQ(DevSC_getClessCardType(nullptr), 0);
}

// The codes sit on both edges of each range and just beyond them, where an index off by one would
// show: 0x8010002E is the last error text and 0x8010002F already has none.
TEST(ChipCardErrors, TextsOfTheServicesResults) {
  const struct {
    uint32_t code;
    const char* text;
  } cases[] = {
      {0, "SCard OK"},
      {0x7B, "SCard inaccessible boot device"},
      {0x80100001u, "SCard internal error"},
      {0x80100002u, "SCard cancelled"},
      {0x80100024u, "SCard file not  ound"},
      {0x8010002Eu, "SCard no readers available"},
      {0x8010002Fu, "invalid error code"},
      {0x80100065u, "SCard warning unsupported card"},
      {0x80100069u, "SCard warning removed card"},
      {0x8010006Eu, "SCard warning cancelled by user"},
      {0x8010006Fu, "invalid error code"},
      {0x80100000u, "invalid error code"},
  };
  // A failure prints the code in hexadecimal, as the tables count them.
  for (const auto& c : cases) EXPECT_EQ(devsc::ErrorText(c.code), c.text) << std::hex << c.code;
}

}  // namespace
