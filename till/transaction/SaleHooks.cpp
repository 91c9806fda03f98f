/*
 * Keeps the one hook table, built on first use and never freed, and logs each missing service name
 * once, under a lock.
 */
#include "till/transaction/SaleHooks.h"

#include <mutex>
#include <set>
#include <string>

#include "till/base/Log.h"

SaleHooks& TheSaleHooks() {
  static SaleHooks* hooks = new SaleHooks;
  return *hooks;
}

void SaleServiceMissing(const char* name) {
  static std::mutex lock;
  static std::set<std::string> logged;
  std::lock_guard<std::mutex> hold(lock);
  if (logged.insert(name).second) LogPrintf("%s not available", name);
}
