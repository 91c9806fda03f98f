// The mix-and-match offer editor.
#include "manager/offers/frmMMPlus.h"

#include <set>
#include <stdexcept>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/offers/OfferTree.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/NumberText.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// The actions in list order: code and text.
const std::pair<int, const char*> kActions[] = {
    {0, "None"},
    {1, "Deduct cost of one product"},
    {3, "Apply promotion"},
    {4, "Cheapest one free"},
    {2, "Set Selling Price by cost"},
    {5, "Set Selling Price by PLU"},
    {7, "Set Selling Price by PLU(2)"},
    {6, "One bucket free"},
    {8, "Set bucket price"},
};

// Codes run from 1 for A to 5 for E, so i = 2 gives code 3 and the letter C. Code 0, "Any", exists
// just in the list built with any set.
std::shared_ptr<ValueList> BucketList(bool any) {
  std::vector<std::pair<int32_t, std::string>> rows;
  if (any) rows.emplace_back(0, "Any");
  for (int i = 0; i < 5; ++i) rows.emplace_back(i + 1, std::string(1, static_cast<char>('A' + i)));
  return ValueList::Fixed("Bucket", "Name", 3, rows);
}
}  // namespace

// Searches by code because kActions stands in display order, where code 2 follows 4 and 6 follows
// 7; the code can't serve as an index. An unknown code gives an empty text.
const char* frmMMPlusForm::ActionName(int code) {
  for (const auto& [c, name] : kActions)
    if (c == code) return name;
  return "";
}

frmMMPlusForm::frmMMPlusForm()
    : DetailForm("frmMMPlus", "Mix & Match"),
      labMMNo(AddLabel("labMMNo", "Mix && Match No:")),
      txtDescription(AddText("txtDescription", "Description:", 50)),
      chkEnable(AddCheck("chkEnable", "Enabled:")),
      dcActionType(AddCombo("dcActionType", "Action:")),
      labTarget(AddLabel("labTarget", "")),
      cmdTargetPick(AddButton("cmdTargetPick", "...")),
      labCost(AddLabel("labCost", "")),
      txtSellPrice(AddText("txtSellPrice", "Price:", 0)),
      dcSelPromo(AddCombo("dcSelPromo", "Promotion:")),
      labSelBucket(AddLabel("labSelBucket", "")),
      dcSelBucket(AddCombo("dcSelBucket", "Bucket:")),
      dcSelBucket2(AddCombo("dcSelBucket2", "Bucket:")),
      txtUseGate(AddText("txtUseGate", "Use gate:", 3)),
      labHint1(AddLabel("labHint1", "")),
      dcActivation(AddCombo("dcActivation", "Activation:")),
      dcOrderMode(AddCombo("dcOrderMode", "ordering mode:")),
      txtValue(AddText("txtValue", "Trip amount:", 8)) {
  width = 7800;
  height = 6200;
  pages = {"General", "Buckets"};
  tabsName = "SSActiveTabs1";
  labCost.text = "Cost:";
  labSelBucket.text = "Select bucket:";
  labHint1.text = "?";
  for (BoundControl* c : {&dcActionType, &labTarget, &cmdTargetPick, &labCost, &txtSellPrice, &dcSelPromo, &labSelBucket,
                          &dcSelBucket, &dcSelBucket2, &txtUseGate, &labHint1, &dcActivation, &dcOrderMode})
    c->page = "General";
  // The price box and its label take the promotion list's place; the second bucket list the first's.
  for (BoundControl* c : {&labTarget, &cmdTargetPick, &labCost, &txtSellPrice, &dcSelPromo, &labSelBucket, &dcSelBucket,
                          &dcSelBucket2})
    c->visible = false;
  txtUseGate.digitsOnly = true;
  txtSellPrice.decimalOnly = true;
  txtValue.decimalOnly = true;
  for (int i = 0; i < 5; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    BoundControl& l = Add(ControlKind::Label, "Label2", "", i);
    l.text = letter;
    l.page = "Buckets";
    labOGId[i] = &Add(ControlKind::Label, "labOGId", "Bucket " + letter + ":", i);
    labOGId[i]->page = "Buckets";
    // i is captured by value: the handler runs long after the loop has ended and must still know
    // its own bucket.
    labOGId[i]->onChange = [this, i] { BucketNameShow(i); };
    labOGId[i]->onDrop = [this, i](const std::string&) { BucketDrop(i); };
    labOGName[i] = &Add(ControlKind::Label, "labOGName", "", i);
    labOGName[i]->page = "Buckets";
    txtBucket[i] = &Add(ControlKind::Text, "txtBucket", "Count:", i);
    txtBucket[i]->maxLength = 2;
    txtBucket[i]->digitsOnly = true;
    txtBucket[i]->page = "Buckets";
  }
  txtValue.page = "Buckets";
  datVal[0].page = datVal[1].page = "General";
  sst1.page = "Buckets";
  sst1.onPress = [this](const std::string& key) { TreePress(key); };
  sst1.onStartDrag = [this](const std::string& key) { TreeStartDrag(key); };
  // Changes of the action are ignored while panelReady_ is false, that is while a row is being
  // loaded or its controls bound. ActionPanel rebinds controls and reads the row, so it must not
  // run halfway through that.
  dcActionType.onChange = [this] {
    if (panelReady_) ActionPanel();
  };
  cmdTargetPick.onClick = [this] { TargetPick(); };
  rsBucketsAny = BucketList(true);
  rsBuckets = BucketList(false);
  AddCommandBar();
}

// A NULL or empty column counts as 0, but a missing row throws. DatesShow and ActionPanel catch
// this around their price display.
int32_t frmMMPlusForm::RowI4(const char* column) const {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) throw std::runtime_error("no row");
  const Variant v = rs->Get(column);
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
}

std::string frmMMPlusForm::RowSource(ado::Recordset& rs) {
  // The number comes from the recordset handed in; the query then fetches the full row by it.
  // panelReady_ stays false from here until BindControls has finished.
  MMNo = static_cast<int16_t>(rs.Get("MMNo").AsI4());
  panelReady_ = false;
  bLoading = true;
  return "SELECT * FROM MixMatchPlus WHERE MMNo=" + std::to_string(MMNo);
}

void frmMMPlusForm::BindControls() {
  panelReady_ = false;
  binder.Bind(labMMNo, "MMNo");
  binder.Bind(txtDescription, "Description");
  for (int i = 0; i < 5; ++i) {
    binder.Bind(*txtBucket[i], "Count" + std::to_string(i + 1));
    binder.Bind(*labOGId[i], "OfferGroupID" + std::to_string(i + 1));
  }
  binder.Bind(chkEnable, "Enable");
  binder.Bind(txtValue, "MMValue");
  binder.Bind(txtUseGate, "UseGate");
  // dcSelBucket gets its list and column here but no binding, as does dcSelPromo below. Both stand
  // for MMParam1, and ActionPanel binds whichever one the chosen action needs.
  dcSelBucket.list = rsBucketsAny;
  dcSelBucket.dataField = "MMParam1";
  dcSelBucket2.list = rsBuckets;
  binder.Bind(dcSelBucket2, "MMParam2");
  // When the promotions can't be read, an empty list takes their place, so the remaining controls
  // are still bound and the offer can be opened.
  try {
    dcSelPromo.list = ValueList::Query(
        "SELECT PromNo, (CAST(PromNo AS CHAR(4)) + ' ' + Description) AS PromText FROM Promos WHERE PromNo>0", "PromNo",
        "PromText");
  } catch (const std::exception& e) {
    LogPrintf("frmMMPlus promotions: %s", e.what());
    dcSelPromo.list = ValueList::Fixed("PromNo", "PromText", 40, {});
  }
  dcSelPromo.dataField = "MMParam1";
  std::vector<std::pair<int32_t, std::string>> actions;
  for (const auto& [code, name] : kActions) actions.emplace_back(code, name);
  dcActionType.list = ValueList::Fixed("MMAction", "Name", 30, actions);
  binder.Bind(dcActionType, "MMAction");
  dcActivation.list = ValueList::Fixed("UseTP", "Description", 30, {{0, "Always ON"}, {1, "Time Plan and manual"}, {2, "Manual only"}});
  binder.Bind(dcActivation, "UseTP");
  dcOrderMode.list = ValueList::Fixed("OrderMode", "Description", 30, {{0, "Whole order"}, {1, "Seat only"}});
  binder.Bind(dcOrderMode, "OrderMode");
  // Set last, once the controls have their lists and bindings; from here on a change of action
  // redraws the panel.
  panelReady_ = true;
}

// DatesShow ends by calling ActionPanel, which gives the panel its layout for the row just shown.
void frmMMPlusForm::AfterShow() {
  OfferTreeLoad();
  DatesShow();
  GateHintSet();
}

// Turns the list position into the stored code: position 4 is "Set Selling Price by cost", code 2.
// No selection, or a code that can't be read, counts as 0, "None".
int16_t frmMMPlusForm::ActionSelected() const {
  const int i = dcActionType.ListIndex();
  if (i < 0) return 0;
  try {
    return static_cast<int16_t>(dcActionType.list->Code(i).AsI4());
  } catch (const std::exception&) {
    return 0;
  }
}

// Hides and unbinds everything that depends on the action, then brings back what the chosen action
// needs. The meaning of MMParam1 changes with the action: a value of 3 is PLU 3 for actions 1, 5
// and 7, promotion 3 for action 3, bucket C for 4 and 6, and a price of 3 hundredths for 2 and 8.
void frmMMPlusForm::ActionPanel() {
  try {
    const int16_t a = ActionSelected();
    dcSelPromo.visible = false;
    // Both lists are released before one is bound again, so that a list left over from the
    // previous action is not still tied to MMParam1 when that column means something else.
    binder.Unbind(dcSelPromo);
    binder.Unbind(dcSelBucket);
    for (BoundControl* c : {&labTarget, &labSelBucket, &dcSelBucket, &dcSelBucket2, &txtSellPrice, &labCost}) c->visible = false;
    bool product = false;
    switch (a) {
      case 1:
      case 5:
      case 7:
        labTarget.visible = true;
        product = true;
        break;
      case 2:
        txtSellPrice.visible = labCost.visible = true;
        SellPriceShow();
        break;
      case 3:
        binder.Bind(dcSelPromo, "MMParam1");
        dcSelPromo.visible = true;
        break;
      case 4:
      case 6:
        // "Cheapest one free" may take any bucket, stored as 0, while "One bucket free" has to
        // name one, so its list starts at A.
        dcSelBucket.list = a == 4 ? rsBucketsAny : rsBuckets;
        binder.Bind(dcSelBucket, "MMParam1");
        labSelBucket.visible = dcSelBucket.visible = true;
        break;
      case 8:
        // This action needs two values: the bucket goes to MMParam2 because the price already
        // occupies MMParam1.
        dcSelBucket2.list = rsBuckets;
        binder.Bind(dcSelBucket2, "MMParam2");
        labSelBucket.visible = dcSelBucket2.visible = true;
        txtSellPrice.visible = labCost.visible = true;
        SellPriceShow();
        break;
      default: break;
    }
    cmdTargetPick.visible = labTarget.visible;
    if (product) {
      ado::Recordset* rs = Row();
      // A missing row, a NULL or a PLU not found in Products leaves the text empty, which also
      // clears the product shown before. The PLU is read as 64 bits, since a 13-digit code would
      // not fit into 32.
      const Variant plu = rs && !rs->IsEOF() ? rs->Get("MMParam1") : Variant();
      std::string shown;
      if (!plu.IsNull() && !plu.IsEmpty()) {
        ado::Recordset p;
        p.Open("SELECT PLU, Description FROM Products WHERE PLU=" + std::to_string(plu.AsI8()), *Module1().SharedConnection,
               ado::adOpenStatic, ado::adLockReadOnly);
        if (!p.IsEOF()) {
          shown = std::string(brenlo::text::TrimRight(p.Get("PLU").AsText()));
          shown += ' ';
          shown += brenlo::text::TrimRight(p.Get("Description").AsText());
        }
      }
      labTarget.SetText(shown);
    }
  } catch (const std::exception& e) {
    LogPrintf("frmMMPlus action panel: %s", e.what());
  }
  // Stands outside the try so that the changed visibility is shown even when the panel failed
  // halfway.
  ShowAll();
}

// For the other actions the box is left alone, because MMParam1 then holds a PLU, a promotion or a
// bucket and would appear as a false price.
void frmMMPlusForm::SellPriceShow() {
  const int16_t a = ActionSelected();
  if (a != 2 && a != 8) return;
  txtSellPrice.SetText(NumberText::HundredthsShown(RowI4("MMParam1")));
}

// Needs a current row, which DatesSave checks before calling. Text that is no number throws, so
// CmdUpdate stops before the base class saves; for actions other than 2 and 8, MMParam1 must not
// be overwritten with a price.
void frmMMPlusForm::SellPriceSave() {
  const int16_t a = ActionSelected();
  if (a != 2 && a != 8) return;
  int32_t hundredths = 0;
  if (!NumberText::Hundredths(txtSellPrice.text, hundredths))
    throw std::runtime_error("the price \"" + txtSellPrice.text + "\" is no number");
  Row()->Put("MMParam1", Variant::FromI4(hundredths));
}

// Fills the controls that have no binding: the two date pickers, the price and the action panel.
// They have to be refreshed by this call whenever the row changes.
void frmMMPlusForm::DatesShow() {
  const char* columns[2] = {"DateStart", "DateEnd"};
  for (int i = 0; i < 2; ++i) {
    long long v = 0;
    try {
      ado::Recordset* rs = Row();
      if (rs && !rs->IsEOF() && !rs->IsBOF()) brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(rs->Get(columns[i]).AsText())), v);
    } catch (const std::exception&) {
      v = 0;
    }
    // The number is split by its digits: 20250314 gives 2025, then 314 / 100 = 3, then 14. A
    // missing row, a value below 19000001 or a date the picker refuses shows today instead; the
    // row itself changes just when DatesSave next runs.
    if (v < 19000001 || !datVal[i].SetDate(static_cast<int>(v / 10000), static_cast<int>(v % 10000 / 100), static_cast<int>(v % 100)))
      datVal[i].SetToday();
  }
  // A price that can't be read must not keep the action panel from being set up.
  try {
    SellPriceShow();
  } catch (const std::exception&) {
  }
  ActionPanel();
}

// Counterpart of DatesShow: writes both dates as eight digits, year first, and then the price into
// the row. It does not save the row; that is left to the caller.
void frmMMPlusForm::DatesSave() {
  const char* columns[2] = {"DateStart", "DateEnd"};
  ado::Recordset* rs = Row();
  if (!rs) throw std::runtime_error("no row");
  for (int i = 0; i < 2; ++i) rs->Put(columns[i], Variant::FromText(brenlo::text::Format("%08d", datVal[i].Yyyymmdd())));
  SellPriceSave();
}

// The box takes three digits, so 201 to 999 can be typed and are refused here with the message, as
// is text that is no number. The typed value itself is not altered.
bool frmMMPlusForm::GateCheck() {
  const std::string typed(brenlo::text::TrimBlanks(txtUseGate.text));
  if (typed.empty()) {
    // A blank box means no gate and is put into the row as 0 at once.
    if (ado::Recordset* rs = Row()) rs->Put("UseGate", Variant::FromI4(0));
    return true;
  }
  double v = 0;
  if (NumberText::Parse(typed, v)) {
    const double gate = NumberText::RoundHalfEven(v);
    if (gate >= 0 && gate <= 200) return true;
  }
  Prompt().Box("Gate must be 0  or between 1 and 200", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void frmMMPlusForm::GateHintSet() {
  // The ranges named here must agree with the limits in GateCheck.
  labHint1.tip = "Optionally enter gate number (1-100)\nwhich will disable this Offer when Closed.\n"
                 "Or enter gate number (101-200) which will\nenable this Offer when Open.\n0 means no gate.";
}

// Zero or a negative answer ends without a message. A number already in MixMatchPlus is refused
// with one, since MMNo is the key by which RowSource finds the row.
bool frmMMPlusForm::NumberAskNew() {
  const int16_t n = Prompt().AskNumber("Enter Mix-Match Number", 3);
  if (n <= 0) return false;
  MMNo = n;
  const Variant found = Module1().SharedConnection->Sql().QueryValue("SELECT MMNo FROM MixMatchPlus WHERE MMNo=?", {Variant::FromI4(n)});
  if (found.IsEmpty()) return true;
  Prompt().Box("Mix-Match " + std::to_string(n) + " already exists", MB_OK);
  return false;
}

// The picker receives the current PLU and hands back the chosen one in the same string. A
// cancelled pick or a result that is no number leaves the row untouched; otherwise ActionPanel
// reads the row again to show the new product.
void frmMMPlusForm::TargetPick() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return;
  std::string plu = rs->Get("MMParam1").AsText();
  if (!pickProduct) {
    // Static, so the note is logged once per program run, not at each click.
    static bool logged = false;
    if (!logged) LogPrintf("frmMMPlus: the product picker is not available without a window");
    logged = true;
    return;
  }
  if (!pickProduct(plu)) return;
  long long n = 0;
  if (!brenlo::text::ParseInt(plu, n)) return;
  rs->Put("MMParam1", Variant::FromI8(n));
  ActionPanel();
}

void frmMMPlusForm::CmdNew() {
  if (!ConfirmRowSave()) return;
  if (!NumberAskNew()) return;
  bLoading = true;
  if (Row()) Adodc1.Refresh(Module1().SharedConnection.get());
  // Off while the new row is created and shown, so that the action's change handler does not work
  // on a half-filled form; DatesShow sets up the panel at the end.
  panelReady_ = false;
  StartNumberedRow(MMNo, "MMNo");
  bLoading = false;
  binder.ShowRow();
  panelReady_ = true;
  // A new offer starts and ends tomorrow until changed. tm_year counts from 1900 and tm_mon from
  // 0: 1 February 2025 arrives as 125, 1, 1 and is passed on as 2025, 2, 1.
  const std::tm tomorrow = DatePicker::AddDays(Now(), 1);
  for (DatePicker& d : datVal) d.SetDate(tomorrow.tm_year + 1900, tomorrow.tm_mon + 1, tomorrow.tm_mday);
  // Saving comes first because DatesShow reads the dates back from the row; the other way round,
  // tomorrow's date would be lost from the pickers.
  DatesSave();
  DatesShow();
}

// The pickers and the price box are not bound, so DatesSave has to bring them into the row before
// the base class saves it. A refused gate ends the command with nothing saved.
void frmMMPlusForm::CmdUpdate() {
  if (!GateCheck()) return;
  DatesSave();
  DetailForm::CmdUpdate();
}

// The base class acts first; then the bound controls and, through DatesShow, the unbound ones are
// filled again from the row. Without the last call the pickers would keep the abandoned dates.
void frmMMPlusForm::CmdCancel() {
  DetailForm::CmdCancel();
  binder.ShowRow();
  DatesShow();
}

void frmMMPlusForm::CmdRestore() {
  DetailForm::CmdRestore();
  binder.ShowRow();
  DatesShow();
}

// -- the buckets tab

void frmMMPlusForm::OfferTreeLoad() { brenlo::manager::OfferTreeLoad(sst1); }

// A new press forgets the previous drag, so its group can't end up in a bucket by a later drop.
void frmMMPlusForm::TreePress(const std::string&) {
  DragGroupID = 0;
  DragKey.clear();
}

// The key is kept beside the group number because the "Empty" entry is recognised by its key in
// BucketDrop.
void frmMMPlusForm::TreeStartDrag(const std::string& key) {
  DragKey = key;
  DragGroupID = static_cast<int16_t>(OfferGroupOfKey(key));
}

// A dragged group puts its number into bucket i and leaves the count alone; "Empty" sets both
// group and count to 0. Dropping any other entry changes neither.
void frmMMPlusForm::BucketDrop(int i) {
  if (i < 0 || i > 4) return;
  // The bound label's caption reaches the row at once, as the data binding of a label does.
  const auto put = [this, i](BoundControl& c, int32_t v) {
    c.SetText(std::to_string(v));
    try {
      if (ado::Recordset* rs = Row(); rs && !rs->IsEOF() && !c.dataField.empty()) rs->Put(c.dataField, Variant::FromI4(v));
    } catch (const std::exception& e) {
      LogPrintf("frmMMPlus bucket %d: %s", i, e.what());
    }
  };
  if (DragGroupID > 0) {
    put(*labOGId[i], DragGroupID);
  } else if (DragKey == "Empty") {
    put(*labOGId[i], 0);
    put(*txtBucket[i], 0);
  }
  // Cleared after use, so one drag assigns its group once.
  DragGroupID = 0;
  ShowAll();
}

// An empty caption or "0" means no group: the name stays blank and the number is marked hidden. A
// number without a row in OfferGroups also has a blank name, but its number is not marked hidden,
// so the reference can still be seen.
void frmMMPlusForm::BucketNameShow(int i) {
  const std::string caption(brenlo::text::TrimBlanks(labOGId[i]->text));
  labOGName[i]->text.clear();
  bucketNumberHidden[i] = caption.empty() || caption == "0";
  if (bucketNumberHidden[i]) return;
  try {
    long long g = 0;
    if (!brenlo::text::ParseInt(caption, g)) return;
    const Variant name = Module1().SharedConnection->Sql().QueryValue(
        "SELECT OfferGroupName FROM OfferGroups WHERE OfferGroupID=?", {Variant::FromI8(g)});
    if (!name.IsNull() && !name.IsEmpty()) labOGName[i]->text = brenlo::text::TrimRight(name.AsText());
  } catch (const std::exception& e) {
    LogPrintf("frmMMPlus bucket name: %s", e.what());
  }
}

}  // namespace brenlo::manager
