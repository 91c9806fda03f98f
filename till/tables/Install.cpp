#include "till/tables/Install.h"

#include "till/accounts/AccountsHooks.h"
#include "till/base/ShellHooks.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RegistryHooks.h"
#include "till/printing/PrintingHooks.h"
#include "till/tables/PreOrder.h"
#include "till/tables/TableAuto.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::tables {

void Install() {
  registry::RegistryHooks& reg = registry::RegHooks();
  reg.tableStatesSet = [](int table, int split, int operation, int32_t value) {
    TableStatesSet(table, split, operation, value);
  };
  reg.tableStatesGetLevel = [](int table, int split) { return TableStatesGetLevel(table, split); };
  reg.tableStatusLevelsInUse = [] { return TableStatusLevelsInUse(); };
  reg.tableStatesDeferWrites = [](bool on) { TableStatesDeferWrites(on); };
  reg.tableStatesFlush = [](int table, int split) { TableStatesFlush(table, split); };
  reg.tableAutoStatusEnabled = [](int table) { return TableAutoStatusEnabled(table); };
  reg.tableAutoPaidToUnused = [](int table) { return TableAutoPaidToUnused(table); };
  reg.tableStatesAutoEvent = [](int table, int split, int event) { TableStatesAutoEvent(table, split, event); };
  transaction::TranHooks().tableStatesSet = [](int table, int split, int operation, int value) {
    TableStatesSet(table, split, operation, value);
  };
  transaction::TranHooks().poFinal = [](CTransaction& tran) { POFinal(tran); };
  PaymentHooksGet().day.preOrderReset = &PreOrderReset;
  printing::PrintingHooksGet().preOrderPrintSection = &PreOrderPrintSection;
  Hooks().tableStatesPollTimeOuts = [] { TableStatesPollTimeOuts(); };
  Hooks().tableGroupingStopMonitor = &TableGroupMonitorStop;
  PaymentHooksGet().day.tableStatesReset = [] { TableStatesReset(); };
  PaymentHooksGet().day.handHeldFiles = [] { CYQExtExport::ExportData(0); };
  PaymentHooksGet().day.historyScripts = [] { CYQExtExport::HistoryScripts(); };
  PaymentHooksGet().day.extExportData = &CYQExtExport::ExportData;
  exchange::ExchHooks().tableStatusLevelsLoad = [] { TableStatusLevelsLoad(); };
  exchange::ExchHooks().tableInfoInvalidate = [] { TableInfoInvalidate(); };
  accounts::AccountsHooksGet().fetchStates = [](int since, void* buffer, int bytes, bool* more) {
    return FetchStates(since, buffer, bytes, more);
  };
}

}  // namespace brenlo::tables
