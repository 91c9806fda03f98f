// What the stock-limit feature keeps between calls, shared by its files (limits, exchange, set-stock
// mode); nothing outside them includes it.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "till/transaction/StockLimits.h"

namespace brenlo::transaction::stock86 {

struct State {
  std::recursive_mutex lock;   // the operator's answer to a short stock is awaited under it
  std::mutex sweeping;         // one sweep at a time (the master poll and the trading screen)
  bool initialised = false;
  bool master = false;         // the master (or a till without one) keeps the limits in its table
  int mode = 0;
  int doOnRefund = 1, doOnReverse = 1;
  bool debug = false;          // "DEBUG86"
  std::unordered_map<uint64_t, float> stock;   // base PLU -> stock; kRemoved: no longer controlled

  // The master: the changes by number (one per PLU, the newest), and where each PLU's change stands.
  std::map<int32_t, C86Feature::SPlu86l> changes;
  std::unordered_map<uint64_t, int32_t> changeOf;
  int32_t nextNumber = 1;
  int32_t lastSaved = 0;

  // The other tills: deltas in booking order, the PLUs the master refused with its stock, and the
  // highest change number received.
  std::vector<C86Feature::SPlu86d> deltas;
  std::vector<std::pair<uint64_t, float>> refused;
  int32_t lastReceived = 0;
  uint32_t masterStart = 0;   // the master's start time of the last exchange

  bool setStockMode = false;
};

using Hold = std::lock_guard<std::recursive_mutex>;

State& S();
void EnsureInit();
// The till has no master to talk to (the start-up check failed and the user went on).
bool OffLine();

}  // namespace brenlo::transaction::stock86
