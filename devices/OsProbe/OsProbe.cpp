#include "devices/OsProbe/OsProbe.h"

#include <atomic>

#include "platform/osversion/OsVersion.h"

namespace brenlo::osprobe {
namespace {
std::atomic<Resolver> g_Resolver{nullptr};
}
void SetResolver(Resolver resolver) { g_Resolver = resolver; }
}  // namespace brenlo::osprobe

extern "C" int GetOSVersion2(int* major, int* minor) {
  brenlo::osprobe::Resolver resolver = brenlo::osprobe::g_Resolver.load();
  if (!resolver) resolver = &brenlo::osversion::KernelVersion;
  int a = 0, b = 0;
  if (!resolver(a, b)) return 0;
  if (major) *major = a;
  if (minor) *minor = b;
  return 1;
}
