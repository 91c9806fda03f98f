// The key-list editor frmList2005: one touch key list (its ListHdrs header and ListItems buttons) in
// memory, the header's controls bound to an in-memory copy of the header row, the current page drawn
// live by the touch engine inside the window's preview frame, touches on the preview selecting
// buttons and areas, turning pages and painting colours, and the save into the tables and the list
// change script "\QuilLists.SQL". Without widgets: the window (ui/) shows the form, hosts the engine
// and runs the poll timer.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "manager/lists/ListFormats.h"
#include "manager/lists/ListModel.h"
#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

// One tool of the editor's pop-up menu "ID_Item" (an empty id is a separator).
struct ListMenuTool {
  std::string id, caption;
  bool enabled = true;
};

// Reads whether Shift is down (the window installs the keyboard's; the driver its own).
void SetShiftKeyReader(std::function<bool()> reader);
// Touches the editors have handled since the program started (the driver waits on it).
long ListTouchesHandled();

class frmList2005 : public DetailForm {
 public:
  frmList2005();
  ~frmList2005() override;

  // -- the window's members
  bool bTK = false;      // the window has loaded
  bool bClose = false;   // close request honoured by the poll
  std::string Location;
  int32_t EditListNo = 0;
  int16_t FormatIndex = -1;

  // -- the model
  ListModel List;
  int16_t ListNo = 0, Link = 0, SelMin = 0, SelMax = 0;
  std::string Description;
  bool Staydown = false;
  int16_t Background86 = -1, Foreground86 = 0, Border86 = 1, Width86 = 40, Height86 = 25;
  float FontSize86 = 0;
  bool Bold86 = false;
  bool Show86 = false;
  int16_t CurPage = 0;
  std::shared_ptr<ado::Recordset> HeaderRow;
  bool ListLoaded = false, FormatLoading = false, AllPLUs = false;
  ListFormatList Formats;

  // -- the preview and the touches
  std::string PreviewPanel, KeysPanel, TitlePanel;
  bool PreviewOpen = false;
  bool AreaSet = false;
  int16_t AreaTop = 0, AreaLeft = 0, AreaWidth = 0, AreaHeight = 0;
  std::string TouchName;
  int16_t TouchCell = 0;
  bool TouchSecondary = false, TouchShift = false;
  bool Refreshing = false, ColourMode = false;
  int16_t ChosenBackColour = 0, ChosenForeColour = 0;
  bool PaletteBuilt = false;
  FormTimer Timer1;
  std::vector<ListMenuTool> sstb;   // the pop-up tool menu "ID_Item"

  // What the window gives: the preview frame (the engine's parent window) and the scroll area's size
  // in pixels; what it is told: the frame's new size, the pop-up menu, a colour on a command.
  void* framList = nullptr;
  int scrollWidth = 1133, scrollHeight = 767;
  int frameWidth = 1133, frameHeight = 767;
  std::function<void()> previewSized;
  std::function<void()> popupMenu;

  // The command row (a deleted list's window goes after the command).
  void CommandClick(int index);

  // -- window load, list loading, formats
  void Load();
  void DetailShowList(ado::Recordset* row, const std::string& loc);
  void DetailShow0();
  void ListInit();
  void FormatToHeader();
  void MakePanelNames();
  void ApplyFormat(int16_t page);
  // The format combo's choice (index): the regrouped list on the new grid, or the old choice again.
  void FormatChosen(int index);
  bool AskNewListNumber();
  bool ListNotInScreenModes(int32_t n);

  // -- saving
  bool SaveList(bool checkOnly);
  bool SaveFailed = false;   // the last save was rolled back (its error shown)
  bool DeleteList();
  // The browser closes: the preview goes, then the window (the save question without Cancel).
  void CloseForTab();

  // -- the preview
  void OpenPreview();
  void SizePreviewFrame();
  void ListDisplay(int16_t pgno, int16_t itm);
  void PreviewResetCells();
  void PreviewEnlargeCell(int16_t n);
  void PreviewShrinkCell(int16_t n);
  void CloseMe();
  // "Reveal Invisible" ticked or cleared: the preview opens again on the current page.
  void ShowInvisibleChanged();

  // -- touches and selection
  void PollTimer();
  bool PollTouch();
  void HandleTouch();
  void TouchButton();
  void ShowSelection();
  void ClearSelection();
  void NextSelected(int16_t& n) const;
  static void MergeCommon(int32_t& common, int32_t value);
  int16_t CellIndex(int16_t row, int16_t column) const;
  void StepPage(int direction);
  void PaintButton(int16_t n, const std::string& kind, int16_t colour);
  void PageCommand(int index);
  bool SingleButtonSelected() const;

  // -- palette
  void BuildColourPalette();
  // A mouse press on swatch n (right: foreground; left: background).
  void ChooseColour(int n, bool rightButton);
  void ShowCommandColour(bool background, int p);
  void TabShown(int page);

  ListMenuTool* MenuTool(const std::string& id);
  // A tool of the pop-up menu chosen (a disabled one does nothing): Clear, Edit, Copy, Paste and the
  // two autofills.
  void MenuToolChosen(const std::string& id);

  // -- editing the selected buttons of the current page
  // Runs each for the number of every selected button, in number order.
  void ForEachSelected(const std::function<void(int16_t n)>& each);
  // The area's buttons made plain, empty and invisible (equal colours); the page redrawn.
  void ItemsClear();
  // The area's buttons into the copy buffer, row by row.
  void ItemsCopy();
  // The copy buffer onto the area: same width, height and big-button shape at each place, else the
  // warning "Copy/Paste area size/shape do not match" and nothing changed.
  void ItemsPaste();
  std::vector<ListButton> CopyBuffer;
  int16_t CopyWidth = 0, CopyHeight = 0;
  // "Button function...": the action of the one selected button through the picker.
  void ItemKeyClick();
  // Its hold: the press starts Timer2 (500 ms), whose tick turns the all-PLUs mode on; the release
  // stops it.
  void ItemKeyPressed();
  void ItemKeyReleased();
  FormTimer Timer2;
  // The selected buttons' background ("b") or foreground colour through the colour picker.
  void PickItemColour(const std::string& kind);
  static int32_t ComplementColour(int32_t colour);
  // "Big button" ("large") or "Normal button" ("normal") on the area's top-left button.
  void Embiggen();
  // A picture for the selected buttons through the file chooser.
  void ImageBrowse();
  // The text box typed into: the one selected button's text and its zone 2.
  void ItemTextChanged();
  // The first selected button's default text.
  void TextDefault();
  // The appearance of the selected buttons (the guarded ones do nothing while Refreshing).
  void BoldClicked();
  void TextSizeClicked();
  void AlignVClicked(int index);
  void HideTextClicked();
  void TextDefaultOnlyClicked();
  void ImageScaleClicked();
  void RemoveImage();
  void RemoveTexts();
  // The list's "86" look (the header's other switches are bound to its columns).
  void Bold86Clicked();
  void Border86Clicked();
  void TextSize86Changed();

  // -- autofill: the area filled with a run of products from the one picked (by PLU, in its
  // department or analysis category); with modified products or only PLUs that are multiples of 10.
  void AutoFill(bool withModified);

  // -- pages and list-level settings
  // Insert before current (1), after current (2) or at the end (3), within 100 pages and 1000 buttons.
  void InsertPageClicked(int index);
  void InsertPage(int16_t position);
  void DeleteCurrentPage();
  void DeletePage(int16_t page);
  void PageUpDown(int delta);
  void Pick86Colour(bool background);
  void Show86Clicked(int index);
  void Size86Changed(bool width);
  bool SelectFormatEntry();
  // -- actions
  void SetAllPLUs(bool on);
  // The action of the button of a cell of the current page through the picker: a new action brings its
  // default text (so does an empty text), the same action keeps a typed one; the button is redrawn.
  void EditItemAction(int16_t cell);
  void ItemEditTouched();
  int menuPopups = 0;   // the pop-up menu was asked for (secondary touches)
  ListButton& Current(int16_t n) { return List.Item(CurPage, n); }

 protected:
  std::string TableName() const override { return "ListHdrs"; }
  std::string RowSource(ado::Recordset&) override { return "SELECT * FROM ListHdrs WHERE 1=0"; }
  void BindControls() override;
  void UnbindControls() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdDelete() override;
  void CmdRestore() override;
  void CmdCancel() override;
  UnloadAnswer OwnUnloadQuestion() override;
  void OnUnload() override;

 private:
  BoundControl& C(const std::string& name, int index = -1) const { return *Control(name, index); }
  void ShowPageLabel();
  // The table-number range shows for a list of type 2 ("Active Tables") only.
  void ShowTablesFrame();
  // Writes a button into a row, column by column where they differ (every column into a new row).
  bool ItemToRecord(ado::Recordset& row, int page, int button, bool fresh = false);
  static bool CopyHeaderToRecord(ado::Recordset& target, ado::Recordset& header);
  bool closingForTab_ = false;
  bool closeAfterCommand_ = false;   // "delete": the window goes once the command has ended
};

}  // namespace brenlo::manager
