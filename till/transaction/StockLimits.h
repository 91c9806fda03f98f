// The per-product stock limits ("86"): chosen products carry a number of units that may still be
// sold. The master till keeps the stock of every product under control in its table Products86 and
// books each sale against it at once; a product without a limit sells freely. A till that is not the
// master learns the limits through the status exchange with the master, which this till does not run
// yet: it says so once and keeps no limits, so that it sells without them.
#pragma once
#include <cstdint>

class CTransaction;
struct item5_def;

class C86Feature {
 public:
  static constexpr float kRemoved = -999999.0f;   // a stock that means "no longer under control"
  // Mode86 of the system settings.
  enum Mode { kDisabled = 0, kIndicative = 1, kNoOversell = 3, kAuthorisedOversell = 5 };

  // Once per program (later calls do nothing until Reset): the settings and, on the master or a till
  // without a master, the limits of its table.
  static void Init();
  // Mode86, F86DoOnRefund and F86DoOnReverse afresh; a value that cannot be read stays as it was.
  static void ReadConfig();
  static int CurrentMode();

  // A PLU whose last digit is a modifier with a multiplier counts on its base PLU (F86UseModifiers):
  // 1 with the base and the multiplier; else 0 with the PLU itself and factor 1.
  static int ModifierBase(uint64_t plu, uint64_t& base, float& factor);
  // 1 when the PLU (through its base) is under control, with the stock in units of the PLU.
  static int Lookup(uint64_t plu, float& stock);
  // Sets (or with kRemoved, removes) the limit of a PLU; the master writes it to its table. 1.
  static int SetStock(uint64_t plu, float stock);

  // Before a product is sold: 1 allowed, 2 allowed as an authorised oversell, 0 refused (the
  // operator has been told).
  static int CheckStock(uint64_t plu, double quantity);
  // Books a quantity (units of the PLU; positive takes stock away): 0 refused, 1 booked or nothing
  // to book.
  static int BookDelta(uint64_t plu, double quantity, bool authorised);
  // Books the stock change of one line when it is due (its pending mark, or a void transaction):
  // 0 refused (the line stays pending). force books a mix-and-match line too.
  static int CheckItem(CTransaction& tran, item5_def& item, int force);
  // Gives back the stock of a booked line (before its quantity changes or it goes); 1 without effect
  // while the line is still pending.
  static int CheckItemOnce(CTransaction& tran, item5_def& item, int force);
  // CheckItem of line i; 1 for an index outside the lines.
  static int CheckItemAt(CTransaction& tran, int i, int force);
  // Before the keys that lead on from a sale: books the lines still pending (a set's tied lines, a
  // line refused before); 0, with the operator told of the first line that stock does not allow, when
  // one is still pending. 1 when limits do not refuse (modes 0 and 1).
  static int CheckTransaction(CTransaction& tran);
  // Whether a key code is one that CheckTransaction guards.
  static bool GuardedKey(int code);

  // Every limit cleared (the master empties its table).
  static void ClearAll();
  // "86CLEARATSOD" of this till's settings file, read on the first call or when forced, then kept.
  static int ClearAtSOD(int force);
  // At the start of the day and when a till session opens: every limit cleared when the setting asks.
  static void ClearAtStartOfDay();
  // Forgets the products whose sale the stock limits refused (a fresh live transaction was loaded).
  static void ClearRefused();
  static void AddRefused(uint64_t plu);
  static int RefusedCount();
  // Forgets everything, the table untouched (a new program run; tests).
  static void Reset();
};
