/*
 * Builds a wizard of four steps whose controls are all created in the constructor and then shown
 * or hidden by the step number in their frame name. Next, Back and a click on a selectable screen
 * area change the state and end in ShowStep, which sets visibility, the command states and, on
 * step 2, the layouts of the chosen location. The layout has to be read before step 2 is left,
 * since saving takes Rows and Cols from the members and not from the combo. Finish saves header
 * and items in one transaction, and the script for the tills follows only after the commit.
 */
#include "manager/lists/frmListWizard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "manager/lists/ListModel.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// The three pictures of the till screen, left to right, and the areas each is drawn with; the areas
// that serve a list location carry it.
struct ScreenArea {
  // This number is also the index of the area's btnStyle control, so it must be unique in the
  // table. The rows go by picture and not by number: 9 to 12 belong to Style 1, 2 to 8 to Style 2.
  int index;
  const char* picture;
  const char* caption;
  const char* location;
};
const ScreenArea kScreenAreas[] = {
    {0, "Style 1", "title", ""},          {1, "Style 1", "items", ""},           {9, "Style 1", "list area", "L"},
    {10, "Style 1", "function area", "F"}, {11, "Style 1", "keypad", ""},         {12, "Style 1", "bottom bar", ""},
    {2, "Style 2", "list area", "L"},      {3, "Style 2", "large function area", "F2"}, {4, "Style 2", "title", ""},
    {5, "Style 2", "items", ""},           {6, "Style 2", "keypad", ""},          {7, "Style 2", "total", ""},
    {8, "Style 2", "bottom bar", ""},      {13, "Style 3", "title", ""},          {14, "Style 3", "items", ""},
    {15, "Style 3", "keypad", ""},         {16, "Style 3", "large list area", "L2"}, {17, "Style 3", "total", ""},
    {18, "Style 3", "messages", ""},       {19, "Style 3", "prompt", ""},         {20, "Style 3", "function bottom bar", "F3"},
};
// Red sits in the low byte of these values, which is why 0x000000FF below is red and not blue.
constexpr int32_t kSelectable = 0x00FFFFC0;   // light blue (red 192, green 255, blue 255)
constexpr int32_t kChosen = 0x000000FF;       // red

// ShowStep compares these names as prefixes, which works while the step has one digit: a "fram10"
// would also match "fram1".
std::string Frame(int step) { return "fram" + std::to_string(step); }

}  // namespace

// An unknown index and an area without a location both give "", so AreaClicked needs one test for
// the two. Index 3 gives "F2", index 4 gives "".
std::string frmListWizardForm::AreaLocation(int index) {
  for (const ScreenArea& a : kScreenAreas)
    if (a.index == index) return a.location;
  return {};
}

frmListWizardForm::frmListWizardForm() : DetailForm("frmListWizard", "New List Wizard") {
  width = 9000;
  height = 6600;
  auto in = [](BoundControl& c, int step) -> BoundControl& {
    c.frame = Frame(step);
    return c;
  };
  // Step 0: the number.
  BoundControl& number = in(AddText("txtListNo", "Enter list number:", 5), 0);
  number.digitsOnly = true;
  // Each change of the text runs ShowStep again, because Next is enabled only while the number is
  // not blank.
  number.onChange = [this] { ShowStep(); };
  // Step 1: the screen area.
  in(AddLabel("labLocation", ""), 1).text = "Select the list screen location : (blue areas)";
  for (const ScreenArea& a : kScreenAreas) {
    BoundControl& b = Add(ControlKind::Button, "btnStyle", a.caption, a.index);
    // The frame is a path of two levels, the step's frame and the picture within it; the step's
    // part must come first for ShowStep to find it.
    b.frame = Frame(1) + "\n" + a.picture;
    b.tip = a.location;   // the area's Tag
    b.text = a.caption;
    if (*a.location) b.backColor = kSelectable;
    // The handler keeps its own copy of the number, as it runs long after this loop has ended.
    const int i = a.index;
    b.onClick = [this, i] { AreaClicked(i); };
  }
  // Step 2: layout, description, pages.
  in(AddCombo("cmbFormat", "Select rows and columns:"), 2);
  in(AddText("txtDescription", "Description:", 40), 2);
  BoundControl& pages = in(AddText("txtNPages", "Number of pages:", 3), 2);
  pages.digitsOnly = true;
  pages.text = "1";
  BoundControl& updown = in(Add(ControlKind::UpDown, "UpDown1", "Pages"), 2);
  updown.onArrow = [this](int delta) {
    BoundControl& box = C("txtNPages");
    long long n = 1;
    // Text that is no number counts as 1 before the arrow is applied, so an empty box and one step
    // up give 2. The result is held within 1 to 10 even when more was typed: 50 and one step down
    // give 10.
    if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(box.text)), n)) n = 1;
    box.UserText(std::to_string(std::clamp<long long>(n + delta, 1, 10)));
  };
  // Step 3: the colours.
  in(AddLabel("labPromptCol", ""), 3).text = "Drag and drop colour to\r\nbackground or foreground in sample";
  for (int n = 1; n <= 64; ++n) {
    BoundControl& s = Add(ControlKind::Label, "labCol", "", n);
    s.frame = Frame(3) + "\nframCol";   // the palette fmeCol
    s.draggable = true;
    s.tip = "Colour " + std::to_string(n);
  }
  // The sample takes a swatch dropped on its background or on its text.
  for (int16_t* colour : {&BackColour, &ForeColour}) {
    // One handler body serves both samples: it holds a pointer to the member to set, BackColour or
    // ForeColour. Both members keep 0 until a swatch is dropped.
    const bool background = colour == &BackColour;
    BoundControl& sample = in(AddLabel(background ? "labColourBack" : "labColourFore", ""), 3);
    sample.text = background ? "background" : "Sample";
    sample.onDrop = [this, colour](const std::string& payload) {
      // The payload is read as the swatch's number; atoi gives 0 for text without one, which the
      // range test then turns away.
      const int n = std::atoi(payload.c_str());
      if (n < 1 || n > 64) return;
      *colour = static_cast<int16_t>(n);
      ShowSample();
    };
  }
  AddButton("cmdBack", "< &Back").onClick = [this] { Back(); };
  AddButton("cmdNext", "&Next >").onClick = [this] { Next(); };
  AddButton("cmdFinish", "&Finish").onClick = [this] { Finish(); };
  AddButton("cmdCancel", "&Cancel").onClick = [this] { Cancel(); };
  // The palette in the colours read now (the colours file written with them).
  try {
    WriteColoursFile();
  } catch (const std::exception& e) {
    // A failure is only logged: the wizard still opens, with the colours Module1 holds at that
    // moment.
    LogPrintf("frmListWizard colours: %s", e.what());
  }
  for (int n = 1; n <= 64; ++n) C("labCol", n).backColor = Module1().Colours[n];
  ShowStep();
}

// Both labels get the background colour, so that the sample text is seen on it; -1 goes in while
// no background is chosen. The foreground is read by its number directly, entry 0 until one is
// dropped.
void frmListWizardForm::ShowSample() {
  C("labColourBack").backColor = BackColour ? Module1().Colours[BackColour] : -1;
  C("labColourFore").backColor = BackColour ? Module1().Colours[BackColour] : -1;
  C("labColourFore").foreColor = Module1().Colours[ForeColour];
  ShowAll();
}

void frmListWizardForm::ShowStep() {
  // Controls outside the four step frames, such as the command buttons, match no prefix and keep
  // their visibility.
  for (const auto& owned : Controls()) {
    BoundControl& c = *owned;
    for (int s = 0; s < 4; ++s)
      if (c.frame.rfind(Frame(s), 0) == 0) c.visible = s == Step;
  }
  C("cmdBack").enabled = Step > 0;
  // Step 0 needs a number typed and step 1 an area chosen; step 2 sets no condition. Whether the
  // number is free is not tested here but in Next, so typing causes no query.
  C("cmdNext").enabled = Step < 3 && (Step != 1 || !Location.empty()) &&
                         (Step != 0 || !brenlo::text::TrimBlanks(C("txtListNo").text).empty());
  C("cmdFinish").enabled = Step == 3;
  if (Step == 2) {
    // The layouts are read anew on every showing of step 2, since the user may have gone back and
    // chosen another location.
    Formats = ListFormatList{};
    LoadListFormats(Location, Formats);
    std::vector<std::pair<int32_t, std::string>> entries;
    for (size_t i = 0; i < Formats.formats.size(); ++i) entries.emplace_back(static_cast<int32_t>(i), Formats.formats[i]);
    BoundControl& format = C("cmbFormat");
    format.SetList(ValueList::Fixed("FormatIndex", "Format", 20, entries));
    // The layout chosen before is selected again if it still exists: with FormatEntry 4 and only
    // three layouts for the new location, the first one is taken.
    if (!entries.empty()) format.SetCode(Variant::FromI4(FormatEntry < static_cast<int>(entries.size()) ? FormatEntry : 0));
  }
  ShowAll();
  if (focus) focus(Step == 0 ? "txtListNo" : Step == 2 ? "txtDescription" : "");
}

bool frmListWizardForm::CheckListNumber() {
  const std::string t(brenlo::text::TrimBlanks(C("txtListNo").text));
  if (t.empty()) return false;
  long long n = 0;
  if (!brenlo::text::ParseInt(t, n) || n >= 10000) {
    Prompt().Box("Maximum list number is 9999", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const Variant found =
      Module1().SharedConnection->Sql().QueryValue("SELECT Description FROM ListHdrs WHERE ListNo=?", {Variant::FromI4(static_cast<int32_t>(n))});
  // Empty means that no row was found, so the number is free. Null means a row without a
  // description: the number is taken, and the message shows empty brackets.
  if (found.IsEmpty()) return true;
  Prompt().Box("List No. " + std::to_string(n) + " already exists\r(" + (found.IsNull() ? std::string() : found.AsText()) + ")",
               MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void frmListWizardForm::ReadFormat() {
  const std::string f = C("cmbFormat").text;
  const size_t x = f.find('X');
  // For "5X6" x is 1, so Rows becomes 5 and Cols 6. Text without an X leaves both as they were.
  if (x != std::string::npos) {
    Rows = static_cast<int16_t>(std::lround(LeadingDecimal(f.substr(0, x))));
    Cols = static_cast<int16_t>(std::lround(LeadingDecimal(f.substr(x + 1))));
  }
  const int entry = C("cmbFormat").ListIndex();
  if (entry >= 0) FormatEntry = static_cast<int16_t>(entry);
}

void frmListWizardForm::AreaClicked(int index) {
  const std::string location = AreaLocation(index);
  if (location.empty()) return;
  // Only one area is marked at a time, so the former one gets its caption and colour back first. A
  // second click on the same area resets it and marks it again.
  if (ChosenArea >= 0) {
    BoundControl& was = C("btnStyle", ChosenArea);
    was.text = was.caption;
    was.backColor = kSelectable;
  }
  BoundControl& now = C("btnStyle", index);
  now.text.assign(1, 'X');   // (not = "X": GCC 12 warns of a false overlap there)
  now.backColor = kChosen;
  ChosenArea = static_cast<int16_t>(index);
  Location = location;
  ShowStep();
}

void frmListWizardForm::Next() {
  // A refused number keeps the wizard on step 0, so later steps can count on one that was free
  // when checked.
  if (Step == 0 && !CheckListNumber()) return;
  if (Step == 2) ReadFormat();
  if (Step < 3) ++Step;
  ShowStep();
}

void frmListWizardForm::Back() {
  // Going back reads the layout too, since ShowStep fills the combo again and selects by
  // FormatEntry.
  if (Step == 2) ReadFormat();
  if (Step > 0) --Step;
  ShowStep();
}

void frmListWizardForm::Finish() {
  // Adding a list changes what every till shows: the right to add lists is needed.
  if (Session() && !Session()->IsAllowed("Lists", 3)) return;
  // The wizard closes whether or not the save worked, so Saved is what tells the outcome
  // afterwards.
  Saved = ListSave();
  Unload();
}

void frmListWizardForm::Cancel() { Unload(); }

bool frmListWizardForm::ListSave() {
  const std::string typed(brenlo::text::TrimBlanks(C("txtNPages").text));
  brenlo::sql::Connection& sql = Module1().SharedConnection->Sql();
  long long listNo = 0, pages = 1;
  try {
    if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(C("txtListNo").text)), listNo) || listNo < 0 || listNo > 9999)
      throw std::runtime_error("Invalid list number");
    // An empty box leaves pages at its starting value of 1.
    if (!typed.empty() && (!brenlo::text::ParseInt(typed, pages) || pages < 0 || pages > 32767)) throw std::runtime_error("Overflow");
    // No list beyond what the key-list editor opens.
    const std::string beyond = "This would produce a list with more than\r\n";
    if (pages > kMaxListPages) throw std::runtime_error(beyond + std::to_string(kMaxListPages) + " pages. Operation not allowed");
    // The product is formed in long long because pages stands first. Two pages of 5 by 6 make 60
    // buttons.
    if (pages * Rows * Cols > kMaxListButtons)
      throw std::runtime_error(beyond + std::to_string(kMaxListButtons) + " buttons. Operation not allowed");
    const Variant n = Variant::FromI4(static_cast<int32_t>(listNo));
    // A swatch dropped is stored as the palette's number less one; none dropped stays 0.
    const int32_t fore = ForeColour > 0 ? ForeColour - 1 : 0, back = BackColour > 0 ? BackColour - 1 : 0;
    // The whole list in one transaction: a failure leaves the list as it was.
    sql.BeginTrans();
    // The transaction is begun outside this inner try, so a failed begin is not followed by a
    // rollback.
    try {
      sql.ExecuteBound("DELETE FROM ListHdrs WHERE ListNo=?", {n});
      sql.ExecuteBound("INSERT INTO ListHdrs (ListNo, Rows, Cols, SelMin, SelMax, NPages, Description, Location) "
                       "VALUES (?, ?, ?, 0, 1, ?, ?, ?)",
                       {n, Variant::FromI4(Rows), Variant::FromI4(Cols), Variant::FromI4(static_cast<int32_t>(pages)),
                        Variant::FromText(C("txtDescription").text), Variant::FromText(Location)});
      sql.ExecuteBound("DELETE FROM ListItems WHERE ListNo=?", {n});
      // Blank buttons are plain: 0 by 0 (any other size is a big button).
      brenlo::sql::BoundStatement item(sql, "INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText, "
                                            "Foreground, Background, Size, mx, my) VALUES (?, ?, ?, 0, 0, '', ?, ?, 1, 0, 0)");
      // Button numbers start again at 1 on each page: 5 by 6 on two pages gives items 1 to 30
      // twice, 60 rows in all.
      for (int p = 1; p <= pages; ++p)
        for (int b = 1; b <= Rows * Cols; ++b)
          item.Execute({n, Variant::FromI4(p), Variant::FromI4(b), Variant::FromI4(fore), Variant::FromI4(back)});
      sql.CommitTrans();
    } catch (...) {
      try {
        // An error of the rollback itself is dropped, so that the first error is the one thrown on
        // and shown to the user.
        sql.RollbackTrans();
      } catch (const std::exception&) {
      }
      throw;
    }
  } catch (const std::exception& e) {
    LogPrintf("frmListWizard ListSave: %s", e.what());
    Prompt().Box(std::string("ListSave: Error ") + e.what(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The tills get the rows once they stand.
  ScriptBlock block((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilLists.SQL");
  // One entry stands for the header row, then one for each item row with the page and button
  // numbers used in the inserts.
  block.Entry(22, 1, static_cast<intptr_t>(listNo), 0, 0);
  for (int p = 1; p <= pages; ++p)
    for (int b = 1; b <= Rows * Cols; ++b) block.Entry(23, 1, static_cast<intptr_t>(listNo), p, b);
  return true;
}

}  // namespace brenlo::manager
