// The windowed half of quil8drive: the real main window offscreen, its grid, and input into the forms
// it opens (click, type, check, close, wait). Built only with the Qt parts; the driver's header stays
// free of Qt.
#pragma once
#include <string>
#include <vector>

namespace brenlo::manager {
class clsDB;
class MainFrame;
}

namespace brenlo::manager::drive {

// Whether this build has the windows (false: the driver keeps its window-free frame).
bool WindowsBuilt();
// Loads frmMain offscreen; its frame and its session then take the driver's commands.
MainFrame* LoadMainWindow(clsDB*& session);
void UnloadMainWindow();
// Lets events run: once, or for the given seconds (the scanner's input arrives this way).
void Pump(double seconds = 0);
// The main grid: column widths in pixels, captions, then up to 50 rows of band 0 (and the child rows
// of band 1 when shown).
void PrintGrid();
// Selects (and so opens) a row of a band (0 the list, 1 the child rows shown), by bookmark.
bool SelectRow(int band, long bookmark);
// Input into the grid as a user gives it, each printing one line: a new row typed into the add row
// (F2, the text and Enter for each cell, then Enter for the row), a cell of a row changed in place,
// the Delete key on a row (the adapter's question is answered as the driver's "answer" says).
void AddRow(int band, const std::vector<std::pair<std::string, std::string>>& cells);
void SetCell(int band, long bookmark, const std::string& column, const std::string& text);
// A cell as the grid shows it: cell "<text>".
void PrintCell(int band, long bookmark, const std::string& column);
void DeleteRow(int band, long bookmark);
// Input into a shown form's control, found by the form's and the control's object names (a control
// of an array as NAME[INDEX]). Each prints one line: what it did or why it could not.
void Click(const std::string& form, const std::string& control);
// A double click of the left button on a control.
void DoubleClick(const std::string& form, const std::string& control);
// The regional settings of the windows opened after it (their weekday names), by a locale's name.
void PinLocale(const std::string& name);
// Drops on a control what a dragged label carries (its index as text), as a drop of the mouse does.
void Drop(const std::string& form, const std::string& control, const std::string& payload);
void Type(const std::string& form, const std::string& control, const std::string& text);
void Check(const std::string& form, const std::string& control, bool on);
// Ticks or clears an entry of a check-box list, found by its key ("T4") or else its first column.
void CheckEntry(const std::string& form, const std::string& control, const std::string& key, bool on);
// Brings a tab of a shown form to the front by its key, else its caption; a withheld tab says so.
void ChooseTab(const std::string& form, const std::string& key);
// An arrow of an arrow pair pressed (and, with holdMs, held that long before it is let go).
void UpDown(const std::string& form, const std::string& control, bool up, int holdMs);
// TEXT typed into cell COLUMN (0 the first) of the row KEY of a form's list of cells, as a person edits
// it; a cell the form refuses prints why.
void SetItem(const std::string& form, const std::string& control, const std::string& key, int column, const std::string& text);
// A button pressed for ms milliseconds (the form's timers running), then released on it as a click.
void Hold(const std::string& form, const std::string& control, int ms);
// Closes a shown form by name.
void CloseForm(const std::string& form);
// The shown forms, one a line, and a form's controls with their kinds and values (password boxes
// show only their length).
void PrintForms();
void PrintControls(const std::string& form);
// A row of a report list clicked, found by its key ("A2").
void ClickItem(const std::string& form, const std::string& control, const std::string& key);
// A row of a list double-clicked, found by its key.
void DoubleClickItem(const std::string& form, const std::string& control, const std::string& key);
// A click on a column header of a list (0 the first).
void ClickHeader(const std::string& form, const std::string& control, int column);
// The list's top visible row and current row: "top KEY|TEXT" and "current KEY|TEXT" (TEXT its last
// column; "none" when there is no such row).
void PrintTopRow(const std::string& form, const std::string& control);
// Presses a node of a drag tree by its key, starts its drag and drops what it carries on row `row` of
// a list (1 the first; 0 below the rows), where a mouse would let go.
void DragToRow(const std::string& form, const std::string& tree, const std::string& key, const std::string& targetForm,
               const std::string& list, int row);
// Drag trees: nodes selected as a plain click on the first and Ctrl-clicks on the others; a right
// press on a node (its form's pop-up menu, whose tools are printed); the tree's selection (or the node
// key when it is not selected) dragged onto the node `node` of a tree.
void TreeSelect(const std::string& form, const std::string& tree, const std::vector<std::string>& keys);
// A left click on a node with the keys named ("shift", "ctrl") held; the selection is printed.
void TreeClick(const std::string& form, const std::string& tree, const std::string& key, const std::vector<std::string>& keys);
void TreeMenu(const std::string& form, const std::string& tree, const std::string& key);
void DragNode(const std::string& form, const std::string& tree, const std::string& key, const std::string& targetForm,
              const std::string& targetTree, const std::string& node);
// Label edits: a text queued for the next edit, and the running edit of any shown tree ended with the
// queued text (after each command).
void QueueLabelEdit(const std::string& text);
void AnswerLabelEdits();
// A tree's nodes in tree order, one a line: depth, key, "|", text.
void PrintTree(const std::string& form, const std::string& control);
// Presses a node of a drag tree by its key, starts its drag and drops what it carries on a target.
void Drag(const std::string& form, const std::string& control, const std::string& key, const std::string& targetForm,
          const std::string& target);
// A check-box tree's nodes in tree order, one a line: depth, key, "|", text, "|", tag, and " [x]" when
// ticked.
void PrintTicks(const std::string& form, const std::string& control);
// A node at any depth (its key without regard to case) ticked or cleared as a click on its box does.
void TickNode(const std::string& form, const std::string& control, const std::string& key, bool on);
// Rows of the list (band 0) selected in this order, as Ctrl-clicks on them after a plain click on
// none: the selection starts empty.
void SelectRows(const std::vector<long>& bookmarks);
// A combo's entries, one a line.
void PrintList(const std::string& form, const std::string& control);
// A touch on a cell of the open touch preview, through the engine's queue (the real engine: a press
// of the mouse on the cell, the right button for a secondary touch; the recording engine: queued to
// its poll), Shift held as asked; waits until the editor has taken it and prints one line.
void Touch(const std::string& address, int cell, bool shift, bool secondary);
// A picture of a shown form's control ("-": the form) as drawn now, saved as a PNG file; prints
// "grab CONTROL WxH FILE" or why not.
void Grab(const std::string& form, const std::string& control, const std::string& file);
// Chooses a tool of the pop-up menu shown by its id, as a click on it; prints "menu ID done" or why not.
void ChooseMenuTool(const std::string& id);

}  // namespace brenlo::manager::drive
