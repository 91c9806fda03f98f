// The products' editor.
#include "manager/catalogue/clsProducts.h"

#include <utility>
#include <vector>

#include "db/KWDB8.h"
#include "manager/catalogue/clsDepts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {


// Runs the product grid and the product window on table Products. A chosen row reaches the window
// through DetailShow: RowSource turns its PLU into a one-row query, BindControls ties the controls
// to the columns, and AfterShow loads barcodes and tied products. The table's TabOp, set to "new"
// by CmdNew, decides how checking, saving and deleting behave. A save validates, then adds a
// waiting barcode and the tied products, then updates the row. The adapter checks the right to
// change prices, adds script entries for emptied columns, and keeps copies of the window's page
// key and barcode text.
void Record(const std::string& call) {
  if (MainFrame* f = Frame()) f->calls.push_back(call);
}

const char* const kPages[9] = {"General", "Prices", "More", "More(2)", "Printers", "Links", "Barcodes", "Other Products",
                               "Printer image"};
// Runs parallel to kPages, so a page added or moved in one list needs the same change in the
// other. More(2) and Printer image have an empty key, and showing either leaves currentTab empty.
const char* const kTabKeys[9] = {"General", "Prices", "More", "", "Printers", "PLULink", "Barcodes", "OtherProducts", ""};

// Blank text is no number. ValidateProduct relies on this to turn an empty price into 0.
bool IsNumberText(const std::string& text) {
  double d = 0;
  const std::string t(brenlo::text::TrimBlanks(text));
  return !t.empty() && brenlo::text::ParseDouble(t, d);
}

}  // namespace

// -- the window

frmProductForm::frmProductForm()
    : DetailForm("frmProduct", "Products"),
      txtPLU(AddText("txtPLU", "PLU:", 14)),
      txtDescription(AddText("txtDescription", "", 40)),
      cmdSetDefault(AddButton("cmdSetDefault", "save current")),
      cmdResetDefault(AddButton("cmdResetDefault", "clear")),
      dcDept(AddCombo("dcDept", "Dept:")),
      dcType(AddCombo("dcType", "Type:")),
      dcExternalProcess(AddCombo("dcExternalProcess", "")),
      dcPriceType(AddCombo("dcPriceType", "Price:")),
      dcCategory(AddCombo("dcCategory", "Analysis: ")),
      dcVAT(AddCombo("dcVAT", "VAT:")),
      chkAllowModifier(AddCheck("chkAllowModifier", "Allow modifier")),
      labModifier(AddLabel("labModifier", "")),
      dcMod(AddCombo("dcMod", "")),
      chkDiscountable(AddCheck("chkDiscountable", "Discountable:")),
      chkDiscountStaff(AddCheck("chkDiscountStaff", "Staff discountable:")),
      chkFreeText(AddCheck("chkFreeText", "Free text:")),
      chkShowDescriptionWithFreeText(AddCheck("chkShowDescriptionWithFreeText", "Free text + desc:")),
      chkAllowTracking(AddCheck("chkAllowTracking", "Sales tracking:")),
      chkAllowPLUEANOnReceipt(AddCheck("chkAllowPLUEANOnReceipt", "EAN on Receipt:")),
      dcAgeVerify(AddCombo("dcAgeVerify", "Age verification:")),
      dcListCond(AddCombo("dcListCond", "List 1:")),
      dcListQual(AddCombo("dcListQual", "List 2:")),
      dcListExtras(AddCombo("dcListExtras", "List 3:")),
      chkKPConsolidateTop(AddCheck("chkKPConsolidateTop", "KP Consolidate Top Item:")),
      chkAutoQuantity(AddCheck("chkAutoQuantity", "Automatic quantity (covers):")),
      labInfo(AddLabel("labInfo", "")),
      labDspFollowOn(AddLabel("labDspFollowOn", "")),
      dcLinkType(AddCombo("dcLinkType", "PLU Link type:")),
      Picture1(AddLabel("Picture1", "")),
      Picture2(AddLabel("Picture2", "")),
      txtBarcode(AddText("txtBarcode", "Barcode:", 15)),
      txtNextPlu(AddText("txtNextPlu", "next auto PLU:", 6)),
      txtKPImagePath(AddText("txtKPImagePath", "Image file for printing :", 255)),
      chkImagePrint(AddCheck("chkImagePrint", "Enable image print:")),
      dtlBarcodes(Add(ControlKind::ReportList, "dtlBarcodes", "")),
      sscBCAdd(AddButton("sscBCAdd", "Add")),
      sscBCRemove(AddButton("sscBCRemove", "Remove")),
      labSearch(AddLabel("labSearch", "")),
      txtSearch(AddText("txtSearch", "", 14)),
      ugPlu(Add(ControlKind::ReportList, "ugPlu", "")),
      ugPLUTied(Add(ControlKind::ReportList, "ugPLUTied", "")),
      btnPLUTiedDelete(AddButton("btnPLUTiedDelete", "Delete")),
      sscImageBrowse(AddButton("sscImageBrowse", "...")),
      Image1(AddLabel("Image1", "")),
      spin1(Add(ControlKind::UpDown, "spin1", "")),
      linSpn1(AddLabel("linSpn1", "")),
      rib2(AddButton("rib2", "")) {
  width = 9600;
  height = 7200;
  tabsName = "SSActiveTabs1";
  for (const char* p : kPages) pages.push_back(p);
  txtPLU.digitsOnly = true;
  // The number can be typed during CmdNew alone; binding a row, saving, cancelling, deleting and
  // restoring lock the box again, because the PLU is the key by which the row is found.
  txtPLU.enabled = false;
  txtNextPlu.digitsOnly = true;
  labModifier.text = "Modifier:";
  dcMod.enabled = false;
  // The page is kept as its caption, so the numbers passed below are positions in kPages and shift
  // if that list is reordered.
  auto page = [](BoundControl& c, int p) { c.page = kPages[p]; };
  for (BoundControl* c : {&dcDept, &dcType, &dcExternalProcess, &dcPriceType, &dcCategory, &dcVAT, &chkAllowModifier,
                          &labModifier, &dcMod, &chkDiscountable, &chkDiscountStaff})
    page(*c, 0);
  // Counts from 1 so that the index equals the number in the column name: txtPrice[3] is bound to
  // Price3.
  for (int n = 1; n <= 10; ++n) {
    txtPrice[n] = &Add(ControlKind::Text, "txtPrice", "Band " + std::to_string(n) + ":", n);
    txtPrice[n]->decimalOnly = true;
    txtPrice[n]->format = "0.00";
    txtPrice[n]->rightAligned = true;
    page(*txtPrice[n], 1);
  }
  for (BoundControl* c : {&chkFreeText, &chkShowDescriptionWithFreeText, &chkAllowTracking, &chkAllowPLUEANOnReceipt,
                          &dcAgeVerify, &dcListCond, &dcListQual, &dcListExtras, &chkKPConsolidateTop, &chkAutoQuantity})
    page(*c, 2);
  for (int n = 1; n <= 6; ++n) {
    dcAllergyCode[n] = &Add(ControlKind::Combo, "dcAllergyCode", "Allergy " + std::to_string(n) + ":", n);
    page(*dcAllergyCode[n], 3);
  }
  page(labInfo, 3);
  labDspFollowOn.text = "Follow On items do not have assigned Dispense Printers";
  labDspFollowOn.visible = false;
  page(labDspFollowOn, 4);
  // Counts from 0, one behind the printer number: sscDsp[0] is captioned 1 and bound to Dsp1,
  // sscDsp[8] is captioned 9 and bound to Dsp9.
  for (int n = 0; n < 9; ++n) {
    sscDsp[n] = &Add(ControlKind::Check, "sscDsp", std::to_string(n + 1), n);
    page(*sscDsp[n], 4);
    sscDsp[n]->frame = " Dispense Printers ";
  }
  // Here the index is the stored value itself, unlike the check boxes above: ssoDsp[3] means
  // printer 3, and 0 means none.
  for (int n = 0; n < 10; ++n) {
    ssoDsp[n] = &AddOption("ssoDsp", n == 0 ? "None" : std::to_string(n), n);
    page(*ssoDsp[n], 4);
    ssoDsp[n]->frame = " Dispense Printers \nSelect Priority Printer";
    ssoDsp[n]->onClick = [this, n] {
      // An option: choosing it stores its number as the priority printer.
      if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
        try {
          rs->Put("DspPriority", Variant::FromI4(n));
        } catch (const std::exception& e) {
          LogPrintf("frmProduct ssoDsp: %s", e.what());
        }
      }
      // Reads the choice back from the row, so the options show what is stored there even when the
      // Put failed.
      ShowExtras();
    };
  }
  page(dcLinkType, 5);
  Picture1.text = Picture2.text = "?";
  page(Picture1, 5);
  page(Picture2, 5);
  page(txtBarcode, 6);
  page(txtNextPlu, 7);
  page(txtKPImagePath, 8);
  page(chkImagePrint, 8);
  InitBarcodes();
  InitSearch();
  InitLinks();
  InitAids();
  AddCommandBar();

  chkFreeText.onClick = [this] { chkShowDescriptionWithFreeText.visible = chkFreeText.value != 0; ShowAll(); };
  chkAllowModifier.onClick = [this] {
    labModifier.visible = dcMod.visible = chkAllowModifier.value > 0;
    ShowAll();
  };
  dcCategory.onClick = [this] { FollowOnRule(); };
  dcType.onClick = [this] {
    try {
      // When the row cannot be read, the box keeps the visibility it had.
      dcExternalProcess.visible = Row() && Row()->Get("ProdType").AsI4() == 32;
    } catch (const std::exception&) {
    }
    ShowAll();
  };
  // The check for a taken number waits on the timer. The command handlers stop it first, so
  // leaving the box to press Cancel brings up no message if the command runs before the timer
  // fires.
  txtPLU.onLeave = [this] { Timer1.Start(200); };
  Timer1.onTimer = [this] { PluCheckTimer(); };
  timers.push_back(&Timer1);
  cmdSetDefault.onClick = [this] {
    if (Prompt().Box("Set these values as default for new products", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Values still held in the controls must be in the row before it is copied as the defaults.
    binder.Flush();
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) SaveRecordAsDefaults("Products", "PLU", defaultPLU, *rs);
  };
  cmdResetDefault.onClick = [] {
    if (Prompt().Box("Clear default values for new products", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    try {
      Module1().SharedConnection->Execute("DELETE FROM Products WHERE PLU=" + std::string(kDefaultPlu));
    } catch (const std::exception& e) {
      LogPrintf("frmProduct clear defaults: %s", e.what());
    }
  };
  onPage = [this](int p) {
    // The key is empty while the buttons and hints change, and is set again before SearchTabEntry
    // runs.
    currentTab.clear();
    const std::string key = TabKey(p);
    // These four act on the shown product and are switched off on the search page; "new" is left
    // as it is.
    for (const char* tag : {"update", "restore", "delete", "cancel"})
      if (BoundControl* b = CommandByTag(tag)) b->enabled = key != "OtherProducts";
    ShowLinkHints(key == "PLULink");
    currentTab = key;
    if (key == "OtherProducts") SearchTabEntry();
    // The tab's first box takes the focus.
    if (focus && key == "More") focus("dcListCond");
    if (focus && key == "Prices") focus("txtPrice");
  };
}

frmProductForm::~frmProductForm() {
  // The product tree and the search list hold a node and an entry a product, many small blocks: with
  // a large catalogue freeing them takes longer than the next list's load and first paint, so they
  // go once the windows have painted (at once without them).
  if (MainFrame* frame = Frame()) {
    // Both members are moved out, so the form's own destruction finds them empty. The lambda
    // shares ownership with this local pointer, and the blocks are freed when the later of the two
    // lets go.
    auto held = std::make_shared<std::pair<DragTree, std::vector<CheckListEntry>>>(std::move(sstp1), std::move(ugPlu.entries));
    frame->Forms().AfterPaints([held]() mutable { held.reset(); });
  }
}

const char* frmProductForm::TabKey(int page) { return page >= 0 && page < 9 ? kTabKeys[page] : ""; }

// Buttons are known by their tip text, ignoring case, so a changed tip also changes what onPage
// can find. Empty places in cmdCommands are skipped, and a null answer has to be tested by the
// caller.
BoundControl* frmProductForm::CommandByTag(const std::string& tag) const {
  for (BoundControl* b : cmdCommands)
    if (b && brenlo::text::EqualNoCase(b->tip, tag)) return b;
  return nullptr;
}

void frmProductForm::ShowLinkHints(bool show) {
  Picture1.tip = show ? "To remove a product from the tied\nPLU list, select it and press\nthe delete button." : "";
  Picture2.tip = show ? "Drag products from the left window\nto the desired position in the\nright window." : "";
}

// Stores the source without calling it. BindControls asks it for the row later, so it has to be
// set before the first product is shown, as MakeForm does.
void frmProductForm::SetNextPluRow(std::function<std::shared_ptr<ado::Recordset>()> source) {
  nextPluSource_ = std::move(source);
}

// Besides giving the query, clears what was noted for the product shown before: the image flag,
// the tied columns emptied by a save and a pending number check. Without this they would be
// applied to the next product.
std::string frmProductForm::RowSource(ado::Recordset& rs) {
  doKPImageUpdate = false;
  tiedCleared.clear();
  labDspFollowOn.visible = false;
  Timer1.Stop();
  return "SELECT * FROM Products WHERE PLU=" + std::to_string(rs.Get("PLU").AsI8());
}

void frmProductForm::BindControls() {
  binder.Bind(txtPLU, "PLU");
  txtPLU.enabled = false;
  binder.Bind(txtKPImagePath, "KPImagePath");
  binder.Bind(txtDescription, "Description");
  {
    // L6: the six letters, stored as themselves.
    auto vat = std::make_shared<ValueList>();
    vat->boundColumn = vat->listField = "VAT";
    vat->rows = std::make_shared<ado::Recordset>();
    vat->rows->AppendField("VAT", ado::adChar, 1);
    vat->rows->OpenInMemory();
    for (const char* letter : {"A", "B", "C", "D", "E", "F"}) {
      vat->rows->AddNew();
      vat->rows->Put(0, Variant::FromText(letter));
      vat->rows->Update();
    }
    vat->Load();
    dcVAT.list = vat;
  }
  binder.Bind(dcVAT, "VAT");
  // L7: the modifiers; the shown one is the product number's last digit.
  dcMod.list = ValueList::Query("SELECT * FROM PLUModifiers ORDER BY ModNo", "ModNo", "Name");
  try {
    // PLU 50013 shows modifier 3. With no row the code is 0, and a PLU that cannot be read shows
    // none.
    dcMod.SetCode(Variant::FromI8(Row() && !Row()->IsEOF() ? Row()->Get("PLU").AsI8() % 10 : 0));
  } catch (const std::exception&) {
    dcMod.SetCode(Variant());
  }
  // Stays locked even when the modifier is visible, because the value follows from the PLU and is
  // not bound to a column.
  dcMod.enabled = false;
  dcDept.list = ValueList::Query("SELECT DptNo AS Dept, [Name] FROM Depts WHERE DptNo>0", "Dept", "Name");
  binder.Bind(dcDept, "Dept");
  dcType.list = ValueList::Query(
      "SELECT FieldIndex AS ProdType, sValue FROM SysValues  WHERE FieldName='PluType'  AND FieldIndex <> 90 ORDER BY FieldIndex",
      "ProdType", "sValue");
  binder.Bind(dcType, "ProdType");
  dcPriceType.list = ValueList::Query(
      "SELECT FieldIndex AS PriceType, sValue FROM SysValues  WHERE FieldName='PriceType' ORDER BY sValue", "PriceType", "sValue");
  binder.Bind(dcPriceType, "PriceType");
  dcAgeVerify.list = ValueList::FirstRowThenQuery(
      "SELECT FieldIndex AS AgeVerify, (CAST(iValue AS CHAR(2))) AS sAge FROM SysValues WHERE FieldName='AgeVerify' ORDER BY iValue",
      "AgeVerify", "sAge", 0, "No");
  binder.Bind(dcAgeVerify, "AgeVerify");
  // ProdCat is stored one below the FieldIndex: index 1 is category 0, and index 0 would be -1,
  // the value FollowOnRule looks for. ListShowXtra adds the 1 back when it looks up the text.
  dcCategory.list = ValueList::Query(
      "SELECT FieldIndex-1 AS ProdCat, sValue FROM SysValues  WHERE FieldName='Category' AND [FieldIndex] <= 99 AND "
      "[sValue] <> '' ORDER BY FieldIndex",
      "ProdCat", "sValue");
  binder.Bind(dcCategory, "ProdCat");
  const struct { BoundControl* c; const char* column; } lists[] = {
      {&dcListCond, "ListMenu"}, {&dcListQual, "ListQual"}, {&dcListExtras, "ListExtra"}};
  for (const auto& l : lists) {
    // ListNo is renamed to the bound column, so that the three combos can share one query text
    // while each list has the code column its binding uses.
    l.c->list = ValueList::FirstRowThenQuery(std::string("SELECT ListNo AS ") + l.column +
                                                 ", (CAST(ListNo AS CHAR(5)) + Description) AS Title FROM ListHdrs ORDER BY ListNo",
                                             l.column, "Title", 0, "None");
    binder.Bind(*l.c, l.column);
  }
  // One list object serves the six combos, so the table is queried through a single list and the
  // choices cannot differ between them.
  auto allergens = ValueList::FirstRowThenQuery("SELECT * FROM Allergies ORDER BY [AllergyCode]", "AllergyCode", "Description",
                                                0, "None");
  for (int n = 1; n <= 6; ++n) {
    dcAllergyCode[n]->list = allergens;
    binder.Bind(*dcAllergyCode[n], "AllergyCode" + std::to_string(n));
  }
  labInfo.text = " The order of the allergy codes is not relevant";
  dcLinkType.list = ValueList::Fixed("LinkType", "LinkDesc", 20, {{0, "None"}, {1, "Parent-total"}, {2, "individual"}});
  binder.Bind(dcLinkType, "LinkType");
  dcExternalProcess.list =
      ValueList::Fixed("ExternalProcess", "Desc", 5, {{0, "None"}, {1, " 1"}, {2, " 2"}, {3, " 3"}, {4, " 4"}});
  binder.Bind(dcExternalProcess, "ExternalProcess");
  binder.Bind(chkFreeText, "FreeText");
  binder.Bind(chkShowDescriptionWithFreeText, "ShowDescriptionWithFreetext");
  binder.Bind(chkAllowTracking, "AllowTracking");
  binder.Bind(chkDiscountable, "Discount");
  binder.Bind(chkDiscountStaff, "DiscountStaff");
  binder.Bind(chkAllowPLUEANOnReceipt, "AllowPLUEANOnReceipt");
  binder.Bind(chkAllowModifier, "AllowModifier");
  binder.Bind(chkAutoQuantity, "AutoQuantity");
  binder.Bind(chkKPConsolidateTop, "KPConsolidateTop");
  for (int n = 1; n <= 10; ++n) binder.Bind(*txtPrice[n], "Price" + std::to_string(n));
  for (int n = 1; n <= 9; ++n) binder.Bind(*sscDsp[n - 1], "Dsp" + std::to_string(n));
  // A code left from the previous product must not stay here, since CmdUpdate would add it to this
  // one.
  txtBarcode.SetText("");
  // The source is asked until it has once given a recordset; after that the row is just shown
  // again. The number has its own binder because it lives in SysValues and not in the product row,
  // so flushing the product's binder does not involve it.
  if (!nextPlu_.Recordset() && nextPluSource_) {
    if (std::shared_ptr<ado::Recordset> rs = nextPluSource_()) {
      nextPlu_.SetRecordset(std::move(rs));
      nextPluBinder_.Bind(txtNextPlu, "iValue");
    }
  }
  if (nextPlu_.Recordset()) nextPluBinder_.ShowRow();
}

void frmProductForm::Activate() {
  defaultPLU = kDefaultPlu;
  // Set before the connection test and the loading, so a failed start is not repeated for each
  // product shown. OnUnload clears the flag, and the next showing tries again.
  activated_ = true;
  if (!Module1().SharedConnection) return;
  try {
    adodcPlu.RecordSource = SearchQuery();
    sortColumn = 0;
    labSearch.text = "PLU Search";
    txtSearch.digitsOnly = true;
    LoadSearchList();
  } catch (const std::exception& e) {
    LogPrintf("frmProduct search list: %s", e.what());
  }
  // The tree is kept while the window stays loaded; OnUnload makes the next activation load it
  // anew.
  if (!treeLoaded_) LoadProductTree();
  ShowAll();
}

// Gives 0 when there is no current row, when its PLU is null or empty, and when reading fails, so
// callers need no exception handling of their own.
int64_t frmProductForm::ShownPlu() const {
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF() && !rs->IsBOF()) {
      const Variant plu = rs->Get("PLU");
      if (!plu.IsNull() && !plu.IsEmpty()) return plu.AsI8();
    }
  } catch (const std::exception&) {
  }
  return 0;
}

void frmProductForm::PendingIntoRow() {
  // A tied list that differs from the row is a change of the row: the question asks about it.
  if (TiedChanged()) SaveTiedProducts();
}

void frmProductForm::OnUnload() {
  activated_ = false;
  treeLoaded_ = false;
}

void frmProductForm::AfterShow() {
  if (!activated_) Activate();
  ShowKPImage();
  LoadBarcodes();
  sscBCAdd.enabled = false;
  LoadTiedProducts();
  FollowOnRule();
  // The click handler keeps this in step while the user works; here it is set from the row just
  // loaded.
  chkShowDescriptionWithFreeText.visible = chkFreeText.value != 0;
  if (focus) focus("txtDescription");
}

void frmProductForm::ShowExtras() {
  ado::Recordset* rs = Row();
  // -1 matches no option, so a null priority leaves all ten unmarked, whereas a stored 0 marks
  // "None".
  int priority = -1;
  bool image = false;
  try {
    if (rs && !rs->IsEOF()) {
      const Variant p = rs->Get("DspPriority");
      priority = p.IsNull() || p.IsEmpty() ? -1 : p.AsI4();
      image = !rs->Get("KPImage").IsNull() && !rs->Get("KPImage").IsEmpty();
    }
  } catch (const std::exception&) {
  }
  for (int n = 0; n < 10; ++n) ssoDsp[n]->value = n == priority ? 1 : 0;
  // The box tells whether the row holds an image. CmdUpdate reads it the other way round:
  // unchecked, it empties the column.
  chkImagePrint.value = image ? 1 : 0;
}

void frmProductForm::SetDspEnabled(bool on) {
  for (BoundControl* c : sscDsp) c->enabled = on;
  for (BoundControl* c : ssoDsp) c->enabled = on;
}

// Category -1 locks the printer controls and shows the notice; a null category, another value or a
// failed read leaves them usable. The stored printer columns are not touched, so changing the
// category back brings the earlier choice into use again.
void frmProductForm::FollowOnRule() {
  bool assigned = true;
  try {
    if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
      const Variant cat = rs->Get("ProdCat");
      assigned = cat.IsNull() || cat.IsEmpty() || cat.AsI4() != -1;
    }
  } catch (const std::exception&) {
  }
  labDspFollowOn.visible = !assigned;
  SetDspEnabled(assigned);
  ShowAll();
}

void frmProductForm::AdjustPermissions() {
  clsDB* db = Session();
  clsDBTable* t = CurrentTable();
  // Without a session or a current table the prices are locked. WillChangeRecord asks for the same
  // right at the save, which also covers prices typed in the grid.
  const bool prices = db && t && db->IsAllowed0(t->PermitCategory(), 5);
  for (int n = 1; n <= 10; ++n) txtPrice[n]->enabled = spnPrice[n]->enabled = prices;
  ShowAll();
}

// True means the number in the box already has a row. The flag governs the message alone: the
// focus goes back to the box in either case. A failed lookup counts as not taken, so the check
// itself does not block the user.
bool frmProductForm::PluTaken(bool tell) {
  int64_t plu = 0;
  // A PLU box that holds no number looks nothing up.
  if (!ParseWholeNumber(txtPLU.text, plu)) return false;
  Variant found;
  try {
    found = SharedSql().QueryValue("SELECT PLU FROM Products WHERE PLU=?", {Variant::FromI8(plu)});
  } catch (const std::exception&) {
    return false;
  }
  if (found.IsEmpty()) return false;
  if (tell) Prompt().Box("Product " + std::string(brenlo::text::TrimBlanks(txtPLU.text)) + " already exists", MB_OK);
  if (focus) focus("txtPLU");
  return true;
}

bool frmProductForm::ValidateProduct() {
  clsDBTable* t = CurrentTable();
  // An existing product would find its own row here, so the lookup is limited to new ones.
  if (t && t->TabOp() == "new" && PluTaken(true)) return false;
  // A blank price or one such as "abc" becomes 0, while "1.50" is left as typed.
  for (int n = 1; n <= 10; ++n)
    if (!IsNumberText(txtPrice[n]->text)) txtPrice[n]->SetText("0");
  // Must follow the price loop, so that the corrected zeros reach the row along with the other
  // values.
  binder.Flush();
  return true;
}

void frmProductForm::PluCheckTimer() {
  // Stopped before the check, because a timer left running could fire again while the message box
  // is open.
  Timer1.Stop();
  clsDBTable* t = CurrentTable();
  if (t && t->TabOp() == "new") PluTaken(true);
}

void frmProductForm::CmdNew() {
  Timer1.Stop();
  if (ado::Recordset* rs = Row(); rs && !rs->IsEOF() && !rs->IsBOF()) {
    const Variant plu = rs->Get("PLU");
    if (!plu.IsNull() && !plu.IsEmpty()) {
      // The tied list goes into the row first, so that the question about unsaved changes covers
      // it too. If the user backs out there, nothing of the new product has begun.
      SaveTiedProducts();
      if (!ConfirmSaveChanges(*rs)) return;
    }
  }
  ado::Recordset& rs = OpenRow();
  // MakeNewProduct can arrive here before any product was shown, when nothing is bound yet.
  if (binder.Bound().empty()) BindControls();
  rs.AddNew();
  // From here until the operation changes, PluTaken is consulted, CmdUpdate scrolls the grid to
  // the saved row, and CmdDelete just abandons the entry.
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
  txtPLU.enabled = true;
  LoadDefaultsIntoRecord("Products", "PLU", defaultPLU, rs);
  binder.ShowRow();
  // Emptied after ShowRow, which would otherwise put back whatever number the row holds once the
  // defaults are loaded.
  txtPLU.SetText("");
  LoadTiedProducts();
  LoadBarcodes();
  FollowOnRule();
  if (focus) focus("txtPLU");
}

void frmProductForm::DoNewProduct(const std::string& code) {
  RunCommand("new");
  // Has to come after the command, because CmdNew empties the box.
  txtPLU.SetText(code);
  ShowAll();
}

void frmProductForm::CmdUpdate() {
  Timer1.Stop();
  if (!ValidateProduct()) return;
  // A code still waiting in the barcode box is added first, with Add's checks; a refused one stays
  // in the box and the product is saved without it.
  if (!brenlo::text::TrimBlanks(txtBarcode.text).empty()) BarcodeAdd();
  // Writes the tied list into the row, so it must come before rs.Update to be part of this save.
  SaveTiedProducts();
  ado::Recordset& rs = OpenRow();
  clsDBTable* t = CurrentTable();
  // Read before the save, since the answer is still needed after Update and RowReShow.
  const bool isNew = t && t->TabOp() == "new";
  if (chkImagePrint.value == 0) {
    // Has to be raised before rs.Update: BeforeChange hands the flag to helper_, and a change
    // written without it would not be marked as touching the image.
    doKPImageUpdate = true;
    rs.Put("KPImage", Variant::Null());
  }
  if (isNew) doKPImageUpdate = true;
  rs.Update();
  RowReShow();
  if (isNew)
    if (MainFrame* f = Frame()) f->ScrollGridToPlu(std::string(brenlo::text::TrimBlanks(txtPLU.text)), true);
  txtPLU.enabled = false;
}

void frmProductForm::CmdCancel() {
  Timer1.Stop();
  txtPLU.enabled = false;
  DetailForm::CmdCancel();
}

// Picks the product the grid goes to after a deletion: the one before, or the one after when the
// first row goes. In a list of 10, 20 and 30, deleting 20 gives 10 and deleting 10 gives 20. "0"
// means there is none, as with a single row or a failed read.
void frmProductForm::FindNeighbourPlu() {
  NeighbourPlu = "0";
  try {
    MainFrame* f = Frame();
    auto list = f ? f->Adodc1.Recordset() : nullptr;
    if (!list) return;
    int band = 0;
    long bookmark = 0;
    // Moving is done on a clone, so the grid's own current row stays put.
    auto copy = list->Clone();
    if (f->Grid().SelectedRow(band, bookmark) && band == 0) copy->SetBookmark(bookmark);
    else copy->SetBookmark(list->Bookmark());
    // Once the clone stands before the first row it has no row to count from, so the place is kept
    // here for the way back.
    const long here = copy->Bookmark();
    copy->MovePrevious();
    if (copy->IsBOF()) {
      copy->SetBookmark(here);
      copy->MoveNext();
    }
    if (!copy->IsEOF() && !copy->IsBOF()) NeighbourPlu = copy->Get("PLU").AsText();
  } catch (const std::exception&) {
    NeighbourPlu = "0";
  }
}

void frmProductForm::CmdDelete() {
  Timer1.Stop();
  ado::Recordset& rs = OpenRow();
  // Drops typed changes and a row begun by CmdNew, so neither gets written along with the
  // deletion.
  rs.CancelUpdate();
  if (TableRowCount("Products") <= 1) {
    Prompt().Box("You may not delete the last record", MB_OK);
    return;
  }
  txtPLU.enabled = false;
  clsDBTable* t = CurrentTable();
  // A new product is not in the table yet; cancelling the row above has already removed it, and
  // there is nothing to delete or scroll to.
  if (t && t->TabOp() == "new") {
    t->SetTabOp("update");
    return;
  }
  // Must run before the deletion, while the product still has a place in the list.
  FindNeighbourPlu();
  if (t) t->SetTabOp("delete");
  rs.Delete();
  // The one-row recordset is read again before the window is redrawn, so that RowReShow does not
  // work on the deleted row.
  Adodc1.Refresh(Module1().SharedConnection.get());
  RowReShow();
  if (NeighbourPlu != "0")
    if (MainFrame* f = Frame()) f->ScrollGridToPlu(NeighbourPlu, false);
}

void frmProductForm::CmdRestore() {
  Timer1.Stop();
  DetailForm::CmdRestore();
  txtPLU.enabled = false;
}

// -- the adapter

clsProducts::clsProducts() : clsCatalogueAdapter(*FindCatalogueMember("clsProducts")) {
  // An operation 5 whose image was removed: the library's UPDATE leaves NULL columns out, so the
  // tills would go on printing the old image.
  helper_.AfterScriptEntry = [this](int op) {
    if ((op != 0 && op != 5) || helper_.KeyKind(0) != 1) return;
    int64_t plu = 0;
    if (!ParseWholeNumber(helper_.KeyText(0), plu)) return;
    // Tied products the save took off the list: NULL columns are left out of the entry as well.
    if (HasForm() && !Product().tiedCleared.empty()) {
      std::string set;
      for (int n : Product().tiedCleared) {
        const std::string column = "TiedPLU" + std::to_string(n);
        try {
          // Writes just the columns that are still NULL in the table. A column filled again since,
          // a missing product and a failed read are passed over. The column name is joined into
          // the text because a parameter cannot stand for a name.
          if (!SharedSql().QueryValue("SELECT " + column + " FROM Products WHERE PLU=?", {Variant::FromI8(plu)}).IsNull()) continue;
        } catch (const std::exception&) {
          continue;
        }
        // Columns 2 and 5 of product 100 make one statement: UPDATE Products SET [TiedPLU2]=NULL,
        // [TiedPLU5]=NULL WHERE PLU=100.
        set += (set.empty() ? " UPDATE Products SET [" : ", [") + column + "]=NULL";
      }
      // Emptied even when nothing is written, so that a later entry does not repeat these columns.
      Product().tiedCleared.clear();
      if (!set.empty()) {
        ScriptPrint((set + " WHERE PLU=" + std::to_string(plu)).c_str());
        ScriptPrint("--->GO");
      }
    }
    if (op != 5) return;
    try {
      const Variant image = SharedSql().QueryValue("SELECT KPImage FROM Products WHERE PLU=?", {Variant::FromI8(plu)});
      // An image that is still there needs no entry. A product that was not found gives an empty
      // value, not a null one, and ends here as well.
      if (!image.IsNull()) return;
    } catch (const std::exception&) {
      return;
    }
    ScriptPrint((" UPDATE Products SET [KPImage]=NULL WHERE PLU=" + std::to_string(plu)).c_str());
    ScriptPrint("--->GO");
  };
}

clsProducts::~clsProducts() = default;

std::shared_ptr<ado::Recordset> clsProducts::NextPluRow() {
  if (nextPluOpened_) return rsNxtPlu;
  // Set before the attempt, so it is made once: after a failure each later call gets null, the box
  // stays unbound and AfterInsert leaves the row alone.
  nextPluOpened_ = true;
  // The next automatic number: 50000 on a new database, raised by 10 at each use.
  try {
    if (Module1().SharedConnection) {
      const Variant have = SharedSql().QueryValue("SELECT iValue FROM SysValues WHERE FieldName='NextAutoPLU'");
      if (have.IsEmpty())
        Module1().SharedConnection->Execute(
            "INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('NextAutoPLU', 0, 50000, 0, '')");
      rsNxtPlu = std::make_shared<ado::Recordset>();
      // Opened with optimistic locking because the same recordset is written to: the window's
      // binder and AfterInsert both use it.
      rsNxtPlu->Open("SELECT * FROM SysValues WHERE FieldName='NextAutoPLU'", *Module1().SharedConnection,
                     ado::adOpenStatic, ado::adLockOptimistic);
    }
  } catch (const std::exception& e) {
    LogPrintf("clsProducts NextAutoPLU: %s", e.what());
    rsNxtPlu.reset();
  }
  return rsNxtPlu;
}

std::unique_ptr<DetailForm> clsProducts::MakeForm() {
  auto f = std::make_unique<frmProductForm>();
  f->SetNextPluRow([this] { return NextPluRow(); });
  // A plain pointer will do, since the handlers below are stored in the form itself and go when it
  // goes.
  frmProductForm* form = f.get();
  auto pageChange = f->onPage;
  f->onPage = [this, form, pageChange](int p) {
    // The form's own handler runs first because it sets currentTab, which is copied next. In the
    // reverse order CurrentTab would be one page behind, and UseBarcode would judge by the wrong
    // page.
    if (pageChange) pageChange(p);
    CurrentTab = form->currentTab;
  };
  auto barcodeChange = f->txtBarcode.onChange;
  f->txtBarcode.onChange = [this, form, barcodeChange] {
    // Copied before the form's handler runs, so code called from there already finds the new text.
    BarcodeBox = form->txtBarcode.text;
    if (barcodeChange) barcodeChange();
  };
  f->showProduct = [this](ado::Recordset& rs) {
    // Goes through the adapter and not straight to the form, so that the price permissions are
    // applied to this product as well.
    DetailShow(rs);
    Show();
  };
  return f;
}

std::string clsProducts::ListQuery() {
  // The order of the columns matters: ListViewAdjust formats columns 2 to 5 by position and gives
  // one width for each of the 26. The names with a blank, such as "Price 1", matter too, since
  // WillChangeRecord looks for them.
  std::string q = "SELECT PLU, Description";
  for (int n = 1; n <= 4; ++n) q += ", Price" + std::to_string(n) + " AS [Price " + std::to_string(n) + "]";
  q += ", Dept, VAT,  ProdType as [Type], ProdCat as Cat";
  q += ", ListMenu, ListQual, ListExtra, PriceType, Discount";
  for (int n = 1; n <= 9; ++n) q += ", Dsp" + std::to_string(n);
  q += ", DspPriority, [FreeText]";
  q += " FROM Products WHERE PLU<99999999999999";
  q += " AND [ProdType] <> 90";
  q += " ORDER BY PLU";
  return q;
}

void clsProducts::ListLoad(const brenlo::sql::Variant&) {
  // A product with PLU 1 when none is listed (the defaults row and system products are not).
  try {
    // Uses the same two conditions as ListQuery. If they drifted apart, an empty grid could go
    // without its first row, or one could be requested although products are listed.
    const Variant any = SharedSql().QueryValue("SELECT PLU FROM Products WHERE PLU<99999999999999 AND [ProdType] <> 90");
    if (any.IsEmpty()) EnsureFirstRow("SELECT * FROM Products WHERE PLU=1", 1);
  } catch (const std::exception& e) {
    LogPrintf("clsProducts::ListLoad: %s", e.what());
  }
  LoadList(ListQuery());
}

void clsProducts::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  // The settings are tried in separate blocks, so a column the grid does not have costs its own
  // setting and leaves the others in force.
  try {
    f->GridKeyColumns(0, "PLU");
  } catch (const std::exception&) {
  }
  try {
    f->GridColumnCaption(0, "DspPriority", "Priority printer");
  } catch (const std::exception&) {
  }
  for (int n = 1; n <= 9; ++n) {
    try {
      f->GridColumnCaption(0, "Dsp" + std::to_string(n), "KP " + std::to_string(n));
    } catch (const std::exception&) {
    }
  }
  try {
    for (int c = 2; c <= 5; ++c) f->GridColumnFormat(0, c, "0.00");   // the four prices
  } catch (const std::exception&) {
  }
  try {
    // One width for each column of ListQuery in its order: PLU 5, Description 16, the four prices
    // 5 each, and so on to FreeText.
    f->GridAdjust("5,16,5,5,5,5,4,3,3,3,7,7,7,4,4,4,4,4,4,4,4,4,4,4,6,5");
  } catch (const std::exception&) {
  }
  try {
    f->GridColumnLook(0, "PLU", kAlignLeft, 0xC0FFFF);   // light yellow
    f->GridColumnLook(0, "VAT", kAlignCenter);
  } catch (const std::exception&) {
  }
}

bool clsProducts::ListShowXtra(GridCell* cell, std::string& text) {
  // This text remains when the cell is missing or not a number, when no row is found and when the
  // query fails. False is returned just for columns that have no explanation to show.
  text = "???";
  if (!cell) return true;
  try {
    const std::string& key = cell->key;
    const std::string value = cell->value.IsNull() || cell->value.IsEmpty() ? std::string() : cell->value.AsText();
    if (key == "Discount") {
      text = value == "0" ? "not discountable" : "discountable";
      return true;
    }
    std::string query;
    long long n = 0;
    const bool number = brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(value)), n);
    if (key == "Dept") {
      query = "SELECT Name from Depts WHERE DptNo=?";
    } else if (key == "Cat") {
      query = "SELECT sValue FROM SysValues WHERE FieldName='Category' AND FieldIndex=?";
      // The grid holds ProdCat, one below the FieldIndex: a cell with 4 is looked up as 5.
      n += 1;
    } else if (key == "Type") query = "SELECT sValue FROM SysValues WHERE FieldName='PluType' AND FieldIndex=?";
    else if (key == "PriceType") query = "SELECT sValue FROM SysValues WHERE FieldName='PriceType' AND FieldIndex=?";
    else if (key == "ListMenu" || key == "ListQual" || key == "ListExtra") {
      // 0 is the "None" entry of the window's list combos and has no header row to look up.
      if (value == "0") {
        text = "No list";
        return true;
      }
      query = "SELECT Description FROM ListHdrs WHERE ListNo=?";
    } else {
      return false;
    }
    // A cell that is no number finds nothing: its text never goes into the query.
    if (!number) return true;
    const Variant found = SharedSql().QueryValue(query, {Variant::FromI8(static_cast<int64_t>(n))});
    if (!found.IsEmpty()) text = std::string(brenlo::text::TrimBlanks(found.AsText()));
  } catch (const std::exception&) {
  }
  return true;
}

void clsProducts::DetailShow(ado::Recordset& rs) {
  try {
    Record("DetailShow clsProducts " + (rs.IsOpen() && !rs.IsEOF() ? rs.Get("PLU").AsText() : std::string()));
  } catch (const std::exception&) {
  }
  clsCatalogueAdapter::DetailShow(rs);
  // Follows the base call, so the price boxes end up as the permissions demand, whatever showing
  // the row did to them.
  Product().AdjustPermissions();
}

void clsProducts::AfterInsert(GridRow* row) {
  if (!row || !NextPluRow()) return;
  try {
    if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
    // Read afresh, so that a number raised since the last use is not given out a second time.
    rsNxtPlu->Requery();
    const int32_t next = rsNxtPlu->Get("iValue").AsI4();
    row->SetCell("PLU", Variant::FromText(std::to_string(next)));
    // With 50000 stored, the row gets 50000 and 50010 is kept for the next. A step of 10 preserves
    // the last digit, which the window reads as the modifier.
    rsNxtPlu->Put("iValue", Variant::FromI4(next + 10));
    rsNxtPlu->Update();
  } catch (const std::exception& e) {
    LogPrintf("clsProducts::AfterInsert: %s", e.what());
  }
}

// With no form made there can be no image change pending, so the flag is false and Product() is
// not called.
void clsProducts::BeforeChange() { helper_.KPImageUpdate = HasForm() && Product().doKPImageUpdate; }

bool clsProducts::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  // The prices follow operation 5 of the category alone, in the grid as in the window.
  if (reason == ado::adRsnUpdate && status == ado::adStatusOK && helper_.ChangeOp() == 0) {
    bool pricesChanged = false;
    for (int n = 1; n <= 10 && !pricesChanged; ++n) {
      // The grid's list names the first four "Price 1" to "Price 4".
      int i = rs.FieldIndex("Price" + std::to_string(n));
      if (i < 0) i = rs.FieldIndex("Price " + std::to_string(n));
      // A recordset may lack some of the bands, as the grid's list does from the fifth on; what it
      // does not hold cannot have changed.
      if (i < 0) continue;
      const ado::Field& f = rs.Fields(i);
      // One differing band is enough and ends the loop. Changes to other columns do not need the
      // price right.
      pricesChanged = !(f.Value == f.OriginalValue);
    }
    clsDB* db = Session();
    // A missing session counts as not allowed. The refusal returns before the common check, so
    // that one sees just the changes that passed here.
    if (pricesChanged && !(db && db->IsAllowed0(PermitCategory(), 5))) {
      Prompt().Box("You are not authorized\rfor this operation", MB_OK | MB_ICONEXCLAMATION);
      status = ado::adStatusCancel;
      return false;
    }
  }
  return clsCatalogueAdapter::WillChangeRecord(reason, count, status, rs);
}

void clsProducts::ATabClose() {
  // Tests the pointer itself, so closing a list whose window was never opened does not make one.
  if (form_) form_->UnloadForClose();
  Prompt().PromptUnload();
}

bool clsProducts::IsBarcodeTab() {
  Record("clsProducts.IsBarcodeTab " + (CurrentTab.empty() ? std::string("General") : CurrentTab));
  return CurrentTab == "Barcodes";
}

void clsProducts::UseBarcode(const std::string& barcode) {
  Record("clsProducts.UseBarcode " + barcode);
  // Codes are taken on the Barcodes page alone. The code just fills the box; it is added to the
  // product by the Add button, or by CmdUpdate if it still waits there at the save.
  if (CurrentTab != "Barcodes") return;
  BarcodeBox = barcode;
  if (HasForm()) Product().txtBarcode.SetText(barcode);
}

void clsProducts::MakeNewProduct(const std::string& plu) {
  Record("clsProducts.MakeNewProduct " + plu);
  // The entry is prepared before Show, so the window comes up with the number already in its box.
  Product().DoNewProduct(plu);
  Show();
}

}  // namespace brenlo::manager
