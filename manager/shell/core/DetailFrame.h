// The frame every detail form of the editors shares, without its widgets: the value lists of its data
// combos, its controls with their values, the binder that ties them to the row of the form's data
// control, and the form itself (the command bar chosen by tag, opening a row, the save question on
// unloading). A window (ui/) shows a form and hands it the user's input; tests drive it directly.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"

namespace brenlo::manager {

class clsDBTable;

// The rows of a data combo, held in an in-memory recordset: the list field is shown, the bound
// column stored.
class ValueList {
 public:
  std::shared_ptr<ado::Recordset> rows;
  std::string boundColumn, listField;
  // Fixed rows: an integer code column and a text column of the given size.
  static std::shared_ptr<ValueList> Fixed(const std::string& bound, const std::string& list, long listSize,
                                          const std::vector<std::pair<int32_t, std::string>>& entries);
  // Fixed text rows in one field (of the given size), stored as they are shown.
  static std::shared_ptr<ValueList> Texts(const std::string& field, long size, const std::vector<std::string>& texts);
  // The rows of a query (its structure copied first), optionally after one first row (code, text).
  static std::shared_ptr<ValueList> Query(const std::string& sql, const std::string& bound, const std::string& list);
  static std::shared_ptr<ValueList> FirstRowThenQuery(const std::string& sql, const std::string& bound,
                                                      const std::string& list, int32_t firstCode,
                                                      const std::string& firstText);
  int Count() const { return static_cast<int>(entries_.size()); }
  const ado::Variant& Code(int i) const { return entries_.at(static_cast<size_t>(i)).first; }
  const std::string& Text(int i) const { return entries_.at(static_cast<size_t>(i)).second; }
  // The entry carrying a code (numbers compare as numbers); -1 when none.
  int Find(const ado::Variant& code) const;
  // Reads the entries from the rows (after they were filled).
  void Load();

 private:
  std::vector<std::pair<ado::Variant, std::string>> entries_;
};

// Option: one button of an option group (value 1 selected); its handler keeps the group's others.
// CheckList: a list of entries with a check box each, keyed (a till's "T4").
// ReportList: a list of keyed rows in columns (an item's text, then its sub-items), one row selected.
// UpDown: an arrow pair of its own (its steps and the mouse held on it go to its handlers).
// CheckTree: a tree of keyed nodes with a check box each, groups shown expanded.
enum class ControlKind { Text, Check, Combo, Label, Button, Option, CheckList, ReportList, UpDown, CheckTree };

// An entry of a check-box list: its key, its columns' texts and its tick.
struct CheckListEntry {
  std::string key;
  std::vector<std::string> columns;
  bool ticked = false;
};

// A node of a check-box tree: its key, text and tag, its parent (-1 at the top level) and its tick.
struct CheckTreeNode {
  std::string key, text, tag;
  int parent = -1;
  bool ticked = false;
};

class Binder;
class KeyedTabs;

// A control of a detail form: its kind, its place, its value and its events. Values set by code raise
// the same change event as the user's input (loading a row relies on it).
class BoundControl {
 public:
  BoundControl(ControlKind kind, std::string name, std::string caption, int index = -1);
  ControlKind kind;
  std::string name, caption;
  int index;
  std::string page;            // the tab the control sits on ("" the form itself)
  std::string innerPage;       // the tab of that tab's inner strip ("" the tab itself)
  // The titled frame it stands in there ("" none; "outer\ninner" a frame inside a frame; a name
  // "framX" without blanks a frame without a title, hidden while all it holds is hidden).
  std::string frame;
  int maxLength = 0;
  bool digitsOnly = false, decimalOnly = false, editable = false, multiLine = false;
  std::string dataField;       // bound column; "" unbound
  bool enabled = true, visible = true, readOnly = false;
  int32_t foreColor = 0;       // labels: 255 red
  int32_t backColor = -1;      // buttons with a look of their own: face (-1 the usual look) and text in foreColor;
                               // labels: their background
  std::string tip;             // the balloon or tool-tip text
  // Values: a text box's, label's or combo's text; a check box's value (0, 1, 2 grey); a combo's
  // stored code and its list.
  std::string text;
  int value = 0;
  ado::Variant code;
  std::shared_ptr<ValueList> list;
  // Text boxes: every change reaches the row at once (else when the row is saved or left); an
  // up-down beside the box steps its number from stepMin to stepMax (stepMax < stepMin: none).
  bool writeThrough = false;
  bool password = false;       // shown masked
  std::string format;          // bound text boxes: the row's value shown through it ("0.00")
  bool rightAligned = false;
  std::string inputMask;       // text boxes: the box's mask ("009.009.009.009"); its text comes without blanks
  int caret = -1;              // multi-line boxes: the caret's place in text (the window keeps it)
  int stepMin = 0, stepMax = -1;
  int stepBy = 1;               // the up-down's step
  std::string refusedKeys;      // text boxes: characters the box drops from what is typed
  // Check-box and report lists: column captions with their widths as parts of the list's width; the
  // entries (a report list's columns: the item's text, then its sub-items); the row selected (-1 none)
  // and the font of a report list ("" and 0 the usual).
  std::vector<std::pair<std::string, double>> headers;
  std::vector<CheckListEntry> entries;
  int selectedEntry = -1;
  // Check-box trees: the nodes in the order they were added (a child after its parent).
  std::vector<CheckTreeNode> nodes;
  std::string fontName;
  int fontSize = 0;
  std::function<void()> onChange;   // text or value changed, by code or by the user
  std::function<void()> onClick;    // the user ticked, picked or pressed
  std::function<void()> onLeave;    // the control lost the focus
  // Drag and drop: a draggable label carries its index; a control with onDrop takes what is dropped.
  bool draggable = false;
  std::function<void(const std::string& payload)> onDrop;
  std::function<void()> repaint;   // the window shows the control again
  // Arrow pairs: a step (+1 up, -1 down), the mouse down at y of the pair's height, the mouse up.
  std::function<void(int delta)> onArrow;
  std::function<void(int y, int height)> onArrowPress;
  std::function<void()> onArrowRelease;
  // Buttons: the mouse pressed on it and let go (before the click of a press that ends on it).
  std::function<void()> onMouseDown, onMouseUp;
  // Report lists: something dropped on a row (its entry; -1 below the rows or on the header), a click
  // on a column header (0 the first), a double click on a row (selected first). topEntry is the first
  // row shown (the window keeps it as the list scrolls); ScrollIntoView brings a row to the top.
  std::function<void(const std::string& payload, int entry)> onDropEntry;
  std::function<void(int column)> onHeaderClick;
  std::function<void()> onDoubleClick;
  int topEntry = 0;
  int scrollTo = -1;   // a row the window still has to bring into view
  // Check-box lists whose cells are typed into: whether the cell (entry, column) may be edited (false:
  // refused, said so by the form), and the text typed into it ("" taken, else why it was refused).
  std::function<bool(int entry, int column)> onCellBegin;
  std::function<std::string(int entry, int column, const std::string& text)> onCellEdit;

  void SetText(const std::string& t);
  void SetValue(int v);
  // A combo's stored code: shows the entry that carries it, or an empty box.
  void SetCode(const ado::Variant& c);
  void SetList(std::shared_ptr<ValueList> l);
  int ListIndex() const;
  // The user's input.
  void UserText(const std::string& t);
  void UserClick(int v);      // a check box's new value
  void UserPick(int entry);   // a combo's entry (-1 none)
  void UserPress();           // a button
  void UserLeave();
  void UserArrow(int delta);
  void UserArrowPress(int y, int height);
  void UserArrowRelease();
  void UserMouseDown();
  void UserMouseUp();
  // A cell of a check-box list edited as a user edits it: false when it may not be; then the text
  // typed, "" when it was taken, else why not.
  bool UserCellBegin(int entry, int column);
  std::string UserCellText(int entry, int column, const std::string& text);
  // Something dropped on the control (a label's index): its drop handler, when enabled.
  void UserDrop(const std::string& payload);
  // The up-down: the number one step up or down, kept within its bounds (text that is no number
  // counts as the lower bound).
  void UserStep(int delta);
  // A check-box list's entry by its key, else by its first column's text; -1 when none.
  int FindEntry(const std::string& keyOrText) const;
  void UserTick(int entry, bool on);
  // A report list's row clicked: it is selected, then onClick runs.
  void UserSelect(int entry);
  // A report list's drop on a row (-1 below the rows), header click and double click on a row.
  void UserDropOnEntry(const std::string& payload, int entry);
  void UserHeaderClick(int column);
  void UserDoubleClick(int entry);
  void ScrollIntoView(int entry);
  void SetAllTicks(bool on);
  // Check-box trees: a node added as the last child of parentKey ("" the top level; an unknown parent
  // or a key already there throws), a node by its key without regard to case (-1 when none), whether a
  // node has children, and a node's tick by key (false when none).
  int AddNode(const std::string& parentKey, const std::string& key, const std::string& text, const std::string& tag = {});
  int FindNode(const std::string& key) const;
  bool HasChildren(int node) const;
  bool NodeTicked(const std::string& key) const;
  // The user ticks or clears a node's box: a node with children passes its tick to each of them (one
  // level down), then onClick runs.
  void UserTickNode(int node, bool on);
  void Show() const {
    if (repaint) repaint();
  }

 private:
  friend class Binder;
  Binder* binder_ = nullptr;
};

// Ties controls to the current row of a data control: check boxes and combos write into the row at
// once when the user uses them; text reaches the row when the row is saved, compared or left.
class Binder {
 public:
  explicit Binder(ado::DataControl& dc) : dc_(dc) {}
  void Bind(BoundControl& c, const std::string& column);
  void Unbind(BoundControl& c);
  void UnbindAll();
  // Every bound control from the row (nothing or blanks when there is no row).
  void ShowRow();
  void ShowControl(BoundControl& c);
  // Bound text controls whose text differs from the row's value write it into the row.
  void Flush();
  void FlushControl(BoundControl& c);
  // A check box's value or a combo's code into the row now; failures are ignored.
  void WriteThrough(BoundControl& c);
  const std::vector<BoundControl*>& Bound() const { return bound_; }

 private:
  ado::Recordset* Row() const;
  // A text control's text for a value of the row.
  static std::string Shown(const BoundControl& c, const ado::Variant& v);
  ado::DataControl& dc_;
  std::vector<BoundControl*> bound_;
  bool showing_ = false;
};

// A timer of a form: the window runs it; tests fire it.
struct FormTimer {
  int interval = 0;
  bool enabled = false;
  std::function<void()> onTimer;
  std::function<void()> changed;   // the window starts or stops its timer
  void Start(int ms) {
    interval = ms;
    enabled = true;
    if (changed) changed();
  }
  void Stop() {
    enabled = false;
    if (changed) changed();
  }
  void Fire() {
    if (enabled && onTimer) onTimer();
  }
};

// The hourglass while a command runs (the window's pump shows it).
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

class DetailForm {
 public:
  DetailForm(std::string name, std::string caption);
  virtual ~DetailForm();
  DetailForm(const DetailForm&) = delete;
  DetailForm& operator=(const DetailForm&) = delete;

  std::string Name, Caption;
  long width = 7200, height = 4800;   // twips
  ado::DataControl Adodc1;
  Binder binder{Adodc1};
  BoundControl* cmdCommands[5] = {};
  BoundControl* cmdClose = nullptr;
  std::vector<std::string> pages;   // tab captions, in order (none: no tabs)
  std::string tabsName = "SSTab1";
  // Tabs offered or withheld by key (none: every tab is offered); the form owns them.
  const KeyedTabs* keyedTabs = nullptr;
  // Tabs holding a strip of their own: by the tab's caption, the strip's name and its tab captions.
  struct InnerTabs {
    std::string name;
    std::vector<std::string> pages;
  };
  std::map<std::string, InnerTabs> innerTabs;
  int currentPage = 0;
  std::function<void(int)> onPage;  // the user chose another tab
  std::vector<FormTimer*> timers;
  // Enter moves the focus to the next control, as Tab does, and is swallowed.
  bool enterAsTab = false;

  // Every control, in the order the window lays them out.
  const std::deque<std::unique_ptr<BoundControl>>& Controls() const { return controls_; }
  BoundControl* Control(const std::string& name, int index = -1) const;
  ado::Recordset* Row() const;

  // The command bar: the button's tag chooses the command ("new", "update", "delete", "restore",
  // "cancel"; another tag does nothing), under the hourglass and a guard that ends a failing command
  // quietly.
  void CommandClick(int index);
  void RunCommand(const std::string& tag);
  // Opens the row the recordset stands on, or starts a new row when it is not open. False when the
  // save question was cancelled.
  bool DetailShow(ado::Recordset& rs);
  // The save question of unloading (Cancel keeps the form: false), then the main window is cleared
  // when its flag says so. The form may be gone when this returns true.
  bool Unload();
  // The tab shown (the user's choice runs onPage).
  void ShowPage(int page);
  // Unloading while the adapter closes: the save question without Cancel, no clearing.
  void UnloadForClose();
  bool IsLoaded() const { return loaded_; }
  void SetLoaded(bool on) { loaded_ = on; }
  // Placement when the window loads: centred on the main window's width, at the top.
  long PlaceLeft(long mainWidth) const { return (mainWidth - width) / 2; }
  void EnableEditControls(bool on);
  void ApplyEditPermissions();
  // Soft keyboard of text boxes.
  void TextFocus(bool in);

  // The window became the active one.
  virtual void Activated() {}
  // Its row was changed elsewhere: read again and shown, unless the window holds changes of its own
  // (those write only the fields they changed).
  void RowChangedElsewhere();

  std::function<void()> changed;      // the window shows every control again
  std::function<void()> closeWindow;  // the window goes (the form said it may)
  std::function<void(const std::string&)> focus;   // the window focuses a control by name

 protected:
  BoundControl& Add(ControlKind kind, const std::string& name, const std::string& caption, int index = -1);
  BoundControl& AddText(const std::string& name, const std::string& caption, int maxLength);
  BoundControl& AddCheck(const std::string& name, const std::string& caption);
  BoundControl& AddCombo(const std::string& name, const std::string& caption);
  BoundControl& AddLabel(const std::string& name, const std::string& caption);
  BoundControl& AddButton(const std::string& name, const std::string& caption);
  BoundControl& AddOption(const std::string& name, const std::string& caption, int index);
  BoundControl& AddCheckList(const std::string& name, const std::string& caption);
  BoundControl& AddCheckTree(const std::string& name, const std::string& caption);
  // The five command buttons (tags new, update, delete, restore, cancel) and Close.
  void AddCommandBar();
  // Disables the buttons whose command is "new" or "delete" (a form of fixed rows).
  void DisableNewAndDelete();

  // -- what each form supplies
  virtual std::string TableName() const = 0;
  // The query of the one row the recordset stands on (the form keeps its keys).
  virtual std::string RowSource(ado::Recordset& rs) = 0;
  // An empty source of the table (a new row with no row opened before).
  virtual std::string EmptySource() const { return "SELECT * FROM " + TableName() + " WHERE 1=0"; }
  virtual void BindControls() = 0;
  virtual void UnbindControls() { binder.UnbindAll(); }
  virtual void AfterShow() {}
  // Controls the form shows itself (not through the binder), after the bound ones were shown.
  virtual void ShowExtras() {}
  // -- the commands in the frame's shape, and their steps that vary
  virtual void CmdNew();
  virtual void CmdUpdate();
  virtual void CmdCancel();
  virtual void CmdDelete();
  virtual void CmdRestore();
  virtual void NewDefaults(ado::Recordset& rs) {}
  virtual bool UpdateCheck() { return true; }
  virtual void AfterUpdate() {}
  virtual void SetKeyEditable(bool on) {}
  virtual bool DeleteCheck() { return true; }
  virtual bool CountsRowsOnDelete() const { return true; }
  // Before the save question of unloading: false closes without asking (and shows what it shows).
  virtual bool AskOnUnload() { return true; }
  // A question of the form's own before the row's (values kept outside the row): kAskRow goes on to
  // the row's save question, kCloseNow closes without it, kKeepForm cancels the unload.
  enum UnloadAnswer { kAskRow, kCloseNow, kKeepForm };
  virtual UnloadAnswer OwnUnloadQuestion() { return kAskRow; }
  // The question of a form whose values are its own (no row): "Save changes?" when changed; Yes runs
  // save (a refused save keeps the form), No closes, Cancel keeps the form.
  UnloadAnswer AskSaveOwnValues(bool changed, const std::function<bool()>& save);
  virtual void OnUnload() {}

  // Values the form keeps beside the row go into it before the save question, so that they count as
  // changes of the row (the product's tied list).
  virtual void PendingIntoRow() {}
  // The row's save question. Yes saves through the form's own Update command, its checks included, so a
  // row they refuse stays pending and the answer counts as Cancel (false); No drops the change.
  bool ConfirmRowSave();
  // The recordset of the data control, opened on the empty source when none is open.
  ado::Recordset& OpenRow();
  // A new row's number from the number dialog; 0 when cancelled, empty or taken (the box then says
  // "<what> N already exists" and, on the next line, what nameQuery finds for N).
  static int16_t AskFreeNumber(const std::string& caption, int digits, const std::string& nameQuery,
                               const std::string& what);
  // Adds a row numbered n in its key column, the other columns from the table's defaults ("new").
  void StartNumberedRow(int16_t n, const std::string& key);
  void ShowAll();
  // The main grid after a write (a detail band's form refreshes its band instead).
  virtual void RowReShow();

 private:
  std::deque<std::unique_ptr<BoundControl>> controls_;
  bool loaded_ = false;
  bool unloading_ = false;
};

// The main window's clearing after a detail form unloaded (its flag set: "ID_ClearAll").
void ClearMainOnUnload();

// The windows of detail forms: a maker the windowed program installs per form name (none: no
// window; the form works alone).
using DetailWindowMaker = std::function<void(DetailForm& form, bool show)>;
void SetDetailWindowMaker(const std::string& formName, DetailWindowMaker maker);
void ShowDetailWindow(DetailForm& form, bool show);
// The main grid wrote a row: every shown detail window without pending changes reads its row again,
// so that it shows (and later saves over) what is stored now.
void DetailFormsReread();

}  // namespace brenlo::manager
