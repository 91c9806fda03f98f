#include "till/base/ResourceWatch.h"

#include "platform/process/Process.h"
#include "till/base/Log.h"

namespace {
constexpr int kGrowthLogged = 100;
constexpr int kTooMany = 15000;
}  // namespace

bool CResourceWatch::Check(int count) {
  if (count < 0) return false;
  if (lastLogged_ >= 0 && count <= lastLogged_ + kGrowthLogged) return false;
  LogPrintf("%sGDI Object count %d", count > kTooMany ? "*****" : "", count);
  lastLogged_ = count;
  return true;
}

bool CResourceWatch::CheckNow() { return Check(brenlo::process::OpenHandleCount()); }
