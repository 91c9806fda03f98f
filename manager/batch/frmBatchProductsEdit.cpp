// The product fast-edit wizard: its pages, the field tree and the remembered choice, the target's
// checks and question, and the walk from product to product.
#include "manager/batch/frmBatchProductsEdit.h"

#include <algorithm>

#include "manager/batch/BatchRange.h"
#include "manager/batch/frmBatch.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// Leads through three pages: the target, the fields, then one product after another. iPage says
// where the form is, and a control's frame text says which page it belongs to, so ShowPage can
// switch whole pages. ConfirmTarget leaves the checked bounds and step for NextProduct, which
// walks the selected PLUs, a stored list of stepped keys or the open AdodcSrc; PreviousProduct
// goes back over the same state. Next and Back save the shown product through SaveShown before
// they move, and bMore tells NextProduct whether the walk starts or goes on.
const char kTargetFrame[] = " Target PLUs ";
const char kRangeFrame[] = " Range ";
const char kFieldsFrame[] = " Field Selection";
// ShowProduct compares against the same text written out, so the two must stay alike.
const char kDataFrame[] = "framData";


void Warn(const std::string& text) { Prompt().Box(text, MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

frmBatchProductsEditForm::frmBatchProductsEditForm()
    : DetailForm("frmBatchProductsEdit", "Batch Product Edit"),
      labPrompt(AddLabel("labPrompt", "")),
      txtStep(AddText("txtStep", "by:", 3)),
      tvwFields(AddCheckTree("tvwFields", "")),
      labFields(AddLabel("labFields", "")),
      txtPLU(AddText("txtPLU", "", 14)),
      txtDescription(AddText("txtDescription", "", 40)),
      dcDept(AddCombo("dcDept", "")),
      dcVAT(AddCombo("dcVAT", "")),
      dcType(AddCombo("dcType", "")),
      dcCategory(AddCombo("dcCategory", "")),
      dcListCond(AddCombo("dcListCond", "")),
      dcListQual(AddCombo("dcListQual", "")),
      dcListExtras(AddCombo("dcListExtras", "")),
      dcPriceType(AddCombo("dcPriceType", "")),
      chkDiscountable(AddCheck("chkDiscountable", "")),
      chkDiscountStaff(AddCheck("chkDiscountStaff", "")),
      txtMMOffer(AddText("txtMMOffer", "", 0)),
      dcMMBucket(AddCombo("dcMMBucket", "")),
      cmdBack(AddButton("cmdBack", "< &Back")),
      cmdNext(AddButton("cmdNext", "&Next >")),
      cmdFinish(AddButton("cmdFinish", "&Finish")),
      cmdCancel(AddButton("cmdCancel", "&Cancel")) {
  width = 9000;
  height = 9600;
  enterAsTab = true;
  txtStep.frame = kRangeFrame;
  tvwFields.frame = labFields.frame = kFieldsFrame;
  // Puts what has no frame yet on the entry page, so it must follow the frame assignments above. A
  // new control made without a frame lands there too.
  for (const auto& c : Controls())
    if (c->frame.empty() && c.get() != &labPrompt && c->kind != ControlKind::Button) c->frame = kDataFrame;
  txtPLU.readOnly = true;
  tvwFields.onClick = [this] {
    labFields.text = FieldCountText();
    labFields.Show();
  };
  cmdNext.onClick = [this] { Next(); };
  cmdBack.onClick = [this] { Back(); };
  cmdFinish.onClick = [this] { FinishOrCancel(true); };
  cmdCancel.onClick = [this] { FinishOrCancel(false); };
  // Load: the range boxes empty, the step 10, "Selection" and "All in range" chosen.
  txtStep.text = "10";
  optRange[0]->value = 1;
  ChooseRange(0);
  optTarget[0]->value = 1;
  // Comes after ChooseRange because it settles the step box from both choices.
  ChooseTarget(0);
}

// The window goes while the whole form is there: it lets go of the rows hook held here.
frmBatchProductsEditForm::~frmBatchProductsEditForm() { ShowDetailWindow(*this, false); }

int frmBatchProductsEditForm::MakePageOne() {
  static const char* const kTargets[2] = {"Selection", "PLU Range"};
  for (int i = 0; i < 2; ++i) {
    optTarget[i] = &AddOption("optTarget", kTargets[i], i);
    optTarget[i]->frame = kTargetFrame;
    optTarget[i]->onClick = [this, i] { ChooseTarget(i); };
  }
  for (int i = 0; i < 2; ++i) {
    txtRange[i] = &AddText("txtRange", i == 0 ? "" : "to", 14);
    txtRange[i]->index = i;
    txtRange[i]->frame = kRangeFrame;
    txtRange[i]->digitsOnly = true;
  }
  static const char* const kRanges[2] = {"All in range", "Step"};
  for (int i = 0; i < 2; ++i) {
    optRange[i] = &AddOption("optRange", kRanges[i], i);
    optRange[i]->frame = kRangeFrame;
    optRange[i]->onClick = [this, i] { ChooseRange(i); };
  }
  return 1;
}

// Labels 0 and 1 head the PLU and the description; MakeEntryControls continues the same array from
// 2.
int frmBatchProductsEditForm::MakeHeaderLabels() {
  for (int i = 0; i < 2; ++i) labDatalab[i] = &Add(ControlKind::Label, "labDatalab", "", i);
  return 1;
}

// The arrays start at 1 so that the index is the number in the column name, as in Price1 or Dsp1.
// The ten labels from 2 to 11 match the limit of ten field rows in ShowProduct.
int frmBatchProductsEditForm::MakeEntryControls() {
  for (int n = 1; n <= 9; ++n) chkKP[n] = &Add(ControlKind::Check, "chkKP", "", n);
  for (int n = 1; n <= 4; ++n) {
    txtPrice[n] = &AddText("txtPrice", "", 0);
    txtPrice[n]->index = n;
    txtPrice[n]->rightAligned = true;
    txtPrice[n]->format = "0.00";
    spnPrice[n] = &Add(ControlKind::UpDown, "spnPrice", "", n);
    // One arrow step changes the price by 0.05. n is captured by value, as the loop variable is
    // gone when the arrow is used.
    spnPrice[n]->onArrow = [this, n](int delta) { PriceSpin(n, delta * 0.05); };
  }
  for (int i = 2; i < 12; ++i) labDatalab[i] = &Add(ControlKind::Label, "labDatalab", "", i);
  return 1;
}

bool frmBatchProductsEditForm::DetailShow(ado::Recordset&) {
  sTable = "Products";
  skey = "PLU";
  iPage = 1;
  // The target's choices as loading left them (enabling every control undid them).
  ChooseTarget(SelectionChosen() ? 0 : 1);
  LoadFieldTree();
  ShowPage();
  return true;
}

void frmBatchProductsEditForm::ChooseTarget(int target) {
  for (int i = 0; i < 2; ++i) optTarget[i]->value = i == target ? 1 : 0;
  const bool range = target == 1;
  txtRange[0]->enabled = txtRange[1]->enabled = optRange[0]->enabled = optRange[1]->enabled = range;
  // Needs both PLU Range and Step; with All in range the box stays disabled.
  txtStep.enabled = range && StepChosen();
  ShowAll();
}

void frmBatchProductsEditForm::ChooseRange(int range) {
  for (int i = 0; i < 2; ++i) optRange[i]->value = i == range ? 1 : 0;
  txtStep.enabled = range == 1;
  ShowAll();
}

void frmBatchProductsEditForm::LoadFieldTree() {
  BusyCursor busy;
  tvwFields.nodes.clear();
  nodeOrder_.clear();
  try {
    // The groups come before the columns, so that these find their parent. nodeOrder_ holds both,
    // and ShowProduct takes its rows in this order.
    for (const char* g : {"General", "Prices", "Lists", "Printers"}) {
      tvwFields.AddNode("", g, g);
      nodeOrder_.push_back(g);
    }
    ado::Recordset rs;
    // The condition is never true, so the query brings the column names and no rows.
    rs.Open("SELECT * FROM " + sTable + " WHERE 1=0", *Module1().SharedConnection, ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const std::string n = rs.Fields(i).Name;
      if (n == "PLU" || n == "FreeText" || StartsWith(n, "V$")) continue;
      static const std::pair<const char*, const char*> kGeneral[] = {
          {"ProdCat", "Category/Analysis"}, {"ProdType", "Type"},             {"PriceType", "Price type"},
          {"MMOffer", "Mix&Match Offer"},   {"MMBucket", "Mix&Match bucket"}, {"Dept", "Department"}};
      std::string group = "General", text = n;
      bool named = false;
      // Tested before the prefixes: PriceType would otherwise be taken for a price and land in
      // Prices.
      for (const auto& [column, caption] : kGeneral)
        if (n == column) {
          text = caption;
          named = true;
        }
      // Price2 becomes Price 2 under Prices, and further down Dsp3 becomes KP 3 under Printers.
      // DspPriority stays in General under its column name.
      if (!named && StartsWith(n, "Price")) {
        group = "Prices";
        text = "Price " + n.substr(5);
      } else if (!named && (n == "ListMenu" || n == "ListQual" || n == "ListExtra")) {
        group = "Lists";
        text = std::string(n == "ListMenu" ? "Menu" : n == "ListQual" ? "Qualifier" : "Extra") + " list";
      } else if (!named && StartsWith(n, "Dsp") && n != "DspPriority") {
        group = "Printers";
        text = "KP " + n.substr(3);
      }
      tvwFields.AddNode(group, n, text);
      nodeOrder_.push_back(n);
    }
    rs.Close();
  } catch (const std::exception& e) {
    Warn(e.what());
  }
  tvwFields.Show();
}

// Counts ticked nodes without children, so a ticked group adds nothing beside its columns.
std::string frmBatchProductsEditForm::FieldCountText() const {
  int n = 0;
  for (size_t i = 0; i < tvwFields.nodes.size(); ++i)
    if (tvwFields.nodes[i].ticked && !tvwFields.HasChildren(static_cast<int>(i))) ++n;
  return std::to_string(n) + (n == 1 ? " field" : " fields") + " selected";
}

// Joins the ticked keys, groups included, with commas, as in Dept,Price1. OnUnload calls it, so
// the choice outlasts a Cancel too.
void frmBatchProductsEditForm::SaveFieldChoice() {
  std::string keys;
  for (const std::string& k : nodeOrder_)
    if (tvwFields.NodeTicked(k)) keys += (keys.empty() ? "" : ",") + k;
  SaveSetting("Settings", "Fields", keys);
}

void frmBatchProductsEditForm::RestoreFieldChoice() {
  const std::string saved = GetSetting("Settings", "Fields", "");
  // With Dept,Price1 the pieces start at 0 and 5, and b then becomes 12, past the size of 11,
  // which ends the loop. An empty setting gives one empty piece and ticks nothing.
  for (size_t b = 0; b <= saved.size();) {
    size_t e = saved.find(',', b);
    if (e == std::string::npos) e = saved.size();
    const std::string piece = saved.substr(b, e - b);
    b = e + 1;
    if (piece.empty()) continue;
    const int node = tvwFields.FindNode(piece);
    if (node < 0) break;
    tvwFields.nodes[static_cast<size_t>(node)].ticked = true;
  }
  tvwFields.Show();
}

void frmBatchProductsEditForm::ShowPage() {
  static const char* const kPrompts[4] = {"", "Select which products you wish to edit",
                                          "Select which fields you wish to edit (max 10)", ""};
  labPrompt.text = kPrompts[std::clamp<int>(iPage, 1, 3)];
  // Visibility follows the frame. On page 3 the data controls are left alone, as ShowProduct
  // chooses among them.
  for (const auto& c : Controls()) {
    if (c->frame == kTargetFrame || c->frame == kRangeFrame) c->visible = iPage == 1;
    else if (c->frame == kFieldsFrame) c->visible = iPage == 2;
    else if (c->frame == kDataFrame && iPage != 3) c->visible = false;
  }
  labFields.text = iPage == 2 ? FieldCountText() : std::string();
  if (iPage == 3) labFields.text = FieldCountText();
  labFields.visible = iPage == 2;
  if (iPage != 3) cmdNext.enabled = true;
  // Only Next turns it on again, when no further product follows.
  cmdFinish.enabled = false;
  cmdBack.enabled = iPage != 1;
  ShowAll();
  if (rowsChanged) rowsChanged();
}

// True needs at least one product and an answer other than No. For a range it also leaves lower_,
// upper_ and step_ set for NextProduct, which does not check them.
bool frmBatchProductsEditForm::ConfirmTarget() {
  int64_t n = 0;
  if (SelectionChosen()) {
    n = static_cast<int64_t>(SelectedPlus().size());
    if (n == 0) {
      Warn("No rows in the grid have been selected");
      return false;
    }
  } else {
    const std::string lo(brenlo::text::TrimBlanks(txtRange[0]->text)), hi(brenlo::text::TrimBlanks(txtRange[1]->text));
    const std::string st(brenlo::text::TrimBlanks(txtStep.text));
    std::string refusal;
    step_ = 1;
    if (lo.empty()) refusal = "Lower range is not set";
    else if (hi.empty()) refusal = "Upper range is not set";
    else if (StepChosen() && st.empty()) refusal = "Step size is not set";
    else if (StepChosen() && (!ParseKey(st, step_) || step_ <= 0)) refusal = "Invalid step size";
    else if (!ParseKey(lo, lower_) || !ParseKey(hi, upper_) || upper_ < lower_) refusal = "Invalid range";
    if (!refusal.empty()) {
      Warn(refusal);
      return false;
    }
    try {
      // One ordered query of the range, whatever the step.
      n = static_cast<int64_t>(ExistingRangeKeys(sTable, skey, lower_, upper_, step_).size());
    } catch (const std::exception& e) {
      Warn(e.what());
      return false;
    }
    if (n == 0) {
      Warn("No products are have been selected");
      return false;
    }
  }
  return Prompt().Box(std::to_string(n) + " item" + PluralS(n) + " will be modified" + "\r\n" + "Continue?",
                      MB_YESNO | MB_ICONQUESTION) != IDNO;
}

// Read from the grid anew on each call. Rows without a readable PLU are left out, and the order is
// the grid's, so the callers that walk the list sort it.
std::vector<double> frmBatchProductsEditForm::SelectedPlus() const {
  std::vector<double> plus;
  MainFrame* f = Frame();
  if (!f) return plus;
  for (long row : f->SelectedRows()) {
    try {
      int64_t k = 0;
      if (ParseKey(f->RowCellText(row, "PLU"), k)) plus.push_back(static_cast<double>(k));
    } catch (const std::exception&) {
    }
  }
  return plus;
}

// more works both ways: false on entry starts the walk afresh, and on return it says whether
// another product follows. The result is -1 when there is none.
double frmBatchProductsEditForm::NextProduct(bool& more) {
  const bool start = !more;
  more = false;
  if (SelectionChosen()) {
    if (start) dLastPLU = -1;
    std::vector<double> plus = SelectedPlus();
    std::sort(plus.begin(), plus.end());
    // With 20, 5 and 11 selected the walk is 5, 11, 20: after 11 the first greater value is 20.
    // Going by value keeps the place even if the selection has changed meanwhile.
    const auto next = std::upper_bound(plus.begin(), plus.end(), dLastPLU);
    if (next == plus.end()) return -1;
    dLastPLU = *next;
    more = next + 1 != plus.end();
    return dLastPLU;
  }
  if (StepChosen()) {
    // The walk's keys come from one ordered query of the range when it starts.
    if (start) {
      stepKeys_ = ExistingRangeKeys(sTable, skey, lower_, upper_, step_);
      // Stands before the first key, as the index is raised before it is used.
      stepAt_ = -1;
    }
    if (stepAt_ + 1 >= static_cast<int>(stepKeys_.size())) return -1;
    ++stepAt_;
    dStepPLU = static_cast<double>(stepKeys_[static_cast<size_t>(stepAt_)]);
    more = stepAt_ + 1 < static_cast<int>(stepKeys_.size());
    return dStepPLU;
  }
  if (start) {
    try {
      if (auto rs = AdodcSrc.Recordset()) rs->Close();
    } catch (const std::exception&) {
    }
    AdodcSrc.ConnectionString = Module1().MainConnectionString;
    AdodcSrc.RecordSource = "SELECT * FROM " + sTable + " WHERE " + skey + ">=" + std::to_string(lower_) + " AND " + skey +
                            "<=" + std::to_string(upper_) + " ORDER BY " + skey;
    AdodcSrc.Refresh(Module1().SharedConnection.get());
  }
  std::shared_ptr<ado::Recordset> rs = AdodcSrc.Recordset();
  if (!rs || !rs->IsOpen()) return -1;
  // A newly opened recordset already stands on its first row, so only later calls move on.
  if (!start && !rs->IsEOF()) rs->MoveNext();
  if (rs->IsEOF()) return -1;
  const double plu = static_cast<double>(rs->Get("PLU").AsI8());
  // Looks one row ahead for more and steps back, so the recordset stays on the product returned;
  // PreviousProduct and the next call start from there.
  rs->MoveNext();
  more = !rs->IsEOF();
  rs->MovePrevious();
  return plu;
}

// Gives -1 when there is no earlier product. It does not touch bMore; Back sets that itself.
double frmBatchProductsEditForm::PreviousProduct() {
  if (SelectionChosen()) {
    std::vector<double> plus = SelectedPlus();
    std::sort(plus.begin(), plus.end());
    // The entry before the first one not below dLastPLU is the next smaller: at 11 in 5, 11, 20 it
    // is 5.
    const auto before = std::lower_bound(plus.begin(), plus.end(), dLastPLU);
    if (before == plus.begin()) return -1;
    dLastPLU = *(before - 1);
    return dLastPLU;
  }
  if (StepChosen()) {
    if (stepAt_ <= 0) return -1;
    --stepAt_;
    dStepPLU = static_cast<double>(stepKeys_[static_cast<size_t>(stepAt_)]);
    return dStepPLU;
  }
  std::shared_ptr<ado::Recordset> rs = AdodcSrc.Recordset();
  if (!rs || !rs->IsOpen() || rs->IsBOF()) return -1;
  rs->MovePrevious();
  if (rs->IsBOF()) {
    // Returns to the first row, so that the recordset does not stay in front of it.
    rs->MoveNext();
    return -1;
  }
  return static_cast<double>(rs->Get("PLU").AsI8());
}

void frmBatchProductsEditForm::Next() {
  if (iPage == 1) {
    iPage = 2;
    RestoreFieldChoice();
  } else if (iPage == 2) {
    if (!ConfirmTarget()) return;
    iPage = 3;
    // Makes NextProduct start the walk from the beginning.
    bMore = false;
    try {
      if (auto rs = AdodcSrc.Recordset()) rs->Close();
    } catch (const std::exception&) {
    }
  } else {
    try {
      SaveShown(true);
    } catch (const std::exception& e) {
      // The product stays shown with its edits.
      Warn(std::string("Next error ") + "\r\n" + e.what());
      return;
    }
  }
  // Has to come before the buttons are set below, as ShowPage disables Finish.
  ShowPage();
  if (iPage != 3) return;
  double plu = -1;
  try {
    plu = NextProduct(bMore);
  } catch (const std::exception& e) {
    Warn(e.what());
  }
  cmdNext.enabled = bMore;
  cmdFinish.enabled = !bMore;
  ShowAll();
  if (plu >= 0) ShowProduct(plu);
  else Prompt().Box("Data entry complete", MB_OK);
}

void frmBatchProductsEditForm::Back() {
  try {
    if (iPage == 2) {
      iPage = 1;
    } else if (iPage == 3) {
      SaveShown(false);
      const double plu = PreviousProduct();
      cmdNext.enabled = true;
      cmdFinish.enabled = false;
      if (plu >= 0) {
        ShowProduct(plu);
        // The product just left lies ahead again. Without this, going back from the last product
        // would make NextProduct restart the walk.
        bMore = true;
        ShowAll();
        return;
      }
      // With nothing before the product shown, the source is closed and the field page returns;
      // Next there confirms the target and starts anew.
      try {
        if (auto rs = AdodcSrc.Recordset()) rs->Close();
      } catch (const std::exception&) {
      }
      iPage = 2;
    }
    ShowPage();
  } catch (const std::exception& e) {
    Warn(std::string("Back error ") + "\r\n" + e.what());
  }
}

// Answering No leaves everything as it is. A failed save on Finish keeps the form open with the
// entries.
void frmBatchProductsEditForm::FinishOrCancel(bool finish) {
  if (Prompt().Box("Exit batch product edit?", MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  if (finish && iPage == 3) {
    // Finish keeps what was entered for the last product shown, as Next would; Cancel drops it.
    try {
      SaveShown(true);
    } catch (const std::exception& e) {
      Warn(std::string("Next error ") + "\r\n" + e.what());
      return;
    }
  }
  if (finish) {
    try {
      if (auto rs = AdodcSrc.Recordset()) rs->Close();
    } catch (const std::exception&) {
    }
  }
  Unload();
}

// Changes of the product shown that Next or Back did not save go with the form.
void frmBatchProductsEditForm::OnUnload() { SaveFieldChoice(); }

// next marks a save by Next or Finish: only then are the prices taken through ApplyPrices, the
// adapter set to update and the grid shown again. Without an open row standing on a record it
// returns quietly.
void frmBatchProductsEditForm::SaveShown(bool next) {
  ado::Recordset* row = Row();
  if (!row || !row->IsOpen() || row->IsEOF()) return;
  if (next && !ApplyPrices()) throw std::runtime_error("The prices could not be taken");
  // Brings the edits into the row first, since RecordChanged is given only the row; an unchanged
  // row is not written.
  binder.Flush();
  if (!RecordChanged(*row)) return;
  clsDBTable* t = CurrentTable();
  if (next && t) t->SetTabOp("update");
  row->Update();
  if (next)
    if (MainFrame* f = Frame()) f->RowReShow();
}

}  // namespace brenlo::manager
