// Real-time backup of the tables that hold money (account events, customer deposits): every row that
// the table's record class adds or updates is also written, within seconds, as an SQL statement to a
// script file in a backup folder; a whole-table script starts each file generation. One background
// thread per backed-up class owns its file; record objects only append to its pending text.
//
// Files in the folder, base = the path without ".SQL": base.SQL the current generation, base1.SQL,
// base2.SQL, base3.SQL the previous ones (newest first), base.TMP a whole-table script being written.
// Till variables "RTBU_<table>": index 0 the last error state, index 1 nonzero (or missing) while the
// first full backup is still to be made.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Error states.
constexpr int32_t kRtbuOk = 0, kRtbuCannotOpen = 1, kRtbuWriteFailed = 2, kRtbuFullFailed = 3;

// One block per backed-up class.
struct RTBUControl {
  RTBUControl(const char* fileName, const char* table) : fileName(fileName), table(table) {}
  std::unique_ptr<std::thread> thread;
  std::string pending;                   // statements not yet written; under the backup lock
  std::string fileName;                  // "RTBU_AccountEvents.SQL"
  std::string table;                     // "AccountEvents"
  std::atomic<int32_t> errorState{0};
  std::atomic<bool> fullRequested{false};
  std::atomic<bool> running{false};
  std::atomic<bool> ended{false};        // the thread has left its loop
  std::string path;                      // folder, backslash, file name (a system path)
  // The waits of the thread: while a full backup or the folder is missing, and between writes.
  int retryWaitMs = 10000;
  int writeWaitMs = 5000;

  // The wake event: auto-reset, signalled for each statement, a full-backup request and a stop.
  void Signal();
  // Waits for the event up to ms; true when it was signalled (and resets it).
  bool Wait(int ms);
  bool Ended() const { return ended; }

 private:
  std::mutex eventLock_;
  std::condition_variable event_;
  bool signalled_ = false;
};

// The lock over the pending texts of every block.
std::mutex& RTBULock();

// Keeps the first non-empty folder given for the whole process.
void RTBUSetPath(const char* folder);
std::string RTBUPath();
// Starts the block's backup thread: 1 when one runs or was running, 0 when no folder is stored.
int RTBUStart(RTBUControl& control);
// The thread's body (RTBUStart runs it).
void DB2RTBUThread(RTBUControl* control);
// Appends statements to the block's pending text and wakes its thread.
void RTBUAppend(RTBUControl& control, const std::string& statements);
// Sets the request flag and wakes the thread; 1.
int RTBURequestFull(RTBUControl& control);
// The error state, and as result the request flag.
int RTBUStatus(RTBUControl& control, int32_t& errorState);
// Stops the thread: waits up to 3 s; 1 when no thread is left, 0 when it did not end in time.
int RTBUStop(RTBUControl& control);
// For tests: forgets the stored folder.
void RTBUClearPathForTest();
