// The conversion of the payment methods to payment types and function numbers, for a database made
// before they existed; run at every start of the till, it finds nothing to do once done.
#include "db/KWDB5App.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "platform/text/Text.h"

namespace {

// The payment type of a method before payment types existed, by its number.
int PaymentTypeOf(int pymNo, int current, int loyaltyPointsMethod) {
  if (pymNo == 1) return 0;
  if (pymNo == 2) return 1;
  if (pymNo == 15) return 5;
  if (pymNo == 16) return 4;
  if (loyaltyPointsMethod != 0 && pymNo == loyaltyPointsMethod) return 6;
  return current;
}

}  // namespace

int UpdateDBCheck() {
  const char* walk = "SELECT * FROM PayMeths ORDER BY PymNo";
  CPayMeth pm;
  if (!pm.MoveFirst(walk)) return 1;
  for (; !pm.EndOfFile(); pm.MoveNext()) {
    int funcNo = 0;
    if (pm.GetField("FuncNo", funcNo) && funcNo != 0) return 1;
  }
  DBLogPrintf("UpdateDBCheck: updating database");
  int loyaltyPoints = 0;
  CCfgSys sys;
  if (sys.Equ(1)) sys.GetField("LoyPMPoints", loyaltyPoints);
  for (int ok = pm.MoveFirst(walk); ok && !pm.EndOfFile(); ok = pm.MoveNext()) {
    int pymNo = pm.m_Rec.PymNo;
    int type = 0, eft = 0, custNP = 0;
    pm.GetField("PaymentType", type);
    type = PaymentTypeOf(pymNo, type, loyaltyPoints);
    if (pm.GetField("Eft", eft) && eft) {
      pm.GetField("CustNP", custNP);
      type = custNP ? 3 : 2;
    }
    pm.SetField("PaymentType", type);
    pm.SetField("FuncNo", pymNo + 17);
    if (!pm.Update(0)) DBLogPrintf("UpdateDBCheck: method %d not saved", pymNo);
  }
  CSysValue version;
  if (version.Equ("VersionCurrent", 0) && version.m_Rec.iValue < 4) {
    CProduct products;
    products.Exec(brenlo::text::Format(
        "DELETE FROM Products WHERE PLU>=99999000 AND PLU <= 100010000 AND [ProdType]=%d", 90));
  }
  return 1;
}

