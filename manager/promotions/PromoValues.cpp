// The promotion editor's value and trip, value types, bands, filter, analysis categories, new number
// and legacy switch.
#include <cmath>
#include <cstdio>
#include <set>

#include "manager/promotions/frmPromos2015.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/NumberText.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// The number a box's text starts with (blanks skipped, "." the decimal point; 0 when none).
double Number(const std::string& text) {
  double v = 0;
  return NumberText::LeadingValue(text, v) ? v : 0.0;
}

// A number as plain text: no trailing zeros, at most four decimals.
std::string Plain(double v) {
  char buf[64];
  // Four fixed decimals are printed and then cut back: 12.5 gives "12.5000" and then "12.5". The
  // point stops the removal of zeros, so 100 becomes "100." and then "100", not "1".
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.00001 prints as "-0.0000" and would otherwise be left as "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string TwoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Null, empty and unconvertible values all count as 0, so callers can compare and format a column
// without checks of their own.
double AsNumber(const Variant& v) {
  try {
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsR8();
  } catch (const std::exception&) {
    return 0.0;
  }
}

// Rounds in the current rounding mode, by default with halves to the even number: 2.5 gives 2 and
// 3.5 gives 4. Results outside the 32-bit range are held at its ends, since casting them would be
// undefined.
int32_t NearestWhole(double v) {
  const double r = std::nearbyint(v);
  if (r < -2147483648.0) return INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(r);
}

// Calls SetText only on a real difference, so reformatting a box that is already in its final form
// does nothing.
void SetIfChanged(BoundControl& c, const std::string& text) {
  if (c.text != text) c.SetText(text);
}

// The category numbers of a stored list: each item the number its text starts with, items ending at
// ";" (a list without a following ";" ends there).
std::vector<int16_t> StoredCategories(const std::string& stored) {
  std::vector<int16_t> out;
  std::string rest = stored;
  for (;;) {
    int16_t n = 0;
    // An item without a usable leading number is skipped, and the reading goes on after its ";".
    if (General::LeadingValue16(rest, n)) out.push_back(n);
    const size_t semi = rest.find(';');
    if (semi == std::string::npos) break;
    rest = rest.substr(semi + 1);
  }
  return out;
}

// The key of a category's list entry, such as "A12" for 12. SaveCategoryTicks gets the number back
// by dropping the first character, so the prefix must stay one character long.
std::string CategoryKey(int n) {
  std::string key = std::to_string(n);
  key.insert(key.begin(), 'A');
  return key;
}

}  // namespace

// -- value and trip

void frmPromos2015Form::ShowValue() {
  // Type 2 keeps its amount in mdValue and shows it times 100, so a stored 1.5 appears as "150"
  // with the unit "p". Lower types show pcValue unscaled as a percentage. From type 3 up the value
  // controls are left as they are, and only the trip is shown.
  const int32_t type = RowNumber("Type");
  if (type == 2) {
    const double md = AsNumber(RowValue("mdValue"));
    txtValue.SetText(Plain(md * 100));
    labValue.SetText(CurrencyText(md));
    labU[0]->SetText("p");
  } else if (type < 3) {
    const double pc = AsNumber(RowValue("pcValue"));
    txtValue.SetText(Plain(pc));
    std::string shown = Plain(pc);
    shown += '%';
    labValue.SetText(shown);
    labU[0]->SetText("%");
  }
  const double trip = AsNumber(RowValue("Trip"));
  txtTrip.SetText(Plain(trip * 100));
  labTrip.SetText(CurrencyText(trip));
}

// Refreshes the labels as ShowValue does but leaves txtValue and txtTrip alone, so a half-typed
// entry such as "12." is not rewritten under the user's cursor.
void frmPromos2015Form::ShowValueLabels() {
  const int32_t type = RowNumber("Type");
  if (type == 2) {
    labValue.SetText(CurrencyText(AsNumber(RowValue("mdValue"))));
    labU[0]->SetText("p");
  } else if (type < 3) {
    std::string shown = Plain(AsNumber(RowValue("pcValue")));
    shown += '%';
    labValue.SetText(shown);
    labU[0]->SetText("%");
  }
  labTrip.SetText(CurrencyText(AsNumber(RowValue("Trip"))));
}

void frmPromos2015Form::ValueTyped() {
  if (Loading || inValue_) return;
  // Keeps a nested call out while the row and the boxes are being updated from this one.
  inValue_ = true;
  try {
    const double n = Number(txtValue.text);
    if (RowNumber("Type") == 2) {
      // The box holds hundredths: "175" is stored as 1.75. The small tolerance keeps rounding
      // noise from the division from marking the row as changed.
      if (std::fabs(AsNumber(RowValue("mdValue")) - n / 100) > 1e-9) SetRowValue("mdValue", Variant::FromR8(n / 100));
      ShowValue();
    } else {
      if (std::fabs(AsNumber(RowValue("pcValue")) - n) > 1e-9) SetRowValue("pcValue", Variant::FromR8(n));
      ShowValueLabels();
    }
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 value: %s", e.what());
  }
  // Reached after a caught error too, so one failed write does not block later typing.
  inValue_ = false;
}

void frmPromos2015Form::TripTyped() {
  if (inTrip_) return;
  inTrip_ = true;
  try {
    const double n = Number(txtTrip.text);
    // The trip is typed in hundredths as well, so "500" is stored as 5, and an equal value is not
    // written again.
    if (std::fabs(AsNumber(RowValue("Trip")) - n / 100) > 1e-9) SetRowValue("Trip", Variant::FromR8(n / 100));
    ShowValue();
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 trip: %s", e.what());
  }
  inTrip_ = false;
}

// The type picked in the combo, which can differ from the row's Type until TypePicked stores it.
// -1 stands for no choice or a code that is not a number.
int32_t frmPromos2015Form::TypeShown() {
  try {
    return dcType.code.IsNull() || dcType.code.IsEmpty() ? -1 : dcType.code.AsI4();
  } catch (const std::exception&) {
    return -1;
  }
}

void frmPromos2015Form::TypeChanged() {
  const bool markdown = TypeShown() == 2;
  // Type 2 hides both of these options and the legacy banner. For other types ShowLegacyBanner
  // reads the setting from the database again.
  chkAllowMyPromoOnPromo.visible = chkAllowPromoOnMyPromo.visible = !markdown;
  if (markdown) labLegacyPromo.visible = false;
  else ShowLegacyBanner();
  ShowAll();
}

// The new Type must be in the row before ValueTyped runs, since ValueTyped picks the column by it.
// With "20" in the box, a change from type 1 to type 2 writes 0.2 to mdValue and leaves pcValue
// alone.
void frmPromos2015Form::TypePicked() {
  // Only the user's choice moves the value: a row shown (a new one too) keeps its own.
  const int32_t code = TypeShown();
  if (!Loading && code >= 0) {
    try {
      if (RowNumber("Type") != code) SetRowValue("Type", Variant::FromI4(code));
    } catch (const std::exception& e) {
      LogPrintf("frmPromos2015 type: %s", e.what());
    }
    // The number in the box passes to the new type's column; the other keeps its value.
    ValueTyped();
    // Whether value types are allowed depends on Type, so this is worked out again after the
    // change.
    EnableValueType();
  }
  ShowAll();
}

// -- value types

bool frmPromos2015Form::FlexTypesAllowed() {
  const int32_t usage = RowNumber("Usage");
  // Value types other than 0 need a Type below 2 together with Usage 2 or 6.
  return RowNumber("Type") < 2 && (usage == 2 || usage == 6);
}

void frmPromos2015Form::EnableValueType() {
  const bool allowed = FlexTypesAllowed();
  framFlexType.enabled = allowed;
  for (BoundControl* o : optFlexPromoType) o->enabled = allowed;
  int32_t stored = RowNumber("FlexPromoType");
  // A stored value outside 0 to 2 is treated as 0.
  if (stored < 0 || stored > 2) stored = 0;
  // This also writes to the row: where value types are not allowed, SelectValueType sets a stored
  // 1 or 2 back to 0.
  SelectValueType(allowed ? stored : 0);
}

void frmPromos2015Form::SelectValueType(int option) {
  // Ticks exactly one of the three options for 0 to 2, and SaveRanges later reads the choice back
  // from these ticks.
  for (int i = 0; i < 3; ++i) optFlexPromoType[i]->value = i == option ? 1 : 0;
  try {
    if (RowNumber("FlexPromoType") != option) SetRowValue("FlexPromoType", Variant::FromI4(option));
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 value type: %s", e.what());
  }
  ShowValueType();
}

void frmPromos2015Form::ShowValueType() {
  const int32_t flex = RowNumber("FlexPromoType");
  // The single value box belongs to value type 0 only; types 1 and 2 each offer their own page of
  // bands instead.
  for (BoundControl* c : {&labVal, &txtValue, &labValue, labU[0]}) c->visible = flex == 0;
  tabs.Offer("FlexPromosVal", flex == 1);
  tabs.Offer("FlexPromosCov", flex == 2);
  // The page on show may just have been withdrawn, so the tabs decide which page is current now.
  currentPage = tabs.Shown(currentPage);
  ShowAll();
}

void frmPromos2015Form::TabChosen(int page) {
  const std::string& key = tabs.Key(page);
  if (key != "FlexPromosVal" && key != "FlexPromosCov") return;
  const int tab = key == "FlexPromosVal" ? 0 : 1;
  BoundControl** los = tab == 0 ? txtValLo : txtCovLo;
  BoundControl** pcs = tab == 0 ? txtByValpc : txtByCovpc;
  // Starts at 1 because the first band has no lower bound to type; its percentage is enabled with
  // the others below.
  for (int i = 1; i < kBands; ++i) los[i]->enabled = true;
  for (int i = 0; i < kBands; ++i) pcs[i]->enabled = true;
  std::string caption = " ";
  caption += brenlo::text::TrimBlanks(dcType.text);
  caption += ' ';
  framFlexRanges[tab]->SetText(caption);
  ShowAll();
}

// -- bands

void frmPromos2015Form::LoadRanges() {
  // Band 0 has no stored bound, so the columns are numbered from 1. Formatting bound k also fills
  // the upper box of band k - 1, which is not stored but derived.
  for (int k = 1; k < kBands; ++k) {
    SetIfChanged(*txtValLo[k], Plain(AsNumber(RowValue(("FlexBoundByVal" + std::to_string(k)).c_str()))));
    FormatValueRange(k);
  }
  for (int k = 1; k < kBands; ++k) {
    SetIfChanged(*txtCovLo[k], Plain(AsNumber(RowValue(("FlexBoundByCov" + std::to_string(k)).c_str()))));
    FormatCoverRange(k);
  }
}

void frmPromos2015Form::FormatValueRange(int k) {
  if (k <= 0 || k >= kBands) return;
  const double v = Number(txtValLo[k]->text);
  // Text without a point stays short and text with one gets two decimals: "10" stays "10", while
  // "10.5" becomes "10.50". An empty box becomes "0".
  SetIfChanged(*txtValLo[k], txtValLo[k]->text.find('.') == std::string::npos ? Plain(v) : TwoDecimals(v));
  // The band below ends one hundredth under this bound, so 10 gives "9.99". Zero and negative
  // bounds are repeated without the subtraction.
  txtValHi[k - 1]->SetText(TwoDecimals(v > 0 ? v - 0.01 : v));
}

void frmPromos2015Form::FormatCoverRange(int k) {
  if (k <= 0 || k >= kBands) return;
  // Cover bounds are whole numbers: "20.6" is rewritten as "21", and the band below then ends at
  // "20".
  const int32_t n = NearestWhole(Number(txtCovLo[k]->text));
  SetIfChanged(*txtCovLo[k], std::to_string(n));
  txtCovHi[k - 1]->SetText(std::to_string(n > 0 ? n - 1 : n));
}

namespace {
// k is the index of the failing bound. Bands are counted from 1 on screen, so bound 1 failing
// reads "Value of 2 must be larger than value of 1".
void BandMessage(int k) {
  Prompt().Box("Value of " + std::to_string(k + 1) + " must be larger than value of " + std::to_string(k),
               MB_OKCANCEL | MB_ICONEXCLAMATION);
}
}  // namespace

// Accepts bounds that rise strictly from above 0 and then stop. It formats the boxes as it goes,
// so they change even when the answer is false.
bool frmPromos2015Form::ValidateValueRanges() {
  for (int k = 1; k < kBands; ++k) {
    FormatValueRange(k);
    const double v = Number(txtValLo[k]->text);
    // A zero ends the bands only if no positive bound follows. If bound 1 is 0 and bound 2 is 20,
    // the check falls through to the comparison, where 0 is not above 0, and the gap is refused.
    if (v == 0) {
      bool later = false;
      for (int j = k + 1; j < kBands && !later; ++j) {
        FormatValueRange(j);
        if (!txtValLo[j]->text.empty() && Number(txtValLo[j]->text) > 0) later = true;
        else txtValHi[j - 1]->SetText("----");
      }
      // The last band in use has no upper end, so its box shows dashes in place of the figure
      // FormatValueRange put there.
      txtValHi[k - 1]->SetText("----");
      if (!later) return true;
    }
    const double previous = k == 1 ? 0.0 : Number(txtValLo[k - 1]->text);
    // Equal bounds are refused too, since the lower band would then be empty.
    if (!(v > previous)) {
      BandMessage(k);
      return false;
    }
  }
  return true;
}

// Applies the rules of ValidateValueRanges to rounded whole numbers, so 10.2 and 10.4 both become
// 10 and the second is refused.
bool frmPromos2015Form::ValidateCoverRanges() {
  for (int k = 1; k < kBands; ++k) {
    FormatCoverRange(k);
    const int32_t n = NearestWhole(Number(txtCovLo[k]->text));
    if (n == 0) {
      bool later = false;
      for (int j = k + 1; j < kBands && !later; ++j) {
        FormatCoverRange(j);
        // The search stops at the first positive bound, which is enough to show that the zero is a
        // gap and not the end.
        later = !txtCovLo[j]->text.empty() && Number(txtCovLo[j]->text) > 0;
      }
      if (!later) return true;
    }
    const int32_t previous = k == 1 ? 0 : NearestWhole(Number(txtCovLo[k - 1]->text));
    if (!(n > previous)) {
      BandMessage(k);
      return false;
    }
  }
  return true;
}

// Moves the screen's ticks, value type and bounds into the row. It does not check the order of the
// bounds; ValidateValueRanges and ValidateCoverRanges do that. Errors are not caught here and
// reach the caller.
void frmPromos2015Form::SaveRanges() {
  SaveCategoryTicks();
  // Value type 0 stands if no option is ticked.
  int option = 0;
  for (int i = 0; i < 3; ++i)
    if (optFlexPromoType[i]->value) option = i;
  if (RowNumber("FlexPromoType") != option) SetRowValue("FlexPromoType", Variant::FromI4(option));
  for (int k = 1; k < kBands; ++k) {
    // Bounds are compared as numbers, so a stored 10 and a box reading "10.00" count as equal and
    // the column is not written.
    const std::string val = "FlexBoundByVal" + std::to_string(k), cov = "FlexBoundByCov" + std::to_string(k);
    // The boxes' texts, converted by the database to the columns' types.
    if (std::fabs(AsNumber(RowValue(val.c_str())) - Number(txtValLo[k]->text)) > 1e-9)
      SetRowValue(val.c_str(), Variant::FromText(txtValLo[k]->text));
    if (std::fabs(AsNumber(RowValue(cov.c_str())) - Number(txtCovLo[k]->text)) > 1e-9)
      SetRowValue(cov.c_str(), Variant::FromText(txtCovLo[k]->text));
  }
}

// -- filter

void frmPromos2015Form::ShowFilterFrames() {
  const int32_t filter = RowNumber("FilterType");
  // Filter 0 hides both sets of frames, while a value outside 0 to 2 leaves them as they were.
  if (filter < 0 || filter > 2) return;
  for (BoundControl* c : analysisFrame_) c->visible = filter == 1;
  for (BoundControl* c : offerFrame_) c->visible = filter == 2;
  ShowAll();
}

// -- analysis categories

void frmPromos2015Form::LoadCategoryList() {
  const bool showAll = optShow[1]->value != 0;
  const std::vector<int16_t> stored = StoredCategories(RowValue("AnalysisCats").AsText());
  const std::set<int16_t> listed(stored.begin(), stored.end());
  // Every entry is rebuilt unticked, so callers that need the ticks must restore them afterwards,
  // as ShowAllCategories and CategoryCommand do.
  lvAnalysis.entries.clear();
  int last = 0;
  try {
    ado::Recordset rows;
    rows.Open(std::string("SELECT * FROM [SysValues] WHERE [FieldName]='Category'") + " AND [FieldIndex] > 0" +
                  " AND [FieldIndex] <=" + "100" + " ORDER BY [FieldIndex]",
              *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
      const int n = static_cast<int>(AsNumber(rows.Get("FieldIndex")));
      last = n;
      // In the short view only categories named in the row's stored list are kept.
      if (!showAll && listed.count(static_cast<int16_t>(n)) == 0) continue;
      std::string number = std::to_string(n);
      number.insert(number.begin(), ' ');
      lvAnalysis.entries.push_back({CategoryKey(n), {number, brenlo::text::TrimRight(rows.Get("sValue").AsText())}, false});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 categories: %s", e.what());
  }
  if (showAll)
    for (int n = last + 1; n <= 100; ++n) {
      std::string number = std::to_string(n);
      number.insert(number.begin(), ' ');
      lvAnalysis.entries.push_back({CategoryKey(n), {number, ""}, false});
    }
  lvAnalysis.Show();
}

void frmPromos2015Form::LoadCategoryTicks() {
  // The stored list counts only when AnalysisNew is above 0; otherwise the ticks are left as they
  // are.
  if (RowNumber("AnalysisNew") <= 0) return;
  for (int16_t n : StoredCategories(RowValue("AnalysisCats").AsText())) {
    const int i = lvAnalysis.FindEntry(CategoryKey(n));
    // A stored number with no entry in the list is passed over.
    if (i >= 0) lvAnalysis.entries[static_cast<size_t>(i)].ticked = true;
  }
  lvAnalysis.Show();
}

// Filters the entries in memory and does not reload them, so ticks that are not yet saved survive.
void frmPromos2015Form::ShowTickedCategoriesOnly() {
  optShow[0]->value = 1;
  optShow[1]->value = 0;
  std::vector<CheckListEntry> kept;
  for (const CheckListEntry& e : lvAnalysis.entries)
    if (e.ticked) kept.push_back(e);
  lvAnalysis.entries = kept;
  ShowAll();
}

void frmPromos2015Form::ShowAllCategories() {
  optShow[0]->value = 0;
  // Must be set before LoadCategoryList, which reads this option to choose between the full and
  // the short view.
  optShow[1]->value = 1;
  // The ticks are held by key, because reloading rebuilds the entries and their positions change.
  std::vector<std::string> ticked;
  for (const CheckListEntry& e : lvAnalysis.entries)
    if (e.ticked) ticked.push_back(e.key);
  LoadCategoryList();
  for (const std::string& key : ticked)
    if (const int i = lvAnalysis.FindEntry(key); i >= 0) lvAnalysis.entries[static_cast<size_t>(i)].ticked = true;
  ShowAll();
}

// Joins the ticked numbers in list order, each followed by ";": ticks on 3 and 7 give "3;7;", the
// form StoredCategories reads. No ticks give an empty text.
void frmPromos2015Form::SaveCategoryTicks() {
  std::string cats;
  for (const CheckListEntry& e : lvAnalysis.entries)
    if (e.ticked) {
      cats += e.key.substr(1);
      cats += ';';
    }
  // Trailing blanks in the stored text are ignored, so padding alone does not count as a change.
  if (brenlo::text::TrimRight(RowValue("AnalysisCats").AsText()) != cats) SetRowValue("AnalysisCats", Variant::FromText(cats));
  // The tills read the list only from rows marked as using it.
  if (!cats.empty() && RowNumber("AnalysisNew") == 0) SetRowValue("AnalysisNew", Variant::FromI4(1));
}

void frmPromos2015Form::CategoryCommand(const std::string& stored) {
  // Taken before the row is overwritten. It holds one step only, so the next command replaces it.
  CategoryUndo = RowValue("AnalysisCats").AsText();
  SetRowValue("AnalysisCats", Variant::FromText(stored));
  // The list must be rebuilt before the ticks are set, since loading it clears them.
  LoadCategoryList();
  LoadCategoryTicks();
  cmdACUndo.enabled = true;
  ShowAll();
}

// -- new number

bool frmPromos2015Form::AskNewPromoNumber() {
  const int16_t n = AskFreeNumber("Enter Promotion Number", 2, "SELECT [Description] FROM Promos WHERE PromNo=?", "Promotion");
  // 0 means no number was obtained, and CurrentPromNo then keeps its old value.
  if (n == 0) return false;
  CurrentPromNo = n;
  return true;
}

// -- legacy promotion mode

bool frmPromos2015Form::IsLegacyMode() {
  try {
    const Variant v = Module1().SharedConnection->Sql().QueryValue("SELECT LegacyPromos FROM CfgSys WHERE [Numb]=1");
    // Only a stored 0 turns legacy mode off. A missing row, a null and a failed query all count as
    // legacy mode being on.
    return v.IsEmpty() || v.IsNull() || v.AsI8() != 0;
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 legacy mode: %s", e.what());
    return true;
  }
}

void frmPromos2015Form::ShowLegacyBanner() {
  labLegacyPromo.text = kLegacyBanner;
  labLegacyPromo.visible = IsLegacyMode();
  labLegacyPromo.Show();
}

void frmPromos2015Form::LegacyBannerClick() {
  if (Prompt().TitledBox("Turn Legacy setting off?", MB_YESNO | MB_ICONQUESTION, "Quil Promotions") != IDYES) return;
  try {
    auto& sql = Module1().SharedConnection->Sql();
    // Without the settings row there is nothing to update, so neither the database nor the script
    // is touched.
    if (sql.QueryValue("SELECT Numb FROM CfgSys WHERE [Numb]=1").IsEmpty()) return;
    // The local update comes first: if it throws, no script is written for the tills.
    sql.Execute("UPDATE CfgSys SET LegacyPromos=0 WHERE Numb=1");
    // The tills leave legacy mode too.
    ScriptBlock script((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilCfgSys.SQL");
    script.Statement("UPDATE CfgSys SET\r\n[LegacyPromos]=0\r\n WHERE Numb=1");
  } catch (const std::exception& e) {
    LogPrintf("frmPromos2015 legacy mode: %s", e.what());
  }
  // Reads the setting back from the database, so the banner goes only if the change was really
  // stored.
  ShowLegacyBanner();
  ShowAll();
}

}  // namespace brenlo::manager
