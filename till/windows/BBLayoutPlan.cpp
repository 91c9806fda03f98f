/*
 * Builds the billboard plan of a till state from the till's columns and settings, and hands it out
 * as a shared read-only object. Each call gathers the current stamps and compares them with those
 * the kept plans were read under; a difference drops all three plans, and the one asked for is
 * then read while the lock is held, so concurrent callers wait rather than read it twice.
 */
#include "till/windows/BBLayoutPlan.h"

#include <cstdint>
#include <mutex>

#include "platform/file/File.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/windows/BBSettings.h"

namespace brenlo::windows {

namespace {

// What the kept plans were read under; any difference reads them again.
struct BBPlanSource {
  uint64_t configStamp = 0;   // 0: never kept (no connection, or forgotten)
  uint16_t till = 0;
  std::string path;
  bool fileThere = false;
  file::FileStamp file;
  bool operator==(const BBPlanSource&) const = default;
};

struct BBPlanStore {
  std::mutex lock;
  BBPlanSource source;
  std::array<bool, 3> known{};
  std::array<std::shared_ptr<const BBLayoutPlan>, 3> plans;
};
BBPlanStore& PlanStore() {
  static BBPlanStore* s = new BBPlanStore;
  return *s;
}

// The state must be 1 to 3, which the caller has checked, as it indexes the column names.
BBLayoutPlan ReadBBLayoutPlan(int state) {
  static const char* const kLayouts[] = {"BBLoggedOffLayout", "BBTradingLayout", "BBPaymentLayout"};
  BBLayoutPlan plan;
  plan.fixed = BBIniInt("BBFIXED", 0);
  plan.split = BBIniInt("BB_LOGONSPLIT", 30);
  plan.layout = BBTillColumn(kLayouts[state - 1]);
  // A layout column of 2 is valid logged off but not when trading, where 3 to 6 are; an invalid
  // plan is still filled in and kept.
  plan.valid = state == 1 ? plan.layout >= 0 && plan.layout <= 2 : plan.layout >= 3 && plan.layout <= 6;
  if (state == 1) {
    plan.kinds[1] = BBTillColumn("BBLoggedOffContentArea1");
    plan.kinds[2] = BBTillColumn("BBLoggedOffContentArea2");
  } else {
    plan.kinds[1] = kBBTwoLines;
    plan.kinds[2] = BBTillColumn(state == 2 ? "BBTradingContentArea2" : "BBPaymentContentArea2");
    plan.kinds[3] = BBTillColumn(state == 2 ? "BBTradingContentArea3" : "BBPaymentContentArea3");
  }
  for (int i = 1; i < 4; ++i)
    if (plan.kinds[i] != kBBTwoLines) plan.texts[i] = BBContentText(state, plan.kinds[i]);
  return plan;
}

}  // namespace

std::shared_ptr<const BBLayoutPlan> BBLayoutPlanFor(int state) {
  if (state < 1 || state > 3) return nullptr;
  // Taken before the reads: a change made during them is seen at the next call.
  BBPlanSource now;
  now.configStamp = CfgChangeStamp();
  now.till = g_TillNo;
  now.path = TillSettingsPath();
  now.fileThere = !now.path.empty() && file::StampOf(now.path, now.file);
  BBPlanStore& store = PlanStore();
  std::lock_guard<std::mutex> hold(store.lock);
  // Two stamps of 0 compare equal, so 0 is tested by itself to force a read at each call.
  if (now.configStamp == 0 || !(now == store.source)) {
    store.known = {};
    store.source = now;
  }
  if (!store.known[state - 1]) {
    // The pointer is replaced, not the plan behind it: a caller still holding the previous plan
    // keeps it alive and unchanged.
    store.plans[state - 1] = std::make_shared<const BBLayoutPlan>(ReadBBLayoutPlan(state));
    store.known[state - 1] = now.configStamp != 0;
  }
  return store.plans[state - 1];
}

void BBLayoutPlansForget() {
  BBPlanStore& store = PlanStore();
  std::lock_guard<std::mutex> hold(store.lock);
  store.source = BBPlanSource{};
  store.known = {};
}

}  // namespace brenlo::windows
