/*
 * Starts two tills on loopback and checks the computer name request at both levels: the bytes of
 * the raw reply, then TillComputerName, which turns that exchange into a string and a result. Both
 * tills run in one process and share the name the fixture sets, so TILLONE is expected whichever
 * till is asked. The failure test swaps in a handler that answers without a name.
 */
#include <gtest/gtest.h>

#include "till/network/CommandTable.h"
#include "till/network/TillName.h"
#include "NetTestSupport.h"
#include "platform/paths/Paths.h"

using namespace nettest;

namespace {

class TillNameTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    paths::SetComputerName("TILLONE");
  }
  void TearDown() override {
    paths::SetComputerName("");
    NetFixture::TearDown();
  }
};

// Succeeds as a handler (returns 0) but puts 1 in the result word at offset 2, so the caller gets
// a valid 4-byte reply without a name.
uint16_t NameNotReadHandler(uint16_t, const uint8_t*, uint8_t* reply, uint16_t* length) {
  PutU16(reply, YQCMD_COMPNAME);
  PutU16(reply + 2, 1);
  *length = 4;
  return 0;
}

TEST_F(TillNameTest, ReplyCarriesResultThenNameWithItsZero) {
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  till1.RegisterHandler(YQCMD_COMPNAME, &TillComputerNameHandler);
  PutU16(till2.GetSendBuffer(), YQCMD_COMPNAME);
  int error = -1, length = 0;
  const uint8_t* reply = till2.SendWaitLen(1, 2, &length, &error);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(length, 12);   // the name's 7 characters + 5
  EXPECT_EQ(GetU16(reply), YQCMD_COMPNAME);
  EXPECT_EQ(GetU16(reply + 2), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply) + 4), "TILLONE");
  EXPECT_EQ(reply[11], 0);

  char name[64] = {};
  EXPECT_EQ(TillComputerName(till2, 2, 1, name, 63), 0);
  EXPECT_STREQ(name, "TILLONE");
  char shortName[8] = {};
  EXPECT_EQ(TillComputerName(till2, 2, 1, shortName, 4), 0);   // at most size characters
  EXPECT_STREQ(shortName, "TILL");
  char own[64] = {};
  EXPECT_EQ(TillComputerName(till2, 2, 2, own, 63), 0);   // this till's own name, no request
  EXPECT_STREQ(own, "TILLONE");
}

TEST_F(TillNameTest, FailuresOfTheCalledTill) {
  CYQNet till1, till2;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  char name[64] = "unchanged";
  // No handler on till 1: its status 57 comes back as the send error.
  EXPECT_EQ(TillComputerName(till2, 2, 1, name, 63), 57 << 8);
  till1.RegisterHandler(YQCMD_COMPNAME, &NameNotReadHandler);
  // Result 1 in the reply comes back as 2, unlike the 57 << 8 = 14592 of a missing handler, and
  // the name buffer keeps its old text.
  EXPECT_EQ(TillComputerName(till2, 2, 1, name, 63), 2);
  EXPECT_STREQ(name, "unchanged");
}

}  // namespace
