// Recordsets of the manager: fields with original values, moves, bookmarks and the change events.
#include <cctype>

#include "manager/shell/ado/AdoCursor.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

namespace brenlo::manager::ado {

using brenlo::sql::SqlError;

long Field::ActualSize() const {
  if (Value.IsNull() || Value.IsEmpty()) return 0;
  if (Value.Type() == VarType::Text) return static_cast<long>(Value.RawText().size());
  if (Value.Type() == VarType::Bytes) return static_cast<long>(Value.RawBytes().size());
  return DefinedSize;
}

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

namespace {

[[noreturn]] void ThrowClosed() {
  throw SqlError(brenlo::sql::kErrClosed, "Operation is not allowed when the object is closed.");
}

// Case-blind test for a whole word after leading blanks: "  select * from t" starts with "SELECT",
// while "Selection" does not, because a letter follows the six that match.
bool StartsWithWord(const std::string& s, const char* word) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t n = std::char_traits<char>::length(word);
  // i is at most s.size(), so substr gives a short or empty piece for a short text instead of
  // throwing, and that piece does not equal the word.
  if (!brenlo::text::EqualNoCase(s.substr(i, n), word)) return false;
  return i + n == s.size() || !std::isalnum(static_cast<unsigned char>(s[i + n]));
}

}  // namespace

// Ends in Adopt with one of two cursors: a shape cursor for a SHAPE text, a SQL cursor for
// anything else. cursor_ is set only there, so an open that throws on the way leaves the recordset
// closed.
void Recordset::Open(const std::string& source, Connection& connection, int cursorType, int lockType) {
  Close();
  CursorType = cursorType;
  LockType = lockType;
  connection_ = &connection;
  // Keeps a connection that is owned by a shared_ptr alive while this recordset is open. For one
  // that is not, lock() gives null and only the raw pointer remains, so the caller must keep the
  // connection alive.
  keep_ = connection.weak_from_this().lock();
  source_ = source;
  if (StartsWithWord(source, "SHAPE")) {
    if (!connection.IsShape())
      throw SqlError(brenlo::sql::kErrFail, "Syntax error: SHAPE needs a data shaping connection.");
    Adopt(MakeShapeCursor(source, connection));
    return;
  }
  // A text that does not start with SELECT, such as a bare table name, goes to the SQL layer with
  // the last argument of its Open set to true.
  bool query = StartsWithWord(source, "SELECT");
  auto rs = std::make_unique<brenlo::sql::Recordset>();
  if (KeysInSteps > 0) rs->ReadKeysInSteps(KeysInSteps);
  // Static in the SQL layer so that the row count is known; the cursor type given is reported.
  rs->Open(connection.Sql(), source, brenlo::sql::CursorType::Static, !query);
  Adopt(MakeSqlCursor(std::move(rs)));
}

// Fields can be added only while the recordset is closed; OpenInMemory then makes a cursor with
// exactly these fields.
void Recordset::AppendField(const std::string& name, int type, long definedSize) {
  if (IsOpen())
    throw SqlError(static_cast<int32_t>(0x800A0E79), "Operation is not allowed when the object is open.");
  Field f;
  f.Name = name;
  f.Type = type;
  f.DefinedSize = definedSize;
  fields_.push_back(f);
}

void Recordset::OpenInMemory() {
  std::vector<FieldMeta> meta;
  // Copied out first, because Adopt clears fields_ and fills it again from the new cursor.
  for (const Field& f : fields_) meta.push_back({f.Name, f.Type, f.DefinedSize});
  source_.clear();
  // Without a connection IsOpen depends on the cursor alone, and Requery only goes back to the
  // first row.
  connection_ = nullptr;
  keep_.reset();
  Adopt(MakeMemoryCursor(meta));
}

// Takes over a cursor for Open, OpenInMemory, Clone and a shape's chapters, and rebuilds the field
// list from it, so field indexes always equal the cursor's.
void Recordset::Adopt(std::unique_ptr<Cursor> cursor) {
  cursor_ = std::move(cursor);
  fields_.clear();
  chapterFields_.clear();
  int i = 0;
  for (const FieldMeta& m : cursor_->Fields()) {
    Field f;
    f.Name = m.name;
    f.Type = m.type;
    f.DefinedSize = m.size;
    fields_.push_back(f);
    if (cursor_->IsChapter(i)) chapterFields_.push_back(i);
    ++i;
  }
  // Must come before LoadCurrent, which picks the original values by the edit mode.
  editMode_ = adEditNone;
  LoadCurrent();
}

// A pending edit is dropped with the cursor: Update is not called and no event is raised. The
// field list stays, with its values emptied. Closing twice does nothing.
void Recordset::Close() {
  if (!cursor_) return;
  cursor_.reset();
  keep_.reset();
  editMode_ = adEditNone;
  for (Field& f : fields_) f.Value = f.OriginalValue = Variant();
}

// Closing the connection also makes its recordsets count as closed, although they still hold their
// cursors.
bool Recordset::IsOpen() const {
  return cursor_ != nullptr && (connection_ == nullptr || connection_->IsOpen());
}

void Recordset::CheckOpen() const {
  if (!IsOpen()) ThrowClosed();
}

// Copies the cursor's current row into fields_; the methods that move or change the row call it so
// that both agree. Before the first row, after the last or on a deleted row every value becomes
// empty. A row being added counts as current wherever the cursor stands.
void Recordset::LoadCurrent() {
  bool row = cursor_ && (editMode_ == adEditAdd || (!cursor_->IsEOF() && !cursor_->IsBOF() && !cursor_->Deleted()));
  for (size_t i = 0; i < fields_.size(); ++i) {
    Field& f = fields_[i];
    if (!row) {
      f.Value = f.OriginalValue = Variant();
      continue;
    }
    f.Value = cursor_->Get(static_cast<int>(i));
    // During an edit the original values stay as read, since KeepChangedFieldsOnly compares with
    // them. In a new row they are null: a field that already reads 5 has Value 5 and OriginalValue
    // null.
    if (editMode_ != adEditInProgress) f.OriginalValue = editMode_ == adEditAdd ? Variant::Null() : f.Value;
  }
}

// A closed recordset answers true here and in IsBOF instead of throwing, so a loop that runs until
// the end stops.
bool Recordset::IsEOF() const { return !IsOpen() || cursor_->IsEOF(); }
bool Recordset::IsBOF() const { return !IsOpen() || cursor_->IsBOF(); }

// Like every move, writes a pending edit first. If that Update throws, the cursor has not moved
// and the edit is still pending.
void Recordset::MoveFirst() {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  cursor_->First();
  LoadCurrent();
}
void Recordset::MoveLast() {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  cursor_->Last();
  LoadCurrent();
}
void Recordset::MoveNext() {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  cursor_->Next();
  LoadCurrent();
}
void Recordset::MovePrevious() {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  cursor_->Prev();
  LoadCurrent();
}
// The sign of n decides which of the two loops runs; both stop early at the end or the beginning.
// Move(0) still writes a pending edit and reloads the row.
void Recordset::Move(long n) {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  for (long k = 0; k < n && !cursor_->IsEOF(); ++k) cursor_->Next();
  for (long k = 0; k > n && !cursor_->IsBOF(); --k) cursor_->Prev();
  LoadCurrent();
}

long Recordset::RecordCount() const {
  CheckOpen();
  // Goes by the cursor type the caller gave, as ADO does, although the SQL layer's static cursor
  // knows the count.
  if (CursorType == adOpenDynamic || CursorType == adOpenForwardOnly) return -1;
  return cursor_->Count();
}

long Recordset::RowsRead() const {
  CheckOpen();
  return cursor_->RowsComplete() ? cursor_->Count() : cursor_->RowsRead();
}

bool Recordset::RowsComplete() const {
  CheckOpen();
  return cursor_->RowsComplete();
}

void Recordset::ReadRows(long more) {
  CheckOpen();
  cursor_->ReadRows(more);
}

void Recordset::ReadAhead(long rows) {
  // Does nothing on a closed recordset, where ReadRows throws.
  if (IsOpen()) cursor_->ReadAhead(rows);
}

// Bookmarks count from 1 and cursor positions from 0: position 4 has bookmark 5, and
// SetBookmark(5) moves to position 4.
long Recordset::Bookmark() const {
  CheckOpen();
  if (cursor_->IsEOF() || cursor_->IsBOF())
    throw SqlError(brenlo::sql::kErrBof, "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
  return cursor_->Position() + 1;
}

void Recordset::SetBookmark(long bookmark) {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  // Throws when there is no such row; LoadCurrent is then not reached and the fields keep their
  // values.
  cursor_->MoveTo(bookmark - 1);
  LoadCurrent();
}

// The clone gets a cursor of its own and shares the hold on the connection. The event listener is
// not handed over.
std::unique_ptr<Recordset> Recordset::Clone() const {
  CheckOpen();
  auto c = std::make_unique<Recordset>();
  c->CursorType = CursorType;
  c->LockType = LockType;
  c->KeysInSteps = KeysInSteps;
  c->connection_ = connection_;
  c->keep_ = keep_;
  c->source_ = source_;
  c->Adopt(cursor_->Clone());
  return c;
}

// Searches from the current row, which itself counts when skip is 0. A hit becomes the current
// row; after a miss in the loop below the cursor stands past the last row, or before the first
// when searching backwards. The criterion and its column are checked before a pending edit is
// written, so a bad one leaves the edit alone.
bool Recordset::Find(const std::string& criteria, long skip, int direction) {
  CheckOpen();
  brenlo::sql::FindCriterion c;
  if (!brenlo::sql::FindCriterion::Parse(criteria, c))
    throw SqlError(static_cast<int32_t>(0x800A0BB9),
                   "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
  int index = FieldOrThrow(c.column);
  if (editMode_ != adEditNone) Update();
  if (cursor_->IsEOF() || cursor_->IsBOF())
    throw SqlError(brenlo::sql::kErrBof, "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
  int dir = direction < 0 ? -1 : 1;
  for (long k = 0; k < skip && !cursor_->IsEOF() && !cursor_->IsBOF(); ++k) dir > 0 ? cursor_->Next() : cursor_->Prev();
  // The skip may have run out of rows. The data source's search starts from a current row, so that
  // case falls through to the loop, which ends at once with false.
  if (cursor_->CanFind() && !cursor_->IsEOF() && !cursor_->IsBOF()) {
    const bool found = cursor_->Find(criteria, dir);
    LoadCurrent();
    return found;
  }
  while (!cursor_->IsEOF() && !cursor_->IsBOF()) {
    if (!cursor_->Deleted() && c.Matches(cursor_->Get(index))) {
      LoadCurrent();
      return true;
    }
    dir > 0 ? cursor_->Next() : cursor_->Prev();
  }
  LoadCurrent();
  return false;
}

void Recordset::Requery() {
  CheckOpen();
  if (connection_ == nullptr || source_.empty()) {
    if (editMode_ != adEditNone) Update();
    cursor_->First();
    LoadCurrent();
    return;
  }
  // A copy, because Open takes the text by reference and assigns source_ while it runs.
  std::string source = source_;
  Connection* c = connection_;
  RecordsetEvents* events = events_;
  Open(source, *c, CursorType, LockType);
  events_ = events;
}

void Recordset::Resync() {
  CheckOpen();
  cursor_->Reread();
  LoadCurrent();
}

const Field& Recordset::Fields(int index) const {
  if (index < 0 || index >= static_cast<int>(fields_.size()))
    throw SqlError(brenlo::sql::kErrItemNotFound,
                   "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  return fields_[static_cast<size_t>(index)];
}

const Field& Recordset::Fields(const std::string& name) const { return fields_[static_cast<size_t>(FieldOrThrow(name))]; }

// Names compare case-blind and the first match wins; -1 means there is none, which FieldOrThrow
// turns into an error.
int Recordset::FieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (brenlo::text::EqualNoCase(fields_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int Recordset::FieldOrThrow(const std::string& name) const {
  int i = FieldIndex(name);
  if (i < 0)
    throw SqlError(brenlo::sql::kErrItemNotFound,
                   "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  return i;
}

// Asks the listener before a change. It refuses by setting the cancel status or by throwing
// anything; both reach the caller as the same cancelled error.
void Recordset::Will(int reason) {
  if (!events_) return;
  int status = adStatusOK;
  try {
    events_->WillChangeRecord(reason, 1, status, *this);
  } catch (...) {
    status = adStatusCancel;
  }
  if (status == adStatusCancel) throw SqlError(kErrOperationCancelled, "Operation was cancelled.");
}

void Recordset::Complete(int reason, const SqlError* error) {
  if (!events_) return;
  int status = error ? adStatusErrorsOccurred : adStatusOK;
  events_->RecordChangeComplete(reason, 1, error, status, *this);
}

void Recordset::Put(const std::string& name, const Variant& value) { Put(FieldOrThrow(name), value); }

// The first put on an unedited row starts the edit and raises the first-change events. Later puts,
// and those on a row being added, go to the cursor without events.
void Recordset::Put(int index, const Variant& value) {
  CheckOpen();
  // Called only for its range check, before the listener or the cursor sees the index.
  Fields(index);
  if (editMode_ == adEditNone) {
    if (cursor_->IsEOF() || cursor_->IsBOF() || cursor_->Deleted())
      throw SqlError(brenlo::sql::kErrBof, "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    Will(adRsnFirstChange);
    cursor_->Put(index, value);
    // Set after the cursor has taken the value, so a put that throws does not start an edit.
    editMode_ = adEditInProgress;
    Complete(adRsnFirstChange, nullptr);
  } else {
    cursor_->Put(index, value);
  }
  // Read back from the cursor, so the field shows the value as the cursor holds it. OriginalValue
  // stays.
  fields_[static_cast<size_t>(index)].Value = cursor_->Get(index);
}

std::shared_ptr<Recordset> Recordset::Chapter(const std::string& name) {
  CheckOpen();
  int i = FieldIndex(name);
  if (i < 0 || !cursor_->IsChapter(i)) return nullptr;
  return cursor_->Chapter(i, connection_);
}

void Recordset::AddNew() {
  CheckOpen();
  if (editMode_ != adEditNone) Update();
  Will(adRsnAddNew);
  cursor_->AddNew();
  // The mode must be set before LoadCurrent, which otherwise might find no current row and empty
  // the fields.
  editMode_ = adEditAdd;
  LoadCurrent();
  Complete(adRsnAddNew, nullptr);
}

// Without an edit this does nothing, which lets callers use it freely. When the listener cancels
// or the cursor throws, the edit mode stays, so the caller can correct the values and try again or
// call CancelUpdate.
void Recordset::Update() {
  CheckOpen();
  if (editMode_ == adEditNone) return;
  if (editMode_ == adEditInProgress) KeepChangedFieldsOnly();
  Will(adRsnUpdate);
  try {
    cursor_->Update();
  } catch (const SqlError& e) {
    Complete(adRsnUpdate, &e);
    throw;
  }
  editMode_ = adEditNone;
  // With the edit mode cleared, the values just written become the new original values.
  LoadCurrent();
  Complete(adRsnUpdate, nullptr);
}

// Example: a row read as A=1, B=2 gets A=9, B=7 and then B=2 again. Only A differs from its
// original, so the cursor's edit is undone and started anew with A=9 alone.
void Recordset::KeepChangedFieldsOnly() {
  std::vector<std::pair<int, Variant>> changed;
  bool someUnchanged = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const Field& f = fields_[i];
    const bool nowNull = f.Value.IsNull() || f.Value.IsEmpty(), wasNull = f.OriginalValue.IsNull() || f.OriginalValue.IsEmpty();
    // Null and empty count as the same, and == is reached only when both sides hold a value.
    if (nowNull != wasNull || (!nowNull && !(f.Value == f.OriginalValue)))
      changed.emplace_back(static_cast<int>(i), f.Value);
    else
      someUnchanged = true;
  }
  // A row put back whole to what was read (Restore) is written as it stands, its checks run.
  if (changed.empty() || !someUnchanged) return;
  // Only the changed fields go back to the cursor: a field put back to the value it was read with
  // leaves the stored one, which another window or the grid may have changed since.
  cursor_->CancelUpdate();
  for (const auto& [index, value] : changed) cursor_->Put(index, value);
}

void Recordset::CancelUpdate() {
  CheckOpen();
  if (editMode_ == adEditNone) return;
  int reason = editMode_ == adEditAdd ? adRsnUndoAddNew : adRsnUndoUpdate;
  Will(reason);
  cursor_->CancelUpdate();
  editMode_ = adEditNone;
  LoadCurrent();
  Complete(reason, nullptr);
}

void Recordset::Delete() {
  CheckOpen();
  // A row being added is not stored yet, so deleting it means undoing AddNew, with that event
  // reason.
  if (editMode_ == adEditAdd) return CancelUpdate();
  Will(adRsnDelete);
  try {
    if (editMode_ == adEditInProgress) {
      // Pending changes to the row are discarded, not written, before it is deleted.
      cursor_->CancelUpdate();
      editMode_ = adEditNone;
    }
    cursor_->Delete();
  } catch (const SqlError& e) {
    Complete(adRsnDelete, &e);
    throw;
  }
  Complete(adRsnDelete, nullptr);
}

}  // namespace brenlo::manager::ado
