// The mix-and-match offers (MixMatchPlus rows: up to five buckets filled from offer groups, each needing
// a count of units, and an action that turns a full set of buckets into a deal) and the engine that
// applies them to the lines of a sale. The offers, their index and the manual activations are
// process-wide; one CMixMatchControl serves one run on one transaction.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "db/records/SalesRuleDefs.h"
#include "till/transaction/TrnRecords.h"

class CTransaction;

class CMixMatchControl {
 public:
  // An offer as loaded.
  struct mmEntry {
    int MMNo = 0, MMAction = 0;
    int64_t MMParam1 = 0, MMParam2 = 0;
    int UseTP = 0;
    int Count[6] = {};          // 1..5
    int OfferGroupID[6] = {};   // 1..5
    int ApplyMode = 0, OrderMode = 0, UseGate = 0;
    promdet_def promo{};        // action 3: the promotion MMParam1
  };
  // Index key: a PLU, department or group number with its OfferGroupType (1 PLU, 2 department, 3 group,
  // 4 excluded PLU, 5 department whose items share one PLU in a bucket).
  struct itemID {
    int64_t ID = 0;
    int OfferGroupType = 0;
    bool operator==(const itemID& o) const { return ID == o.ID && OfferGroupType == o.OfferGroupType; }
  };
  struct itemDetail {
    int64_t ID = 0;
    int OfferGroupType = 0, MMNo = 0, bucket = 0, ApplyMode = 0, OrderMode = 0, UseTP = 0;
    uint32_t tranRestrict = 0;   // 0 any transaction
    int UseGate = 0;
  };

  explicit CMixMatchControl(CTransaction& tran);
  ~CMixMatchControl();
  CMixMatchControl(const CMixMatchControl&) = delete;
  CMixMatchControl& operator=(const CMixMatchControl&) = delete;

  // Runs the offers over the transaction and writes the deals into it: 0 without a transaction, else 1.
  // regenerate: every deal line is made anew, whatever the state of its offer.
  int Run(int regenerate);

  // Offers valid on the offer date; true when they were (re)loaded.
  bool LoadEntries(bool force);
  void ReloadIfChanged();
  static void SetChanged(bool flag);
  void BuildIndex();
  // True when the line matches an index entry at the level (0: levels 1 to 4 in turn).
  bool ItemQualifies(const item5_def& item, int level = 0, itemID* key = nullptr);
  // Nonzero when the offer may take part now; how: 1 always, 2 time plan, 3 manual on all tills, 4 an
  // activation line of this transaction.
  int IsOfferActive(int mmNo, int useTP, int* how = nullptr);
  int IsOfferActiveByNo(int mmNo);
  bool IsManuallyActive(int mmNo);
  bool TranHasTimePlan(int mmNo);
  bool TranHasActivation(int mmNo);
  bool IsExcluded(const item5_def& item, const itemDetail& entry);
  // Adds (on) or removes the activation line of an offer (0: all offers) in this transaction; 1 done,
  // 0 with the message.
  int SetTranActivation(int offer, bool on, std::string* message, int position);
  // When the transaction holds an activation line the index is rebuilt for it; true then.
  bool CheckActivationLines();
  // The manual activation table of all tills (offer 0: every offer); its version counter. Another till
  // changes its own table and tells the master (command 101), which counts the change.
  static void SetManual(int offer, int state);
  static void SetManualAs(int offer, int state, bool master);
  static int ManualVersion();
  static std::map<int, int> ManualTable();
  // A change of the table (state 0 removes the offer; offer 0 with state 0 empties it); true when changed.
  static bool ApplyManual(std::map<int, int>& table, int offer, int state);
  // Another till: the master's table replaces this till's (command 101, at most 177 records); true
  // on the master, off line, or when fetched.
  static bool MMManGlobFetch();
  // The master's counter from the status exchange: fetches the table when it changed (-1: none).
  static void CheckManualVersion(int version);
  // Command 101 on the master: the table's records (sub-operation 0) or a change (1). ServeManual is
  // the reply over a given table and counter; OnManualRequest the handler over this till's (151 on a
  // till that is not the master).
  static uint16_t ServeManual(std::map<int, int>& table, int& version, const uint8_t* request, uint8_t* reply,
                              uint16_t* replyLength);
  static uint16_t OnManualRequest(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  static void ResetAll();   // forgets offers, index and manual table (tests, data reload)
  // The breakdown switch of an action ("MMACTIONS_BREAKDOWN").
  static bool ActionBreakdown(int action);
  // Kitchen orders: every deal line moves behind the sub-lines that follow it.
  void MoveLinesAfterSubLines();

  // One run's work.
  struct ITEM_MM1 {
    item5_def item;
    int32_t remaining = 0;
  };
  struct itemContrib {
    int index = 0;   // work item
    int32_t units = 0;
  };
  struct mmTally;
  struct GXContribution {
    int32_t share = 0, value = 0, units = 0;
    uint64_t plu = 0;
    int32_t band = 0;
    int16_t analysis = 0, dept = 0, group = 0;
    uint8_t vat = 0;
  };
  struct GX {
    int32_t value = 0, total = 0;
    int MMNo = 0, MMAction = 0, id = 0;
    std::vector<GXContribution> parts;
  };
  // Shares a deal value over the contributions by their values; the last takes the remainder (all of it
  // when the contributions are worth nothing). Contributions of one PLU are then merged.
  static void Apportion(GX& gx);

 private:
  void Collect();
  void CheapestOneFree(mmTally& t);
  int32_t TallyValue(mmTally& t);
  void Apply(mmTally& t);
  void TranUpdate();
  int NextGXId();
  int32_t UnitPrice(int index) const;
  int RunEnd(int index) const;

  CTransaction& tran_;
  std::vector<ITEM_MM1> work_;
  std::vector<mmTally*> tallies_;
  struct ITEM_MM2 {
    item5_def item;
    int position = -1;
  };
  std::list<ITEM_MM2> deals_;
  std::vector<GX> gx_;
  int nextGX_ = -1;
  bool generated_ = false;
};

// Runs the offers over the transaction (CMixMatchControl::Run); the result of the run.
int RunMixMatch(CTransaction& tran, int regenerate);
int RunMixMatch(CTransaction& tran, int regenerate, int flag);
// The product rows of the offers (PLU 100000000001000 + n) and of "All MM activated".
void EnsureMMProducts();
// Function 119: switches an offer on (state not 0) or off for the sale and runs the offers; 0 with the
// message when refused.
int MMControlSingle(CTransaction& tran, int offer, int state, std::string* message);
// The master answers command 101.
void MMRegisterHandler();
// The settings of the deals ("MMIncludePrintedTickets", the breakdown switches ...) are read again at
// the next use.
void MMSettingsReload();
