// The mix-and-match offers: table MixMatchPlus (key MMNo, library table 16, "\QuilMM.SQL"), listed with
// the five buckets joined into one column and the validity dates shown as dates, and edited in
// frmMMPlus.
#pragma once
#include "manager/offers/OffersFamily.h"
#include "manager/offers/frmMMPlus.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

class clsMMPlus : public clsCatalogueAdapter, public ISSUGDataFilter {
 public:
  clsMMPlus();
  ~clsMMPlus() override;
  // Makes sure of offer 1 (scripted for the tills when it was added), installs the dates' filter, lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // DateStart and DateEnd (yyyymmdd) in the short date form; a text that is no calendar date as stored.
  void AfterGetValue(const GridCell* cell, ado::Variant& value) override;
  frmMMPlusForm& MMPlus() { return static_cast<frmMMPlusForm&>(Form()); }
  // The list's query: the five buckets as "count (group)" joined by ", ".
  static std::string ListQuery();

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmMMPlusForm>(); }
};

}  // namespace brenlo::manager
