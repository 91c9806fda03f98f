// The panels of a smart card's assignment to a loyalty member on the in-memory engine: the search
// values typed on "LOYUSERENTRY" and kept for the next search, and the member picked on "LOYUSERLIST"
// across its pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/dialogs/LoyaltyMemberPanels.h"
#include "till/dialogs/tests/DialogFixture.h"

namespace {

using brenlo::dialogs::CManEntryDlg;
using brenlo::dialogs::SelectMember;
using loymembers::CLoyUser;
using loymembers::Picked;
using loymembers::SearchValues;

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
      u.id = n;
      u.lastName = brenlo::text::Format("SMITH%u", n);
      u.firstName = "Ann";
      u.postCode = "AB1";
      u.name = "Ann " + u.lastName;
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
    SearchValues after;
  } cases[] = {
      {"search", "SMITH", "AB1", "SEARCH", true, {"SMITH", "", "AB1"}},
      {"cancel", "SMITH", "AB1", "CANCEL", false, {"JONES", "Bo", ""}},
      {"longer than the field", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", "AB12CD34EF", "SEARCH", true,
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "Bo", "AB12CD34"}},
      // Last: left without an answer, the entry ends as cancelled.
      {"no answer", "SMITH", "", nullptr, false, {"JONES", "Bo", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().DropEvents();
    SearchValues values{"JONES", "Bo", ""};
    // The values of the last search are shown again; the typing goes after them.
    Type("TXTLASTNAME", "");
    for (size_t i = 0; i < values.lastName.size(); ++i) fake().Keys("\b");
    fake().Keys(c.last);
    if (*c.postCode) Type("TXTPC", c.postCode);
    if (std::string(c.name) == "search") {
      fake().Touch("LOYUSERENTRY.TXTFIRSTNAME", 0);
      fake().Keys("\b\b");
    }
    if (c.button) fake().Touch(std::string("LOYUSERENTRY.") + c.button, 0);
    EXPECT_EQ(CManEntryDlg(values).Execute(), c.searched);
    EXPECT_EQ(values.lastName, c.after.lastName);
    EXPECT_EQ(values.firstName, c.after.firstName);
    EXPECT_EQ(values.postCode, c.after.postCode);
    EXPECT_EQ(fake().Text("LOYUSERENTRY.TITLE", 0), "Account entry");
    EXPECT_EQ(fake().Text("LOYUSERENTRY.PROMPT", 0), "Enter start of names, Post code");
    EXPECT_EQ(fake().Text("LOYUSERENTRY.LABPC", 0), "Post code:");
    EXPECT_FALSE(fake().Visible("LOYUSERENTRY"));
  }
}

TEST_F(LoyaltyMemberPanelsTest, TheLineTouchedPicksItsMemberOnItsPage) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> touches;   // cell of LOYUSERLIST, its number
    bool chosen;
    uint32_t member;
    const char* firstShown;   // the number in the page's first line when it closed
  } cases[] = {
      {"first page", {{"GR_LIST", 4 * 2 + 1}}, true, 3, "1"},
      {"next page", {{"RCOL", 2}, {"GR_LIST", 0}}, true, 11, "11"},
      {"past the last page", {{"RCOL", 2}, {"RCOL", 2}, {"RCOL", 2}, {"GR_LIST", 4 * 4}}, true, 25, "21"},
      {"back a page and top", {{"RCOL", 2}, {"RCOL", 2}, {"RCOL", 1}, {"RCOL", 0}, {"RCOL", 1}, {"GR_LIST", 3}}, true, 1, "1"},
      {"an empty line, then cancel", {{"RCOL", 2}, {"RCOL", 2}, {"GR_LIST", 4 * 5}, {"BUTS", 0}}, false, 0, "21"},
  };
  const std::vector<CLoyUser> members = Members();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().DropEvents();
    for (const auto& t : c.touches) fake().Touch(std::string("LOYUSERLIST.") + t.first, t.second);
    Picked picked{77, "old"};
    EXPECT_EQ(SelectMember(members, picked), c.chosen);
    EXPECT_EQ(picked.id, c.member);
    EXPECT_EQ(picked.name, c.chosen ? "Ann SMITH" + std::to_string(c.member) : "");
    EXPECT_EQ(fake().Text("LOYUSERLIST.GR_LIST", 0), c.firstShown);
    EXPECT_EQ(fake().Pending(), 0u);
    EXPECT_FALSE(fake().Visible("LOYUSERLIST"));
  }
  EXPECT_EQ(fake().Text("LOYUSERLIST.TITLE", 0), "Matching names");
  EXPECT_EQ(fake().Text("LOYUSERLIST.COL4", 0), "Post code");
  EXPECT_EQ(fake().Text("LOYUSERLIST.PROMPT", 0), "Touch a line to select");
}

}  // namespace
