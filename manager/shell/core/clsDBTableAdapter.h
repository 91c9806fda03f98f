// The common part of a table adapter: the helper object it holds, with the kept values and TabOp
// delegated to it, and IsAllowed answered by the session with the adapter's permission category.
#pragma once
#include "manager/shell/core/clsDBTable.h"

namespace brenlo::manager {

class clsDBTableAdapter : public clsDBTable {
 public:
  void rsSave(ado::Recordset& rs) override { helper_.rsSave(rs); }
  void rsRestore(ado::Recordset& rs) override { helper_.rsRestore(rs); }
  std::string TabOp() const override { return helper_.TabOp(); }
  void SetTabOp(const std::string& op) override { helper_.SetTabOp(op); }
  // Asks the session, which warns the user on a refusal.
  bool IsAllowed(int operation) override;
  clsDBTable& Helper() { return helper_; }

 protected:
  clsDBTable helper_;
};

}  // namespace brenlo::manager
