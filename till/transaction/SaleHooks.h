// Work of the subsystems above the transaction that opening, paying, finalising and closing a sale
// calls: the transaction registry, receipts and kitchen orders, trading and payment displays, exports,
// tables, deposits, loyalty and hotel links. Each owner fills its entries when it is installed; an
// entry left empty is a service that is not available: the call logs that once and goes on as a
// disabled feature would (no number, nothing printed, nothing posted).
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

struct SaleHooks {
  // Transaction registry and server places.
  uint32_t (*trnnoGet)() = nullptr;                       // next transaction number of this till; 0 none
  uint32_t (*daySeqNoNext)() = nullptr;                   // next day sequence number; 0 none
  bool (*tranDispatch)(CTransaction&) = nullptr;          // writes the registered transaction back
  void (*setServerTab)(int server, int32_t total) = nullptr;   // 0 clears the server's tab
  void (*tranCloseLog)(const CTransaction&) = nullptr;    // the TRN_CLS line of a closed transaction
  // Registers a new bar or table transaction (split -1: a new split); false when refused.
  bool (*tranOpen)(CTransaction&, int table, int split, int server) = nullptr;

  // Receipts, tickets and kitchen orders.
  int (*printReceipt)(CTransaction&) = nullptr;           // the printer's result
  int (*printToPath)(CTransaction&, const std::string& path) = nullptr;   // 1 rendered, 0 not
  int (*printTickets)(CTransaction&, int mode) = nullptr; // 0 nothing printed
  int (*sendOrders)(CTransaction&) = nullptr;
  int (*ticketsAtFinalisation)() = nullptr;               // the till prints tickets when a sale ends

  // Trading and payment screens.
  int (*defaultAnalysis)() = nullptr;                     // analysis category of a new line
  void (*paymentDisplayRefresh)(CTransaction&, int payment) = nullptr;
  std::string (*getText)(const char* tag) = nullptr;      // the configured text of a tag

  // Exports, tables, deposits, loyalty, hotel and booking links.
  int (*cashRspPostTransaction)(CTransaction&) = nullptr; // 1 posted (or export off), 0 failed
  void (*poFinal)(CTransaction&) = nullptr;
  void (*tableStatesSet)(int table, int split, int kind, int value) = nullptr;
  void (*depositsConfirm)(CTransaction&) = nullptr;
  void (*depositsRefund)(CTransaction&) = nullptr;
  void (*depositPayComplete)(int32_t amount, uint32_t deposit) = nullptr;
  void (*spawnChangeDeposit)(CTransaction&) = nullptr;
  bool (*loyaltyQueueLog)(CTransaction&) = nullptr;       // true when queued
  void (*loyaltyMemberUpdate)(CTransaction&) = nullptr;
  void (*loyaltyPostLog)(CTransaction&) = nullptr;
  void (*sportsReturnResult)(CTransaction&) = nullptr;
  void (*innsitePost)(CTransaction&) = nullptr;
  void (*microsPost)(CTransaction&) = nullptr;
  void (*bookingTableClose)(CTransaction&) = nullptr;
};

SaleHooks& TheSaleHooks();

// Logs "<name> not available" once per name for an entry that no owner filled.
void SaleServiceMissing(const char* name);
