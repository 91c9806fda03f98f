// The analysis categories' adapter.
#include "manager/reference/clsAnalysis.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// The table settings come from this class's row in kReferenceFamily, which must exist because the
// pointer is dereferenced at once.
clsAnalysis::clsAnalysis() : clsCatalogueAdapter(*FindReferenceMember("clsAnalysis")) {}

clsAnalysis::~clsAnalysis() {
  // The grid would otherwise keep a pointer to a destroyed filter. The comparison leaves a filter
  // alone that another adapter has set since.
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
  Prompt().PromptUnload();
}

// Row 0 is left out here although ListLoad makes sure it exists, so the list shows the numbers 1
// to 99 at most.
std::string clsAnalysis::ListQuery() {
  std::string q = "SELECT FieldName, FieldIndex,";
  q += "sValue, iValue ";
  q += " FROM SysValues WHERE FieldName='Category'";
  q += " AND FieldIndex > 0";
  q += " AND FieldIndex <=";
  q += std::to_string(99);
  q += " ORDER BY FieldName, FieldIndex";
  return q;
}

void clsAnalysis::ReadGroups() {
  groups_.clear();
  try {
    ado::Recordset rs;
    rs.Open("SELECT FieldIndex, sValue FROM SysValues WHERE FieldName='AnalysisGroup' ORDER BY FieldIndex",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const Variant text = rs.Get("sValue");
      // A group with a null name is kept with an empty text, which sets it apart from a group that
      // does not exist.
      groups_[rs.Get("FieldIndex").AsI4()] = text.IsNull() ? std::string() : text.AsText();
    }
  } catch (const std::exception& e) {
    LogPrintf("clsAnalysis groups: %s", e.what());
  }
}

std::string clsAnalysis::GroupText(int32_t groupNo) const {
  const auto it = groups_.find(groupNo);
  return it == groups_.end() ? std::string("???") : it->second;
}

void clsAnalysis::ListLoad(const brenlo::sql::Variant&) {
  if (EnsureRowByTextAndNumber("SELECT * FROM SysValues", "FieldName", "FieldIndex", "Category", 0)) {
    // A row the tills never got would make every later change of it an UPDATE that finds nothing.
    for (int i = 0; i < 3; ++i) helper_.KeyValue(i) = 0;
    // The first key is the text "Category" and the second a number, left at the 0 set above, which
    // is the row just made.
    helper_.KeyKind(0) = 1;
    helper_.KeyKind(1) = 0;
    helper_.KeyText(0) = "Category";
    helper_.TableCode = member_.libraryTable;
    helper_.ScriptFile = ScriptPath();
    helper_.ScriptEntry(2);
  }
  // The names and the filter have to be in place before the list loads, or its cells would be
  // shown without their group texts.
  ReadGroups();
  if (MainFrame* f = Frame()) f->Grid().SetDataFilter(this);
  LoadList(ListQuery());
}

void clsAnalysis::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  try {
    f->GridColumnHide(0, "FieldName");
  } catch (const std::exception&) {
  }
  // Each caption has its own try, so a column the grid lacks does not keep the others from getting
  // theirs.
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"FieldIndex", "Number"}, {"sValue", "Description"},
                                     {"iValue", "Type"}}) {
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "FieldName", "FieldIndex");
}

void clsAnalysis::DetailShow(ado::Recordset& rs) {
  // A call without a row leaves the form as it is.
  if (!rs.IsOpen()) return;
  clsCatalogueAdapter::DetailShow(rs);
}

// The cancel flag is what stops the insert; the box just tells the user why.
void clsAnalysis::BeforeInsert(int& cancel) {
  Prompt().Box("Analysis categories cannot be added", MB_OK | MB_ICONEXCLAMATION);
  cancel = 1;
}

// Each path returns false, so a refusal is told through status and not through the result. The
// helper is asked first, and its refusal ends the check.
bool clsAnalysis::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  if (!helper_.WillChangeRecord(reason, count, status, rs)) return false;
  std::string name;
  try {
    name = std::string(brenlo::text::TrimRight(rs.Get("FieldName").AsText()));
  } catch (const std::exception&) {
  }
  // A name that could not be read is still empty here and is refused like any other row. Blanks at
  // the end were trimmed, so a padded "Category" passes.
  if (name != "Category") {
    // Only categories are edited here: anything else is refused without a word.
    status = ado::adStatusCancel;
    return false;
  }
  // The keys, table code and script path are set on the row about to change, ready for its script
  // entry.
  FillKeys(rs);
  helper_.TableCode = member_.libraryTable;
  helper_.ScriptFile = ScriptPath();
  return false;
}

// Turns the stored group number into its name for display, so 2 shows as the sValue of
// AnalysisGroup row 2. Other columns, nulls and text that is not a number pass unchanged.
void clsAnalysis::AfterGetValue(const GridCell* cell, Variant& value) {
  if (!cell || cell->key != "iValue" || value.IsNull() || value.IsEmpty()) return;
  long long n = 0;
  try {
    if (value.Type() == brenlo::sql::VarType::Text) {
      if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(value.RawText())), n)) return;
    } else {
      n = value.AsI4();
    }
  } catch (const std::exception&) {
    return;
  }
  value = Variant::FromText(GroupText(static_cast<int32_t>(n)));
}

// The way back from AfterGetValue: the column stores a number, so the typed name has to become one
// before it is written.
void clsAnalysis::BeforeSetValue(const GridCell& cell, const Variant&, Variant& value) {
  if (cell.key != "iValue") return;
  const std::string typed = value.IsNull() || value.IsEmpty() ? std::string() : value.AsText();
  // Names are compared exactly with groups 1 and 2, and everything else becomes 3, including an
  // unknown name. If group 2 is called "Drinks", then "Drinks" stores 2 but "drinks" stores 3.
  const int32_t group = typed == GroupText(1) ? 1 : typed == GroupText(2) ? 2 : 3;
  value = Variant::FromI4(group);
}

}  // namespace brenlo::manager
