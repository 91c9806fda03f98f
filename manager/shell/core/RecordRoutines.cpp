// Change detection, save questions and recordset copies.
#include "manager/shell/core/RecordRoutines.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

using ado::Variant;

// Bytes are compared in order up to the first difference, so 1,2 against 1,3 is a change. An
// exception while reading either value counts as no change.
bool BinaryFieldChanged(const ado::Field& field) {
  try {
    const auto& now = field.Value.RawBytes();
    const auto& was = field.OriginalValue.RawBytes();
    for (size_t i = 0; i < now.size(); ++i) {
      if (i >= was.size()) return false;
      if (now[i] != was[i]) return true;
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

bool FieldChanged(const ado::Field& f) {
  // Null and empty count as the same state, so going from one to the other is no change. Settling
  // this first means the comparisons below see only fields that hold a value on both sides.
  bool nowNull = f.Value.IsNull() || f.Value.IsEmpty(), wasNull = f.OriginalValue.IsNull() || f.OriginalValue.IsEmpty();
  if (nowNull != wasNull) return true;
  if (nowNull) return false;
  if (f.Type == ado::adLongVarBinary) return BinaryFieldChanged(f);
  return !(f.Value == f.OriginalValue);
}

bool AnyFieldChanged(ado::Recordset& rs) {
  for (int i = 0; i < rs.FieldCount(); ++i)
    if (FieldChanged(rs.Fields(i))) return true;
  return false;
}

}  // namespace

bool RecordChanged(ado::Recordset& rs) {
  try {
    // The order matters: a closed recordset is never asked for its position, and no field is read
    // when there is no current record.
    if (!rs.IsOpen() || rs.IsEOF()) return false;
    return AnyFieldChanged(rs);
  } catch (const std::exception&) {
    return false;
  }
}

// The result tells whether the caller may go on, and save whether it has to write. Yes gives true
// with save set, No gives true without it, and Cancel gives false. While ClosingTable is set the
// Cancel button is not offered.
bool AskSaveChanges(ado::Recordset& rs, bool& save) {
  save = false;
  try {
    if (!rs.IsOpen() || rs.IsEOF()) return true;
    if (!AnyFieldChanged(rs)) return true;
    unsigned buttons = Module1().ClosingTable ? MB_YESNO : MB_YESNOCANCEL;
    int answer = Prompt().Box("Save changes?", buttons | MB_ICONQUESTION);
    if (answer == IDYES) {
      save = true;
      return true;
    }
    if (answer == IDNO) {
      // The pending edits are dropped here, so the caller has nothing left to undo after a No.
      rs.CancelUpdate();
      return true;
    }
    return false;
  } catch (const std::exception&) {
    save = false;
    return true;
  }
}

// False means that the question was cancelled. True does not prove a write: a failed Update is
// logged and the caller still goes on.
bool ConfirmSaveChanges(ado::Recordset& rs) {
  bool save = false;
  if (!AskSaveChanges(rs, save)) return false;
  if (save) {
    try {
      rs.Update();
    } catch (const std::exception& e) {
      LogPrintf("ConfirmSaveChanges: the record was not written: %s", e.what());
    }
  }
  return true;
}

// Unlike the query form of RecordsetCopyRows, this one lets a database error through to the
// caller.
bool RecordsetCopyStructure(ado::Recordset& target, const std::string& query) {
  ado::Recordset q;
  q.Open(query, *Module1().SharedConnection);
  return RecordsetCopyStructure(target, q);
}

// Takes over names, types and sizes but no rows, and does not open target. RecordsetCopyRows does
// that when it finds it closed.
bool RecordsetCopyStructure(ado::Recordset& target, ado::Recordset& source) {
  target.CursorType = ado::adOpenDynamic;
  target.LockType = ado::adLockOptimistic;
  for (int i = 0; i < source.FieldCount(); ++i)
    target.AppendField(source.Fields(i).Name, source.Fields(i).Type, source.Fields(i).DefinedSize);
  return true;
}

bool RecordsetCopyRows(ado::Recordset& target, const std::string& query) {
  try {
    ado::Recordset q;
    q.Open(query, *Module1().SharedConnection);
    return RecordsetCopyRows(target, q);
  } catch (const std::exception& e) {
    LogPrintf("RecordsetCopyRows: %s", e.what());
    return false;
  }
}

// Copying starts at the source's current row and leaves the source at its end. Rows finished
// before an error stay in target, although the result is then false.
bool RecordsetCopyRows(ado::Recordset& target, ado::Recordset& source) {
  try {
    if (!target.IsOpen()) target.OpenInMemory();
    for (; !source.IsEOF(); source.MoveNext()) {
      target.AddNew();
      // Fields are matched by position, not by name, so target needs the source's field order,
      // which RecordsetCopyStructure gives to a new recordset.
      for (int i = 0; i < source.FieldCount(); ++i) target.Put(i, source.Get(i));
      target.Update();
    }
    return true;
  } catch (const std::exception& e) {
    LogPrintf("RecordsetCopyRows: %s", e.what());
    return false;
  }
}

void RecordsetDeleteAll(ado::Recordset& rs) {
  try {
    rs.MoveFirst();
    while (!rs.IsEOF()) {
      rs.Delete();
      rs.MoveNext();
    }
  } catch (const std::exception&) {
  }
}

// A result of 0 can mean an empty table, a failed query or a count the recordset reports as
// negative, so it does not prove that the table is empty.
long TableRowCount(const std::string& table) {
  try {
    ado::Recordset rs;
    rs.Open(table, *Module1().SharedConnection, ado::adOpenStatic, ado::adLockOptimistic);
    long n = rs.RecordCount();
    rs.Close();
    return n < 0 ? 0 : n;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace brenlo::manager
