// The outbound transfer library's calls as the exports use them: uploads queued by job and their hold.
// While the library is not loaded each call does nothing and answers 0.
#pragma once

// Queues the upload of a local folder's files (pattern null: all files) to a remote folder under a job
// id, with the library's mode flags; 1 queued.
int OutReachSetXferTo(const char* localFolder, const char* pattern, const char* remoteFolder, int jobId, int mode);
// Holds (1) or releases (0) the jobs of an id; 1 done.
int OutReachHold(int jobId, int hold);
