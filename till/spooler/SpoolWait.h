// Waiting for the spooler before the end of day prints its reports.
#pragma once

namespace brenlo::spooler {

// Waits until the spooler has printed the jobs printing or waiting when it was called, showing
// "waiting for spooler to finish...%d (max %d)" each second. 1 when they were printed; 0 after
// `maxSeconds`, with the scan paused (SpoolPauseLook(1)) so that no stuck job is started meanwhile:
// the caller resumes it.
int WaitForSpooler(int maxSeconds);

}  // namespace brenlo::spooler
