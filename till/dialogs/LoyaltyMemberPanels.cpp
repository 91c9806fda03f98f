#include "till/dialogs/LoyaltyMemberPanels.h"

#include <algorithm>

#include "platform/text/Text.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/screen/CellUtil.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

constexpr const char* kMemberEntryPanel = "LOYUSERENTRY";
constexpr const char* kMemberListPanel = "LOYUSERLIST";

void EntryCell(const char* name, const std::string& text) {
  CellPrintf((std::string(kMemberEntryPanel) + "." + name).c_str(), 0, "%s", text.c_str());
}

std::string MemberListCell(const char* name) { return std::string(kMemberListPanel) + "." + name; }

void MemberListHeader() {
  CellPrintf(MemberListCell("TITLE").c_str(), 0, "%s", "Matching names");
  CellPrintf(MemberListCell("COL1").c_str(), 0, "%s", "ID");
  CellPrintf(MemberListCell("COL2").c_str(), 0, "%s", "Last name");
  CellPrintf(MemberListCell("COL3").c_str(), 0, "%s", "First name");
  CellPrintf(MemberListCell("COL4").c_str(), 0, "%s", CYQLoyalty::PostCodeText().c_str());
  CellPrintf(MemberListCell("PROMPT").c_str(), 0, "%s", "Touch a line to select");
}

// The list's look: every grid cell aligned left, the first paging key with the till's "top" picture.
void MemberListLook() {
  ScreenTouch& t = TouchApi();
  const std::string grid = MemberListCell("GR_LIST"), pages = MemberListCell("RCOL");
  for (int c = 0; c < kMemberListRows * 4; ++c) t.KWTZoneAlignTextH(grid.c_str(), c, 0, 0);
  t.KWTZoneBackColor(pages.c_str(), 0, 0, -1);
  t.KWTSetImageStyle(pages.c_str(), 0, 0, 1, 1);
  t.KWTSetImageFromResource(pages.c_str(), 0, 0, t.KWTGethInstance(), 182);
}

// The page from member `first`: lines past the last member emptied and disabled; the paging keys "TOP"
// always, "PGUP" past the first page, "PGDN" while a full page has more after it, the fourth never.
void MemberListRows(const std::vector<CYQLoyalty::CLoyUser>& members, size_t first) {
  ScreenTouch& t = TouchApi();
  const std::string grid = MemberListCell("GR_LIST"), pages = MemberListCell("RCOL");
  for (int r = 0; r < kMemberListRows; ++r) {
    const size_t m = first + static_cast<size_t>(r);
    const bool shown = m < members.size();
    CellPrintf(grid.c_str(), r * 4, "%s", shown ? Format(" %u", static_cast<unsigned>(members[m].ID)).c_str() : "");
    CellPrintf(grid.c_str(), r * 4 + 1, "%s", shown ? Format(" %s", members[m].LastName.c_str()).c_str() : "");
    CellPrintf(grid.c_str(), r * 4 + 2, "%s", shown ? Format(" %s", members[m].FirstName.c_str()).c_str() : "");
    CellPrintf(grid.c_str(), r * 4 + 3, "%s", shown ? Format(" %s", members[m].PostCode.c_str()).c_str() : "");
    for (int c = 0; c < 4; ++c) t.KWTCellEnable(grid.c_str(), r * 4 + c, shown ? 1 : 0);
  }
  const bool more = first + static_cast<size_t>(kMemberListRows) < members.size();
  t.KWTSetCellVisible(pages.c_str(), 0, 1);
  t.KWTSetCellVisible(pages.c_str(), 1, first > 0 ? 1 : 0);
  t.KWTSetCellVisible(pages.c_str(), 2, more ? 1 : 0);
  t.KWTSetCellVisible(pages.c_str(), 3, 0);
}

}  // namespace

}  // namespace brenlo::dialogs

CYQLoyalty::CManEntryDlg::CManEntryDlg(CLoyUser& values) : values_(values) {
  const char* const names[kFields] = {"TXTLASTNAME", "TXTFIRSTNAME", "TXTPC"};
  const int lengths[kFields] = {30, 30, 8};
  for (int i = 0; i < kFields; ++i) {
    items_[i].page = 1;
    items_[i].name = names[i];
    items_[i].maxLength = lengths[i];
    items_[i].type = 'A';
    items_[i].values = &texts_[i];
  }
}

bool CYQLoyalty::CManEntryDlg::Execute() {
  // The values typed before stay for the next search of the same assignment.
  texts_[kLastName] = values_.LastName;
  texts_[kFirstName] = values_.FirstName;
  texts_[kPostCode] = values_.PostCode;
  searched_ = false;
  Open(brenlo::dialogs::kMemberEntryPanel, 1, 1);
  brenlo::dialogs::EntryCell("TITLE", "Account entry");
  brenlo::dialogs::EntryCell("PROMPT", Format("Enter start of names, %s", CYQLoyalty::PostCodeText().c_str()));
  brenlo::dialogs::EntryCell("LABLASTNAME", "Last name:");
  brenlo::dialogs::EntryCell("LABFIRSTNAME", "First name:");
  brenlo::dialogs::EntryCell("LABPC", Format("%s:", CYQLoyalty::PostCodeText().c_str()));
  Run();
  RemovePanel(brenlo::dialogs::kMemberEntryPanel);
  if (!searched_) return false;
  values_.LastName = texts_[kLastName];
  values_.FirstName = texts_[kFirstName];
  values_.PostCode = texts_[kPostCode];
  return true;
}

int CYQLoyalty::CManEntryDlg::OnCellTouched(const std::string& cell, int number, int* item) {
  if (cell == "SEARCH") {
    searched_ = true;
    return 0;
  }
  if (cell == "CANCEL") return 0;
  return CKWDlg::OnCellTouched(cell, number, item);
}

namespace brenlo::dialogs {

bool SelectMember(const std::vector<CYQLoyalty::CLoyUser>& members, CYQLoyalty::CLoyUser& picked) {
  picked.Clear();
  TouchShowPanel(kMemberListPanel, 0);
  MemberListHeader();
  MemberListLook();
  size_t first = 0;
  MemberListRows(members, first);
  bool chosen = false;
  for (;;) {
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kMemberListPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    if (cell == "BUTS" && TouchApi().TagGet(MemberListCell("BUTS").c_str(), n) == "CANCEL") break;
    if (cell == "GR_LIST" && n >= 0) {
      const size_t m = first + static_cast<size_t>(n / 4);
      if (m >= members.size()) continue;   // an empty line
      picked = members[m];
      chosen = true;
      break;
    }
    if (cell != "RCOL") continue;
    const std::string tag = TouchApi().TagGet(MemberListCell("RCOL").c_str(), n);
    const size_t page = static_cast<size_t>(kMemberListRows);
    if (tag == "TOP") first = 0;
    else if (tag == "PGUP") first = first >= page ? first - page : 0;
    else if (tag == "PGDN" && first + page < members.size()) first += page;
    MemberListRows(members, first);
  }
  RemovePanel(kMemberListPanel);
  return chosen;
}

}  // namespace brenlo::dialogs
