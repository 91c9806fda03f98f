#include "till/spooler/LoyaltyPrinter.h"

#include <vector>

#include "platform/file/File.h"
#include "till/base/Log.h"
#include "till/spooler/SpoolerHooks.h"

namespace brenlo::spooler {

namespace loyaltyproc {

enum { kStart = 0, kTestPoll, kJobPoll };

bool Final(int status) { return status == 1 || status == 2 || status == 10 || status == -1; }

int Finish(PrinterEntry& p, int result) {
  if (p.linkRequest) SpoolHooks().loyaltyLink.release(p.linkRequest);
  p.linkRequest = 0;
  p.procState = kStart;
  p.timer = 0;
  return result;
}

}  // namespace loyaltyproc

int SpoolBlueRunnerDo(PrinterEntry& p, const std::string& jobPath) {
  const SpoolerHooks::LoyaltyLink& link = SpoolHooks().loyaltyLink;
  switch (p.procState) {
    case loyaltyproc::kStart: {
      // A request that must not be lost stays in its folder until the link is there to take it.
      if (!link.enabled || !link.request || !link.status || !link.release || !link.enabled()) {
        if (LogOnce("spoolr_do: loyalty link"))
          LogPrintf("spoolr_do %s: loyalty server link not enabled, jobs kept", p.name.c_str());
        return -2;
      }
      // An empty request first: it tells whether the server can be reached at all.
      p.linkRequest = link.request(std::string());
      if (!p.linkRequest) return loyaltyproc::Finish(p, 1);
      p.timer = link.timeoutMs ? link.timeoutMs() : 0;
      p.procState = loyaltyproc::kTestPoll;
      return -1;
    }
    case loyaltyproc::kTestPoll: {
      const int status = link.status(p.linkRequest);
      if (!loyaltyproc::Final(status)) return p.timer > 0 ? -1 : loyaltyproc::Finish(p, 8001);
      link.release(p.linkRequest);
      p.linkRequest = 0;
      if (status != 2 && status != 10) return loyaltyproc::Finish(p, 1);
      std::vector<uint8_t> data;
      if (!file::ReadWholeFile(jobPath, data)) return loyaltyproc::Finish(p, 1);
      p.linkRequest = link.request(std::string(data.begin(), data.end()));
      if (!p.linkRequest) return loyaltyproc::Finish(p, 1);
      p.timer = link.timeoutMs ? link.timeoutMs() : 0;
      p.procState = loyaltyproc::kJobPoll;
      return -1;
    }
    case loyaltyproc::kJobPoll: {
      // Delivered only when the server answered it in time: a job sent and not yet answered (2, 3) is
      // waited for, never sent again while its answer may still come.
      const int status = link.status(p.linkRequest);
      if (status == 10) return loyaltyproc::Finish(p, 0);
      if (status != 1 && status != -1 && p.timer > 0) return -1;
      return loyaltyproc::Finish(p, 1);
    }
    default:
      return loyaltyproc::Finish(p, -91);
  }
}

}  // namespace brenlo::spooler
