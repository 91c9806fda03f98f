// The detail-form frame without widgets.
#include "manager/shell/core/DetailFrame.h"

#include <algorithm>
#include <map>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/SoftKeyboard.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// -- value lists

std::shared_ptr<ValueList> ValueList::Fixed(const std::string& bound, const std::string& list, long listSize,
                                            const std::vector<std::pair<int32_t, std::string>>& entries) {
  // The fields are appended while the recordset is closed, then it is opened in memory and filled.
  // The rows are put by position, so the bound column has to be appended first.
  auto v = std::make_shared<ValueList>();
  v->boundColumn = bound;
  v->listField = list;
  v->rows = std::make_shared<ado::Recordset>();
  v->rows->CursorType = ado::adOpenStatic;
  v->rows->LockType = ado::adLockOptimistic;
  v->rows->AppendField(bound, ado::adInteger, 4);
  v->rows->AppendField(list, ado::adChar, listSize);
  v->rows->OpenInMemory();
  for (const auto& [code, text] : entries) {
    v->rows->AddNew();
    v->rows->Put(0, Variant::FromI4(code));
    v->rows->Put(1, Variant::FromText(text));
    v->rows->Update();
  }
  v->Load();
  return v;
}

// One column serves as both code and shown text, so picking an entry gives its text as the code.
std::shared_ptr<ValueList> ValueList::Texts(const std::string& field, long size, const std::vector<std::string>& texts) {
  auto v = std::make_shared<ValueList>();
  v->boundColumn = v->listField = field;
  v->rows = std::make_shared<ado::Recordset>();
  v->rows->CursorType = ado::adOpenStatic;
  v->rows->LockType = ado::adLockOptimistic;
  v->rows->AppendField(field, ado::adVarChar, size);
  v->rows->OpenInMemory();
  for (const std::string& text : texts) {
    v->rows->AddNew();
    v->rows->Put(0, Variant::FromText(text));
    v->rows->Update();
  }
  v->Load();
  return v;
}

namespace {

// Copies the query's structure and rows into a recordset in memory, so the list does not hold on
// to the query. The optional first row is added before the others and becomes entry 0.
std::shared_ptr<ValueList> QueryList(const std::string& sql, const std::string& bound, const std::string& list,
                                     const std::pair<int32_t, std::string>* first) {
  auto v = std::make_shared<ValueList>();
  v->boundColumn = bound;
  v->listField = list;
  v->rows = std::make_shared<ado::Recordset>();
  try {
    ado::Recordset query;
    query.Open(sql, *Module1().SharedConnection);
    RecordsetCopyStructure(*v->rows, query);
    v->rows->OpenInMemory();
    if (first) {
      v->rows->AddNew();
      v->rows->Put(bound, Variant::FromI4(first->first));
      v->rows->Put(list, Variant::FromText(first->second));
      v->rows->Update();
    }
    RecordsetCopyRows(*v->rows, query);
  } catch (const std::exception& e) {
    LogPrintf("ValueList %s: %s", bound.c_str(), e.what());
  }
  // Load runs after a failure too: a recordset that was never opened gives an empty list, one that
  // broke off midway gives the rows copied so far.
  v->Load();
  return v;
}

}  // namespace

std::shared_ptr<ValueList> ValueList::Query(const std::string& sql, const std::string& bound, const std::string& list) {
  return QueryList(sql, bound, list, nullptr);
}

std::shared_ptr<ValueList> ValueList::FirstRowThenQuery(const std::string& sql, const std::string& bound,
                                                        const std::string& list, int32_t firstCode,
                                                        const std::string& firstText) {
  const std::pair<int32_t, std::string> first{firstCode, firstText};
  return QueryList(sql, bound, list, &first);
}

// Walks a clone, so the current position of rows is not moved. The text loses its trailing blanks
// while the code is kept as it was read.
void ValueList::Load() {
  entries_.clear();
  // The old entries are gone by now, so a missing or closed recordset leaves the list empty and
  // not stale.
  if (!rows || !rows->IsOpen()) return;
  try {
    auto r = rows->Clone();
    // ADO raises an error for MoveFirst on a recordset without rows, hence the test for both ends.
    if (!(r->IsBOF() && r->IsEOF())) r->MoveFirst();
    for (; !r->IsEOF(); r->MoveNext())
      entries_.emplace_back(r->Get(boundColumn), brenlo::text::TrimRight(r->Get(listField).AsText()));
  } catch (const std::exception& e) {
    LogPrintf("ValueList %s: %s", boundColumn.c_str(), e.what());
  }
}

namespace {

// Decided by exclusion: whatever is not null, empty, text or bytes counts as a number, and so
// would a type added later.
bool IsNumber(const Variant& v) {
  switch (v.Type()) {
    case brenlo::sql::VarType::Null: case brenlo::sql::VarType::Empty: case brenlo::sql::VarType::Text:
    case brenlo::sql::VarType::Bytes: return false;
    default: return true;
  }
}

bool SameCode(const Variant& a, const Variant& b) {
  // A null or empty code matches nothing, not even another null, so a row without a value picks no
  // entry.
  if (a.IsNull() || a.IsEmpty() || b.IsNull() || b.IsEmpty()) return false;
  try {
    // One numeric side is enough to compare as numbers, so the number 3 matches the text "3 ". Two
    // texts compare with case and without trailing blanks; "01" and "1" then differ.
    if (IsNumber(a) || IsNumber(b)) {
      double x = 0, y = 0;
      if (!brenlo::text::ParseDouble(brenlo::text::TrimBlanks(a.AsText()), x) ||
          !brenlo::text::ParseDouble(brenlo::text::TrimBlanks(b.AsText()), y))
        return false;
      return x == y;
    }
    return brenlo::text::TrimRight(a.AsText()) == brenlo::text::TrimRight(b.AsText());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The first entry with the code wins, and -1 stands for none.
int ValueList::Find(const Variant& code) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameCode(entries_[i].first, code)) return static_cast<int>(i);
  return -1;
}

// -- controls

BoundControl::BoundControl(ControlKind k, std::string n, std::string c, int i)
    : kind(k), name(std::move(n)), caption(std::move(c)), index(i) {}

// Set by code, not by the user: it works on a disabled control and does not itself write to the
// row. The change handler still runs, as it does in SetValue and SetCode.
void BoundControl::SetText(const std::string& t) {
  text = t;
  if (onChange) onChange();
  Show();
}

void BoundControl::SetValue(int v) {
  value = v;
  if (onChange) onChange();
  Show();
}

// The code is kept even when the list lacks it. If the list has only 1 for "Bar", code 1 shows
// "Bar", while code 9 shows nothing, or "9" in an editable combo.
void BoundControl::SetCode(const Variant& c) {
  code = c;
  const int i = ListIndex();
  if (i >= 0) text = list->Text(i);
  else if (!editable) text.clear();
  else text = c.IsNull() || c.IsEmpty() ? std::string() : c.AsText();
  if (onChange) onChange();
  Show();
}

void BoundControl::SetList(std::shared_ptr<ValueList> l) {
  list = std::move(l);
  // The code is applied again because the new list may have another text for it, or none.
  SetCode(code);
}

int BoundControl::ListIndex() const { return list ? list->Find(code) : -1; }

// Takes typing into the box. A maxLength of 0 sets no limit. A text control writes to the row at
// once only with writeThrough; otherwise the text waits for UserLeave or for the binder's Flush.
void BoundControl::UserText(const std::string& t) {
  if (!enabled || readOnly) return;
  std::string typed = maxLength > 0 && static_cast<int>(t.size()) > maxLength ? t.substr(0, static_cast<size_t>(maxLength)) : t;
  if (!refusedKeys.empty()) std::erase_if(typed, [this](char ch) { return refusedKeys.find(ch) != std::string::npos; });
  if (kind == ControlKind::Combo) {
    // An editable combo takes the text; an entry of that text is picked.
    int match = -1;
    // The search does not stop at a match, so among entries with the same text the last is picked.
    // Without a list there is no match.
    for (int i = 0; list && i < list->Count(); ++i)
      if (brenlo::text::EqualNoCase(list->Text(i), typed)) match = i;
    // UserPick runs the handlers and writes the code to the row, so nothing further is done here.
    if (match >= 0) return UserPick(match);
    text = typed;
    if (onChange) onChange();
    Show();
    return;
  }
  text = typed;
  if (onChange) onChange();
  if (binder_ && writeThrough) {
    // The row may refuse the text. That is logged, and the box keeps what was typed.
    try {
      binder_->FlushControl(*this);
    } catch (const std::exception& e) {
      LogPrintf("Binder %s: %s", name.c_str(), e.what());
    }
  }
  Show();
}

// With a range of 1 to 10 and steps of 5, "8" goes up to 13 and is held at 10. Text that is no
// number counts as the minimum, so an empty box goes up to 6. The result passes through UserText,
// as if typed.
void BoundControl::UserStep(int delta) {
  if (!enabled || readOnly || stepMax < stepMin) return;
  long long n = stepMin;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(text)), n)) n = stepMin;
  n += static_cast<long long>(delta) * stepBy;
  if (n < stepMin) n = stepMin;
  if (n > stepMax) n = stepMax;
  UserText(std::to_string(n));
}

// Keys are searched through the whole list first, so a key wins over an earlier entry whose first
// column has the same text.
int BoundControl::FindEntry(const std::string& keyOrText) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key == keyOrText) return static_cast<int>(i);
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].columns.empty() && entries[i].columns[0] == keyOrText) return static_cast<int>(i);
  return -1;
}

// Reports through onChange, whereas a tick in the tree reports through onClick.
void BoundControl::UserTick(int entry, bool on) {
  if (!enabled || entry < 0 || entry >= static_cast<int>(entries.size())) return;
  entries[static_cast<size_t>(entry)].ticked = on;
  if (onChange) onChange();
  Show();
}

// Returns the place of the new node. A later insertion can move it, so a lasting reference should
// be the key. An unknown parent or a key in use, compared without case, throws before anything has
// changed.
int BoundControl::AddNode(const std::string& parentKey, const std::string& key, const std::string& text,
                          const std::string& tag) {
  const int parent = parentKey.empty() ? -1 : FindNode(parentKey);
  if (!parentKey.empty() && parent < 0) throw std::runtime_error("Element not found");
  if (FindNode(key) >= 0) throw std::runtime_error("Key is not unique in collection");
  // A child goes after its parent's last descendant, so the list stays in tree order.
  size_t at = nodes.size();
  if (parent >= 0) {
    // For A, its child A1 and then B, a second child of A starts at place 1, passes A1 and stops
    // at B, so it goes in at 2.
    at = static_cast<size_t>(parent) + 1;
    while (at < nodes.size()) {
      // A parent stands before its children, so climbing lowers the index until it meets the
      // wanted parent or passes it. Meeting it means the node is a descendant and must be skipped.
      int p = nodes[at].parent;
      while (p > parent) p = nodes[static_cast<size_t>(p)].parent;
      if (p != parent) break;
      ++at;
    }
    // The insertion moves the nodes from this place on by one, so parent links that point at them
    // are raised first.
    for (CheckTreeNode& n : nodes)
      if (n.parent >= static_cast<int>(at)) ++n.parent;
  }
  nodes.insert(nodes.begin() + static_cast<long>(at), CheckTreeNode{key, text, tag, parent, false});
  return static_cast<int>(at);
}

int BoundControl::FindNode(const std::string& key) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (brenlo::text::EqualNoCase(nodes[i].key, key)) return static_cast<int>(i);
  return -1;
}

bool BoundControl::HasChildren(int node) const {
  for (const CheckTreeNode& n : nodes)
    if (n.parent == node) return true;
  return false;
}

bool BoundControl::NodeTicked(const std::string& key) const {
  const int i = FindNode(key);
  // An unknown key answers as not ticked.
  return i >= 0 && nodes[static_cast<size_t>(i)].ticked;
}

void BoundControl::UserTickNode(int node, bool on) {
  if (!enabled || node < 0 || node >= static_cast<int>(nodes.size())) return;
  nodes[static_cast<size_t>(node)].ticked = on;
  // The tick is passed on to direct children; deeper nodes and the parent keep theirs.
  for (CheckTreeNode& n : nodes)
    if (n.parent == node) n.ticked = on;
  if (onClick) onClick();
  Show();
}

void BoundControl::UserSelect(int entry) {
  if (!enabled || entry < 0 || entry >= static_cast<int>(entries.size())) return;
  selectedEntry = entry;
  if (onClick) onClick();
  Show();
}

void BoundControl::UserDropOnEntry(const std::string& payload, int entry) {
  if (!enabled || !onDropEntry) return;
  // A drop outside the entries still reaches the handler, with -1 as its place.
  onDropEntry(payload, entry >= 0 && entry < static_cast<int>(entries.size()) ? entry : -1);
  Show();
}

void BoundControl::UserHeaderClick(int column) {
  if (enabled && onHeaderClick) onHeaderClick(column);
  Show();
}

void BoundControl::UserDoubleClick(int entry) {
  if (!enabled) return;
  // A double click beside the entries clears the selection, and the handler still runs.
  selectedEntry = entry >= 0 && entry < static_cast<int>(entries.size()) ? entry : -1;
  if (onDoubleClick) onDoubleClick();
  Show();
}

void BoundControl::ScrollIntoView(int entry) {
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
  topEntry = scrollTo = entry;
  Show();
}

void BoundControl::SetAllTicks(bool on) {
  for (CheckListEntry& e : entries) e.ticked = on;
  if (onChange) onChange();
  Show();
}

void BoundControl::UserClick(int v) {
  if (!enabled) return;
  value = v;
  if (onChange) onChange();
  // The row is written before onClick runs, so a click handler that reads the row finds the new
  // value.
  if (binder_) binder_->WriteThrough(*this);
  if (onClick) onClick();
  Show();
}

void BoundControl::UserArrow(int delta) {
  if (enabled && onArrow) onArrow(delta);
}

void BoundControl::UserArrowPress(int y, int height) {
  if (enabled && onArrowPress) onArrowPress(y, height);
}

void BoundControl::UserArrowRelease() {
  // A release is passed on even when the control is disabled, so a press that began while it was
  // enabled gets its end.
  if (onArrowRelease) onArrowRelease();
}

void BoundControl::UserMouseDown() {
  if (enabled && onMouseDown) onMouseDown();
}

void BoundControl::UserMouseUp() {
  // Passed on when disabled, for the same reason as the arrow's release.
  if (onMouseUp) onMouseUp();
}

bool BoundControl::UserCellBegin(int entry, int column) {
  if (!enabled || readOnly || !onCellEdit || entry < 0 || entry >= static_cast<int>(entries.size())) return false;
  // Without an onCellBegin handler any cell of a valid entry may be edited; with one, the handler
  // decides.
  return !onCellBegin || onCellBegin(entry, column);
}

// The answer is a refusal text: one of the two given here, or whatever onCellEdit returns.
std::string BoundControl::UserCellText(int entry, int column, const std::string& text) {
  if (!enabled || readOnly) return "the list is not editable";
  if (!onCellEdit || entry < 0 || entry >= static_cast<int>(entries.size())) return "no such cell";
  std::string refused = onCellEdit(entry, column, text);
  Show();
  return refused;
}

void BoundControl::UserDrop(const std::string& payload) {
  if (!enabled || !onDrop) return;
  onDrop(payload);
  Show();
}

// Code and text are taken straight from the entry. SetCode would look the code up again and, where
// two entries share it, show the text of the first.
void BoundControl::UserPick(int entry) {
  if (!enabled || !list || entry < 0 || entry >= list->Count()) return;
  code = list->Code(entry);
  text = list->Text(entry);
  if (onChange) onChange();
  if (binder_) binder_->WriteThrough(*this);
  if (onClick) onClick();
  Show();
}

void BoundControl::UserPress() {
  if (enabled && onClick) onClick();
}

void BoundControl::UserLeave() {
  // Text the column does not take stays in the box; the row keeps its value.
  try {
    if (binder_ && kind == ControlKind::Text) binder_->FlushControl(*this);
  } catch (const std::exception& e) {
    LogPrintf("Binder %s: %s", name.c_str(), e.what());
  }
  // The leave handler runs even when the row refused the text.
  if (onLeave) onLeave();
}

// -- binder

ado::Recordset* Binder::Row() const {
  // The pointer stays good as long as the data control keeps this recordset; after a Refresh or
  // SetRecordset it must be fetched again. Both ends give null, because there is no row to read or
  // write there.
  auto rs = dc_.Recordset();
  if (!rs || !rs->IsOpen() || rs->IsEOF() || rs->IsBOF()) return nullptr;
  return rs.get();
}

void Binder::Bind(BoundControl& c, const std::string& column) {
  // Taking the control off the list first keeps it from being listed twice when it is bound to
  // another column.
  Unbind(c);
  c.dataField = column;
  c.binder_ = this;
  bound_.push_back(&c);
  ShowControl(c);
}

void Binder::Unbind(BoundControl& c) {
  for (auto it = bound_.begin(); it != bound_.end(); ++it)
    if (*it == &c) {
      bound_.erase(it);
      break;
    }
  c.binder_ = nullptr;
}

void Binder::UnbindAll() {
  for (BoundControl* c : bound_) c->binder_ = nullptr;
  bound_.clear();
}

void Binder::ShowRow() {
  // Showing a value runs change handlers, and these may bind or unbind controls. The loop
  // therefore goes over a copy of the list.
  for (BoundControl* c : std::vector<BoundControl*>(bound_)) ShowControl(*c);
}

// ShowControl displays this text and FlushControl compares with it, so formatting or trimmed
// blanks are not mistaken for an edit.
std::string Binder::Shown(const BoundControl& c, const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  return FormatDisplay(std::string(brenlo::text::TrimRight(v.AsText())), c.format);
}

void Binder::ShowControl(BoundControl& c) {
  Variant v;
  try {
    // Without a current row, or when the column cannot be read, the value stays empty and the
    // control is blanked.
    if (ado::Recordset* rs = Row()) v = rs->Get(c.dataField);
  } catch (const std::exception&) {
    v = Variant();
  }
  // While this is set, FlushControl and WriteThrough do nothing, so a value being shown is not
  // written back by the handlers it sets off.
  showing_ = true;
  try {
    switch (c.kind) {
      case ControlKind::Check: {
        int n = 0;
        try {
          // Any value but zero ticks the box, -1 as well as 1. Null and values that are no number
          // leave it clear.
          n = v.IsNull() || v.IsEmpty() ? 0 : v.AsI8() != 0 ? 1 : 0;
        } catch (const std::exception&) {
        }
        c.SetValue(n);
        break;
      }
      case ControlKind::Combo: c.SetCode(v); break;
      default: c.SetText(Shown(c, v)); break;
    }
  } catch (const std::exception& e) {
    LogPrintf("Binder %s: %s", c.name.c_str(), e.what());
  }
  showing_ = false;
}

// Writes a text box to the row if its text differs from what the row's value would show; an
// untouched box thus does not mark the row as changed. A refused value throws, and the callers
// here catch and log it.
void Binder::FlushControl(BoundControl& c) {
  if (showing_ || c.kind != ControlKind::Text || c.dataField.empty() || c.readOnly) return;
  ado::Recordset* rs = Row();
  if (!rs) return;
  const Variant now = rs->Get(c.dataField);
  if (Shown(c, now) == c.text) return;
  if (c.text.empty() && (now.IsNull() || now.IsEmpty())) return;
  // An emptied box stores null where the row held a number, since empty text is none. Where it
  // held text, it stores empty text.
  rs->Put(c.dataField, c.text.empty() && IsNumber(now) ? Variant::Null() : Variant::FromText(c.text));
}

void Binder::Flush() {
  for (BoundControl* c : std::vector<BoundControl*>(bound_)) {
    // Caught for each control separately, so one refused text does not hold back the others.
    try {
      FlushControl(*c);
    } catch (const std::exception& e) {
      LogPrintf("Binder %s: %s", c->name.c_str(), e.what());
    }
  }
}

void Binder::WriteThrough(BoundControl& c) {
  if (showing_ || c.dataField.empty()) return;
  try {
    ado::Recordset* rs = Row();
    if (!rs) return;
    // Checks and combos are written at once through here; text boxes go through FlushControl.
    if (c.kind == ControlKind::Check) rs->Put(c.dataField, Variant::FromI2(static_cast<int16_t>(c.value)));
    else if (c.kind == ControlKind::Combo) rs->Put(c.dataField, c.code);
  } catch (const std::exception& e) {
    LogPrintf("Binder %s: %s", c.name.c_str(), e.what());
  }
}

// -- the busy cursor

BusyCursor::BusyCursor() { Pump().SetBusy(true); }
// Being a destructor, this clears the cursor on every way out of the scope, exceptions included.
BusyCursor::~BusyCursor() { Pump().SetBusy(false); }

// -- the form

DetailForm::DetailForm(std::string name, std::string caption) : Name(std::move(name)), Caption(std::move(caption)) {
  // The handlers do not hold the form or a table. They look up the current table when the event
  // comes, and with none the event has no effect.
  Adodc1.OnWillChangeRecord = [](int reason, long count, int& status, ado::Recordset& rs) {
    if (clsDBTable* t = CurrentTable()) t->WillChangeRecord(reason, count, status, rs);
  };
  Adodc1.OnRecordChangeComplete = [](int reason, long count, const brenlo::sql::SqlError* e, int& status,
                                     ado::Recordset& rs) {
    if (clsDBTable* t = CurrentTable()) t->RecordChangeComplete(reason, count, e, status, rs);
  };
}

DetailForm::~DetailForm() {
  // The links go before the controls are destroyed. Hiding the window then takes the form off the
  // list of shown forms, so DetailFormsReread cannot reach it any more.
  binder.UnbindAll();
  ShowDetailWindow(*this, false);
}

BoundControl& DetailForm::Add(ControlKind kind, const std::string& name, const std::string& caption, int index) {
  // Each control has its own allocation, so the references handed out stay good while the list
  // grows.
  controls_.push_back(std::make_unique<BoundControl>(kind, name, caption, index));
  return *controls_.back();
}

BoundControl& DetailForm::AddText(const std::string& name, const std::string& caption, int maxLength) {
  BoundControl& c = Add(ControlKind::Text, name, caption);
  c.maxLength = maxLength;
  return c;
}

BoundControl& DetailForm::AddCheck(const std::string& name, const std::string& caption) {
  BoundControl& c = Add(ControlKind::Check, name, caption);
  return c;
}

BoundControl& DetailForm::AddCombo(const std::string& name, const std::string& caption) {
  return Add(ControlKind::Combo, name, caption);
}

BoundControl& DetailForm::AddButton(const std::string& name, const std::string& caption) {
  return Add(ControlKind::Button, name, caption);
}

BoundControl& DetailForm::AddOption(const std::string& name, const std::string& caption, int index) {
  return Add(ControlKind::Option, name, caption, index);
}

BoundControl& DetailForm::AddCheckList(const std::string& name, const std::string& caption) {
  return Add(ControlKind::CheckList, name, caption);
}

BoundControl& DetailForm::AddCheckTree(const std::string& name, const std::string& caption) {
  return Add(ControlKind::CheckTree, name, caption);
}

BoundControl& DetailForm::AddLabel(const std::string& name, const std::string& caption) {
  return Add(ControlKind::Label, name, caption);
}

// The five buttons share one name and are told apart by index. The tip holds the command word that
// RunCommand gets and that DisableNewAndDelete looks for, so changing a tip changes what the
// button does.
void DetailForm::AddCommandBar() {
  static const char* const kCaptions[5] = {"&New", "&Update", "&Delete", "&Restore", "&Cancel"};
  static const char* const kTags[5] = {"new", "update", "delete", "restore", "cancel"};
  for (int i = 0; i < 5; ++i) {
    BoundControl& b = Add(ControlKind::Button, "cmdCommands", kCaptions[i], i);
    b.tip = kTags[i];
    b.onClick = [this, i] { CommandClick(i); };
    cmdCommands[i] = &b;
  }
  cmdClose = &Add(ControlKind::Button, "cmdClose", "&Close");
  cmdClose->onClick = [this] {
    if (Unload() && closeWindow) closeWindow();
  };
}

// Yes closes the form only if save succeeds, and No closes it without saving. Anything else keeps
// the form; Cancel is not offered while the table is being closed.
DetailForm::UnloadAnswer DetailForm::AskSaveOwnValues(bool changed, const std::function<bool()>& save) {
  if (!changed) return kCloseNow;
  const int answer = Prompt().Box("Save changes?", (Module1().ClosingTable ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION);
  if (answer == IDYES) return save() ? kCloseNow : kKeepForm;
  return answer == IDNO ? kCloseNow : kKeepForm;
}

void DetailForm::DisableNewAndDelete() {
  for (BoundControl* b : cmdCommands)
    if (b && (b->tip == "new" || b->tip == "delete")) b->enabled = false;
}

BoundControl* DetailForm::Control(const std::string& name, int index) const {
  for (const auto& c : controls_)
    if (c->name == name && (index < 0 || c->index == index)) return c.get();
  return nullptr;
}

ado::Recordset* DetailForm::Row() const {
  auto rs = Adodc1.Recordset();
  // Unlike the binder's Row, this asks only for an open recordset, which may have no current row.
  return rs && rs->IsOpen() ? rs.get() : nullptr;
}

// Gives the commands a recordset to work on even before a row has been shown. Refresh uses the
// shared connection and would turn to the connection string only if that were null.
ado::Recordset& DetailForm::OpenRow() {
  if (!Row()) {
    Adodc1.RecordSource = EmptySource();
    Adodc1.ConnectionString = Module1().MainConnectionString;
    Adodc1.Refresh(Module1().SharedConnection.get());
  }
  return *Adodc1.Recordset();
}

// The number is passed to nameQuery as its parameter. A result of 0 means that nothing usable was
// entered or that the number is taken, and in the second case the user has been told.
int16_t DetailForm::AskFreeNumber(const std::string& caption, int digits, const std::string& nameQuery,
                                  const std::string& what) {
  const int16_t n = Prompt().AskNumber(caption, digits);
  if (n <= 0) return 0;
  const Variant name = Module1().SharedConnection->Sql().QueryValue(nameQuery, {Variant::FromI4(n)});
  // An empty answer counts as free. A null is a row whose name is not set, so the number is taken
  // and the message goes without a name.
  if (name.IsEmpty()) return n;
  Prompt().Box(what + " " + std::to_string(n) + " already exists\r" +
                   (name.IsNull() ? std::string() : brenlo::text::TrimRight(name.AsText())),
               MB_OK);
  return 0;
}

void DetailForm::StartNumberedRow(int16_t n, const std::string& key) {
  ado::Recordset& rs = OpenRow();
  if (binder.Bound().empty()) BindControls();
  rs.AddNew();
  // The key is put in first, and FillColumnDefaults passes over it, so the number is not replaced
  // by a default.
  rs.Put(key, Variant::FromI4(n));
  FillColumnDefaults(TableName(), key, rs);
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
}

void DetailForm::ShowAll() {
  if (changed) changed();
}

void DetailForm::RowReShow() {
  if (MainFrame* f = Frame()) f->RowReShow();
}

// The enabled test belongs to the button. ConfirmRowSave calls RunCommand directly and so can save
// whatever the button's state.
void DetailForm::CommandClick(int index) {
  if (index < 0 || index > 4 || !cmdCommands[index] || !cmdCommands[index]->enabled) return;
  RunCommand(cmdCommands[index]->tip);
}

void DetailForm::RunCommand(const std::string& tag) {
  BusyCursor busy;
  try {
    // Typed text goes into the row first, so the command works on what the user sees.
    binder.Flush();
    if (tag == "new") CmdNew();
    else if (tag == "update") CmdUpdate();
    else if (tag == "delete") CmdDelete();
    else if (tag == "restore") CmdRestore();
    else if (tag == "cancel") CmdCancel();
  } catch (const std::exception& e) {
    // A refused change was reported by the permission check; any failure ends the command here.
    LogPrintf("%s %s: %s", Name.c_str(), tag.c_str(), e.what());
  }
  // Reached after a failure as well, so the controls show what the row really holds.
  binder.ShowRow();
  ShowExtras();
  ShowAll();
}

void DetailForm::ShowPage(int page) {
  currentPage = page;
  if (onPage) onPage(page);
  ShowAll();
}

// True lets the caller leave the row: there was none, nothing is to be saved, or the save went
// through. False keeps the user on it.
bool DetailForm::ConfirmRowSave() {
  ado::Recordset* row = Row();
  if (!row) return true;
  try {
    PendingIntoRow();
  } catch (const std::exception& e) {
    LogPrintf("%s: %s", Name.c_str(), e.what());
  }
  bool save = false;
  if (!AskSaveChanges(*row, save)) return false;
  if (!save) return true;
  RunCommand("update");
  ado::Recordset* after = Row();
  // RunCommand does not pass failures on, so a row that still has changes is the sign that the
  // update did not succeed.
  return !(after && RecordChanged(*after));
}

void DetailForm::CmdNew() {
  // The pending row is settled before AddNew starts another one.
  if (!ConfirmRowSave()) return;
  ado::Recordset& rs = OpenRow();
  rs.AddNew();
  NewDefaults(rs);
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
  SetKeyEditable(true);
}

void DetailForm::CmdUpdate() {
  if (!UpdateCheck()) return;
  ado::Recordset& rs = OpenRow();
  // If Update throws, the rest is skipped and RunCommand logs it, so a new row's key stays
  // editable for another try.
  rs.Update();
  RowReShow();
  SetKeyEditable(false);
  AfterUpdate();
}

void DetailForm::CmdCancel() {
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
  ado::Recordset& rs = OpenRow();
  rs.CancelUpdate();
  // The pending values are dropped and the record source is opened afresh, so the form shows what
  // the table now holds.
  Adodc1.Refresh(Module1().SharedConnection.get());
  SetKeyEditable(false);
}

void DetailForm::CmdDelete() {
  // A table with one row keeps it; with two, one may go.
  if (CountsRowsOnDelete() && TableRowCount(TableName()) < 2) {
    Prompt().Box("You may not delete the last record", MB_OK);
    return;
  }
  if (!DeleteCheck()) return;
  // The operation is set before Delete, so the table already knows it when the recordset's change
  // events arrive.
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("delete");
  ado::Recordset& rs = OpenRow();
  // Edits still pending are dropped, so that they are not saved along with the deletion.
  rs.CancelUpdate();
  rs.Delete();
  Adodc1.Refresh(Module1().SharedConnection.get());
  RowReShow();
}

void DetailForm::CmdRestore() {
  clsDBTable* t = CurrentTable();
  if (!t) return;
  t->SetTabOp("update");
  ado::Recordset& rs = OpenRow();
  // DetailShow handed the row to the table's rsSave when it was opened. Here the same table gets
  // the row back in rsRestore, and Update writes the result.
  t->rsRestore(rs);
  rs.Update();
  RowReShow();
}

// Shows the row the given recordset stands on, or starts a new one if that recordset is closed.
// False means that the user stays with the row shown before.
bool DetailForm::DetailShow(ado::Recordset& rs) {
  binder.Flush();
  if (!ConfirmRowSave()) return false;
  if (!rs.IsOpen()) {
    RunCommand("new");
    return true;
  }
  const std::string source = RowSource(rs);
  try {
    // The controls are released before the row is closed, so none of them is left tied to it.
    UnbindControls();
    if (ado::Recordset* row = Row()) row->Close();
  } catch (const std::exception&) {
  }
  Adodc1.RecordSource = source;
  Adodc1.ConnectionString = Module1().MainConnectionString;
  Adodc1.Refresh(Module1().SharedConnection.get());
  if (clsDBTable* t = CurrentTable()) {
    // Saved right after opening, before the controls are bound and can change anything.
    t->rsSave(*Adodc1.Recordset());
    t->SetTabOp("update");
  }
  BindControls();
  AfterShow();
  ShowExtras();
  ShowAll();
  return true;
}

// True means that the form may go. False comes from the form's own question or from the row's, and
// leaves the form as it is.
bool DetailForm::Unload() {
  if (unloading_) return true;
  try {
    binder.Flush();
  } catch (const std::exception&) {
  }
  if (!AskOnUnload()) {
    OnUnload();
    return true;
  }
  const UnloadAnswer own = OwnUnloadQuestion();
  if (own == kKeepForm) return false;
  if (own == kAskRow) {
    if (!ConfirmRowSave()) return false;
  } else if (ado::Recordset* row = Row()) {
    // The form goes without its row's question: what is pending goes with it.
    try {
      row->CancelUpdate();
    } catch (const std::exception&) {
    }
    binder.ShowRow();
  }
  OnUnload();
  // While the window is taken down, a nested call to Unload answers true at once and asks nothing
  // again.
  unloading_ = true;
  ShowDetailWindow(*this, false);
  unloading_ = false;
  // Clearing the main window closes the adapter, which owns this form: nothing of it is used after.
  ClearMainOnUnload();
  return true;
}

// Used when the adapter closes, so there is no answer that could stop it. A failure is logged and
// the window is still taken down.
void DetailForm::UnloadForClose() {
  if (unloading_) return;
  unloading_ = true;
  try {
    binder.Flush();
    if (AskOnUnload() && OwnUnloadQuestion() == kAskRow && !ConfirmRowSave()) {
      // The adapter closes whatever the answer: a row its checks refuse is not written.
      LogPrintf("%s unload: the refused change was not saved", Name.c_str());
      if (ado::Recordset* row = Row()) row->CancelUpdate();
    }
    OnUnload();
  } catch (const std::exception& e) {
    LogPrintf("%s unload: %s", Name.c_str(), e.what());
  }
  ShowDetailWindow(*this, false);
  unloading_ = false;
}

void DetailForm::EnableEditControls(bool on) {
  for (const auto& c : controls_) {
    // The close button keeps its state, so a form with its fields disabled can still be left.
    if (c->name == "cmdClose" || c->kind == ControlKind::Label) continue;
    c->enabled = on;
  }
  ShowAll();
}

// Describes the controls to the shared permission routine by kind name and copies the resulting
// enabled flags back. The two lists are filled in step, so the same index means the same control.
void DetailForm::ApplyEditPermissions() {
  bool e, a, d;
  CurrentEditRights(e, a, d);
  std::vector<FormControl> fc;
  std::vector<BoundControl*> which;
  for (const auto& c : controls_) {
    const char* kind = c->kind == ControlKind::Text ? "TextBox" : c->kind == ControlKind::Check ? "CheckBox"
                       : c->kind == ControlKind::Combo ? "DataList" : c->kind == ControlKind::Button ? "RibbonButton"
                       : c->kind == ControlKind::Option ? "OptionButton"
                       : c->kind == ControlKind::CheckList || c->kind == ControlKind::ReportList ? "ListView"
                       : c->kind == ControlKind::CheckTree ? "TreeView" : "Label";
    // For a button the command word in its tip goes along, so the routine can tell New from
    // Delete.
    fc.push_back({kind, c->name, c->kind == ControlKind::Button ? c->tip : std::string(), c->enabled});
    which.push_back(c.get());
  }
  std::vector<FormControl*> ptrs;
  // The pointers are taken once the list is complete, because growing it may move its elements.
  for (FormControl& f : fc) ptrs.push_back(&f);
  // The full name is needed: inside the class the member of the same name would be found first.
  brenlo::manager::ApplyEditPermissions(ptrs, e, a, d);
  for (size_t i = 0; i < which.size(); ++i) which[i]->enabled = fc[i].enabled;
  ShowAll();
}

void DetailForm::TextFocus(bool in) {
  if (in) ShowSoftKeyboard([this] {
    if (focus) focus("");
  });
  else HideSoftKeyboard();
}

void ClearMainOnUnload() {
  if (!Module1().ClearOnDetailUnload) return;
  if (MainFrame* f = Frame()) f->ToolDo("ID_ClearAll");
}

namespace {
std::map<std::string, DetailWindowMaker>& Makers() {
  // Built on first use, so a maker may be registered while other static objects are still being
  // set up.
  static std::map<std::string, DetailWindowMaker> makers;
  return makers;
}
}  // namespace

void SetDetailWindowMaker(const std::string& formName, DetailWindowMaker maker) { Makers()[formName] = std::move(maker); }

namespace {

std::vector<DetailForm*>& ShownForms() {
  static std::vector<DetailForm*> forms;
  return forms;
}

}  // namespace

void ShowDetailWindow(DetailForm& form, bool show) {
  auto it = Makers().find(form.Name);
  std::vector<DetailForm*>& shown = ShownForms();
  // Removed before it is added, so showing a form twice leaves one entry for it.
  shown.erase(std::remove(shown.begin(), shown.end(), &form), shown.end());
  if (show) {
    form.SetLoaded(true);
    shown.push_back(&form);
  }
  if (it != Makers().end() && it->second) it->second(form, show);
  // The form counts as loaded until the window's maker has finished hiding it.
  if (!show) form.SetLoaded(false);
}

void DetailFormsReread() {
  // Works on a copy, since rereading a form runs handlers that may show or hide forms and so
  // change the list.
  for (DetailForm* form : std::vector<DetailForm*>(ShownForms())) form->RowChangedElsewhere();
}

void DetailForm::RowChangedElsewhere() {
  try {
    binder.Flush();
    ado::Recordset* rs = Row();
    // Typed text was flushed just before and counts as a change. A form with changes keeps them
    // and is not read again.
    if (!rs || RecordChanged(*rs)) return;
    rs->Resync();
    binder.ShowRow();
    ShowExtras();
    ShowAll();
  } catch (const std::exception& e) {
    LogPrintf("%s: the row was not read again: %s", Name.c_str(), e.what());
  }
}

}  // namespace brenlo::manager
