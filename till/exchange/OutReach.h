// The till's binding of the outbound transfer library KWOutReach (libKWOutReach.so, outreach/): loaded
// by file name when the FTP setup asks for it and bound function by function. While it is not loaded
// (missing, or missing one of its twelve names) every call-through does nothing and answers 0.
//
// Job ids: 1 the transaction-export files, 2 downloads into the input folder, 3 end-of-day and session
// exports, 4 leftover export day folders, 5 loyalty files, 6 fixed-data and customer exports.
#pragma once
#include <cstdint>
#include <string>

#include "outreach/KWOutReach.h"

// Loads "<root>\Exe\libKWOutReach.so", else the one in the program's own folder, and binds the twelve
// names; 1 when loaded (now or before), 0 otherwise (the library is freed again at a missing name).
int OutReachLoad();
// Whether the library is loaded and bound.
bool OutReachLoaded();

// The call-throughs (outreach/KWOutReach.h says what each does); 0 while the library is not loaded.
// OutReachInit loads it first when needed.
int OutReachInit(const char* root, const char* server, const char* user, const char* password, int port);
int OutReachSetXferTo(const char* localFolder, const char* pattern, const char* remoteFolder, int jobId, int mode);
int OutReachSetXferFrom(const char* remoteFolder, const char* pattern, const char* localFolder, int jobId, int mode);
int OutReachSetLog(KWOutReachLogFn log);
int OutReachHold(int jobId, int hold);
int OutReachKick();
// Also marks the connection as tested.
int OutReachTestConnection();
int OutReachProbeXferTo(int jobId, int32_t* state);
int OutReachSetOnStatusChange(KWOutReachStatusFn onChange);
int OutReachCloseDown();
int OutReachSetParams(const int32_t* periods);

// 1 when the system setting "RemoteProtocol" is 1 or 2.
int IsRemoteProtocol();
// The status word last reported by the library, as the FTP setup's status callback stores it (bit 1 set
// at start: the connection is taken as good until the library says otherwise).
void OutReachStatusSet(int32_t status);
int32_t OutReachStatusGet();
// The background tick's check: when the connection state (bit 1) changed since last shown, is known
// (bit 16) and a test was made, clears slot 4 of the information line, or shows "Ftp failed" there.
void OutReachShowConnection();
void OutReachCheck();
// A loyalty host's transfer (job ids 512, 2 and 4 of the loyalty link, mode 5): an upload of the local
// folder's files matching the pattern to the host's folder, or a download the other way. Loads the
// library when needed; true when the job is queued, now or before; false without the library.
bool OutReachLoyaltyTransferAdd(int jobId, const std::string& local, const std::string& remote, const char* pattern,
                                bool upload);
// The loyalty link's request written: the library runs its queues now.
void OutReachLoyaltyTransferRun();
// The end of day's wait for the queued uploads: 1 when they are done or the operator continues (the
// uploads go on in the background), 0 when the library is not loaded.
int OutReachWaitTransfers();
// Forgets the library and the transfer status (tests).
void OutReachResetForTest();
