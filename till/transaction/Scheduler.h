// The time-plan scheduler: every till has a numbered time plan (its CfgTills row's TimePlan) whose
// entries in TimePlanEntrys set the till's price band, permit promotions, enable mix-and-match offers
// and operate gates on some weekdays between a start and an end time. A scheduler per till evaluates
// them (this till's every ten seconds; the master's for other tills on demand) and keeps the band, the
// lists and the gate set that result.
#pragma once
#include <cstdint>
#include <ctime>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "till/transaction/GateSet.h"

class CScheduler {
 public:
  // One entry of the plan as loaded for a weekday.
  struct CTPEntry {
    int valid = 0;
    int EntryNo = 0;
    int weekday = 0;    // 1 Sunday .. 7 Saturday
    int state = 0;      // 0 over or not today, 1 waiting, 2 active, 3 active in its end period
    std::string Name;
    int Type = 0;       // 0 price band, 1 promotion, 2 offer, 3 gate
    int start = 0, end = 0, EndPeriod = 0;   // minutes
    int IPam1 = 0;
  };

  explicit CScheduler(int till);

  // The scheduler of a till (0 or this till's number: this till's). Another till's is made, loaded and
  // updated at its first use.
  static CScheduler& ForTill(int till);
  // Reloads the entries of the plan for today; Update evaluates them now.
  void Load();
  void Update();
  // Master: Update of every other till's scheduler; marks them for reload at their next Update.
  static void UpdateOthers();
  static void ForceReloadOthers();
  // Deletes the other tills' schedulers and resets this till's (shutdown and tests).
  static void DeleteAll();
  static void ResetAll() { DeleteAll(); }

  // True when the entry of the plan with that number is active now (in its end period too).
  bool IsEntryActive(int entryNo);
  bool IsPromoPermitted(int number);
  bool IsOfferEnabled(int number);
  int Till() const { return till_; }

  // The state of an entry at minute m of weekday d (the state table of the time plans).
  static int EntryState(const CTPEntry& e, int weekday, int minute);

  // The clock of every scheduler: the local time now, or the time a test or tool set (0: real clock).
  static void SetClock(std::time_t t);
  static std::time_t ClockNow();

  // A copy of the gate set of the till's scheduler (0 = this till).
  static CGateSet GetGateSet(int till);
  static void SetGateSet(int till, const CGateSet& gates);
  // The till's current price band 1..10.
  static int GetPriceBand(int till);
  static void SetPriceBand(int till, int band);
  // The override band replaces the default at every reload (0 none).
  static void SetPriceBandOverride(int till, int band);
  // The time plan of the till and its current price-band entry (0 none).
  static int CurrentTimePlan(int till, int* entry);
  static void SetCurrentTimePlan(int till, int plan, int entry);
  // Whether promotion p may be used now. A promotion that no type-1 entry of the till's plan names is
  // always permitted; one that is named only while one of those entries is active (by the given list of
  // promotions the transaction recorded, when there is one). SetPromoPermitted forces the answer.
  static bool IsPromoPermitted(int till, int p, const std::vector<int32_t>* plans);
  static void SetPromoPermitted(int till, int p, bool permitted);
  // Promotions permitted and offers enabled by active entries.
  static std::vector<int32_t> GetPromoList(int till);
  static std::vector<int32_t> GetMMList(int till);
  static void SetActivePlans(int till, const std::vector<int32_t>& promo, const std::vector<int32_t>& mm);

  // Set by this till's Update: the day changed (offers to reload) / an offer's enabling changed.
  static bool TakeMMReload();
  static bool TakeMMChanged();

 private:
  friend void TimePlanResetStates();
  void UpdateLocked(int& reason, int oldBand);
  bool Named(int p) const { return namedPromos_.count(p) != 0; }

  int till_;
  int plan_ = 0;
  int defaultBand_ = 1, overrideBand_ = 0, band_ = 1;
  int loadedWeekday_ = -1;
  bool firstLoad_ = true;
  bool forceReload_ = false;
  std::list<CTPEntry> entries_;
  CTPEntry bandEntry_;
  std::vector<int32_t> mmList_, promoList_;
  std::set<int> namedPromos_;          // promotions named by type-1 entries of the plan today
  std::set<int> forcedOn_, forcedOff_;
  CGateSet gates_;
  std::recursive_mutex mutex_;
};

// Every scheduler (this till's and the others' the master keeps) loads its plan again at its next
// update: a change script changed the time plans.
void TimePlanResetStates();

// Fills the shell's time-plan tick (called from till/main/).
void PromoInstall();
