// The batch editor: its targets, controls, the source row, the checks and question of a run.
#include "manager/batch/frmBatch.h"

#include "manager/batch/BatchRange.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// Runs one add, modify or delete over many keys of a table. Setup picks the table's entry below,
// DetailShow starts with Add, and AdjustPermissions then opens what the user may do; they run in
// that order, as the later ones use what Setup and DetailShow have set. The operation in iOp and
// the target option decide which controls are enabled. Finish calls Run, which reloads rsSource,
// reads the range or counts the selected rows, asks, and only then hands over to DoAdd, DoModify
// or DoDelete.
struct BatchTarget {
  const char* table;
  const char* key;
  const char* textField;
  // Kept as text, because it goes straight into the step box.
  const char* step;
  const char* caption;
};
// Table and key go unquoted into the SQL of LoadSource, so they must be plain identifiers.
const BatchTarget kTargets[] = {
    {"Products", "PLU", "Description", "10", "Batch Product Entry"},
    {"CfgTills", "TillNo", "Name", "1", "Batch Till Entry"},
    {"Tables", "TblNo", "Name", "1", "Batch Table Entry"},
    {"Rooms", "RoomNo", "Description", "1", "Batch Room Entry"},
    {"ListHdrs", "ListNo", "Description", "1", "Batch List Entry"},
};

}  // namespace

// The number is followed directly by what, which must therefore begin with its own blank.
std::string FinishedText(int32_t n, const char* what) { return "Finished. " + std::to_string(n) + what; }

void RefuseBox(const std::string& text) { Prompt().Box(text, MB_OK | MB_ICONEXCLAMATION); }

// MakeOptions and MakeTarget have already run as member initialisers when the body starts, so
// optTarget can be used at its end.
frmBatchForm::frmBatchForm()
    : DetailForm("frmBatch", "Batch entry"),
      txtSrcKey(AddText("txtSrcKey", "", 14)),
      txtSrcDesc(AddText("txtSrcDesc", "", 0)),
      cmdCopySel(AddButton("cmdCopySel", "copy selected row")),
      txtStep(AddText("txtStep", "Step by:", 14)),
      tvwFields(AddCheckTree("tvwFields", "")),
      labField(AddLabel("labField", "")),
      cmdOK(AddButton("cmdOK", "&Finish")),
      cmdCloseForm(AddButton("cmdClose", "&Close")) {
  width = 9000;
  height = 10500;
  txtStep.frame = " Target ";
  txtStep.digitsOnly = true;
  // The controls stand in the window in the order they were made: the source's after the options.
  txtSrcKey.frame = txtSrcDesc.frame = cmdCopySel.frame = " Source ";
  txtSrcKey.digitsOnly = true;
  // Keeps rsSource and the description in step with the key as it is typed.
  txtSrcKey.onChange = [this] { LoadSource(); };
  txtSrcDesc.readOnly = true;
  tvwFields.frame = labField.frame = " Field Selection";
  cmdCopySel.onClick = [this] { CopySelected(); };
  cmdOK.onClick = [this] { Run(); };
  cmdCloseForm.onClick = [this] { Unload(); };
  // Form load: nothing chosen, the boxes empty, the step 10 until the target sets its own.
  txtStep.text = "10";
  for (BoundControl* t : optTarget) t->value = 0;
}

frmBatchForm::~frmBatchForm() = default;

// The result only lets opsMade_ run this as an initialiser, at the place in the window order where
// it is declared. The indexes 0, 1 and 2 are the values of iOp.
int frmBatchForm::MakeOptions() {
  static const char* const kOps[3] = {"Add", "Modify", "Delete"};
  for (int i = 0; i < 3; ++i) {
    optOp[i] = &AddOption("optOp", kOps[i], i);
    optOp[i]->frame = " Select Operation ";
    optOp[i]->onClick = [this, i] { ChooseOp(i); };
  }
  return 3;
}

// Option 0 is Selection and 1 is Range; txtRange 0 is the lower bound and 1 the upper.
int frmBatchForm::MakeTarget() {
  static const char* const kTargetsShown[2] = {"Selection", "Range"};
  for (int i = 0; i < 2; ++i) {
    optTarget[i] = &AddOption("optTarget", kTargetsShown[i], i);
    optTarget[i]->frame = " Target ";
    optTarget[i]->onClick = [this, i] { ChooseTarget(i); };
  }
  for (int i = 0; i < 2; ++i) {
    txtRange[i] = &AddText("txtRange", i == 0 ? "" : "to", 14);
    txtRange[i]->index = i;
    txtRange[i]->frame = " Target ";
    txtRange[i]->digitsOnly = true;
  }
  return 2;
}

void frmBatchForm::Setup(const std::string& stab, const std::string&) {
  sTable = stab;
  for (const BatchTarget& t : kTargets) {
    if (stab != t.table) continue;
    skey = t.key;
    sTextField = t.textField;
    txtStep.SetText(t.step);
    Caption = t.caption;
  }
}

bool frmBatchForm::DetailShow(ado::Recordset&) {
  sNameTemplate.clear();
  sNameField.clear();
  optOp[0]->value = 1;
  // ChooseOp opens source and target, so the two calls that close them again must stay below it.
  ChooseOp(0);
  if (sTable == "Products") FillFieldsProducts();
  else if (sTable == "CfgTills") FillFieldsTills();
  else if (sTable == "Tables" || sTable == "Rooms" || sTable == "ListHdrs") FillFieldsFlat();
  EnableSource(false);
  EnableTarget(false);
  return true;
}

void frmBatchForm::AdjustPermissions() {
  clsDB* db = Session();
  clsDBTable* t = CurrentTable();
  const std::string c = t ? t->PermitCategory() : std::string();
  // Without a session batch is false, and the && below then keeps db from being used while null.
  const bool batch = db && db->IsAllowed0(c, 6);
  const bool lists = sTable == "ListHdrs";
  optOp[0]->enabled = batch && db->IsAllowed0(c, 3);
  optOp[1]->enabled = !lists && batch && db->IsAllowed0(c, 2);
  optOp[2]->enabled = !lists && batch && db->IsAllowed0(c, 4);
  // The operation chosen is ready to run when it is allowed; else nothing of a run can be set.
  if (iOp >= 0 && optOp[iOp]->enabled) {
    ChooseOp(iOp);
  } else {
    EnableSource(false);
    EnableTarget(false);
  }
  cmdOK.enabled = iOp >= 0 && optOp[iOp]->enabled;
  ShowAll();
}

void frmBatchForm::ChooseOp(int op) {
  // Must be set first, because EnableSource and EnableTarget read iOp.
  iOp = static_cast<int16_t>(op);
  for (int i = 0; i < 3; ++i) optOp[i]->value = i == op ? 1 : 0;
  cmdOK.enabled = optOp[op]->enabled;
  // A delete copies nothing, so it needs no source.
  EnableSource(op != 2);
  EnableTarget(true);
}

void frmBatchForm::ChooseTarget(int target) {
  for (int i = 0; i < 2; ++i) optTarget[i]->value = i == target ? 1 : 0;
  const bool range = target == 1;
  txtRange[0]->enabled = txtRange[1]->enabled = txtStep.enabled = range;
  ShowAll();
}

// f governs the source controls. What the field area shows follows iOp instead: the tree for
// Modify, the note for Add, neither for Delete.
void frmBatchForm::EnableSource(bool f) {
  txtSrcKey.enabled = txtSrcDesc.enabled = cmdCopySel.enabled = f;
  tvwFields.visible = iOp == 1;
  tvwFields.enabled = iOp == 0 || iOp == 1;
  labField.visible = iOp == 0;
  labField.text = sTable == "Rooms"    ? "Room description is automatically generated when adding"
                  : sTable == "Tables" ? "Table names are automatically generated when adding"
                                       : "All fields are used when adding";
  ShowAll();
}

void frmBatchForm::EnableTarget(bool f) {
  // Add makes keys that are not in the grid yet, so only a range can name them.
  optTarget[0]->enabled = f && iOp != 0;
  optTarget[1]->enabled = f;
  if (iOp == 0) ChooseTarget(1);
  // Stands after ChooseTarget, which enables the boxes for a range even when f is false.
  txtRange[0]->enabled = txtRange[1]->enabled = txtStep.enabled = f;
  ShowAll();
}

bool frmBatchForm::LoadSource() {
  if (rsSource) {
    try {
      rsSource->Close();
    } catch (const std::exception&) {
    }
  }
  // Dropped before the read, so that a failed one cannot leave the former source behind.
  rsSource.reset();
  // The key goes into the query as the number it reads as; any other text finds nothing.
  int64_t key = 0;
  try {
    if (ParseKey(txtSrcKey.text, key)) {
      auto rs = std::make_unique<ado::Recordset>();
      rs->Open("SELECT * FROM " + sTable + " WHERE " + skey + "=" + std::to_string(key), *Module1().SharedConnection);
      if (!rs->IsEOF()) {
        const ado::Variant d = rs->Get(sTextField);
        txtSrcDesc.text = d.IsNull() || d.IsEmpty() ? std::string() : d.AsText();
        txtSrcDesc.Show();
        // Kept only once the row and its description have been read; otherwise rsSource stays null
        // and the description is blank.
        rsSource = std::move(rs);
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  txtSrcDesc.text.clear();
  txtSrcDesc.Show();
  return false;
}

// Needs exactly one selected row; without a main frame the list is empty and the first refusal
// applies.
void frmBatchForm::CopySelected() {
  MainFrame* f = Frame();
  const std::vector<long> rows = f ? f->SelectedRows() : std::vector<long>();
  if (rows.empty()) return RefuseBox("First select a row in the grid");
  if (rows.size() > 1) return RefuseBox(std::string("Only ONE row in the grid") + " may be selected as the source");
  try {
    txtSrcKey.SetText(f->RowCellText(rows.front(), skey));
  } catch (const std::exception& e) {
    LogPrintf("frmBatch copy selected row: %s", e.what());
  }
}

std::vector<int64_t> frmBatchForm::SelectedKeys(bool& stopped) {
  std::vector<int64_t> keys;
  stopped = false;
  MainFrame* f = Frame();
  if (!f) return keys;
  for (long row : f->SelectedRows()) {
    int64_t k = 0;
    try {
      // Unreadable text is raised as an exception too, so that both kinds of failure end in the
      // one handler.
      if (!ParseKey(f->RowCellText(row, skey), k)) throw std::runtime_error("no number");
    } catch (const std::exception& e) {
      LogPrintf("frmBatch: the key of grid row %ld cannot be read: %s", row, e.what());
      stopped = true;
      break;
    }
    keys.push_back(k);
  }
  return keys;
}

// refusal must come in empty, since success is judged by it. Equal bounds are allowed and give one
// key; 20 to 10 is refused. After a refusal lower, upper and step may already have changed.
bool frmBatchForm::ReadRange(bool needStep, std::string& refusal) {
  const std::string lo(brenlo::text::TrimBlanks(txtRange[0]->text)), hi(brenlo::text::TrimBlanks(txtRange[1]->text));
  const std::string st(brenlo::text::TrimBlanks(txtStep.text));
  if (lo.empty()) refusal = "Lower range is not set";
  else if (hi.empty()) refusal = "Upper range is not set";
  else if (needStep && st.empty()) refusal = "Step size is not set";
  else if (needStep && (!ParseKey(st, step) || step <= 0)) refusal = "Invalid step size";
  else if (!ParseKey(lo, lower) || !ParseKey(hi, upper) || upper < lower) refusal = "Invalid range";
  if (!needStep) step = 1;
  return refusal.empty();
}

void frmBatchForm::Run() {
  if (iOp < 0 || !optOp[iOp]->enabled) return;
  // Read again, so that the run copies the row as it is now. Delete comes through here too but
  // goes on without a source.
  if (!LoadSource() && iOp != 2) return RefuseBox("You must choose an item to copy from (source)");
  int64_t existing = 0, freeKeys = 0;
  if (SelectionChosen()) {
    MainFrame* f = Frame();
    existing = f ? static_cast<int64_t>(f->SelectedRows().size()) : 0;
    if (existing == 0) return RefuseBox("No rows in the grid have been selected");
  } else {
    std::string refusal;
    if (!ReadRange(true, refusal)) return RefuseBox(refusal);
    try {
      // Lives only in this block, so the busy cursor is gone before a refusal or the question
      // appears.
      BusyCursor busy;
      DoEvents();
      existing = static_cast<int64_t>(ExistingRangeKeys(sTable, skey, lower, upper, step).size());
    } catch (const std::exception& e) {
      return RefuseBox(e.what());
    }
    // From 100 to 140 by 10 there are five keys; if two exist, three are added and two skipped.
    freeKeys = RangeKeyCount(lower, upper, step) - existing;
  }
  const std::string s = PluralS(existing);
  std::string question;
  if (iOp == 0)
    question = std::to_string(freeKeys) + " items will be added, " + "\r\n" + std::to_string(existing) + " item" + s +
               " already exist and will be skipped" + "\r\n" + "Continue?";
  else if (iOp == 1)
    question = std::to_string(existing) + " item" + s + " will be modified" + "\r\n" + "Continue?";
  else
    question = std::to_string(existing) + " item" + s + " will be deleted" + "\r\n" + "Continue?";
  if (Prompt().Box(question, MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  if (iOp == 0) DoAdd();
  else if (iOp == 1) DoModify();
  else if (iOp == 2) DoDelete();
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
  if (MainFrame* f = Frame()) f->RowReShow();
}

// The reference holds only while Adodc1 keeps this recordset, so it must not be used after the
// next call.
ado::Recordset& frmBatchForm::OpenStatement(const std::string& sql) {
  Adodc1.ConnectionString = Module1().MainConnectionString;
  Adodc1.RecordSource = sql;
  Adodc1.Refresh(Module1().SharedConnection.get());
  std::shared_ptr<ado::Recordset> rs = Adodc1.Recordset();
  if (!rs) throw std::runtime_error("The data control did not open " + sql);
  return *rs;
}

}  // namespace brenlo::manager
