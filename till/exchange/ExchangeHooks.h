// Work of the areas above till/exchange/ that the data monitor calls: filled by each owner's Install()
// from till/main/. An entry left empty logs once that its service is not available here.
#pragma once

namespace brenlo::exchange {

struct ExchangeHooks {
  // Key lists of the trading screen: one list marked for rebuilding, or every loaded list (-1); every
  // loaded list marked as changed after lists were deleted.
  void (*keyListChanged)(int list) = nullptr;
  void (*keyListsAllChanged)() = nullptr;
  // Whether the trading screen's key-list warm-up still runs: the monitor's cycle waits for its end.
  bool (*listWarmUpRunning)() = nullptr;
  // Reloads of the trading threads: trading options, second currency, table status levels, the
  // special-price products of the promotions, the package products; the prompt line while they run
  // (an empty text clears it).
  void (*tradingOptionsLoad)() = nullptr;
  void (*altCurrencyLoad)() = nullptr;
  void (*tableStatusLevelsLoad)() = nullptr;
  // The table switches of the automatic status are read again at their next use ("tables" changed).
  void (*tableInfoInvalidate)() = nullptr;
  void (*specialPriceProducts)() = nullptr;
  void (*promoPackageProducts)() = nullptr;
  void (*reloadPrompt)(const char* text) = nullptr;
  // A fingerprint record changed by a script's "BIOMETRICS" line (the canteen exports its flat file).
  void (*biometricsChanged)() = nullptr;
  // The card terminal's end of day after the master's day closed: 0 done, else its error.
  int (*eftEndOfDay)() = nullptr;
  // The open account tables of the registry as "ACCTEXT.DAT" at a path: 1 written, 0 not.
  int (*exportAccounts)(const char* path) = nullptr;
  // The loyalty part's staff-credit end file "LOYSTAFFEND.CSV" into a folder: 1 written, 0 none.
  int (*loyaltyStaffEndExport)(const char* folder) = nullptr;
  // The reservation service's booking customers passed on to the other tills, run on each pass while
  // its link is on. Empty: none to pass on.
  void (*reservationCustomers)() = nullptr;
};

ExchangeHooks& ExchHooks();

// Logs "<what> not available" once per text.
void NotAvailable(const char* what);

}  // namespace brenlo::exchange
