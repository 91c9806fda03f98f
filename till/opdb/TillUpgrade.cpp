/*
 * Renumbers drawers 0 and 1 to 1 and 2, then moves product stock into another column, each step
 * behind its own index of one till variable.
 */
#include "till/opdb/TillUpgrade.h"

#include <string>

#include "till/opdb/TillVars.h"

namespace {

// Moves a till variable to the next index when it exists.
void MoveTillVarUp(CTillVars& vars, const char* name, int from) {
  std::string text;
  int32_t value = 0;
  if (!vars.GetText(name, from, text, value)) return;
  vars.Delete(name, from);
  vars.Set(name, from + 1, value, text.c_str());
}

}  // namespace

void UpgradeTillDatabase() {
  CTillVars vars;
  int32_t done0 = vars.Value("DB2Updated", 0);
  int32_t done1 = vars.Value("DB2Updated", 1);
  if (done0 == 0) {
    vars.SetValue("DB2Updated", 0, 1);
    // Drawer 1 must move to 2 first; in the other order, rows from drawer 0 would end up in 2 as
    // well.
    vars.Exec("UPDATE TillTotals SET [Drawer]=2 WHERE [Drawer]=1 AND [TillNo]<>0");
    vars.Exec("UPDATE TillTotals SET [Drawer]=1 WHERE [Drawer]=0 AND [TillNo]<>0");
    // Index 1 goes to 2 before index 0 takes its place, or the value at 1 would be overwritten.
    MoveTillVarUp(vars, "DrawerEmptied", 1);
    MoveTillVarUp(vars, "DrawerEmptied", 0);
  }
  if (done1 == 0) {
    vars.SetValue("DB2Updated", 1, 1);
    // The right-hand sides use the row's old values: Stock 12 and fStock 0 become fStock 12 and
    // Stock 0.
    vars.Exec("UPDATE Products86 SET fStock=Stock, Stock=0 WHERE [Stock] <> 0 AND [fStock]=0");
  }
}

