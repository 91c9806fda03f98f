// The calls of the transaction's save, load and bookkeeping into the areas above it: the XML journal
// (till/interfaces/), the back-office XML transfer (till/exchange/), customer deposits
// (till/accounts/), the server tabs (till/registry/) and the trading screen's state that follows the
// live transaction (till/trading/). Each owner fills its entries in its Install(), called from
// till/main/. An entry left empty is that area switched off: no journal record, no transfer, no
// deposit work, no tab, no live state.
#pragma once
#include <cstdint>

class CTransaction;

namespace brenlo::transaction {

struct TransactionHooks {
  // The XML journal records transactions; its difference record between the transaction being saved
  // and its stored copy (1 when examined).
  bool (*journalEnabled)() = nullptr;
  int (*journalRecord)(const CTransaction& now, const CTransaction& stored) = nullptr;
  // XML update records of a saved transaction for the back office; true when a record was written.
  bool (*xmlTransfer)(const CTransaction& tran, const CTransaction& stored, bool full, bool noUpdate) = nullptr;
  // Brings the deposit prepayments of a transaction into line; runs on every save.
  void (*depositPrepaymentsSync)(CTransaction& tran) = nullptr;
  // Completes the use of a customer deposit as payment.
  int (*depositPayComplete)(int32_t amount, uint32_t deposit) = nullptr;
  // Posts a transaction total against a server's tab; a total of 0 clears the tab.
  void (*serverTabPost)(int server, int32_t total) = nullptr;
  // The live transaction was loaded: the trading screen takes its till-wide modes and pre-order floor.
  void (*liveTransactionLoaded)(uint16_t modeFlags, uint16_t preOrderFloor, uint16_t extraFlags) = nullptr;
};

TransactionHooks& TranHooks();

}  // namespace brenlo::transaction
