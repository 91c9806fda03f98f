// The batch editor's operations: rows added from the source row over the free keys of a range, the
// ticked columns copied into the rows of a range or selection, rows of a range or selection deleted.
// Every row goes through the form's data control, so the current adapter checks and scripts each one.
#include "manager/batch/BatchRange.h"
#include "manager/batch/frmBatch.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
void Failed(const char* op, const std::exception& e) { RefuseBox(std::string(op) + e.what()); }
bool StateColumn(const std::string& name) { return name.size() >= 2 && name[0] == 'V' && name[1] == '$'; }
}  // namespace

void frmBatchForm::SetNewRowName(ado::Recordset& rs) {
  const size_t hash = sNameTemplate.find('#');
  if (sNameTemplate.empty() || sNameField.empty() || hash == std::string::npos) return;
  std::string name = sNameTemplate;
  name.replace(hash, 1, std::to_string(rs.Get(skey).AsI8()));
  rs.Put(sNameField, ado::Variant::FromText(name));
}

void frmBatchForm::DoAdd() {
  if (sTable == "ListHdrs") return DoAddLists();
  BusyCursor busy;
  DoEvents();
  int32_t added = 0;
  try {
    ado::Recordset& rs = OpenStatement("SELECT * FROM " + sTable + " ORDER BY " + skey);
    const int64_t keys = RangeKeyCount(lower, upper, step);
    for (int64_t i = 0; i < keys; ++i) {
      const int64_t k = lower + i * step;
      rs.AddNew();
      for (int f = 0; f < rs.FieldCount(); ++f) {
        const std::string name = rs.Fields(f).Name;
        if (StateColumn(name) || brenlo::text::EqualNoCase(name, skey)) continue;
        rs.Put(f, rsSource->Get(name));
      }
      try {
        rs.Put(skey, ado::Variant::FromI8(k));
        SetNewRowName(rs);
      } catch (const std::exception&) {
      }
      // A key that exists (or a row the adapter refuses) fails to save and is passed over.
      try {
        rs.Update();
        ++added;
      } catch (const std::exception&) {
        try {
          rs.CancelUpdate();
        } catch (const std::exception&) {
        }
      }
    }
    rs.Close();
  } catch (const std::exception& e) {
    return Failed("DoAdd: ", e);
  }
  Prompt().Box(FinishedText(added, " items have been added"), MB_OK);
}

void frmBatchForm::DoModify() {
  bool any = false;
  for (const CheckTreeNode& n : tvwFields.nodes) any = any || n.ticked;
  if (!any) return RefuseBox("No fields have been selected");
  BusyCursor busy;
  DoEvents();
  int32_t updated = 0;
  try {
    const bool selection = SelectionChosen();
    // A range's rows are found with one query; a key without a row is passed over.
    bool stopped = false;
    const std::vector<int64_t> keys = selection ? SelectedKeys(stopped) : ExistingRangeKeys(sTable, skey, lower, upper, step);
    for (int64_t k : keys) {
      int changed = 0;
      // A selection stops at a row that fails; a range goes on.
      if (!DoModify1(k, changed) && selection) break;
      updated += changed;
    }
  } catch (const std::exception& e) {
    return Failed("DoModify: ", e);
  }
  Prompt().Box(FinishedText(updated, " items have been updated"), MB_OK);
}

bool frmBatchForm::DoModify1(int64_t key, int& changed) {
  changed = 0;
  try {
    ado::Recordset& rs = OpenStatement("SELECT * FROM " + sTable + " WHERE " + skey + "=" + std::to_string(key));
    if (rs.IsEOF()) {
      rs.Close();
      return false;
    }
    bool copied = false;
    for (int f = 0; f < rs.FieldCount(); ++f) {
      const std::string name = rs.Fields(f).Name;
      if (brenlo::text::EqualNoCase(name, skey) || !FieldTicked(name)) continue;
      rs.Put(f, rsSource->Get(name));
      copied = true;
    }
    if (copied) {
      rs.Update();
      changed = 1;
    } else {
      rs.CancelUpdate();
    }
    rs.Close();
    return true;
  } catch (const std::exception& e) {
    Failed("DoModify1: ", e);
    return false;
  }
}

void frmBatchForm::DoDelete() {
  BusyCursor busy;
  DoEvents();
  int32_t deleted = 0;
  try {
    const bool selection = SelectionChosen();
    // A range's rows go one by one through the data control too, so that each is checked against the
    // user's delete permit and reaches the tills' script.
    bool stopped = false;
    const std::vector<int64_t> keys = selection ? SelectedKeys(stopped) : ExistingRangeKeys(sTable, skey, lower, upper, step);
    for (int64_t k : keys) {
      int gone = 0;
      if (!DoDelete1(k, gone) && selection) break;
      deleted += gone;
      if (!selection) DoEvents();
    }
  } catch (const std::exception& e) {
    return Failed("DoDelete: ", e);
  }
  Prompt().Box(FinishedText(deleted, " items have been deleted"), MB_OK);
}

bool frmBatchForm::DoDelete1(int64_t key, int& deleted) {
  deleted = 0;
  try {
    ado::Recordset& rs = OpenStatement("SELECT * FROM " + sTable + " WHERE " + skey + "=" + std::to_string(key));
    if (!rs.IsEOF()) {
      rs.Delete();
      deleted = 1;
    }
    rs.Close();
    return true;
  } catch (const std::exception& e) {
    Failed("DoDelete1: ", e);
    return false;
  }
}

}  // namespace brenlo::manager
