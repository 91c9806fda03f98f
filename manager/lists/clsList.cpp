/*
 * Lists the key lists in the grid and passes the clicked row to an editor form that is made on
 * first use. ListLoad remembers the location asked for, which later goes to the editor and into
 * new rows. An insert takes two steps: BeforeInsert asks for the number and keeps it in NewListNo,
 * and AfterInsert writes it into the row.
 */
#include "manager/lists/clsList.h"

#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"

namespace brenlo::manager {

clsList::clsList() { Prompt().PromptText("Click on row to access details"); }

clsList::~clsList() {
  // Removed only if it is still this object, so a filter set by another adapter stays and the grid
  // keeps no pointer to a destroyed one.
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
}

frmList2005& clsList::Editor() {
  if (!editor_) editor_ = std::make_unique<frmList2005>();
  return *editor_;
}

std::string clsList::ListQuery(const std::string& location) {
  std::string q = "SELECT ListNo, Description, Rows, Cols, NPages, Location, CAST (Staydown AS BIT) As Staydown, Link, SelMin, SelMax FROM ListHdrs ";
  if (!location.empty()) {
    q += "WHERE Location=";
    q += brenlo::sql::QuoteLiteral(location);
    q += ' ';
  }
  q += "ORDER BY ListNo";
  return q;
}

void clsList::ListLoad(const brenlo::sql::Variant& p) {
  MainFrame* f = Frame();
  if (f) f->Grid().SetDataFilter(this);
  const std::string location = p.IsEmpty() || p.IsNull() ? std::string() : p.AsText();
  // An empty parameter lists every location but keeps the earlier Location for new rows.
  if (!location.empty()) Location = location;
  if (f) f->GridLoad(*this, ListQuery(location));
}

bool clsList::ListShowXtra(GridCell*, std::string& text) {
  text.clear();
  return true;
}

void clsList::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "ListNo");
  f->GridColumnCaption(0, "ListNo", "List");
  f->GridColumnCaption(0, "NPages", "Pages");
  f->GridColumnCaption(0, "SelMin", "Min");
  f->GridColumnCaption(0, "SelMax", "Max");
  f->GridAdjust("5,16,5,5,5,7,10,3,3");
  f->GridColumnHide(0, "Location");
  f->GridColumnLook(0, "ListNo", kAlignDefault, 0xC0FFFF);   // pale yellow
}

void clsList::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  const bool row = rs.IsOpen() && !rs.IsEOF() && !rs.IsBOF();
  if (row && rs.Get(0).AsI4() == 0) return;   // the placeholder list "-- No List --"
  frmList2005& e = Editor();
  e.EnableEditControls(true);
  ShowDetailWindow(e, true);
  // Without a current row the editor still opens, given a null row and the location.
  e.DetailShowList(row ? &rs : nullptr, Location);
  e.ApplyEditPermissions();
}

void clsList::Hide() {
  if (editor_) ShowDetailWindow(*editor_, false);
}

void clsList::BeforeInsert(int& cancel) {
  // 0 means no number was given, and the insert is cancelled.
  const int16_t n = AskListNumber();
  if (n != 0) NewListNo = n;
  else cancel = 1;
}

void clsList::AfterInsert(GridRow* row) {
  if (!row) return;
  row->SetCell("ListNo", ado::Variant::FromI4(NewListNo));
  row->SetCell("Location", ado::Variant::FromText(Location));
}

void clsList::ATabClose() {
  if (!editor_ || !editor_->bTK) return;
  editor_->CloseForTab();
  Prompt().PromptUnload();
}

}  // namespace brenlo::manager
