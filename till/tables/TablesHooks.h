// Trading's operations that the table screens call: filled by till/trading's Install(). An entry left
// empty is trading not linked (tools, tests): the screens say the operation is not available.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

namespace brenlo::tables {

struct TablesHooks {
  // The number of the transaction open at this till (0 none) and its table.
  uint32_t (*currentTranNumber)() = nullptr;
  int (*currentTranTable)() = nullptr;
  // Opens a table and split (-1: any, which offers a transfer when a transaction is open) as the
  // current transaction; non-zero when opened.
  int (*tableOpenOrCreate)(int table, int split) = nullptr;
  // The split selection of the trading screen over a table's open splits: the split, -1 when none.
  int (*splitPick)(int table) = nullptr;
  // Merges the current transaction into a table and split; true when merged.
  bool (*mergeInto)(int table, int split) = nullptr;
  // Forgets the selected registry entry; saves the current transaction.
  void (*clearCurrentTran)() = nullptr;
  void (*curTranSave)() = nullptr;
  // A customer's name as the setting shows it; false when there is no such customer.
  bool (*customerDisplayName)(int customer, std::string& name) = nullptr;
  // The trading screen's pre-order mode: whether it is on, and the current floor (0 none).
  void (*preOrderGet)(bool& on, int& floor) = nullptr;
  // Switches the mode on for a floor, or off; the open transaction's header follows and is saved.
  void (*preOrderSet)(bool on, int floor) = nullptr;
  // What keeps the mode from starting now: 1 refund mode, 2 reverse mode, 3 a split transaction; 0 none.
  int (*preOrderRefusal)() = nullptr;
  // The transaction open at this till, null when none.
  CTransaction* (*openTran)() = nullptr;
  // A status level the floor view's status menu sets on a table: true when trading took it (a bill
  // booked with the reservation service has its meal status asked for and sent); false, or empty: the
  // view sets the level itself.
  bool (*statusLevelSet)(int table, int split, int level) = nullptr;
};

TablesHooks& TabHooks();

}  // namespace brenlo::tables
