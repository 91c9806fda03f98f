// The system settings' tests: the row numbered 1 with the values its checks ask for (and the columns
// a test sets), opened in its window as a click on the grid row opens it.
#pragma once
#include <string>

#include "manager/sysconfig/SysConfigFamily.h"
#include "manager/sysconfig/clsCfgSys.h"

namespace brenlo::manager::test {

template <class Base>
class CfgSysShown : public Base {
 protected:
  frmCfgSysForm& Show(const std::string& set = "") {
    EnsureSystemRow();
    this->Exec("UPDATE CfgSys SET ShortName='Site', TblMax=50, TillLow=1, Tills=4, Master=1, MasterBackupTill=2, SrvMax=99, "
               "PromoMax=5, BookingDepositPLU=0, DiffDiscMax=5, TranHistExpiry=30 WHERE Numb=1");
    if (!set.empty()) this->Exec("UPDATE CfgSys SET " + set + " WHERE Numb=1");
    return this->template Open<clsCfgSys>("ID_CfgSys", "1").CfgSys();
  }
};

}  // namespace brenlo::manager::test
