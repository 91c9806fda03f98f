// The key-list editor's pages (inserted, deleted, stepped within the list's limits) and the list-level
// settings of its tabs: the "86" marker's colours, display and size, the selection counts and the
// format entry of the list's shape.
#include <string>

#include "manager/lists/frmList2005.h"
#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// Index 1 inserts before the current page, 2 after it and 3 at the end. CurPage keeps its number,
// so with 1 the new blank page is the one shown. Both limits are tested for one page more before
// anything changes.
void frmList2005::InsertPageClicked(int index) {
  if (!HeaderRow) return;
  if (List.NPages >= kMaxListPages) {
    Prompt().Box("This would produce a list with more than\r\n" + std::to_string(kMaxListPages) + " pages. Operation not allowed",
                 MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // With 30 buttons a page, 33 pages hold 990; a 34th would make 1020 and is refused.
  if (List.Buttons() * (List.NPages + 1) > kMaxListButtons) {
    Prompt().Box("This would produce a list with more than\r\n" + std::to_string(kMaxListButtons) +
                     " buttons. Operation not allowed",
                 MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  PreviewResetCells();
  if (index == 1) InsertPage(CurPage);
  else if (index == 2) InsertPage(static_cast<int16_t>(CurPage + 1));
  else if (index == 3) InsertPage(static_cast<int16_t>(List.NPages + 1));
  ClearSelection();
  AreaSet = false;
  ListDisplay(CurPage, 0);
  ShowAll();
}

// Needs HeaderRow to be set, which InsertPageClicked checks first. A position outside 1 to NPages
// + 1 changes nothing.
void frmList2005::InsertPage(int16_t position) {
  if (position < 1 || position > List.NPages + 1) return;
  const size_t p = static_cast<size_t>(position);
  // The new page takes the look of the page it pushes back, or of the last page when appended:
  // with 3 pages, position 2 copies page 2 and position 4 copies page 3.
  const PageLook look = List.NPages < 1 ? PageLook{} : List.Pages.at(position <= List.NPages ? p : p - 1);
  std::vector<ListButton> blank(static_cast<size_t>(List.Buttons()) + 1);
  for (ListButton& b : blank) ButtonReset(b, look);
  List.Pages.insert(List.Pages.begin() + static_cast<long>(p), look);
  List.Items.insert(List.Items.begin() + static_cast<long>(p), std::move(blank));
  HeaderRow->Put("NPages", Variant::FromI4(List.NPages + 1));
  HeaderRow->Update();
  // Read back from the row, so that the model's count follows what the row holds after the update.
  List.NPages = static_cast<int16_t>(HeaderRow->Get("NPages").AsI4());
  binder.ShowRow();
}

void frmList2005::DeleteCurrentPage() {
  DeletePage(CurPage);
  // Deleting the last page leaves CurPage one past the end, so it steps back.
  if (CurPage > List.NPages) CurPage = List.NPages;
  ClearSelection();
  AreaSet = false;
  ListDisplay(CurPage, 0);
  ShowAll();
}

void frmList2005::DeletePage(int16_t page) {
  if (!HeaderRow || List.NPages <= 1 || page < 1 || page > List.NPages) return;
  // The cells of the page shown lose their big shapes before its buttons move.
  PreviewResetCells();
  // The page number serves directly as the offset because slot 0 is unused.
  List.Pages.erase(List.Pages.begin() + page);
  List.Items.erase(List.Items.begin() + page);
  HeaderRow->Put("NPages", Variant::FromI4(List.NPages - 1));
  HeaderRow->Update();
  List.NPages = static_cast<int16_t>(HeaderRow->Get("NPages").AsI4());
  binder.ShowRow();
}

void frmList2005::PageUpDown(int delta) {
  ClearSelection();
  AreaSet = false;
  // The lower arrow goes forward, the upper back.
  StepPage(delta < 0 ? 1 : -1);
  ShowAll();
}

void frmList2005::Pick86Colour(bool background) {
  if (!HeaderRow) return;
  const char* column = background ? "Background86" : "Foreground86";
  int16_t now = 0;
  try {
    // The picker counts one higher than the column: a stored 3 opens on 4, and choosing 10 stores
    // 9. If the read throws, now stays 0.
    now = static_cast<int16_t>(HeaderRow->Get(column).AsI4() + 1);
  } catch (const std::exception&) {
  }
  // Opened on the stored colour, so that closing it without a choice keeps that colour.
  const int16_t chosen =
      ColourPicker().PickColour(background ? "Pick background colour" : "Pick text colour", now, true, 0, 0);
  // An answer outside 0 to 64 leaves the row and the form as they were.
  if (chosen < 0 || chosen > 64) return;
  HeaderRow->Put(column, Variant::FromI4(chosen - 1));
  (background ? Background86 : Foreground86) = static_cast<int16_t>(chosen - 1);
  // Choice 0 is stored as -1, and for the background it also ticks the transparent box.
  if (background) Control("chkTransparent86")->SetValue(chosen == 0 ? 1 : 0);
  ShowAll();
}

void frmList2005::Show86Clicked(int index) {
  Show86 = index == 0;
  ListDisplay(CurPage, 0);
  ShowAll();
}

void frmList2005::Size86Changed(bool width) {
  if (Refreshing || !HeaderRow) return;
  const std::string t(brenlo::text::TrimBlanks(Control(width ? "txtWidth86" : "txtHeight86")->text));
  long long v = 0;
  // An empty box counts as 0. Text that is no number or does not fit 16 bits, such as 40000, is
  // ignored and the previous size stays.
  if (!t.empty() && (!brenlo::text::ParseInt(t, v) || v < -32768 || v > 32767)) return;
  HeaderRow->Put(width ? "Width86" : "Height86", Variant::FromI4(static_cast<int32_t>(v)));
  (width ? Width86 : Height86) = static_cast<int16_t>(v);
}

// Looks for the list's exact shape among the loaded formats. Without a match FormatIndex becomes
// the number of formats, one past the last entry, and the combo box is not touched.
bool frmList2005::SelectFormatEntry() {
  const std::string shape = std::to_string(List.Rows) + "X" + std::to_string(List.Cols);
  for (size_t i = 0; i < Formats.formats.size(); ++i)
    if (Formats.formats[i] == shape) {
      FormatIndex = static_cast<int16_t>(i);
      // The former flag is restored rather than cleared, so that a load already under way stays
      // marked.
      const bool was = FormatLoading;
      FormatLoading = true;
      Control("cmbFormat")->SetCode(Variant::FromI4(FormatIndex));
      FormatLoading = was;
      return true;
    }
  FormatIndex = static_cast<int16_t>(Formats.formats.size());
  return false;
}

}  // namespace brenlo::manager
