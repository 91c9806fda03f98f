// The printers' adapter.
#include "manager/tilldevices/clsPrinters.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

namespace {
using ado::Variant;
// Shows the tills and their printers as two grid bands and prepares each printer change for the
// script helper. ListLoad fills the grid, and DetailShow decides by level: a printer row opens the
// editor, while a till row may gain a first printer and reload the list. One in-memory row of
// column defaults, filled by the constructor, serves the AfterInsert calls until ATabClose closes
// it. WillChangeRecord gives the helper its keys and script file before a change, and
// RecordChangeComplete passes on the outcome.
constexpr int kPrintersTable = 5;   // the database library's number of Printers
}  // namespace

clsPrinters::clsPrinters() {
  // The column defaults, read once.
  try {
    defaults_ = std::make_unique<ado::Recordset>();
    RecordsetCopyStructure(*defaults_, "SELECT * FROM Printers");
    defaults_->OpenInMemory();
    defaults_->AddNew();
    FillColumnDefaults("Printers", "TillNo", *defaults_);
  } catch (const std::exception& e) {
    // A failure is only logged. The adapter stays usable, and AfterInsert leaves new rows as they
    // are when the recordset is not open.
    LogPrintf("clsPrinters defaults: %s", e.what());
  }
}

clsPrinters::~clsPrinters() {
  if (form_) ShowDetailWindow(*form_, false);
}

void clsPrinters::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, kListQuery, true);
}

void clsPrinters::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridColumnCaption(0, "TillNo", "Till");
  if (f->Grid().BandCount() > 1) {
    // The till number would only repeat the till row above the printers.
    f->GridColumnHide(1, "TillNo");
    f->GridColumnHide(1, "Chan");
    f->GridColumnCaption(1, "LinPP", "Lines per page");
    f->GridColumnCaption(1, "TopMrg", "Top margin");
    f->GridColumnCaption(1, "FloType", "Flow control");
  }
  try {
    f->GridKeyColumns(0, "TillNo");
    if (f->Grid().BandCount() > 1) f->GridKeyColumns(1, "TillNo", "Name");
  } catch (const std::exception&) {
  }
}

void clsPrinters::DetailShow(ado::Recordset& rs) {
  // Cleared first so that every early return leaves Show with nothing to open; only the printer
  // branch sets it again.
  detailShown_ = false;
  MainFrame* f = Frame();
  if (!f) return;
  try {
    if (f->isLevel != 0) {
      // A printer row: the printer editor.
      detailShown_ = true;
      Prompt().PromptHide();
      frmPrinterForm& form = Printer();
      form.EnableEditControls(true);
      form.DetailShow(rs);
      form.ApplyEditPermissions();
      return;
    }
    // A till row: a till without printers gets its first one.
    Hide();
    if (!rs.IsOpen() || rs.IsEOF()) return;
    // A missing chapter counts as no printers, just like an empty one.
    auto printers = rs.Chapter("Chapter1");
    if (printers && printers->RecordCount() > 0) return;
    AddFirstPrinter(rs.Get("TillNo").AsI4());
    // Reloads the grid, since the new printer was written past it and would not appear under its
    // till.
    ListLoad(Variant::FromText(""));
  } catch (const std::exception& e) {
    Prompt().Box(std::string("clsPrinters_DetailShow: ") + e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
}

void clsPrinters::AddFirstPrinter(int32_t till) {
  ado::Recordset added;
  // The condition matches no row: the recordset is opened for its columns, to add one row through
  // it.
  added.Open("SELECT * FROM Printers WHERE 1=0", *Module1().SharedConnection, ado::adOpenKeyset, ado::adLockOptimistic);
  added.AddNew();
  added.Put("TillNo", Variant::FromI4(till));
  added.Put("Name", Variant::FromText(""));
  FillColumnDefaults("Printers", "TillNo", added);
  // Set after the defaults so that it wins over the column's own. In the editor's interface list 1
  // is "Serial".
  added.Put("Link", Variant::FromI4(1));
  // Written on the connection, past the adapter: no change script for it.
  added.Update();
}

// The editor is made on first use and then kept. Hide and the destructor test form_ instead of
// calling this, so that hiding does not create a form.
frmPrinterForm& clsPrinters::Printer() {
  if (!form_) form_ = std::make_unique<frmPrinterForm>();
  return *form_;
}

void clsPrinters::Show() {
  if (detailShown_) ShowDetailWindow(Printer(), true);
}

void clsPrinters::Hide() {
  if (form_) ShowDetailWindow(*form_, false);
}

void clsPrinters::AfterInsert(GridRow* row) {
  if (!row || !defaults_ || !defaults_->IsOpen()) return;
  for (size_t i = 0; i < row->keys.size(); ++i) {
    // Each column has its own try, so one that the defaults lack does not stop the others from
    // being filled.
    try {
      if (row->keys[i] == "TillNo") {
        // The row belongs to the till under which it was added.
        if (MainFrame* f = Frame(); f && row->band == 1) row->values[i] = f->ParentKey;
        continue;
      }
      row->values[i] = defaults_->Get(row->keys[i]);
    } catch (const std::exception&) {
    }
  }
}

bool clsPrinters::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  // A name with an apostrophe never reaches a till's script.
  try {
    if (status == ado::adStatusOK && reason == ado::adRsnUpdate && rs.Get("Name").AsText().find('\'') != std::string::npos) {
      Prompt().Box("A printer name may not hold an apostrophe", MB_OK | MB_ICONEXCLAMATION);
      // The refusal travels in the status, as the return value is false on every path. A rename to
      // "BAR'S" ends here and the helper never sees it.
      status = ado::adStatusCancel;
      return false;
    }
  } catch (const std::exception&) {
  }
  if (helper_.WillChangeRecord(reason, count, status, rs)) {
    // Key 0 is the till as a number (kind 0) and key 1 the printer name as text (kind 1), the pair
    // that identifies a printer.
    helper_.KeyValue(0) = rs.Get("TillNo").AsI4();
    helper_.KeyKind(0) = 0;
    helper_.KeyKind(1) = 1;
    helper_.KeyText(1) = rs.Get("Name").AsText();
    helper_.KeyValue(2) = 0;
    helper_.TableCode = kPrintersTable;
    helper_.ScriptFile = (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilPrinters.SQL";
  }
  return false;
}

bool clsPrinters::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                       ado::Recordset& rs) {
  helper_.RecordChangeComplete(reason, count, error, status, rs);
  return false;
}

void clsPrinters::ATabClose() {
  Prompt().PromptUnload();
  if (form_) form_->UnloadForClose();
  try {
    if (defaults_ && defaults_->IsOpen()) {
      // The defaults row was added but never updated, so the pending addition is dropped before
      // closing.
      defaults_->CancelUpdate();
      defaults_->Close();
    }
  } catch (const std::exception&) {
  }
}

}  // namespace brenlo::manager
