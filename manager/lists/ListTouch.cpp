// Touches on the key-list editor's preview: the poll of the engine's queue, the selected area with its
// marks and the appearance controls it loads, page steps, colour painting and the palette's choice.
#include <cstdio>
#include <cstring>

#include "manager/lists/ListActions.h"
#include "manager/lists/ListEngine.h"
#include "manager/lists/ListPicker.h"
#include "manager/lists/frmList2005.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// A function-local static, so the reader exists before its first use whatever the order of
// initialisation. While none is installed, touches count as made without Shift.
std::function<bool()>& ShiftReader() {
  static std::function<bool()> reader;
  return reader;
}
long g_touchesHandled = 0;

// "%g" drops trailing zeros, so 12.0 becomes "12" and 8.5 stays "8.5", the form in which
// ShowSelection looks for a size in the list.
std::string ShortNumber(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

}  // namespace

void SetShiftKeyReader(std::function<bool()> reader) { ShiftReader() = std::move(reader); }
long ListTouchesHandled() { return g_touchesHandled; }

// A requested close is carried out here, on the timer's next tick, and no touches are read in that
// tick. Otherwise the whole queue is emptied; PreviewOpen is tested each time because handling a
// touch may close the preview.
void frmList2005::PollTimer() {
  if (bClose) {
    bClose = false;
    Unload();
    return;
  }
  while (PreviewOpen && PollTouch()) {
    HandleTouch();
    ++g_touchesHandled;
  }
}

// Takes one touch from the queue into the Touch fields; false when there is none. Kind 5 is the
// secondary touch. The Shift state is read at the moment of polling and not taken from the engine.
bool frmList2005::PollTouch() {
  const ListEngineApi& e = ListEngine();
  if (!e.KWTPollTouch) return false;
  char name[100] = {};
  int cell = 0, kind = 0, value = 0;
  if (e.KWTPollTouch(0, name, &cell, &kind, &value) == 0 || kind == 0) return false;
  name[sizeof name - 1] = 0;
  TouchName = name;
  TouchCell = static_cast<int16_t>(cell);
  TouchSecondary = kind == 5;
  TouchShift = ShiftReader() ? ShiftReader()() : false;
  return true;
}

// Touches outside the keys panel are page steps: cell 0 of the PAGE panel goes back, its other
// cells go forward, and HOME goes to page 1. On the keys, colour mode paints, a primary touch
// selects, and a secondary touch opens the popup menu for that button.
void frmList2005::HandleTouch() {
  if (TouchName != KeysPanel) {
    if (TouchName == PreviewPanel + ".PAGE") {
      ClearSelection();
      AreaSet = false;
      StepPage(TouchCell == 0 ? -1 : 1);
    } else if (TouchName == PreviewPanel + ".HOME") {
      ClearSelection();
      AreaSet = false;
      StepPage(0);
    }
    ShowAll();
    return;
  }
  if (ColourMode) {
    if (TouchSecondary) PaintButton(static_cast<int16_t>(TouchCell + 1), "f", ChosenForeColour);
    else PaintButton(static_cast<int16_t>(TouchCell + 1), "b", ChosenBackColour);
  } else if (!TouchSecondary) {
    TouchButton();
  } else if (TouchCell >= 0 && TouchCell < List.Buttons()) {
    // The menu's commands find the touched button in PickerItem, so it has to be filled before the
    // menu appears.
    PickerItem() = Current(static_cast<int16_t>(TouchCell + 1));
    ++menuPopups;
    if (popupMenu) popupMenu();
  }
  ShowAll();
}

void frmList2005::TouchButton() {
  Refreshing = true;
  // The engine counts cells from 0, the area counts rows and columns from 1: with 5 columns, cell
  // 7 is row 2, column 3.
  const int16_t row = static_cast<int16_t>(TouchCell / List.Cols + 1), column = static_cast<int16_t>(TouchCell % List.Cols + 1);
  if (row > List.Rows || TouchCell < 0) {
    Refreshing = false;
    return;
  }
  // Takes the marks off but leaves AreaSet and the area's bounds, which decide below what this
  // touch means. ShowSelection then marks the new area afresh.
  ClearSelection();
  if (AreaSet) {
    // Touching the area's top left button again drops the selection, with or without Shift.
    if (row == AreaTop && column == AreaLeft) {
      AreaSet = false;
    } else if (TouchShift) {
      // Shift stretches the area from its top left button to the touched one. From row 3, column
      // 3, a Shift touch on row 1, column 5 gives top 1, left 3, height 3 and width 3.
      if (row < AreaTop) {
        AreaHeight = static_cast<int16_t>(AreaTop - row + 1);
        AreaTop = row;
      } else {
        AreaHeight = static_cast<int16_t>(row - AreaTop + 1);
      }
      if (column < AreaLeft) {
        AreaWidth = static_cast<int16_t>(AreaLeft - column + 1);
        AreaLeft = column;
      } else {
        AreaWidth = static_cast<int16_t>(column - AreaLeft + 1);
      }
    } else {
      AreaTop = row;
      AreaLeft = column;
      AreaWidth = AreaHeight = 1;
    }
  } else {
    AreaTop = row;
    AreaLeft = column;
    AreaWidth = AreaHeight = 1;
    AreaSet = true;
  }
  ShowSelection();
  Refreshing = false;
}

// Marks the buttons of the area and loads the appearance controls with what they have in common.
// Refreshing is set meanwhile, and its former value is restored at the end because TouchButton
// calls this with it already true.
void frmList2005::ShowSelection() {
  const bool was = Refreshing;
  Refreshing = true;
  const ListEngineApi& e = ListEngine();
  for (int i = 0; i < 3; ++i) Control("optAlignV", i)->SetValue(0);
  int count = 0;
  int32_t fore = 0, back = 0;
  float size = 0;
  // bold and textDefault start at -2 and become -1 when buttons differ; alignV and hideText start
  // at -1 and become -2. Either way a negative result means there is no single value to show.
  int bold = -2, textDefault = -2, alignV = -1, hideText = -1;
  const ListButton* last = nullptr;
  if (AreaSet) {
    for (int r = AreaTop; r <= AreaTop + AreaHeight - 1; ++r)
      for (int c = AreaLeft; c <= AreaLeft + AreaWidth - 1; ++c) {
        // Positions outside the list's rows and columns are passed over.
        if (r < 1 || r > List.Rows || c < 1 || c > List.Cols) continue;
        const int16_t n = static_cast<int16_t>(CellIndex(static_cast<int16_t>(r), static_cast<int16_t>(c)) + 1);
        ListButton& b = Current(n);
        // The engine call toggles the mark, so it is made only for a button not yet selected; a
        // second call would take the mark off again.
        if (!b.Selected && PreviewOpen && e.KWTCellInvert3D) e.KWTCellInvert3D(KeysPanel.c_str(), n - 1);
        b.Selected = true;
        ++count;
        // Colours are merged one higher than stored, because MergeCommon takes 0 as not yet set
        // and 0 is also a stored colour.
        MergeCommon(fore, b.Foreground + 1);
        MergeCommon(back, b.Background + 1);
        if (size == 0) size = b.FontSize;
        else if (size != b.FontSize) size = -1;
        auto tally = [](int& t, int v) {
          if (t == -2) t = v;
          else if (t >= 0 && t != v) t = -1;
        };
        tally(bold, b.Bold ? 1 : 0);
        tally(textDefault, b.TextDefaultOnly ? 1 : 0);
        auto tally2 = [](int& t, int v) {
          if (t == -1) t = v;
          else if (t != v) t = -2;
        };
        tally2(alignV, b.AlignmentV);
        tally2(hideText, b.HideText ? 1 : 0);
        last = &b;
      }
  }
  const bool single = count == 1;
  // A check box gets 2 when the buttons differ or nothing is selected.
  Control("chkTextDefaultOnly")->SetValue(textDefault < 0 ? 2 : textDefault == 1 ? 1 : 0);
  Control("chkBold")->SetValue(bold < 0 ? 2 : bold == 1 ? 1 : 0);
  Control("chkHideText")->SetValue(hideText < 0 ? 2 : hideText);
  if (alignV >= 0 && alignV <= 2) Control("optAlignV", alignV)->SetValue(1);
  BoundControl& sizes = *Control("cmbTextSize");
  sizes.SetCode(Variant());
  if (size != -1 && sizes.list)
    for (int i = 0; i < sizes.list->Count(); ++i)
      if (sizes.list->Text(i) == ShortNumber(size)) sizes.SetCode(sizes.list->Code(i));
  if (fore >= 1 && fore <= 100) ShowCommandColour(false, fore);
  if (back >= 1 && back <= 100) ShowCommandColour(true, back);
  BoundControl& text = *Control("txtItemText");
  text.SetText(single && last ? TextToCrLf(last->ItemText) : std::string());
  // The text can be edited only for a single button that does not use the default text alone.
  const bool editText = single && Control("chkTextDefaultOnly")->value != 1;
  text.enabled = editText;
  Control("sscTextDefault")->enabled = editText;
  Control("labImageName")->SetText(single && last ? last->Image : std::string());
  Control("txtImageSource")->SetText("");
  for (const char* n : {"sscImageBrowse", "txtImageSource", "cmbImageScale"}) Control(n)->enabled = true;
  if (last) {
    BoundControl& scale = *Control("cmbImageScale");
    for (int i = 0; scale.list && i < scale.list->Count(); ++i)
      if (scale.list->Text(i) == std::to_string(last->ImageScale)) scale.SetCode(scale.list->Code(i));
  }
  // Filling and enlarging need an area of more than one button. A single button that is already
  // enlarged gets the opposite command, back to normal size.
  const bool several = AreaSet && !SingleButtonSelected();
  if (ListMenuTool* t = MenuTool("ID_AutoFill")) t->enabled = several;
  if (ListMenuTool* t = MenuTool("ID_AutoFillWithMods")) t->enabled = several;
  if (ListMenuTool* t = MenuTool("ID_ItemCopy")) t->enabled = AreaSet;
  BoundControl& big = *Control("sscEmbiggen");
  if (several) {
    big.enabled = true;
    big.SetText("Big button");
    big.tip = "large";
  } else if (AreaSet && last && last->Enlarged) {
    big.enabled = true;
    big.SetText("Normal button");
    big.tip = "normal";
  } else {
    big.enabled = false;
  }
  if (!big.enabled) big.SetText("Big button");
  Refreshing = was;
}

bool frmList2005::SingleButtonSelected() const { return AreaSet && AreaWidth == 1 && AreaHeight == 1; }

// Removes the marks on CurPage and resets the controls. The area itself is not touched, so callers
// that want it gone also set AreaSet to false.
void frmList2005::ClearSelection() {
  const bool was = Refreshing;
  Refreshing = true;
  const ListEngineApi& e = ListEngine();
  if (CurPage >= 1 && CurPage <= List.NPages)
    for (int16_t n = 1; n <= List.Buttons(); ++n) {
      ListButton& b = Current(n);
      if (!b.Selected) continue;
      if (PreviewOpen && e.KWTCellInvert3D) e.KWTCellInvert3D(KeysPanel.c_str(), n - 1);
      b.Selected = false;
    }
  BoundControl& sizes = *Control("cmbTextSize");
  if (sizes.list && sizes.list->Count() > 3) sizes.SetCode(sizes.list->Code(3));
  for (int i = 0; i < 3; ++i) Control("optAlignV", i)->SetValue(0);
  Control("txtItemText")->SetText("");
  Control("sscTextDefault")->enabled = false;
  Refreshing = was;
}

// Steps through the selection: start with n at 0, and each call moves n to the next selected
// button. It returns to 0 after the last one or when there is no area.
void frmList2005::NextSelected(int16_t& n) const {
  if (!AreaSet) {
    n = 0;
    return;
  }
  for (int m = n + 1; m <= List.Buttons(); ++m)
    if (List.Item(CurPage, m).Selected) {
      n = static_cast<int16_t>(m);
      return;
    }
  n = 0;
}

void frmList2005::MergeCommon(int32_t& common, int32_t value) {
  if (common == 0) common = value;
  else if (common != value) common = 0;
}

// The zero-based engine cell of a one-based row and column: row 2, column 3 with 5 columns gives
// 7, which is button 8.
int16_t frmList2005::CellIndex(int16_t row, int16_t column) const {
  return static_cast<int16_t>((row - 1) * List.Cols + (column - 1));
}

// Steps round the ends: forward from page 3 of 3 gives page 1, back from page 1 gives page 3, and
// 0 goes to page 1. Enlarged cells are reset while CurPage still names the old page.
// ClearSelection here already acts on the new page, so callers clear the old page's selection
// beforehand.
void frmList2005::StepPage(int direction) {
  PreviewResetCells();
  int16_t page = CurPage;
  if (direction >= 1) page = page + 1 > List.NPages ? int16_t(1) : static_cast<int16_t>(page + 1);
  else if (direction < 0) page = page - 1 < 1 ? List.NPages : static_cast<int16_t>(page - 1);
  else page = 1;
  CurPage = page;
  ClearSelection();
  ListDisplay(page, 0);
}

// Palette colours count from 1 and stored ones from 0, so colour 1 is stored as 0. Only this
// button is redrawn.
void frmList2005::PaintButton(int16_t n, const std::string& kind, int16_t colour) {
  if (n < 1 || n > List.Buttons()) return;
  ListButton& b = Current(n);
  if (kind == "b") b.Background = colour - 1;
  else b.Foreground = colour - 1;
  ListDisplay(CurPage, n);
}

void frmList2005::PageCommand(int index) {
  ClearSelection();
  AreaSet = false;
  // Index 0 is back, 1 the first page, and any other forward.
  StepPage(index == 1 ? 0 : index == 0 ? -1 : 1);
  ShowAll();
}

// -- actions

void frmList2005::SetAllPLUs(bool on) {
  AllPLUs = on;
  Control("labAllPLUs")->SetText(on ? "All PLUs selected" : "Hold for all PLUs");
}

void frmList2005::ItemEditTouched() {
  SetAllPLUs(false);
  Timer2.Stop();
  EditItemAction(TouchCell);
}

// Lets the user pick an action for one button. The button is copied before the picker opens, since
// the copy is needed afterwards to see whether the action changed; a cancelled pick leaves the
// button as it was.
void frmList2005::EditItemAction(int16_t cell) {
  if (CurPage < 1 || CurPage > List.NPages || cell < 0 || cell >= List.Buttons()) return;
  const int16_t n = static_cast<int16_t>(cell + 1);
  const ListButton former = Current(n);
  PickerItem() = former;
  ListPicker picker;
  picker.bAllPlus = AllPLUs;
  picker.bPLUsOnly = false;
  const bool ok = ShowListPicker(picker);
  SetAllPLUs(false);
  if (!ok) return;
  ListButton picked = PickerItem();
  // The default text is fetched when the action is another one or the text is blank; with the same
  // action the user's own wording is kept. If fetching fails, the message is shown and the picked
  // action is still stored.
  if (picked.FuncValue != former.FuncValue || picked.FuncType != former.FuncType ||
      brenlo::text::TrimBlanks(picked.ItemText).empty()) {
    try {
      DefaultItemText(picked);
    } catch (const std::exception& e) {
      Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  Current(n) = picked;
  // The box shows the text; the button already has it (the box's area may be another button).
  const bool was = Refreshing;
  Refreshing = true;
  Control("txtItemText")->SetText(TextToCrLf(picked.ItemText));
  Refreshing = was;
  ListDisplay(CurPage, n);
  ShowAll();
}

// -- the palette

void frmList2005::BuildColourPalette() {
  // The swatches are drawn by the window from the colour table; the form keeps only that they are.
  PaletteBuilt = true;
}

// The right button chooses the text colour, the left one the background. The numbers 1 to 64 are
// kept as they are, and PaintButton lowers them by one when storing.
void frmList2005::ChooseColour(int n, bool rightButton) {
  if (n < 1 || n > 64) return;
  if (rightButton) ChosenForeColour = static_cast<int16_t>(n);
  else ChosenBackColour = static_cast<int16_t>(n);
  // The label shows the colour chosen (the window paints it from the colour table).
  Control("labColour", rightButton ? 1 : 0)->SetValue(n);
  ShowAll();
}

// Colour mode lasts exactly as long as tab 3 is shown; on any other tab a touch on the keys
// selects again instead of painting.
void frmList2005::TabShown(int page) {
  ColourMode = page == 3;
  if (page == 1) ShowPageLabel();
  if (ColourMode) BuildColourPalette();
}

}  // namespace brenlo::manager
