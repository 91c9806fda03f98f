// The offer editors' table adapters: the mix-and-match offers (MixMatchPlus, "\QuilMM.SQL", library
// table 16) and the loyalty schemes (Loyalty5, "\QuilLoyalty5.SQL", table 29), on the catalogue
// editors' adapter frame.
#pragma once
#include <memory>
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

inline constexpr int kOffersMembers = 2;
extern const CatalogueMember kOffersFamily[kOffersMembers];
const CatalogueMember* FindOffersMember(const std::string& className);

// An adapter whose detail form is not in this build: its rows list and change in the grid (scripted
// as the family does), and opening one logs once that the form is not available.
class clsFormlessAdapter : public clsCatalogueAdapter {
 public:
  clsFormlessAdapter(const CatalogueMember& member, const char* formName) : clsCatalogueAdapter(member), formName_(formName) {}
  void DetailShow(ado::Recordset& rs) override;
  void Show() override {}
  void Hide() override {}

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return nullptr; }

 private:
  const char* formName_;
};

}  // namespace brenlo::manager
