/*
 * Runs the loyalty check-in panel, where an account is found, members of its family are chosen as
 * paid or free entries, and an entry product is sold into the current sale for each. mode_ leads
 * from the search to a list of matching accounts, if there is one, and on to the family. The
 * shared CSL_Control holds the matches, the family and the working member block; the dialog keeps
 * the page offset and the running points and price. Touches change only this state until DoCheckIn
 * sells the entries, while Cancel puts the saved member back.
 */
#include "till/dialogs/LoyaltyCheckInDialog.h"

#include <algorithm>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/base/TillLookups.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/TouchFacade.h"
#include "till/interfaces/LoyaltyCheckIn.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

constexpr const char* kCheckInPanel = "SL_MAIN";
constexpr const char* kFamilyGrid = "SL_MAIN.GRIDFAM";
constexpr const char* kAccountGrid = "SL_MAIN.GRIDSEL";
constexpr const char* kPageCell = "SL_MAIN.PG";
constexpr int kFamilyCols = 6, kAccountCols = 5, kGridRows = 8, kFreeColumn = 5, kChoiceColumn = 4;
constexpr int kKeyboardY = 280;
// Colour numbers of the touch engine.
constexpr int kBackSelected = 8, kBackPlain = 15, kBackSelect = 46, kBackFree = 1, kBackAccount = 47,
              kForeNoPromotion = 3;
constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

// ".TITLE" and the like are cells of the panel.
std::string SlCell(const char* part) { return std::string(kCheckInPanel) + (part[0] == '.' ? "" : ".") + part; }
void SlText(const char* part, const std::string& text) { CellPrintf(SlCell(part).c_str(), 0, "%s", text.c_str()); }
void SlVisible(const char* part, bool shown) { TouchApi().KWTSetCellVisible(SlCell(part).c_str(), 0, shown ? 1 : 0); }
void SlEnable(const char* part, bool on) { TouchApi().KWTCellEnable(SlCell(part).c_str(), 0, on ? 1 : 0); }

// A bound of 0 means no upper age; as the largest number it loses to a real bound in AssignGroups.
uint32_t BoundOf(const SL_EntryGroup& g) { return g.ageBound == 0 ? kUnbounded : static_cast<uint32_t>(g.ageBound); }

CSL_Control& Exchange() { return CSL_Control::Instance(); }

// The text goes through "%s", so a percent sign in a name is not taken as a format.
void GridCell(const char* grid, int cell, int back, int fore, bool enabled, const std::string& text) {
  ScreenTouch& t = TouchApi();
  t.KWTCellBackColor(grid, cell, back);
  t.KWTCellForeColor(grid, cell, fore);
  t.KWTCellEnable(grid, cell, enabled ? 1 : 0);
  CellPrintf(grid, cell, "%s", text.c_str());
}

}  // namespace

// Ties each input item to its string in texts_, where SearchNow reads what was typed. The order
// here must agree with the item numbers kId, kName and kPostCode.
CSL_Control2::CSL_Control2() {
  const char* const names[kItems] = {"ID", "NAME", "POSTCODE"};
  const int lengths[kItems] = {16, 20, 10};
  for (int i = 0; i < kItems; ++i) {
    items_[i].page = 1;
    items_[i].name = names[i];
    items_[i].maxLength = lengths[i];
    items_[i].type = 'A';
    items_[i].values = &texts_[i];
  }
}

// Loads the groups once for the life of the dialog. A failure leaves the list empty and the flag
// unset, so the next call tries again.
int CSL_Control2::LoadGroups(bool quiet) {
  if (groupsLoaded_) return 1;
  std::string error;
  if (!LoadEntryGroups(groups_, error)) {
    groups_.clear();
    if (!quiet) GlobalMsgBox().MessageOk(kCheckInTitle, "%s", error.c_str());
    return 0;
  }
  groupsLoaded_ = true;
  return 1;
}

// Asked afresh at each use, because selling an entry can change the current sale. Null when no
// hook is set or no sale exists.
CTransaction* CSL_Control2::Sale() const {
  auto current = DialogHooksGet().currentTran;
  return current ? current() : nullptr;
}

bool CSL_Control2::SaleValid() const {
  const CTransaction* t = Sale();
  return t && t->Started() && !(t->head.StateFlags & trnflags::kClosed);
}

// AlphaKbOpen returns 0 on success. The flag makes a second call do nothing and lets KeyboardClose
// close only a keyboard that this dialog opened.
void CSL_Control2::KeyboardOpen() {
  if (keyboardOwned_) return;
  keyboardOwned_ = AlphaKbOpen() == 0;
  if (!keyboardOwned_) return;
  KWTRect kb{};
  TouchApi().KWTGetRect("ALPHAKB", &kb);
  TouchApi().KWTKBLock("ALPHAKB");
  TouchMoveToXY("ALPHAKB", kb.left, kKeyboardY, 0);
}

void CSL_Control2::KeyboardClose() {
  if (!keyboardOwned_) return;
  AlphaKbClose();
  keyboardOwned_ = 0;
}

// Returns 0 only when the entry groups cannot be loaded, and 1 after the dialog has run, whether
// it ended in a check-in or a cancel.
int CSL_Control2::Run(const std::string* id) {
  if (!LoadGroups(false)) return 0;
  int fore = 1;
  foreFree_ = IniGetInt("KWNET", "SL_FG_SEL_FREE", &fore) == 0 ? fore : 1;
  forePay_ = IniGetInt("KWNET", "SL_FG_SEL_PAY", &fore) == 0 ? fore : 46;
  int solo = 0;
  noSoloFreeChild_ = IniGetInt("KWNET", "SL_NOSOLOFREECHILD", &solo) == 0 && solo != 0;
  auto open = DialogHooksGet().tranIsOpen;
  // The price starts from what the sale already holds, so .TOPAY shows the whole amount and not
  // the entries alone.
  toPay_ = open && open() && Sale() ? Sale()->head.TotValue : 0;
  ScreenTouch& t = TouchApi();
  // A panel whose grids are groups of cells reports none: the groups are eight rows.
  memberRows_ = t.KWTGridGetRows(kFamilyGrid);
  memberCols_ = t.KWTGridGetCols(kFamilyGrid);
  if (memberRows_ <= 0 || memberCols_ <= 0) memberRows_ = kGridRows, memberCols_ = kFamilyCols;
  accountRows_ = t.KWTGridGetRows(kAccountGrid);
  accountCols_ = t.KWTGridGetCols(kAccountGrid);
  if (accountRows_ <= 0 || accountCols_ <= 0) accountRows_ = kGridRows, accountCols_ = kAccountCols;
  SlText(".BUTCHECKIN", "Check in");
  SlEnable(".BUTCHECKIN", false);
  SlText(".NAME", "");
  SlText(".POSTCODE", "");
  SlText(".POINTS", "0");
  for (int row = 0; row < memberRows_; ++row)
    for (int col = 0; col < memberCols_; ++col) {
      const int cell = row * memberCols_ + col;
      CellPrintf(kFamilyGrid, cell, "%s", "");
      t.KWTZoneAlignTextH(kFamilyGrid, cell, 0, col < 2 ? 0 : col == 2 ? 2 : 1);
    }
  keyboardY_ = kKeyboardY;
  SlText(".TITLE", ExpandTitle(kCheckInTitle));
  // Restoring comes before Open, because its result decides whether the keyboard opens and whether
  // the exchange is reset. After a restore nothing is fetched: the family and its selections are
  // those CSL_Control still holds.
  restored_ = RestoreFromTran() != 0;
  const bool withId = id && !id->empty();
  Open(kCheckInPanel, !restored_ && !withId, 0);
  if (restored_) {
    ShowMembers();
  } else {
    Exchange().Reset();
    if (withId) FetchAndShow(*id);
    else ShowSearch();
  }
  CKWDlg::Run();
  KeyboardClose();
  if (auto end = DialogHooksGet().saleEndIfEmpty) end();
  InputSleepMs(100);
  return 1;
}

// Takes up a check-in already made in this sale, and returns 0 when the sale has no accepted
// member. The entry lines are removed because DoCheckIn sells all the selected entries again; left
// in place, they would be charged twice.
int CSL_Control2::RestoreFromTran() {
  CTransaction* t = Sale();
  if (!SaleValid() || !(t->member.Flags & loycardflags::kAccepted)) return 0;
  Exchange().working = t->member;
  t->RecalcTotals();
  // Price and points are read while the entry lines are still in the sale, since those members
  // remain selected on the screen.
  toPay_ = t->head.TotValue;
  pointsUsed_ = TranCheckInPoints(*t);
  bool removed = false;
  // Goes backwards, so that removing a line does not shift the ones still to be visited.
  for (int i = t->ItemCount() - 1; i >= 0; --i) {
    const item5_def& it = *t->GetItem(i);
    if (!IsVoid(it) && (it.ExtAdded & itemflags::kExtCheckIn)) {
      t->RemoveItem(i);
      removed = true;
    }
  }
  if (removed) {
    t->RecalcTotals();
    if (auto refresh = DialogHooksGet().saleRefresh) refresh();
  }
  return 1;
}

// Gives each member the group with the lowest bound above the age. With bounds 5, 16 and 0, age 7
// gets 16, while age 16 gets the unbounded group, because the bound itself is excluded. Of equal
// bounds the first wins, and -1 stays when none fits.
void CSL_Control2::AssignGroups() {
  CSL_Control& x = Exchange();
  for (int m = 0; m < x.familyCount && m < CSL_Control::kMaxFamily; ++m) {
    SL_FamilyMember& member = x.family[static_cast<size_t>(m)];
    const uint32_t age = static_cast<uint32_t>(member.age);
    member.group = -1;
    for (size_t g = 0; g < groups_.size(); ++g) {
      const uint32_t bound = BoundOf(groups_[g]);
      if (bound > age && (member.group < 0 || bound < BoundOf(groups_[static_cast<size_t>(member.group)])))
        member.group = static_cast<int32_t>(g);
    }
  }
}

// The points compared are those left after the free choices already made, as TouchMember takes
// them off working.Points. A group whose two PLUs are equal offers no free entry.
bool CSL_Control2::FreeAllowed(int member) const {
  const CSL_Control& x = Exchange();
  if (member < 0 || member >= x.familyCount) return false;
  const int g = x.family[static_cast<size_t>(member)].group;
  if (g < 0 || g >= static_cast<int>(groups_.size()) || !x.promotion) return false;
  const SL_EntryGroup& group = groups_[static_cast<size_t>(g)];
  return group.points <= x.working.Points && group.paidPlu != group.freePlu;
}

void CSL_Control2::ShowPoints(bool shown) {
  const CSL_Control& x = Exchange();
  const char* const parts[] = {".LABPTSAVAIL", ".LABPTSUSED", ".LABTOPAY", ".PTSAVAIL", ".PTSUSED", ".TOPAY"};
  for (const char* p : parts) SlVisible(p, shown);
  if (!shown) return;
  SlText(".LABPTSAVAIL", "Points available:");
  SlText(".LABPTSUSED", "Used:");
  SlText(".LABTOPAY", "To pay:");
  TouchApi().KWTCellForeColor(SlCell(".PTSAVAIL").c_str(), 0, x.promotion ? 0 : kForeNoPromotion);
  SlText(".PTSAVAIL", Format("%d", x.working.Points));
  SlText(".PTSUSED", Format("%d", pointsUsed_));
  SlText(".TOPAY", Format("%c%s", ScreenCurrencySymbol(), FormatAmount(toPay_).c_str()));
}

// Cell 0 pages back and cell 1 forward, each shown only when there is somewhere to go. With 8
// rows, 20 entries and offset 8, both show and the label reads 2/3.
void CSL_Control2::ShowPageCell(int count) {
  const int rows = mode_ == kMembers ? memberRows_ : accountRows_;
  ScreenTouch& t = TouchApi();
  t.KWTSetCellVisible(kPageCell, 0, pageOffset_ > 0 ? 1 : 0);
  t.KWTSetCellVisible(kPageCell, 1, rows > 0 && pageOffset_ + rows < count ? 1 : 0);
  const bool paged = rows > 0 && count > rows;
  SlVisible(".LABPAGE", paged);
  if (paged) SlText(".LABPAGE", Format("%d/%d", pageOffset_ / rows + 1, (count - 1) / rows + 1));
}

// Resets the panel for a new search, at the start and when the operator returns from the account
// list. The items are enabled again here.
void CSL_Control2::ShowSearch() {
  mode_ = kSearch;
  pageOffset_ = 0;
  SlEnable(".BUTCHECKIN", false);
  TouchApi().KWTSetCellVisible(kPageCell, 0, 0);
  TouchApi().KWTSetCellVisible(kPageCell, 1, 0);
  RemovePanel(kFamilyGrid);
  RemovePanel(kAccountGrid);
  SlText(".LABPROMPT", "Enter partial name and/or postcode and press search...");
  ShowPoints(false);
  SlVisible(".LABHEADER", false);
  SlVisible(".BUTPRINT", false);
  SlVisible(".LABPAGE", false);
  SetText(kId, "", 0);
  SetText(kName, "", 0);
  for (int i = 0; i < kItems; ++i) EnableItem(i, 1);
  // The cursor put on NAME by the screen is no move of the operator's: nothing is left.
  Select(kName, 0);
  previous_ = kName;
  previousValue_ = 0;
  KeyboardOpen();
}

void CSL_Control2::ShowAccounts() {
  const CSL_Control& x = Exchange();
  ShowPoints(false);
  SlEnable(".BUTCHECKIN", false);
  SlVisible(".LABHEADER", false);
  for (int cell = 0; cell < accountRows_ * accountCols_; ++cell) CellPrintf(kAccountGrid, cell, "%s", "");
  RemovePanel(kFamilyGrid);
  ShowPanel(kAccountGrid);
  SlText(".LABPROMPT", " Select correct account");
  // Rows past the last match are drawn empty and disabled, which also clears what a fuller page
  // left behind.
  for (int row = 0; row < accountRows_; ++row) {
    const int m = row + pageOffset_;
    const bool shown = m < x.matchCount;
    for (int col = 0; col < accountCols_; ++col) {
      std::string text;
      if (shown && col == 0) text = x.matches[static_cast<size_t>(m)].id;
      else if (shown && col <= 4) text = x.matches[static_cast<size_t>(m)].fields[static_cast<size_t>(col - 1)];
      GridCell(kAccountGrid, row * accountCols_ + col, shown ? kBackAccount : kBackSelected, 0, shown, text);
    }
  }
  ShowPageCell(x.matchCount);
}

// Also redraws after each page turn. The input items now only display the account, so they are
// disabled.
void CSL_Control2::ShowMembers() {
  const CSL_Control& x = Exchange();
  mode_ = kMembers;
  ShowPoints(true);
  const bool loaded = (x.working.Flags & loycardflags::kAccepted) != 0;
  SetText(kId, loaded ? FixedGet(x.working.Card).c_str() : "", 0);
  SetText(kName, loaded ? FixedGet(x.working.CardName).c_str() : "", 0);
  for (int i = 0; i < kItems; ++i) EnableItem(i, 0);
  SlVisible(".BUTPRINT", true);
  RemovePanel(kAccountGrid);
  ShowPanel(kFamilyGrid);
  SlText(".LABPROMPT", " Select members for entry");
  const std::string header = SlCell(".LABHEADER");
  ScreenTouch& t = TouchApi();
  t.KWTSetZones(header.c_str(), 0, 6);
  const char* const titles[] = {"First Name", "Last name", "Age", "Gender", "Check in"};
  // The widths add up to 100, the right edge of the last zone; the zones start at 0, 30, 60, 67
  // and 74.
  const int widths[] = {30, 30, 7, 7, 26};
  int left = 0;
  for (int z = 1; z <= 5; ++z) {
    t.KWTZoneSize2(header.c_str(), 0, z, left, 0, left + widths[z - 1], 100);
    CellPrintfAt(header.c_str(), 0, z, "%s", titles[z - 1]);
    left += widths[z - 1];
  }
  SlVisible(".LABHEADER", true);
  SlEnable(".BUTCHECKIN", false);
  for (int row = 0; row < memberRows_; ++row) DrawMember(row + pageOffset_);
  SlText(".POSTCODE", x.postcode);
  ShowPoints(true);
  SlEnable(".BUTCHECKIN", true);
  ShowPageCell(x.familyCount);
}

// Draws a member's row if it is on the current page; a number past the family clears the row. The
// choice is one cell over two columns, except when both a paid and a free entry can be picked.
void CSL_Control2::DrawMember(int member) {
  CSL_Control& x = Exchange();
  const int row = member - pageOffset_;
  if (row < 0 || row >= memberRows_ || memberCols_ < kFamilyCols) return;
  ScreenTouch& t = TouchApi();
  const int first = row * memberCols_;
  if (member >= x.familyCount) {
    for (int col = 0; col < kFamilyCols; ++col) GridCell(kFamilyGrid, first + col, kBackPlain, 0, false, "");
    t.KWTGridEmbiggen(kFamilyGrid, row, kChoiceColumn, 2, 1);
    return;
  }
  SL_FamilyMember& m = x.family[static_cast<size_t>(member)];
  // Kept so that TouchMember can tell which rows look different once the points have changed.
  m.freeAllowed = FreeAllowed(member) ? 1 : 0;
  const int back = m.selection != kNotSelected ? kBackSelected : kBackPlain;
  // A member no group fits is shown without a choice.
  const bool choice = m.group >= 0 && m.group < static_cast<int>(groups_.size());
  GridCell(kFamilyGrid, first, back, 0, choice, m.firstName);
  GridCell(kFamilyGrid, first + 1, back, 0, choice, m.lastName);
  GridCell(kFamilyGrid, first + 2, back, 0, choice, Format("%d", m.age));
  GridCell(kFamilyGrid, first + 3, back, 0, choice, Format("%c", m.gender));
  t.KWTSetFont(kFamilyGrid, first + kChoiceColumn, 0, 10, "N");
  t.KWTSetFont(kFamilyGrid, first + kFreeColumn, 0, 10, "N");
  const int points = choice ? groups_[static_cast<size_t>(m.group)].points : 0;
  // The choice cell spanning the free-entry cell, which is left empty under it.
  const auto spanned = [&](int cellBack, int fore, bool enabled, const std::string& text) {
    GridCell(kFamilyGrid, first + kFreeColumn, cellBack, fore, false, "");
    t.KWTGridEmbiggen(kFamilyGrid, row, kChoiceColumn, 2, 1);
    GridCell(kFamilyGrid, first + kChoiceColumn, cellBack, fore, enabled, text);
  };
  if (!choice) {
    spanned(kBackPlain, 0, false, "");
  } else if (m.selection == kEntryToPay) {
    spanned(kBackSelected, forePay_, true, "entry to pay");
  } else if (m.selection == kEntryFree) {
    spanned(kBackSelected, foreFree_, true, Format("entry free(%d)", points));
  } else if (m.freeAllowed) {
    // The span is undone before the two cells are drawn side by side.
    t.KWTGridEmbiggen(kFamilyGrid, row, kChoiceColumn, 1, 1);
    GridCell(kFamilyGrid, first + kChoiceColumn, kBackSelect, kBackSelected, true, "select");
    GridCell(kFamilyGrid, first + kFreeColumn, kBackFree, kBackSelected, true, Format("free (%d)", points));
  } else {
    spanned(kBackSelect, kBackSelected, true, "select");
  }
}

// Switches a member between unselected and selected. An unselected member becomes a free entry
// only by the free column and only if the points suffice; a touch elsewhere in the row means entry
// to pay. A touch on a selected member gives back exactly what the choice took, points or price,
// so both figures stay in step with the selections.
void CSL_Control2::TouchMember(int member, int column) {
  CSL_Control& x = Exchange();
  if (member < 0 || member >= x.familyCount) return;
  SL_FamilyMember& m = x.family[static_cast<size_t>(member)];
  if (m.group < 0 || m.group >= static_cast<int>(groups_.size())) return;
  const SL_EntryGroup& g = groups_[static_cast<size_t>(m.group)];
  const int32_t pointsBefore = x.working.Points;
  if (m.selection == kNotSelected && column == kFreeColumn && FreeAllowed(member)) {
    m.selection = kEntryFree;
    x.working.Points -= g.points;
    pointsUsed_ += g.points;
  } else if (m.selection == kNotSelected) {
    m.selection = kEntryToPay;
    toPay_ += g.paidPrice;
  } else if (m.selection == kEntryToPay) {
    m.selection = kNotSelected;
    toPay_ -= g.paidPrice;
  } else {
    m.selection = kNotSelected;
    x.working.Points += g.points;
    pointsUsed_ -= g.points;
  }
  ShowPoints(true);
  DrawMember(member);
  SlEnable(".BUTCHECKIN", true);
  if (x.working.Points == pointsBefore) return;
  // Spending points can take the free offer from others, and giving them back restores it. With
  // 100 points and entries at 60, the first free choice leaves 40, so the other members of that
  // group lose their free cell. Other pages are worked out when they are drawn.
  for (int other = pageOffset_; other < x.familyCount && other < pageOffset_ + memberRows_; ++other) {
    if (other == member) continue;
    const SL_FamilyMember& o = x.family[static_cast<size_t>(other)];
    if ((o.freeAllowed != 0) != FreeAllowed(other)) DrawMember(other);
  }
}

// The groups must be assigned before the list is drawn, because DrawMember offers no choice to a
// member without one.
void CSL_Control2::MemberScreenFromAccount() {
  KeyboardClose();
  pageOffset_ = 0;
  AssignGroups();
  pointsUsed_ = 0;
  ShowMembers();
}

void CSL_Control2::FetchAndShow(const std::string& id) {
  if (Exchange().Fetch(&id) != 0) return;
  MemberScreenFromAccount();
}

// On the account list this goes back to the search; on the family list it does nothing. In a
// search a filled id takes precedence, and name and postcode are then ignored. After an error the
// operator stays on the search with the keyboard open.
void CSL_Control2::SearchNow() {
  if (mode_ == kAccounts) {
    ShowSearch();
    return;
  }
  if (mode_ != kSearch) return;
  CSL_Control& x = Exchange();
  const std::string id(brenlo::text::TrimBlanks(texts_[kId]));
  const int result = !id.empty() ? x.Fetch(&id) : x.Search(texts_[kName], texts_[kPostCode]);
  if (result != 0) {
    GlobalMsgBox().MessageOk(kCheckInTitle, "%s", x.error.c_str());
    mode_ = kSearch;
    KeyboardOpen();
    return;
  }
  KeyboardClose();
  pageOffset_ = 0;
  // A fetch by id goes straight to the family, even if matches are left from an earlier search.
  if (x.matchCount > 0 && id.empty()) {
    mode_ = kAccounts;
    ShowAccounts();
    return;
  }
  MemberScreenFromAccount();
}

// Moves by whole pages and stops at both ends: 20 entries on 8 rows give the offsets 0, 8 and 16,
// and a further step down stays at 16.
void CSL_Control2::Page(bool down) {
  const CSL_Control& x = Exchange();
  const int rows = mode_ == kMembers ? memberRows_ : accountRows_;
  const int count = mode_ == kMembers ? x.familyCount : mode_ == kAccounts ? x.matchCount : 0;
  if (rows <= 0 || mode_ == kSearch) return;
  if (down && pageOffset_ + rows < count) pageOffset_ += rows;
  else if (!down) pageOffset_ = std::max(0, pageOffset_ - rows);
  if (mode_ == kAccounts) ShowAccounts();
  else ShowMembers();
}

// Checks the choices, sells one entry for each selected member and stores the member block in the
// sale. Returns 0 when the dialog is finished and 1 when it stays open. The checks come first, so
// a refusal leaves the sale untouched.
int CSL_Control2::DoCheckIn() {
  CSL_Control& x = Exchange();
  bool any = false, adult = false, childFree = false;
  for (int m = 0; m < x.familyCount; ++m) {
    const SL_FamilyMember& member = x.family[static_cast<size_t>(m)];
    if (member.selection == kNotSelected || member.group < 0) continue;
    any = true;
    const bool unbounded = groups_[static_cast<size_t>(member.group)].ageBound == 0;
    adult = adult || unbounded;
    childFree = childFree || (!unbounded && member.selection == kEntryFree);
  }
  if (!any && !GlobalMsgBox().AskYesNo(kCheckInTitle, "%s", "No members will be checked in\nOK?")) return 1;
  // With this setting, a free entry in an age-bound group needs a selected member of the unbounded
  // group, paid or free. A child who pays may enter alone.
  if (noSoloFreeChild_ && !adult && childFree) {
    GlobalMsgBox().MessageOk(kCheckInTitle, "%s", "Age restrictions on free entry usage!\nNot permitted");
    return 1;
  }
  auto sell = DialogHooksGet().sellPlu;
  for (int m = 0; m < x.familyCount; ++m) {
    const SL_FamilyMember& member = x.family[static_cast<size_t>(m)];
    if (member.selection == kNotSelected || member.group < 0) continue;
    const SL_EntryGroup& g = groups_[static_cast<size_t>(member.group)];
    const uint64_t plu = member.selection == kEntryFree ? g.freePlu : g.paidPlu;
    CProduct product;
    if (!product.Equ(plu)) continue;
    const int linesBefore = Sale() ? Sale()->ItemCount() : 0;
    const int error = sell ? sell(plu) : -1;
    CTransaction* t = Sale();
    item5_def* last = t ? t->GetLastItem() : nullptr;
    // A failed entry is logged and the others are still sold.
    if (error != 0 || !last) {
      LogPrintf("CSL_Control2::DoCheckIn item_putp fail %d %llu", error, static_cast<unsigned long long>(plu));
      continue;
    }
    // An entry merged into the line before adds its points to that line's.
    const int32_t points = plu == g.freePlu ? g.points : 0;
    const bool merged = t->ItemCount() == linesBefore && (last->ExtAdded & itemflags::kExtCheckIn);
    // RestoreFromTran finds the entry lines by this flag when the check-in is opened again.
    last->ExtAdded |= itemflags::kExtCheckIn;
    // Two free entries at 50 points merged into one line leave 50 and then 100 on it; a line of
    // its own starts from its own points.
    last->CheckInPoints = merged ? last->CheckInPoints + points : points;
  }
  if (!SaleValid()) {
    LogPrintf("CSL_Control2::DoCheckIn Error CTN Not Valid");
    return 1;
  }
  CTransaction* t = Sale();
  // The working block carries the points already reduced by the free entries. It has to be in the
  // sale before the totals are worked out and saved.
  t->member = x.working;
  t->RecalcTotals();
  t->Save(0);
  if (auto refresh = DialogHooksGet().saleRefresh) refresh();
  RemovePanel(kCheckInPanel);
  return 0;
}

// Steps back from the account list to the search; elsewhere it ends the dialog, on the family list
// only after a confirmation. Returns 1 while the dialog stays open.
int CSL_Control2::Cancel() {
  if (mode_ == kAccounts) {
    ShowSearch();
    return 1;
  }
  if (mode_ == kMembers) {
    if (!GlobalMsgBox().AskYesNo(kCheckInTitle, "%s",
                                 "Ticket Entry will be cancelled\nNo tickets will be sold\nProceed with Cancel?"))
      return 1;
    CSL_Control& x = Exchange();
    for (SL_FamilyMember& m : x.family) m.selection = kNotSelected;
    if (SaleValid()) {
      CTransaction* t = Sale();
      // Undoes the points taken in the working block. Entry lines of an earlier check-in were
      // already removed by RestoreFromTran, so the sale is saved without them.
      t->member = x.saved;
      t->RecalcTotals();
      t->Save(0);
    }
  }
  KeyboardClose();
  RemovePanel(kCheckInPanel);
  return 0;
}

// Prints the working member's stamps on the receipt printer, with the points left after the free
// entries selected so far. Nothing is printed without an accepted member.
int CSL_Control2::PrintSlip() {
  const memberblk_def& w = Exchange().working;
  if (!(w.Flags & loycardflags::kAccepted)) return 0;
  using namespace brenlo::spooler;
  SpoolJob* job = spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
  if (!job) return 0;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%d/%m/%y %H:%M:%S", &tm);
  SpoolPrintf(job, "%s\n", "LOYALTY STAMPS");
  SpoolPrintf(job, "%s\n", "==============");
  SpoolPrintf(job, "%s\n", when);
  SpoolPrintf(job, "Number: %.30s\n", FixedGet(w.Card).c_str());
  SpoolPrintf(job, "Name:   %.30s\n", FixedGet(w.CardName).c_str());
  SpoolPrintf(job, "Points available:   %d\n", w.Points);
  for (size_t i = 0; i < w.Lines.size(); ++i) {
    const std::string line = FixedGet(w.Lines[i]);
    // The details end at the first empty line, and their heading appears only if there is at least
    // one.
    if (line.empty()) break;
    if (i == 0) SpoolPrintf(job, "%s\n", "Details:");
    SpoolPrintf(job, "%.40s\n", line.c_str());
  }
  SpoolPrintf(job, "%s\n", "------------------------");
  SpoolPrintf(job, "%s", "\n\n\n\n");
  SpoolAttr(job, "cut");
  spoolw_close(job, 1);
  return 1;
}

int CSL_Control2::OnInput(const InputEvent* e) {
  const int going = CKWDlg::OnInput(e);
  // Tells OnLeaveItem that the dialog is ending, so a filled item does not start a last search.
  ending_ = going == 0;
  return going;
}

void CSL_Control2::OnLeaveItem(int item, int value) {
  // Leaving a filled search item searches; not once the dialog ends.
  if (ending_ || item < 0 || item >= kItems || value != 0 || mode_ != kSearch) return;
  // An empty item does not search, so the cursor can pass over a blank id to the name.
  if (!brenlo::text::TrimBlanks(texts_[item]).empty()) SearchNow();
}

// The base gets the touch first, and an item number from 0 up means that an input item was hit.
// The rest is sorted by cell name, without the panel's prefix, and by mode, so a touch on a grid
// of another screen has no effect.
int CSL_Control2::OnCellTouched(const std::string& cell, int number, int* item) {
  CKWDlg::OnCellTouched(cell, number, item);
  if (*item >= 0) return 1;
  const CSL_Control& x = Exchange();
  if (cell == "BUTCANCEL") return Cancel();
  if (cell == "BUTPRINT") return PrintSlip();
  if (cell == "BUTSEARCH") {
    SearchNow();
    return 1;
  }
  if (cell == "GRIDFAM" && mode_ == kMembers && number >= 0 && memberCols_ > 0) {
    // Grid cells are numbered row by row: cell 13 with 6 columns is row 2, column 1, and with
    // offset 8 that is member 10.
    const int member = number / memberCols_ + pageOffset_;
    if (member < x.familyCount) TouchMember(member, number % memberCols_);
    return 1;
  }
  if (cell == "GRIDSEL" && mode_ == kAccounts && number >= 0 && accountCols_ > 0) {
    const int match = number / accountCols_ + pageOffset_;
    if (match >= x.matchCount) return 1;
    Exchange().SelectMatch(match);
    // Fetches the match just selected; if that fails, the account list stays as it is.
    if (Exchange().Fetch() != 0) return 1;
    MemberScreenFromAccount();
    return 1;
  }
  if (brenlo::text::EqualNoCase(cell, "BUTCHECKIN")) return DoCheckIn();
  // Cell 1 pages down and the other one up, matching ShowPageCell.
  if (cell == "PG") Page(number == 1);
  return 1;
}

}  // namespace brenlo::dialogs
