// The function interface of the outbound transfer library KWOutReach (libKWOutReach.so): plain C
// functions exported under their own names, which the till binds by name. Integers are 32-bit, texts
// 8-bit and zero-terminated; the library copies every text it keeps. Results are 1 for done and 0
// otherwise; an FTP error never reaches the caller as such but is kept, logged and reported through the
// callbacks, which run on the thread that caused them (mostly the library's worker).
#pragma once
#include <cstdint>

// The library is built with hidden visibility: only these functions leave it.
#define KWOUTREACH_API __attribute__((visibility("default")))

// The host's formatted-print log function; the library always calls it with "%s" and one finished line.
typedef void (*KWOutReachLogFn)(const char* format, ...);
// The host's status-change callback: the status word with bit 16 set after each reported change, or
// 1 before each file a download fetches.
typedef void (*KWOutReachStatusFn)(int32_t status);

// Bits of the status word (KWOutReach_GetStatus, the status-change callback).
#define KWOUTREACH_BUSY 0x00001      // the worker is moving, sending or connecting
#define KWOUTREACH_SERVER_OK 0x00002 // the last FTP operation got through
#define KWOUTREACH_CHANGED 0x10000   // set by the first report of a change, never cleared
// Bits of a job's mode.
#define KWOUTREACH_SAVE_COPY 0x02    // upload: copy the sent file into "<local>\Save\" (when it exists)
#define KWOUTREACH_REMOVE 0x04       // download: remove each fetched file from the server
#define KWOUTREACH_HELD 0x08         // the job is held from the moment it is queued
#define KWOUTREACH_DROP_EMPTY 0x10   // upload: remove the local folder and drop the job once it is empty
#define KWOUTREACH_LOG_EACH 0x80     // log every upload attempt; set on every job when it is queued
#define KWOUTREACH_RULE_SHIFT 8      // bits 8-9: remote-name rule, 0 replace, 1 numbered name, 2 keep, 3 as 0

// The twelve names the till binds, in its order, and the three it does not (the tools bind them too).
#define KWOUTREACH_TILL_FUNCTIONS(X) \
  X(KWOutReach_Init) X(KWOutReach_SetXferTo) X(KWOutReach_SetXferFrom) X(KWOutReach_SetLog) X(KWOutReach_Hold) \
  X(KWOutReach_Kick) X(KWOutReach_TestConnection) X(KWOutReach_GetStatus) X(KWOutReach_ProbeXferTo) \
  X(KWOutReach_SetOnStatusChange) X(KWOutReach_CloseDown) X(KWOutReach_SetParams)
#define KWOUTREACH_OTHER_FUNCTIONS(X) X(KWOutReach_RemoteRemove) X(KWOutReach_ResetXfer) X(KWOutReach_RemoveId)

extern "C" {

// Stores the installation root, server, user, password and port (1000000 or more: passive, with
// 1000000 taken off) and starts the worker; 1, or 0 when the FTP client could not start (logged).
// Before it, callbacks and periods may be set and jobs queued; it comes once.
KWOUTREACH_API int32_t KWOutReach_Init(const char* root, const char* server, const char* user,
                                       const char* password, int32_t port);
// Queues an upload of the local folder's files matching pattern (null: "*.*") to the remote folder
// ("${SF}": the local folder's name), at the head of the queue; 0 when the same id with the same
// folders and pattern (case ignored, mode not compared) is queued already.
KWOUTREACH_API int32_t KWOutReach_SetXferTo(const char* local, const char* pattern, const char* remote,
                                            int32_t id, int32_t mode);
// Queues a download of the remote folder's files ("${DATE}": today as "%Y%m%d") into the local folder;
// 0 for a duplicate as above.
KWOUTREACH_API int32_t KWOutReach_SetXferFrom(const char* remote, const char* pattern, const char* local,
                                              int32_t id, int32_t mode);
// Removes one file on the server now, on the caller's thread; 1 removed, 0 not (logged).
KWOUTREACH_API int32_t KWOutReach_RemoteRemove(const char* folder, const char* name);
// Empties both queues (files already in a launch-pad folder stay).
KWOUTREACH_API void KWOutReach_ResetXfer();
// Sets (null: clears) the log callback; returns the callback passed.
KWOUTREACH_API KWOutReachLogFn KWOutReach_SetLog(KWOutReachLogFn log);
// Holds (bit 0 of hold set) or releases every job of the id in both queues; 1.
KWOUTREACH_API int32_t KWOutReach_Hold(int32_t id, int32_t hold);
// Removes every job of the id from both queues; 1.
KWOUTREACH_API int32_t KWOutReach_RemoveId(int32_t id);
// Asks the worker to run a pass now; nothing before KWOutReach_Init or after KWOutReach_CloseDown.
KWOUTREACH_API void KWOutReach_Kick();
// Tests the connection on the worker: 1 the server was reached, 0 not or no answer within 20000 ms (a
// late answer is then what the next test returns at once). 0 at once without a worker.
KWOUTREACH_API int32_t KWOutReach_TestConnection();
// The status word; through the non-null pointers the step code of the last report and the last FTP
// error's text (a copy that stays valid on the calling thread until its next call).
KWOUTREACH_API int32_t KWOutReach_GetStatus(int32_t* step, const char** error);
// The two-step probe of the upload jobs of an id (0: all) through *state: 0 marks them (state 1); later
// calls give 1 with state 2 once every marked job was visited with nothing left to send.
KWOUTREACH_API int32_t KWOutReach_ProbeXferTo(int32_t id, int32_t* state);
// Stops the worker, waiting up to 15000 ms for it; the queues keep their jobs.
KWOUTREACH_API void KWOutReach_CloseDown();
// Sets (null: clears) the status-change callback; returns the callback passed.
KWOUTREACH_API KWOutReachStatusFn KWOutReach_SetOnStatusChange(KWOutReachStatusFn onChange);
// Copies the periods {idle seconds, busy seconds} between passes when the pointer is not null.
KWOUTREACH_API void KWOutReach_SetParams(const int32_t* periods);

}  // extern "C"

// A table of the library's functions, each typed as its declaration above, for a program that binds
// them by name (dlsym): KWOUTREACH_TILL_FUNCTIONS(KWOUTREACH_MEMBER) inside a struct.
#define KWOUTREACH_MEMBER(name) decltype(&::name) name = nullptr;
