// The promotion editor's form: its controls and lists, loading a promotion, the commands and closing.
#include "manager/promotions/frmPromos2015.h"

#include <cmath>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/NumberText.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// Builds the promotion editor and moves one promotion between its controls and its row. RowSource
// takes the key and sets Loading, BindControls ties plain columns to controls, and AfterShow calls
// DetailRefresh for what needs more than a binding, then clears Loading. Category ticks live
// outside the row, so the commands and the unload put them there through TicksIntoRow before the
// shared DetailForm code looks at it. Change handlers test Loading to tell the form's own filling
// from the user's typing. The validate buttons decide whether cmdCommands[1] may be pressed.
frmPromos2015Form::frmPromos2015Form()
    : DetailForm("frmPromos2015", "Promotions"),
      labPromNo(AddLabel("labPromNo", "Promo No:")),
      txtDescription(AddText("txtDescription", "Description:", 20)),
      dcType(AddCombo("dcType", "Type:")),
      labVal(AddLabel("labVal", "")),
      txtValue(AddText("txtValue", "", 0)),
      labValue(AddLabel("labValue", "")),
      txtTrip((labU[0] = &Add(ControlKind::Label, "labU", "", 0), AddText("txtTrip", "Trip:", 0))),
      labTrip(AddLabel("labTrip", "")),
      framFlexType((labU[1] = &Add(ControlKind::Label, "labU", "", 1), AddLabel("framFlexType", ""))),
      optFlexPromoType{&AddOption("optFlexPromoType", "fixed", 0), &AddOption("optFlexPromoType", "by value", 1),
                       &AddOption("optFlexPromoType", "by covers", 2)},
      dcUsage(AddCombo("dcUsage", "Promo Usage:")),
      dcDept(AddCombo("dcDept", "Assign to Dept:")),
      dcTimeplanMode(AddCombo("dcTimeplanMode", "Timeplan mode:")),
      txtUseGate(AddText("txtUseGate", "Use gate:", 3)),
      Picture1(AddLabel("Picture1", "")),
      chkGratuity(AddCheck("chkGratuity", "Export as gratuity:")),
      chkVat(AddCheck("chkVat", "Apply VAT:")),
      chkAllowMyPromoOnPromo(AddCheck("chkAllowMyPromoOnPromo", "Apply to other promos:")),
      chkAllowPromoOnMyPromo(AddCheck("chkAllowPromoOnMyPromo", "Discountable:")),
      chkReasons(AddCheck("chkReasons", "Reasons:")),
      labLegacyPromo(AddLabel("labLegacyPromo", "")),
      dcFilterType(AddCombo("dcFilterType", "Filter type:")),
      framAnalysisCats(AddLabel("framAnalysisCats", "")),
      lvAnalysis(AddCheckList("lvAnalysis", "")),
      optShow{&AddOption("optShow", "Selected only", 0), &AddOption("optShow", "All", 1)},
      cmdACSetAll(AddButton("cmdACSetAll", "Set all")),
      cmdACClearAll(AddButton("cmdACClearAll", "Clear all")),
      cmdACUndo(AddButton("cmdACUndo", "Undo")),
      framOfferGroup(AddLabel("framOfferGroup", "")),
      dcFilterOfferGroup(AddCombo("dcFilterOfferGroup", "Offer Group:")) {
  width = 8400;
  height = 7200;
  tabsName = "SSActiveTabs1";
  // The captions are also the page names: a control belongs to a tab when its page holds the same
  // text, so a renamed tab needs the new name in the two page loops or the AddRangeTab calls
  // below.
  tabs.Add("Main");
  tabs.Add("Filter");
  tabs.Add("Value Ranges", "FlexPromosVal");
  tabs.Add("Covers Ranges", "FlexPromosCov");
  pages = tabs.Captions();
  // The pointer goes to a member of this form, so it stays good as long as the form does.
  keyedTabs = &tabs;
  // Both range tabs come from one routine; they differ in the index (0 value, 1 covers), in the
  // length of the start boxes (7 and 4) and in the control names.
  AddRangeTab(0, "Value Ranges", "txtValLo", "txtValHi", "txtByValpc", 7, txtValLo, txtValHi, txtByValpc, cmdValValidate,
              Picture2, "Picture2", "cmdValValidate");
  AddRangeTab(1, "Covers Ranges", "txtCovLo", "txtCovHi", "txtByCovpc", 4, txtCovLo, txtCovHi, txtByCovpc, cmdCovValidate,
              Picture3, "Picture3", "cmdCovValidate");
  for (BoundControl* c : {&dcType, &labVal, &txtValue, &labValue, labU[0], &txtTrip, &labTrip, labU[1], &framFlexType,
                          optFlexPromoType[0], optFlexPromoType[1], optFlexPromoType[2], &dcUsage, &dcDept,
                          &dcTimeplanMode, &txtUseGate, &Picture1, &chkGratuity, &chkVat, &chkAllowMyPromoOnPromo,
                          &chkAllowPromoOnMyPromo, &chkReasons, &labLegacyPromo})
    c->page = "Main";
  for (BoundControl* c : {&dcFilterType, &framAnalysisCats, &lvAnalysis, optShow[0], optShow[1], &cmdACSetAll,
                          &cmdACClearAll, &cmdACUndo, &framOfferGroup, &dcFilterOfferGroup})
    c->page = "Filter";
  AddCommandBar();

  labVal.text = "Value:";
  // Both labU labels were created inside the initializers of txtTrip and framFlexType, which puts
  // each just before that control in the order of creation; here they only get their text.
  labU[0]->text = "%";
  labU[1]->text = "p";
  framFlexType.text = " Value type ";
  framAnalysisCats.text = " Analysis categories ";
  Picture1.text = "?";
  txtUseGate.digitsOnly = true;
  txtTrip.digitsOnly = true;
  txtValue.decimalOnly = true;
  lvAnalysis.headers = {{"No.", 1.0 / 6}, {"Analysis category", 5.0 / 6}};
  analysisFrame_ = {&framAnalysisCats, &lvAnalysis, optShow[0], optShow[1], &cmdACSetAll, &cmdACClearAll, &cmdACUndo};
  offerFrame_ = {&framOfferGroup, &dcFilterOfferGroup};
  // Starts at 1 because band 0 has a fixed, read-only start of 0.
  for (int i = 1; i < kBands; ++i) {
    // A changed value band waits for its check before the row may be written.
    txtValLo[i]->onChange = [this] {
      // While Loading is set the form itself is filling the box, so the button stays as it is.
      if (!Loading && cmdCommands[1]) cmdCommands[1]->enabled = false;
    };
  }

  txtValue.onChange = [this] { ValueTyped(); };
  txtTrip.onChange = [this] { TripTyped(); };
  dcType.onChange = [this] { TypeChanged(); };
  dcType.onClick = [this] { TypePicked(); };
  dcUsage.onClick = [this] { EnableValueType(); };
  dcFilterType.onClick = [this] { ShowFilterFrames(); };
  // i is captured by value, so each option hands its own number to SelectValueType.
  for (int i = 0; i < 3; ++i) optFlexPromoType[i]->onClick = [this, i] { SelectValueType(i); };
  optShow[0]->onClick = [this] { ShowTickedCategoriesOnly(); };
  optShow[1]->onClick = [this] { ShowAllCategories(); };
  // A click on the list takes Undo away, so CategoryUndo cannot be put back over ticks made by
  // hand since.
  lvAnalysis.onClick = [this] { cmdACUndo.enabled = false; };
  lvAnalysis.onChange = [this] {
    if (!Loading) cmdACUndo.enabled = false;
  };
  cmdACClearAll.onClick = [this] { CategoryCommand(""); };
  // Builds the list "1;2;3;" and so on up to "99;", every number closed by a semicolon, and hands
  // it to the same routine that Clear all gives an empty list.
  cmdACSetAll.onClick = [this] {
    std::string all;
    for (int n = 1; n <= 99; ++n) {
      all += std::to_string(n);
      all += ';';
    }
    CategoryCommand(all);
  };
  // The row is set first, because the list and its ticks are then loaded afresh.
  cmdACUndo.onClick = [this] {
    SetRowValue("AnalysisCats", Variant::FromText(CategoryUndo));
    LoadCategoryList();
    LoadCategoryTicks();
    ShowAll();
  };
  // The check's result goes straight to the button: a failed check disables it, a passed one frees
  // it again after a changed band.
  cmdValValidate->onClick = [this] {
    if (cmdCommands[1]) cmdCommands[1]->enabled = ValidateValueRanges();
    ShowAll();
  };
  cmdCovValidate->onClick = [this] {
    if (cmdCommands[1]) cmdCommands[1]->enabled = ValidateCoverRanges();
    ShowAll();
  };
  labLegacyPromo.onClick = [this] { LegacyBannerClick(); };
  onPage = [this](int page) { TabChosen(page); };
  ShowLegacyBanner();
}

// Adds five bands of start, end and percentage, then the validate button and the help mark, and
// hands the created controls back through the arrays and pointer references. Only the start boxes
// get startLength; the other two are created with 0.
void frmPromos2015Form::AddRangeTab(int tab, const char* page, const char* lo, const char* hi, const char* pc,
                                    int startLength, BoundControl* los[kBands], BoundControl* his[kBands],
                                    BoundControl* pcs[kBands], BoundControl*& validate, BoundControl*& picture,
                                    const char* pictureName, const char* validateName) {
  framFlexRanges[tab] = &Add(ControlKind::Label, "framFlexRanges", "", tab);
  framFlexRanges[tab]->page = page;
  for (int i = 0; i < kBands; ++i) {
    std::string band = std::to_string(i + 1);
    band += ':';
    los[i] = &AddText(lo, band, startLength);
    his[i] = &AddText(hi, "", 0);
    pcs[i] = &AddText(pc, "", 0);
    for (BoundControl* c : {los[i], his[i], pcs[i]}) {
      // The five boxes of a column share one name, so the index tells the bands apart.
      c->index = i;
      c->page = page;
    }
    // Band 1 starts at 0; the ends are worked out, never typed.
    static const std::string zero("0"), zeroValue("0.00"), lastEnd("-----");
    los[i]->text = zero;
    his[i]->readOnly = true;
    his[i]->enabled = false;
    // The last band has no upper end and shows dashes; the others begin as "0.00" on the value tab
    // and "0" on the covers tab.
    his[i]->text = i == kBands - 1 ? lastEnd : tab == 0 ? zeroValue : zero;
    if (tab == 0) los[i]->decimalOnly = true;
    else los[i]->digitsOnly = true;
  }
  los[0]->readOnly = true;
  los[0]->enabled = false;
  validate = &AddButton(validateName, "validate");
  validate->page = page;
  picture = &AddLabel(pictureName, "");
  picture->page = page;
  picture->text = "?";
}

// Gives an empty Variant when there is no current row, so callers need not test for one
// themselves.
Variant frmPromos2015Form::RowValue(const char* column) {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return Variant();
  return rs->Get(column);
}

// Null, empty and values that do not convert all come back as 0, so a caller cannot tell them from
// a stored 0.
int32_t frmPromos2015Form::RowNumber(const char* column) {
  try {
    const Variant v = RowValue(column);
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}

// Without a current row the value is dropped silently; an error from Put itself goes on to the
// caller.
void frmPromos2015Form::SetRowValue(const char* column, const Variant& v) {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return;
  rs->Put(column, v);
}

// Loading stays set from here until AfterShow has filled the controls, which keeps the change
// handlers that test it quiet meanwhile.
std::string frmPromos2015Form::RowSource(ado::Recordset& rs) {
  currentPage = 0;
  CurrentPromNo = static_cast<int16_t>(rs.Get("PromNo").AsI4());
  Loading = true;
  return "SELECT * FROM Promos WHERE PromNo=" + std::to_string(CurrentPromNo);
}

// The list leaves out the percentage boxes of the bands, which BindControls binds too; they are
// left to UnbindAll.
void frmPromos2015Form::UnbindControls() {
  for (BoundControl* c : {&labPromNo, &txtDescription, &dcType, &dcDept, &dcUsage, &dcTimeplanMode, &dcFilterType,
                          &dcFilterOfferGroup, &chkGratuity, &chkVat, &chkAllowMyPromoOnPromo, &chkAllowPromoOnMyPromo,
                          &chkReasons, &txtUseGate})
    binder.Unbind(*c);
  binder.UnbindAll();
}

// Binds only what maps directly to a column. The band starts, txtValue and txtTrip are absent, so
// DetailRefresh has to load them and SaveRanges has to run before an update.
void frmPromos2015Form::BindControls() {
  binder.Bind(labPromNo, "PromNo");
  binder.Bind(txtDescription, "Description");
  binder.Bind(txtUseGate, "UseGate");
  for (int i = 0; i < kBands; ++i) binder.Bind(*txtByValpc[i], "FlexpcValue" + std::to_string(i + 1));
  // The covers percentages share the columns of the value percentages: band 0 of either tab is
  // FlexpcValue1 and band 4 is FlexpcValue5.
  for (int i = 0; i < kBands; ++i) binder.Bind(*txtByCovpc[i], "FlexpcValue" + std::to_string(i + 1));
  dcType.list = ValueList::Fixed("Type", "TypeName", 15, {{0, "Discount"}, {1, "Surcharge"}, {2, "Markdown"}});
  binder.Bind(dcType, "Type");
  // The stored codes are not consecutive, so a position in this list must not be taken for the
  // code: the fourth entry is stored as 6.
  dcUsage.list = ValueList::Fixed("Usage", "UsageText", 30,
                                  {{1, "Apply to Item"}, {2, "Apply as Subtotal"}, {3, "Item or Subtotal"},
                                   {6, "Deferred Subtotal only"}});
  binder.Bind(dcUsage, "Usage");
  dcTimeplanMode.list = ValueList::Fixed("TimeplanMode", "TimeplanModeText", 20,
                                         {{0, "Override prompt"}, {1, "Silent reject"}, {2, "Warn & reject"}});
  binder.Bind(dcTimeplanMode, "TimeplanMode");
  dcFilterType.list = ValueList::Fixed("FilterType", "FilterTypeText", 20, {{0, " None"}, {1, " Analysis"}, {2, " Offer Groups"}});
  binder.Bind(dcFilterType, "FilterType");
  dcFilterOfferGroup.list = ValueList::Query("SELECT [OfferGroupID], [OfferGroupName] FROM OfferGroups ORDER BY OfferGroupID",
                                             "OfferGroupID", "OfferGroupName");
  binder.Bind(dcFilterOfferGroup, "FilterOfferGroup");
  binder.Bind(chkGratuity, "Gratuity");
  binder.Bind(chkVat, "Vat");
  binder.Bind(chkAllowMyPromoOnPromo, "AllowMyPromoOnPromo");
  binder.Bind(chkAllowPromoOnMyPromo, "AllowPromoOnMyPromo");
  binder.Bind(chkReasons, "Reasons");
  // The fixed first entry stands for 0, and the query skips DptNo 0 so that it does not appear
  // twice. CHAR(2) pads short numbers to line the names up: 5 with the name Bar gives "5  Bar", 12
  // gives "12 Bar".
  dcDept.list = ValueList::FirstRowThenQuery(
      std::string("SELECT DptNo, (CAST (DptNo AS CHAR(2)) + ' ' + [Name]) AS Dept") + " FROM Depts WHERE DptNo>0 ORDER BY DptNo",
      "DptNo", "Dept", 0, "None");
  binder.Bind(dcDept, "DptNo");
}

// "All" is chosen before the refresh, and Loading is cleared only after it, so that filling the
// boxes does not count as typing. cmdCommands[1] is enabled last, whatever happened to it during
// the load.
void frmPromos2015Form::AfterShow() {
  optShow[0]->value = 0;
  optShow[1]->value = 1;
  DetailRefresh();
  Loading = false;
  cmdACUndo.enabled = false;
  ShowGateHelp(true);
  ShowValueRangesHelp(true);
  ShowCoverRangesHelp(true);
  if (cmdCommands[1]) cmdCommands[1]->enabled = true;
}

// The category list is loaded before its ticks, which need the lines to be there, and ShowAll
// comes last to show the result of all the steps.
void frmPromos2015Form::DetailRefresh() {
  ShowValue();
  LoadCategoryList();
  LoadCategoryTicks();
  ShowFilterFrames();
  EnableValueType();
  LoadRanges();
  ShowValueType();
  ShowAll();
}

void frmPromos2015Form::TicksIntoRow() {
  if (ado::Recordset* rs = Row(); rs && !rs->IsEOF() && !rs->IsBOF()) SaveCategoryTicks();
}

// The ticks go into the row first so that the question about saving takes them into account.
// Refusing that question or the number prompt leaves the present row in place.
void frmPromos2015Form::CmdNew() {
  TicksIntoRow();
  if (!ConfirmRowSave()) return;
  if (!AskNewPromoNumber()) return;
  Loading = true;
  // Loading must be cleared on failure too; left set, it would keep later edits from reaching the
  // handlers that test it.
  try {
    StartNumberedRow(CurrentPromNo, "PromNo");
  } catch (...) {
    Loading = false;
    throw;
  }
  Loading = false;
  SetRowValue("AnalysisNew", Variant::FromI4(1));
  // The bound controls are shown first, then DetailRefresh fills the rest from the new row.
  binder.ShowRow();
  DetailRefresh();
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
}

// A refused gate stops the update before the ranges are saved, though the ticks are in the row by
// then.
void frmPromos2015Form::CmdUpdate() {
  TicksIntoRow();
  if (!ValidateGate()) return;
  SaveRanges();
  DetailForm::CmdUpdate();
}

void frmPromos2015Form::CmdDelete() {
  TicksIntoRow();
  DetailForm::CmdDelete();
}

// After the base command the row may hold other values, so the bound controls and the ones
// DetailRefresh fills are both shown again; CmdCancel does the same.
void frmPromos2015Form::CmdRestore() {
  TicksIntoRow();
  DetailForm::CmdRestore();
  binder.ShowRow();
  DetailRefresh();
}

void frmPromos2015Form::CmdCancel() {
  TicksIntoRow();
  DetailForm::CmdCancel();
  binder.ShowRow();
  DetailRefresh();
}

// A failure to store the ticks is logged and does not stop the form from closing; the row's own
// question follows either way.
DetailForm::UnloadAnswer frmPromos2015Form::OwnUnloadQuestion() {
  try {
    TicksIntoRow();
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 categories: %s", e.what());
  }
  return kAskRow;
}

// A blank box is accepted and stored as 0, no gate. Otherwise the leading number is rounded before
// the test, so 200.4 counts as 200 and passes, while 201 gets the message, as does text with no
// leading number.
bool frmPromos2015Form::ValidateGate() {
  const std::string typed(brenlo::text::TrimBlanks(txtUseGate.text));
  if (typed.empty()) {
    SetRowValue("UseGate", Variant::FromI4(0));
    return true;
  }
  double v = 0;
  if (NumberText::LeadingValue(typed, v) && v >= -2147483648.0 && v <= 2147483647.0) {
    const double gate = std::nearbyint(v);
    if (gate >= 0 && gate <= 200) return true;
  }
  Prompt().TitledBox("Gate must be 0  or between 1 and 200", MB_OK | MB_ICONEXCLAMATION, "Mix-Match");
  return false;
}

// The numbers told here are those ValidateGate accepts, 0 to 200; change both together.
void frmPromos2015Form::ShowGateHelp(bool popup) {
  fpBln1.Set(Picture1,
             "Optionally enter gate number (1-100)\nwhich will disable this Promo when Closed.\n"
             "Or enter gate number (101-200) which will\nenable this Promo when Open.\n0 means no gate.",
             popup);
}

// Picture2 and Picture3 are set by AddRangeTab, so the help for the ranges can be shown only after
// the constructor has added those tabs.
void frmPromos2015Form::ShowValueRangesHelp(bool popup) {
  fpBln2.Set(*Picture2,
             "Enter 'from' value for each range.\nLeave at 0 for unused ranges.\nValue refers to total value of "
             "transaction \nThen press Validate",
             popup);
}

void frmPromos2015Form::ShowCoverRangesHelp(bool popup) {
  fpBln3.Set(*Picture3, "Enter 'from' value for each range.\nLeave at 0 for unused ranges.\nThen press Validate", popup);
}

}  // namespace brenlo::manager
