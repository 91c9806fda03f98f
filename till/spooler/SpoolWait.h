// Waiting for the spooler before the end of day prints its reports.
#pragma once

namespace brenlo::spooler {

// Waits until the spooler has printed the jobs waiting, at most `maxSeconds`, showing "waiting for
// spooler to finish...%d (max %d)"; the scan is paused while it waits and resumed when it returns.
// 1 when the spooler finished; 0 when it cannot tell (its pending count is not kept yet: logged once).
int WaitForSpooler(int maxSeconds);

}  // namespace brenlo::spooler
