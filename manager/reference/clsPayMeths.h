// The payment methods: table PayMeths (key PymNo, library table 7, "\QuilPayMeths.SQL"), listed whole
// and edited in frmPayMethod.
#pragma once
#include "manager/reference/ReferenceFamily.h"
#include "manager/reference/frmPayMethod.h"

namespace brenlo::manager {

class clsPayMeths : public clsCatalogueAdapter {
 public:
  clsPayMeths();
  // Makes sure of method 1 (scripted for the tills when it was added), then lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  frmPayMethodForm& PayMethod() { return static_cast<frmPayMethodForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmPayMethodForm>(); }
};

}  // namespace brenlo::manager
