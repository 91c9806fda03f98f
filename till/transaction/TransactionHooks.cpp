#include "till/transaction/TransactionHooks.h"

#include <mutex>
#include <set>
#include <string>

#include "till/base/Log.h"

namespace brenlo::transaction {

TransactionHooks& TranHooks() {
  static TransactionHooks* hooks = new TransactionHooks;
  return *hooks;
}

namespace {

struct MissingServices {
  std::mutex lock;
  std::set<std::string> logged;
};

MissingServices& Missing() {
  static MissingServices* missing = new MissingServices;
  return *missing;
}

}  // namespace

void TranServiceMissing(const char* name) {
  MissingServices& m = Missing();
  std::lock_guard<std::mutex> hold(m.lock);
  if (m.logged.insert(name).second) LogPrintf("%s not available", name);
}

void TranServiceMissingReset() {
  MissingServices& m = Missing();
  std::lock_guard<std::mutex> hold(m.lock);
  m.logged.clear();
}

}  // namespace brenlo::transaction
