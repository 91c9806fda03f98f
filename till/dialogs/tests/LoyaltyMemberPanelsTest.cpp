// The panels of a smart card's assignment to a loyalty member on the in-memory engine: the search
// values typed on "LOYUSERENTRY" and kept for the next search, and the member picked on "LOYUSERLIST"
// across its pages, with only the paging keys that lead somewhere and no empty line to touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/dialogs/LoyaltyMemberPanels.h"
#include "till/dialogs/tests/DialogFixture.h"

namespace {

using CManEntryDlg = CYQLoyalty::CManEntryDlg;
using brenlo::dialogs::SelectMember;
using CLoyUser = CYQLoyalty::CLoyUser;

CLoyUser Values(const char* last, const char* first, const char* postCode) {
  CLoyUser v;
  v.LastName = last;
  v.FirstName = first;
  v.PostCode = postCode;
  return v;
}

class LoyaltyMemberPanelsTest : public dialogstest::DialogTest {
 protected:
  void Type(const char* cell, const char* text) {
    fake().Touch(std::string("LOYUSERENTRY.") + cell, 0);
    fake().Keys(text);
  }
  // 25 members numbered 1 to 25, "SMITH<n>".
  static std::vector<CLoyUser> Members() {
    std::vector<CLoyUser> members;
    for (uint32_t n = 1; n <= 25; ++n) {
      CLoyUser u;
      u.ID = static_cast<int32_t>(n);
      u.LastName = brenlo::text::Format("SMITH%u", n);
      u.FirstName = "Ann";
      u.PostCode = "AB1";
      u.Name = "Ann " + u.LastName;
      members.push_back(u);
    }
    return members;
  }
};

TEST_F(LoyaltyMemberPanelsTest, EntryTakesTheValuesOnSearchOnly) {
  struct Case {
    const char* name;
    const char* last;
    const char* postCode;
    const char* button;   // SEARCH, CANCEL, or none (the input runs out)
    bool searched;
    CLoyUser after;
  } cases[] = {
      {"search", "SMITH", "AB1", "SEARCH", true, Values("SMITH", "", "AB1")},
      {"cancel", "SMITH", "AB1", "CANCEL", false, Values("JONES", "Bo", "")},
      {"longer than the field", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", "AB12CD34EF", "SEARCH", true,
       Values("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "Bo", "AB12CD34")},
      // Last: left without an answer, the entry ends as cancelled.
      {"no answer", "SMITH", "", nullptr, false, Values("JONES", "Bo", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().DropEvents();
    CLoyUser values = Values("JONES", "Bo", "");
    // The values of the last search are shown again; the typing goes after them.
    Type("TXTLASTNAME", "");
    for (size_t i = 0; i < values.LastName.size(); ++i) fake().Keys("\b");
    fake().Keys(c.last);
    if (*c.postCode) Type("TXTPC", c.postCode);
    if (std::string(c.name) == "search") {
      fake().Touch("LOYUSERENTRY.TXTFIRSTNAME", 0);
      fake().Keys("\b\b");
    }
    if (c.button) fake().Touch(std::string("LOYUSERENTRY.") + c.button, 0);
    EXPECT_EQ(CManEntryDlg(values).Execute(), c.searched);
    EXPECT_EQ(values.LastName, c.after.LastName);
    EXPECT_EQ(values.FirstName, c.after.FirstName);
    EXPECT_EQ(values.PostCode, c.after.PostCode);
    EXPECT_EQ(fake().Text("LOYUSERENTRY.TITLE", 0), "Account entry");
    EXPECT_EQ(fake().Text("LOYUSERENTRY.PROMPT", 0), "Enter start of names, Postcode");
    EXPECT_EQ(fake().Text("LOYUSERENTRY.LABPC", 0), "Postcode:");
    EXPECT_FALSE(fake().Visible("LOYUSERENTRY"));
  }
}

TEST_F(LoyaltyMemberPanelsTest, TheLineTouchedPicksItsMemberOnItsPage) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> touches;   // cell of LOYUSERLIST, its number
    bool chosen;
    int32_t member;
    const char* firstShown;   // the number in the page's first line when it closed
    const char* paging;       // the four paging keys shown (1) or hidden (0) then
    bool sixthLine;           // whether the page's sixth line could be touched then
  } cases[] = {
      {"first page", {{"GR_LIST", 4 * 2 + 1}}, true, 3, " 1", "1010", true},
      {"next page", {{"RCOL", 2}, {"GR_LIST", 0}}, true, 11, " 11", "1110", true},
      {"past the last page", {{"RCOL", 2}, {"RCOL", 2}, {"RCOL", 2}, {"GR_LIST", 4 * 4}}, true, 25, " 21", "1100", false},
      {"back a page and top", {{"RCOL", 2}, {"RCOL", 2}, {"RCOL", 1}, {"RCOL", 0}, {"RCOL", 1}, {"GR_LIST", 3}}, true, 1, " 1",
       "1010", true},
      {"an empty line, then cancel", {{"RCOL", 2}, {"RCOL", 2}, {"GR_LIST", 4 * 5}, {"BUTS", 0}}, false, 0, " 21", "1100",
       false},
  };
  const std::vector<CLoyUser> members = Members();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().DropEvents();
    for (const auto& t : c.touches) fake().Touch(std::string("LOYUSERLIST.") + t.first, t.second);
    CLoyUser picked = Values("OLD", "", "");
    picked.ID = 77;
    EXPECT_EQ(SelectMember(members, picked), c.chosen);
    EXPECT_EQ(picked.ID, c.member);
    EXPECT_EQ(picked.Name, c.chosen ? "Ann SMITH" + std::to_string(c.member) : "");
    EXPECT_EQ(fake().Text("LOYUSERLIST.GR_LIST", 0), c.firstShown);
    std::string paging;
    for (int i = 0; i < 4; ++i) {
      const brenlo::screen::testing::FakeCell* key = fake().Cell("LOYUSERLIST.RCOL", i);
      paging += key && key->visible ? '1' : '0';
    }
    EXPECT_EQ(paging, c.paging);
    ASSERT_NE(fake().Cell("LOYUSERLIST.GR_LIST", 4 * 5), nullptr);
    EXPECT_EQ(fake().Cell("LOYUSERLIST.GR_LIST", 4 * 5)->enabled, c.sixthLine);
    EXPECT_EQ(fake().Pending(), 0u);
    EXPECT_FALSE(fake().Visible("LOYUSERLIST"));
  }
  EXPECT_EQ(fake().Text("LOYUSERLIST.TITLE", 0), "Matching names");
  EXPECT_EQ(fake().Text("LOYUSERLIST.COL4", 0), "Postcode");
  EXPECT_EQ(fake().Text("LOYUSERLIST.PROMPT", 0), "Touch a line to select");
}

}  // namespace
