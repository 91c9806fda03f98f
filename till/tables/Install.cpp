#include "till/tables/Install.h"

#include "till/base/ShellHooks.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RegistryHooks.h"
#include "till/tables/TableAuto.h"
#include "till/tables/TableStates.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::tables {

void Install() {
  registry::RegistryHooks& reg = registry::RegHooks();
  reg.tableStatesSet = [](int table, int split, int operation, int32_t value) {
    TableStatesSet(table, split, operation, value);
  };
  reg.tableStatesGetLevel = [](int table, int split) { return TableStatesGetLevel(table, split); };
  reg.tableStatusLevelsInUse = [] { return TableStatusLevelsInUse(); };
  transaction::TranHooks().tableStatesSet = [](int table, int split, int operation, int value) {
    TableStatesSet(table, split, operation, value);
  };
  Hooks().tableStatesPollTimeOuts = [] { TableStatesPollTimeOuts(); };
  PaymentHooksGet().day.tableStatesReset = [] { TableStatesReset(); };
  exchange::ExchHooks().tableStatusLevelsLoad = [] { TableStatusLevelsLoad(); };
}

}  // namespace brenlo::tables
