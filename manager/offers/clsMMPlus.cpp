// The mix-and-match offers' adapter.
#include "manager/offers/clsMMPlus.h"

#include "manager/shell/core/DatePicker.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Lists the mix-and-match offers and rewrites their dates on the way into the grid. ListLoad
// registers this object as the grid's data filter before it loads the query, so that AfterGetValue
// can already work on the first values. The grid refers to the adapter itself, which is why the
// destructor withdraws it if it is still the one installed.
clsMMPlus::clsMMPlus() : clsCatalogueAdapter(*FindOffersMember("clsMMPlus")) {}

clsMMPlus::~clsMMPlus() {
  // The grid keeps no filter of an adapter that has gone.
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
}

std::string clsMMPlus::ListQuery() {
  std::string q = "SELECT MMNo, Description, (CAST(Enable AS BIT)) As Enabled";
  q += ", DateStart, DateEnd, MMAction";
  q += ",(";
  // Each bucket adds one piece: Count1 = 2 with OfferGroupID1 = 7 reads "2 (7)". The separator
  // follows the first four only.
  for (int n = 1; n <= 5; ++n) {
    const std::string i = std::to_string(n);
    q += "(CAST (Count";
    q += i;
    q += " AS VARCHAR) +' ('+CAST (OfferGroupID";
    q += i;
    q += " AS VARCHAR)+')')";
    if (n < 5) q += " + ', ' + ";
  }
  q += ") AS [Buckets (Offer Groups)]";
  q += ", MMValue FROM MixMatchPlus ORDER BY MMNo";
  return q;
}

void clsMMPlus::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM MixMatchPlus", 1);
  if (MainFrame* f = Frame()) f->Grid().SetDataFilter(this);
  LoadList(ListQuery());
}

void clsMMPlus::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"MMNo", "MM No."}, {"DateStart", "Start date"},
                                     {"DateEnd", "End date"}, {"MMAction", "Action"}, {"MMValue", "Value"}}) {
    // One try per column, so a caption that fails does not keep the others from being set.
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "MMNo");
  f->GridAdjust("3,10,5,5,5,5,25");
}

void clsMMPlus::AfterGetValue(const GridCell* cell, ado::Variant& value) {
  if (!cell || (cell->key != "DateStart" && cell->key != "DateEnd")) return;
  if (value.IsNull() || value.IsEmpty()) return;
  long long n = 0;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(value.AsText())), n)) return;
  // 20240315 splits into 2024, 315 / 100 = 3 and 15.
  const int year = static_cast<int>(n / 10000), month = static_cast<int>(n % 10000 / 100), day = static_cast<int>(n % 100);
  // "00000000" and other texts that are no calendar date list as they are stored.
  if (!DatePicker::IsDate(year, month, day)) return;
  // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  value = ado::Variant::FromText(ShortDate(t));
}

}  // namespace brenlo::manager
