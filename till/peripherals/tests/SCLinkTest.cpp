// The binding of the contactless reader library: the library laid out below the root bound and called
// through, one without the required entries refused, and the defaults while nothing is bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dynlib/DynLib.h"
#include "platform/paths/TempRoot.h"
#include "till/peripherals/SCLink.h"

namespace {

class SCLinkTest : public ::testing::Test {
 protected:
  void TearDown() override { CDevSCLink::Unload(); }
  // Exe/DevChipCard.so below the root: the build's library of that file name.
  void LayOut(const std::string& library) {
    std::filesystem::create_directories(root_.Root() + "/Exe");
    std::filesystem::create_symlink(brenlo::dynlib::ProgramFolder() + "/" + library, root_.Root() + "/Exe/DevChipCard.so");
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(SCLinkTest, UnboundCallsAnswerTheirDefaults) {
  EXPECT_EQ(CDevSCLink::Load(), 0);   // nothing laid out
  std::string text;
  EXPECT_EQ(CDevSCLink::GetError(text), -1);
  EXPECT_EQ(text, "CDevSCLink not initialized");
  uint8_t uid[8] = {};
  unsigned length = sizeof uid;
  const struct {
    const char* call;
    int result;
  } cases[] = {
      {"Init", CDevSCLink::Init(nullptr)},          {"Connect", CDevSCLink::Connect()},
      {"IsCardPresent", CDevSCLink::IsCardPresent()}, {"IsCardRemoved", CDevSCLink::IsCardRemoved()},
      {"GetUID", CDevSCLink::GetUID(uid, &length)},  {"GetReaderCount", CDevSCLink::GetReaderCount()},
      {"SelectReader", CDevSCLink::SelectReader(0)}, {"Close", CDevSCLink::Close()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.call;
}

TEST_F(SCLinkTest, TheLibraryBelowTheRootIsBoundAndCalledThrough) {
  if (!std::filesystem::exists(brenlo::dynlib::ProgramFolder() + "/DevChipCard.so")) GTEST_SKIP() << "DevChipCard is not built";
  LayOut("DevChipCard.so");
  ASSERT_EQ(CDevSCLink::Load(), 1);
  EXPECT_TRUE(CDevSCLink::Bound());
  const uint8_t type2[20] = {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00,
                             0x03, 0x06, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x69};
  EXPECT_EQ(CDevSCLink::getClessCardType(type2), 2);
  EXPECT_EQ(CDevSCLink::SelectReader(3), 0);   // no reader found yet
  std::string text;
  EXPECT_EQ(CDevSCLink::GetError(text), 0);
}

TEST_F(SCLinkTest, ALibraryWithoutTheEntriesIsRefused) {
  LayOut("DevPoleDisp.so");
  EXPECT_EQ(CDevSCLink::Load(), 0);
  EXPECT_FALSE(CDevSCLink::Bound());
  std::string text;
  EXPECT_EQ(CDevSCLink::GetError(text), -1);
}

}  // namespace
