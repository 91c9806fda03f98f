// The batch copy of key lists: the source list's header and buttons copied to every free list number
// of a range, each new list scripted for the tills into "\QuilLists.SQL" (its header, the removal of
// stale buttons under its number, its buttons).
#include "manager/batch/BatchRange.h"
#include "manager/batch/frmBatch.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
std::string ListsScript() { return (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilLists.SQL"; }
}  // namespace

void frmBatchForm::DoAddLists() {
  BusyCursor busy;
  DoEvents();
  int32_t added = 0;
  try {
    ado::Connection& shared = *Module1().SharedConnection;
    ado::Recordset headers;
    headers.Open("SELECT * FROM " + sTable + " ORDER BY " + skey, shared, ado::adOpenStatic, ado::adLockOptimistic);
    const int64_t source = rsSource->Get("ListNo").AsI8();
    const int64_t keys = RangeKeyCount(lower, upper, step);
    for (int64_t i = 0; i < keys; ++i) {
      const int64_t n = lower + i * step;
      headers.AddNew();
      for (int f = 0; f < headers.FieldCount(); ++f) {
        const std::string name = headers.Fields(f).Name;
        if (!brenlo::text::EqualNoCase(name, "ListNo")) headers.Put(f, rsSource->Get(name));
      }
      try {
        headers.Put("ListNo", ado::Variant::FromI8(n));
        SetNewRowName(headers);
      } catch (const std::exception&) {
      }
      try {
        headers.Update();
      } catch (const std::exception&) {
        // The number is taken (or the header cannot be saved): its list stays as it is, unscripted.
        try {
          headers.CancelUpdate();
        } catch (const std::exception&) {
        }
        continue;
      }
      try {
        // One block a list: its time stamp, then its lines; closed whichever way the list ends.
        ScriptBlock script(ListsScript(), false);
        script.Entry(22, 1, static_cast<intptr_t>(n), 0, 0);
        // Buttons are copied between list numbers of 16 bits only.
        if (n <= 32767 && source <= 32767 && DoAddListItems(static_cast<int16_t>(n), static_cast<int16_t>(source), script))
          ++added;
      } catch (const std::exception& e) {
        LogPrintf("DoAddLists %lld: %s", static_cast<long long>(n), e.what());
      }
    }
    headers.Close();
  } catch (const std::exception& e) {
    RefuseBox(std::string("DoAddLists: ") + e.what());
    return;
  }
  Prompt().Box(FinishedText(added, " items have been added"), MB_OK);
}

bool frmBatchForm::DoAddListItems(int16_t newList, int16_t sourceList, ScriptBlock& script) {
  ado::Connection& shared = *Module1().SharedConnection;
  ado::Recordset target, source;
  try {
    const std::string del = "DELETE FROM ListItems WHERE ListNo=" + std::to_string(newList);
    script.Statement(del);
    shared.Execute(del);
    target.Open("SELECT * FROM ListItems", shared, ado::adOpenStatic, ado::adLockOptimistic);
    source.Open("SELECT * FROM ListItems WHERE ListNo=" + std::to_string(sourceList) + " ORDER BY ListNo, PageNo, ItemNo",
                shared, ado::adOpenDynamic, ado::adLockOptimistic);
  } catch (const std::exception& e) {
    LogPrintf("DoAddListItems %d: %s", newList, e.what());
    return false;
  }
  bool first = true;
  try {
    for (; !source.IsEOF(); source.MoveNext()) {
      target.AddNew();
      for (int f = 0; f < target.FieldCount(); ++f) {
        const std::string name = target.Fields(f).Name;
        if (!brenlo::text::EqualNoCase(name, "ListNo")) target.Put(f, source.Get(name));
      }
      first = false;
      target.Put("ListNo", ado::Variant::FromI4(newList));
      target.Update();
      script.Entry(23, 1, newList, static_cast<intptr_t>(source.Get("PageNo").AsI8()),
                   static_cast<intptr_t>(source.Get("ItemNo").AsI8()));
    }
  } catch (const std::exception& e) {
    try {
      target.CancelUpdate();
    } catch (const std::exception&) {
    }
    if (first) {
      LogPrintf("DoAddListItems %d: %s", newList, e.what());
      return false;
    }
    RefuseBox(std::string("DoAddListItems: ") + e.what());
  }
  return true;
}

}  // namespace brenlo::manager
