// The loyalty scheme editor.
#include "manager/offers/frmLoyalty5.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
using ado::Variant;

// Edits one row of Loyalty5 over four tabs. The constructor builds the controls and BindControls
// ties most of them to columns, but the two tick lists have no binding: ShowLists fills them from
// the row, and PrepareRecord turns the ticks back into column values. That is why the Cmd methods
// call PrepareRecord before anything else. What the tabs show follows from two values, the staff
// card tick (StaffCardRule) and the row's PromoType (ApplyActionType).
constexpr size_t kLimitDigits = 19;
const char* const kMonths[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The first column is also the one dcPromo and dcPriceBand are bound to, so the meaning of its
// number depends on PromoType.
const char* const kPromotionColumns[frmLoyalty5Form::kMaxPromotions] = {"Promotion", "Promotion2", "Promotion3", "Promotion4",
                                                                        "Promotion5"};
const char kExternalScheme[] =
    "The Interface is configured for the loyalty scheme for each card to be selected by an external system";

// A list entry's key: its letter and number ("P3").
std::string LoyaltyKey(char letter, int32_t n) {
  std::string key(1, letter);
  key += std::to_string(n);
  return key;
}

std::string LoyaltyRowText(const Variant& v) {
  return v.IsNull() || v.IsEmpty() ? std::string() : std::string(brenlo::text::TrimRight(v.AsText()));
}
}  // namespace

// The number is searched for with a comma on both sides, so that 1 is not found inside 12. Under
// "D,3,12," method 3 is listed and refused while method 1 is allowed; under "A,3,12," it is the
// other way round. An empty rule lists nothing and so allows every method.
bool LoyaltyPaymentAllowed(const std::string& rule, int32_t method) {
  std::string between(1, ',');
  between += std::to_string(method);
  between += ',';
  const bool listed = rule.find(between) != std::string::npos;
  return rule.compare(0, 2, "A,") == 0 ? listed : !listed;
}

// Writes the refusing form only: {3, 12} gives "D,3,12,". The closing comma is needed for the last
// number to be found again. With nothing refused the result is "D,", which allows all.
std::string LoyaltyPaymentRule(const std::vector<int32_t>& refused) {
  std::string rule(1, 'D');
  for (int32_t n : refused) {
    rule += ',';
    rule += std::to_string(n);
  }
  rule += ',';
  return rule;
}

// "42" gets 17 zeros in front, and an empty text becomes 19 zeros. A text already that long comes
// back as it is.
std::string LoyaltyPaddedLimit(const std::string& text) {
  if (text.size() >= kLimitDigits) return text;
  std::string padded(kLimitDigits - text.size(), '0');
  padded += text;
  return padded;
}

frmLoyalty5Form::frmLoyalty5Form()
    : DetailForm("frmLoyalty5", "Loyalty"),
      labSchemeNo(AddLabel("labSchemeNo", "Scheme:")),
      txtName(AddText("txtName", "Name:", 40)),
      cmdLoyInterface(AddButton("cmdLoyInterface", "Configure interface...")),
      txtLowerID(AddText("txtLowerID", "Number start lower:", 19)),
      txtUpperID(AddText("txtUpperID", "Number start upper:", 19)),
      labTip1(AddLabel("labTip1", "")),
      txtFormat(AddText("txtFormat", "Format:", 40)),
      chkCheckDigit(AddCheck("chkCheckDigit", "Manual entry with check digit")),
      chkStaffCard(AddCheck("chkStaffCard", "Staff card")),
      chkStaffCreditEnable(AddCheck("chkStaffCreditEnable", "Staff credit enable:")),
      chkActive(AddCheck("chkActive", "Active:")),
      labSchemeExternal(AddLabel("labSchemeExternal", "")),
      dcActionType(AddCombo("dcActionType", "Action type:")),
      labLoyAction(AddLabel("labLoyAction", "")),
      dcPromo(AddCombo("dcPromo", "")),
      dcPriceBand(AddCombo("dcPriceBand", "")),
      labPromos(AddLabel("labPromos", "")),
      lvPromos(AddCheckList("lvPromos", "")),
      txtPoints(AddText("txtPoints", "p required per point:", 6)),
      dcLoyMacro(AddCombo("dcLoyMacro", "Macro:")),
      txtLimitDay(AddText("txtLimitDay", "Day:", 5)),
      txtLimitWeek(AddText("txtLimitWeek", "Week:", 5)),
      cmdJanToAll(AddButton("cmdJanToAll", "Copy Jan to all")),
      lvPayPermissions(AddCheckList("lvPayPermissions", "")),
      cmdPaymentsSetAll(AddButton("cmdPaymentsSetAll", "Set all")),
      cmdPaymentsClearAll(AddButton("cmdPaymentsClearAll", "Clear all")) {
  width = 8400;
  height = 7200;
  tabsName = "ssat1";
  tabs.Add("Card", "Card");
  tabs.Add("Actions", "Actions");
  // The caption "Staff Limits" is what a control's page names; the key "Limits" is what
  // StaffCardRule passes to tabs.Offer.
  tabs.Add("Staff Limits", "Limits");
  tabs.Add("Payments", "Payments");
  pages = tabs.Captions();
  keyedTabs = &tabs;
  // AfterShow picks these controls out by their frame name to hide them together. chkActive is
  // left out of the frame and so keeps its visibility.
  for (BoundControl* c : {&txtLowerID, &txtUpperID, &labTip1, &txtFormat, &chkCheckDigit, &chkStaffCard, &chkStaffCreditEnable}) {
    c->page = "Card";
    c->frame = "framLoyaltySchemeInfo";
  }
  chkActive.page = labSchemeExternal.page = "Card";
  labTip1.text = "(Will be padded with leading 0s\r\nto 19 digits)";
  labSchemeExternal.text = kExternalScheme;
  labSchemeExternal.visible = false;
  for (BoundControl* c : {&dcActionType, &labLoyAction, &dcPromo, &dcPriceBand, &labPromos, &lvPromos, &txtPoints, &dcLoyMacro})
    c->page = "Actions";
  labPromos.text = "Promotions (max 5 selected)";
  AddLabel("labAllValues", "").text = "All values in \xA3";
  Control("labAllValues")->page = "Staff Limits";
  // The limits: whole pounds of at most five digits.
  const auto limitBox = [](BoundControl& box) {
    box.maxLength = 5;
    box.digitsOnly = true;
    box.rightAligned = true;
    box.page = "Staff Limits";
  };
  limitBox(txtLimitDay);
  limitBox(txtLimitWeek);
  for (int m = 1; m <= 12; ++m) {
    // Made in a loop rather than in the initialiser list; the array is indexed by month number, 1
    // to 12, matching the columns LimitMonth1 to LimitMonth12.
    BoundControl& box = Add(ControlKind::Text, "txtLimitMonth", std::string(kMonths[m]) + ":", m);
    limitBox(box);
    // A month's limit reaches its column as it is typed.
    box.writeThrough = true;
    txtLimitMonth[m] = &box;
  }
  cmdJanToAll.page = "Staff Limits";
  AddLabel("labAllow", "").text = "Allow these payment methods";
  for (BoundControl* c : {Control("labAllow"), &lvPayPermissions, &cmdPaymentsSetAll, &cmdPaymentsClearAll}) {
    c->page = "Payments";
    c->frame = " payment permissions ";
  }
  for (BoundControl* list : {&lvPromos, &lvPayPermissions}) {
    list->headers = {{"No.", 0.25}, {"Name", 0.75}};
    list->fontName = "Tahoma";
    list->fontSize = 10;
  }
  chkStaffCard.onClick = [this] { StaffCardRule(); };
  dcActionType.onClick = [this] { ApplyActionType(); };
  lvPromos.onChange = [this] { FivePromotionRule(); };
  cmdJanToAll.onClick = [this] { CopyJanuaryToAll(); };
  cmdPaymentsSetAll.onClick = [this] { lvPayPermissions.SetAllTicks(true); };
  cmdPaymentsClearAll.onClick = [this] { lvPayPermissions.SetAllTicks(false); };
  // The loyalty host is configured with the external interfaces, opened on their loyalty page.
  cmdLoyInterface.onClick = [] {
    if (MainFrame* f = Frame()) {
      f->vParam = Variant::FromText("Loyalty");
      f->ToolDo("ID_XInterface");
    }
  };
  AddCommandBar();
}

// No current row, a NULL and an empty value all read as 0, which callers take for "no action" or
// "no promotion".
int32_t frmLoyalty5Form::RowI4(const char* column) const {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return 0;
  const Variant v = rs->Get(column);
  return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
}

// Values are compared as text without trailing blanks, and a NULL equals only a NULL or empty
// value. Skipping equal values means that PrepareRecord, which runs on every command, does not
// write to a row nobody has edited.
void frmLoyalty5Form::PutIfChanged(const std::string& column, const Variant& value) {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF() || rs->IsBOF()) return;
  const Variant now = rs->Get(column);
  const bool nowNull = now.IsNull() || now.IsEmpty();
  if (nowNull == value.IsNull() && (nowNull || LoyaltyRowText(now) == LoyaltyRowText(value))) return;
  rs->Put(column, value);
}

std::string frmLoyalty5Form::RowSource(ado::Recordset& rs) {
  // Closing the scheme leaves the list of schemes in the main window.
  Module1().ClearOnDetailUnload = false;
  // Kept in the member as well, since CmdNew later replaces it with the number of the scheme it
  // starts.
  SchemeNo = static_cast<int16_t>(rs.Get("SchemeNo").AsI4());
  return "SELECT * FROM Loyalty5 WHERE SchemeNo=" + std::to_string(SchemeNo);
}

void frmLoyalty5Form::BindControls() {
  binder.Bind(labSchemeNo, "SchemeNo");
  binder.Bind(txtLowerID, "LowerID");
  binder.Bind(txtUpperID, "UpperID");
  binder.Bind(txtFormat, "Format");
  binder.Bind(txtPoints, "Points");
  binder.Bind(txtName, "Name");
  binder.Bind(chkCheckDigit, "CheckDigit");
  binder.Bind(chkStaffCard, "StaffCard");
  // Reads chkStaffCard's value, so it has to follow that control's binding.
  StaffCardRule();
  binder.Bind(chkStaffCreditEnable, "StaffCreditEnable");
  binder.Bind(chkActive, "Active");
  binder.Bind(txtLimitDay, "LimitDay");
  binder.Bind(txtLimitWeek, "LimitWeek");
  for (int m = 1; m <= 12; ++m) binder.Bind(*txtLimitMonth[m], "LimitMonth" + std::to_string(m));
  try {
    dcPromo.list = ValueList::FirstRowThenQuery("SELECT PromNo, STR(PromNo,2) + ' ' + Description AS ListField FROM Promos ORDER BY PromNo",
                                                "PromNo", "ListField", 0, "None");
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 promotions: %s", e.what());
    // If the promotions cannot be read, the list still offers 0, "None", and the rest of the
    // binding goes on.
    dcPromo.list = ValueList::Fixed("PromNo", "ListField", 40, {{0, "None"}});
  }
  binder.Bind(dcPromo, "Promotion");
  std::vector<std::pair<int32_t, std::string>> bands;
  // Bands are stored from 0 and shown from 1: the value 0 reads "Price Band 1", 9 reads "Price
  // Band 10".
  for (int32_t b = 0; b <= 9; ++b) bands.emplace_back(b, "Price Band " + std::to_string(b + 1));
  dcPriceBand.list = ValueList::Fixed("PriceBand", "PriceBandDesc", 30, bands);
  // Shares its column with dcPromo. For types 0 to 4 ApplyActionType shows at most one of the two.
  binder.Bind(dcPriceBand, "Promotion");
  // The numbers are what PromoType stores and what ApplyActionType and PrepareRecord test; the
  // order of the rows is only that of the list, with 4 ahead of 3.
  dcActionType.list = ValueList::Fixed("ActionType", "ActionTypeDesc", 30,
                                       {{0, "No action"},
                                        {1, "Apply Item Promotion"},
                                        {2, "Apply Subtotal Promotion"},
                                        {4, "Apply Muliple Subtotal Promos"},
                                        {3, "Set Price Band"}});
  binder.Bind(dcActionType, "PromoType");
  try {
    dcLoyMacro.list = ValueList::FirstRowThenQuery(
        "SELECT MacNo, STR(MacNo, 3) + ' ' + [Description] AS ListField FROM Macros ORDER BY MacNo", "MacNo", "ListField", 0, "None");
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 macros: %s", e.what());
    dcLoyMacro.list = ValueList::Fixed("MacNo", "ListField", 40, {{0, "None"}});
  }
  binder.Bind(dcLoyMacro, "LoyMacro");
}

void frmLoyalty5Form::AfterShow() {
  // With an external system choosing each card's scheme the tills match no card ranges.
  int32_t mode = 0;
  // A NULL, a missing value or a failed read leaves the mode at 0, and the card fields stay
  // visible.
  try {
    const Variant v = Module1().SharedConnection->Sql().QueryValue("SELECT LoyaltyBenefitsMode FROM CfgSys");
    mode = v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 benefits mode: %s", e.what());
  }
  for (const auto& c : Controls())
    if (c->frame == "framLoyaltySchemeInfo") c->visible = mode == 0;
  labSchemeExternal.visible = mode > 0;
  ShowLists();
}

void frmLoyalty5Form::StaffCardRule() {
  const bool staff = chkStaffCard.value != 0;
  tabs.Offer("Limits", staff);
  // The page on view may be the one just withdrawn, so it is asked for again once the offer has
  // changed.
  currentPage = tabs.Shown(currentPage);
  chkStaffCreditEnable.enabled = staff;
  ShowAll();
}

// Goes by the type in the row, not by the combo's own value. Type 0 hides the promotion, the price
// band and the tick list alike; a number outside 0 to 4 leaves the controls as they were.
void frmLoyalty5Form::ApplyActionType() {
  const int32_t type = RowI4("PromoType");
  if (type < 0 || type > 4) return;
  labLoyAction.SetText(type == 1 || type == 2 ? "Promotion:" : type == 3 ? "Price Band:" : "");
  dcPromo.visible = type == 1 || type == 2;
  dcPriceBand.visible = type == 3;
  lvPromos.visible = labPromos.visible = type == 4;
  ShowAll();
}

void frmLoyalty5Form::ShowLists() {
  ApplyActionType();
  ado::Recordset* row = Row();
  const bool shown = row && !row->IsEOF() && !row->IsBOF();
  // Without a current row the rule is empty, and every payment method then shows ticked.
  const std::string rule = shown ? LoyaltyRowText(row->Get("PaymentPermissions")) : std::string();
  lvPayPermissions.entries.clear();
  lvPromos.entries.clear();
  try {
    ado::Recordset methods;
    methods.Open("SELECT * FROM [PayMeths] ORDER BY [Pymno]", *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !methods.IsEOF(); methods.MoveNext()) {
      const int32_t n = methods.Get("PymNo").AsI4();
      // The method's number travels in the key behind its letter; PrepareRecord recovers it with
      // substr(1).
      lvPayPermissions.entries.push_back(
          {LoyaltyKey('P', n), {std::to_string(n), LoyaltyRowText(methods.Get("Name"))}, LoyaltyPaymentAllowed(rule, n)});
    }
    ado::Recordset promos;
    promos.Open("SELECT * FROM Promos WHERE PromNo>0 AND ([Usage]=2 OR [Usage]=3) ORDER BY PromNo", *Module1().SharedConnection,
                ado::adOpenStatic, ado::adLockReadOnly);
    for (; !promos.IsEOF(); promos.MoveNext()) {
      const int32_t n = promos.Get("PromNo").AsI4();
      lvPromos.entries.push_back({LoyaltyKey('L', n), {std::to_string(n), LoyaltyRowText(promos.Get("Description"))}, false});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 lists: %s", e.what());
  }
  // The stored promotions ticked; a number that is no longer a subtotal promotion is passed over.
  if (shown)
    for (const char* column : kPromotionColumns) {
      const int32_t n = RowI4(column);
      // 0 marks an unused slot. A promotion that is not in the list stays unticked, so with type 4
      // the next PrepareRecord no longer stores it.
      const int entry = n > 0 ? lvPromos.FindEntry(LoyaltyKey('L', n)) : -1;
      if (entry >= 0) lvPromos.entries[static_cast<size_t>(entry)].ticked = true;
    }
  lvPayPermissions.selectedEntry = lvPromos.selectedEntry = -1;
  lvPayPermissions.Show();
  lvPromos.Show();
}

// Counts from the top of the list and unticks whatever comes after the fifth tick. It is the
// position that decides, not the order of clicking: ticking an entry above five ticked ones keeps
// the new tick and drops the lowest.
void frmLoyalty5Form::FivePromotionRule() {
  int ticked = 0;
  for (CheckListEntry& e : lvPromos.entries)
    if (e.ticked && ++ticked > kMaxPromotions) e.ticked = false;
}

// Brings into the row what the bindings do not carry. The three steps each have their own try, so
// one that fails is logged and the others still run.
void frmLoyalty5Form::PrepareRecord() {
  ado::Recordset* row = Row();
  if (!row || row->IsEOF() || row->IsBOF()) return;
  try {
    for (BoundControl* box : {&txtLowerID, &txtUpperID})
      if (box->text.size() < kLimitDigits) {
        // The padded text is set in the box and then flushed, so that control and column agree; at
        // full length the box is passed over next time.
        box->SetText(LoyaltyPaddedLimit(box->text));
        binder.FlushControl(*box);
      }
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 card limits: %s", e.what());
  }
  try {
    // Under the other types the Promotion column belongs to dcPromo or dcPriceBand, and writing
    // the ticks would overwrite that choice.
    if (RowI4("PromoType") == 4) {
      int32_t chosen[kMaxPromotions] = {};
      int k = 0;
      for (const CheckListEntry& e : lvPromos.entries) {
        long long n = 0;
        if (k < kMaxPromotions && e.ticked && brenlo::text::ParseInt(e.key.substr(1), n)) chosen[k++] = static_cast<int32_t>(n);
      }
      // All five columns are gone through, so slots no longer used fall back to 0: ticks on 4 and
      // 9 store 4, 9, 0, 0, 0.
      for (int i = 0; i < kMaxPromotions; ++i) PutIfChanged(kPromotionColumns[i], Variant::FromI4(chosen[i]));
    }
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 promotions: %s", e.what());
  }
  try {
    std::vector<int32_t> refused;
    for (const CheckListEntry& e : lvPayPermissions.entries) {
      long long n = 0;
      if (!e.ticked && brenlo::text::ParseInt(e.key.substr(1), n)) refused.push_back(static_cast<int32_t>(n));
    }
    // The rule is rebuilt from the unticked methods, so a stored "A," rule comes back as a "D,"
    // rule with the same effect on the methods listed.
    PutIfChanged("PaymentPermissions", Variant::FromText(LoyaltyPaymentRule(refused)));
  } catch (const std::exception& e) {
    LogPrintf("frmLoyalty5 payment rule: %s", e.what());
  }
}

bool frmLoyalty5Form::AskNewSchemeNumber() {
  const int16_t n = Prompt().AskNumber("Enter Scheme Number", 3);
  if (n < 1) return false;
  SchemeNo = n;
  // An Empty result means that no scheme has this number, which makes it free to use.
  const Variant found = Module1().SharedConnection->Sql().QueryValue("SELECT SchemeNo FROM Loyalty5 WHERE SchemeNo=?", {Variant::FromI4(n)});
  if (found.IsEmpty()) return true;
  std::string taken = "Scheme ";
  taken += std::to_string(n);
  taken += " already exists";
  Prompt().Box(taken, MB_OK);
  return false;
}

void frmLoyalty5Form::CopyJanuaryToAll() {
  if (Prompt().Box("Copy January limit ao all months", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // January comes from the box as it stands. Each month is then flushed in its own try, so one
  // failure does not stop the rest from being copied.
  const std::string january = txtLimitMonth[1]->text;
  for (int m = 2; m <= 12; ++m) {
    txtLimitMonth[m]->SetText(january);
    try {
      binder.FlushControl(*txtLimitMonth[m]);
    } catch (const std::exception& e) {
      LogPrintf("frmLoyalty5 month %d: %s", m, e.what());
    }
  }
}

void frmLoyalty5Form::ShowScheme() {
  // The bound controls come first, because StaffCardRule reads the staff card tick they show.
  binder.ShowRow();
  StaffCardRule();
  ShowLists();
}

void frmLoyalty5Form::CmdNew() {
  // Has to precede ConfirmRowSave, so that ticks and padded numbers are part of the row it asks
  // about. A false from that or from the number prompt returns before a new row is started.
  PrepareRecord();
  if (!ConfirmRowSave()) return;
  if (!AskNewSchemeNumber()) return;
  StartNumberedRow(SchemeNo, "SchemeNo");
  ShowScheme();
}

void frmLoyalty5Form::CmdUpdate() {
  PrepareRecord();
  DetailForm::CmdUpdate();
}

void frmLoyalty5Form::CmdCancel() {
  PrepareRecord();
  DetailForm::CmdCancel();
  // The base command does not know the unbound tick lists, so they are rebuilt here from the row
  // as it now stands.
  ShowScheme();
}

void frmLoyalty5Form::CmdRestore() {
  PrepareRecord();
  DetailForm::CmdRestore();
  ShowScheme();
}

void frmLoyalty5Form::CmdDelete() {
  PrepareRecord();
  // A refused delete (the question answered No, a permit missing) throws and leaves the form open.
  DetailForm::CmdDelete();
  // The window closes only if Unload agrees and a closeWindow callback has been set.
  if (Unload() && closeWindow) closeWindow();
}

}  // namespace brenlo::manager
