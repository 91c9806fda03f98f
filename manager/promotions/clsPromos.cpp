// The promotions' adapter and the promotion editors' family.
#include "manager/promotions/clsPromos.h"

#include <cstring>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

// Holds the table from which the adapters of the promotion family take their table, keys and
// script file, and gives the promotions their list. An adapter's constructor finds its row here by
// class name and passes it to the base class. A new row needs kPromotionsMembers raised with it.
const CatalogueMember kPromotionsFamily[kPromotionsMembers] = {
    {"clsPromos", "Promos", "frmPromos2015", "PromNo", "", 0, "Promotions", "\\QuilPromos.SQL", 6, "ID_Promotions", "", true},
    {"clsTimePlans", "TimePlans", "frmTimePlan", "PlanNo", "", 0, "Time Plans", "\\QuilTimePlans.SQL", 10, "ID_TimePlans", "",
     false},
    {"clsTimePlanEntrys", "TimePlanEntrys", "frmTimePlanEntry", "PlanNo", "EntryNo", 0, "Time Plans",
     "\\QuilTimePlanEntrys.SQL", 9, "", "", false},
    // The packages take the customers' permits.
    {"clsPromoPackage", "PromoPackages", "frmPromoPackage", "PackageNo", "", 0, "Customers", "\\QuilPromoPackages.SQL", 35,
     "ID_PromotionPackages", "", false},
};

// The search is case-sensitive, and the pointer leads into the static table, so nobody frees it.
// The constructors dereference the result untested: a class name changed there must be changed in
// the table too.
const CatalogueMember* FindPromotionsMember(const char* className) {
  for (const CatalogueMember& m : kPromotionsFamily)
    if (std::strcmp(className, m.className) == 0) return &m;
  return nullptr;
}

clsPromos::clsPromos() : clsCatalogueAdapter(*FindPromotionsMember("clsPromos")) {}

clsPromos::~clsPromos() { Prompt().PromptUnload(); }

void clsPromos::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow(kListQuery, 1);
  LoadList(kListQuery);
}

void clsPromos::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"PromNo", "Promo"},
                                     {"pcValue", "% value"},
                                     {"mdValue", "Amount value"},
                                     {"DptNo", "Dept."}}) {
    // One try for each column, so a key the grid does not know costs only its own caption.
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  for (const char* key : {"Analysis", "CatFlags", "AnalysisNew"}) {
    try {
      f->GridColumnHide(0, key);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "PromNo");
}

}  // namespace brenlo::manager
