// The fingerprint identification of one server, the removal of deleted canteen users' templates and
// the texts of the administration, over a library the test plays.
#include <gtest/gtest.h>

#include <deque>

#include "till/dialogs/BioAdmin.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/peripherals/BioFP.h"

namespace {

// The played library: each identification answers the next list (an empty one fails with -1070).
std::deque<std::vector<uint32_t>> g_Lists;
int g_Code = 0;
std::vector<std::string> g_Removed;

const CDevBioFP::Entries& Played() {
  static const CDevBioFP::Entries e = [] {
    CDevBioFP::Entries l;
    l.RecordUse = [] { return 1; };
    l.RecordStart = [] { return 1; };
    l.Start = [] { return 1; };
    l.Stop = [] { return 1; };
    l.GetError = [](std::string& text) {
      text = g_Code == -1070 ? "Fingerprint not matched" : "";
      return g_Code;
    };
    l.IdentifyN = [](uint32_t* ids, int* count, int, const char*) {
      std::vector<uint32_t> list;
      if (!g_Lists.empty()) {
        list = g_Lists.front();
        g_Lists.pop_front();
      }
      g_Code = list.empty() ? -1070 : 0;
      int n = 0;
      for (; n < *count && n < static_cast<int>(list.size()); ++n) ids[n] = list[static_cast<size_t>(n)];
      *count = n;
      return n > 0 ? 1 : 0;
    };
    l.RemoveID = [](uint32_t id, uint16_t role, int script) {
      g_Removed.push_back(std::to_string(id) + "/" + std::to_string(role) + "/" + std::to_string(script));
      return id == 8 && role == 1 ? 0 : 1;   // user 8 has no student templates
    };
    return l;
  }();
  return e;
}

class BioAdminTest : public dialogstest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CDevBioFP::BindEntries(&Played());
    g_Lists.clear();
    g_Removed.clear();
  }
  void TearDown() override {
    CDevBioFP::BindEntries(nullptr);
    DialogTest::TearDown();
  }
};

TEST_F(BioAdminTest, IdentifyUserTakesTheServerBothScansMatched) {
  struct Case {
    std::vector<std::vector<uint32_t>> lists;
    int server;
    std::vector<std::string> boxes;
  } cases[] = {
      {{{5}}, 5, {}},
      {{{3, 8}, {8, 15}}, 8, {"Apply another registered finger"}},
      {{{3, 8, 12}, {12, 3}}, 0, {"Apply another registered finger", "More than one match\nPlease try again"}},
      {{{3, 8}, {15}}, 0, {"Apply another registered finger", "Identification failed!\nPlease try again"}},
      {{{}}, 0, {"Identification failed\nFingerprint not matched"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    g_Lists.assign(c.lists.begin(), c.lists.end());
    fake().TakeBoxTexts();
    if (c.lists.size() > 1) fake().Input(InputEvent{kCodeFingerScan, 0, 0, 0});   // the second finger
    for (size_t k = c.lists.size() > 1 ? 1 : 0; k < c.boxes.size(); ++k) fake().Answer("OK");
    EXPECT_EQ(BioIdentifyUser(), c.server);
    EXPECT_EQ(fake().TakeBoxTexts(), c.boxes);
    fake().DropEvents();
  }
}

TEST_F(BioAdminTest, DeletionsRemoveStaffAndStudentTemplatesWithoutScripts) {
  ASSERT_TRUE(root_.Write("Data/BioDeletions.TXT", "0017,Jones\r\nx5,Bad\r\n8\tLee\r\n\r\n 9 leading blank\r\n"));
  EXPECT_EQ(BioApplyDeletions("Data\\BioDeletions.TXT"), 3);
  EXPECT_EQ(g_Removed, (std::vector<std::string>{"17/2/0", "17/1/0", "8/2/0", "8/1/0"}));
  EXPECT_EQ(BioApplyDeletions("Data\\Missing.TXT"), 0);
}

TEST(BioTexts, RolesListsAndBoth) {
  EXPECT_STREQ(BioRoleText(0), "Servers");
  EXPECT_STREQ(BioRoleText(1), "Students");
  EXPECT_STREQ(BioRoleText(2), "Staff");
  EXPECT_STREQ(BioRoleText(-1), "ANY");
  EXPECT_STREQ(BioRoleText(7), "?");
  const uint32_t seven[] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(BioIdListText(seven, 7), "1,2,3,4,5..");
  EXPECT_EQ(BioIdListText(seven, 5), "1,2,3,4,5");
  EXPECT_EQ(BioIdListText(seven, 0), "");
  const uint32_t a[] = {4, 9, 2}, b[] = {2, 9, 11};
  uint32_t out[3];
  ASSERT_EQ(BioIdsInBoth(a, 3, b, 3, out), 2);
  EXPECT_EQ(out[0], 9u);
  EXPECT_EQ(out[1], 2u);
}

}  // namespace
