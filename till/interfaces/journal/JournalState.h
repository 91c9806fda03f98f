// The journal's one process-wide state, shared by its writer, archive and feed files.
#pragma once
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/text/Text.h"

class CThreadJournalSocket;

namespace brenlo::journal {

struct JournalState {
  std::string pending;            // records added since the last write
  size_t fed = 0;                 // how much of the pending text is in the feed text already
  std::string feed;               // text gathered for the next feed batch
  std::atomic<int> enabled{0};
  std::atomic<int> running{0};
  std::atomic<int> writerEnded{1};
  int version = 1;
  std::string filePath;           // the daily file last built (its on-disk path)
  std::string serverAddress;      // "JOURNALIP"; empty: no feed
  int serverPort = 12000;
  std::thread writer;
  std::unique_ptr<CThreadJournalSocket> feedThread;   // the feed's thread: the batch in flight, or the last one
  // The writer's file: the day it was opened for, and whether a failed open or write was logged.
  brenlo::text::TextFileWriter file;
  int fileDay = 0;
  bool openFailLogged = false;
  bool writeFailLogged = false;
  // Wakes the writer early only to stop it.
  std::mutex wakeLock;
  std::condition_variable wake;
  std::time_t (*clock)() = nullptr;
};

JournalState& State();
// The journal folders, as on-disk paths: "DATA\Journal" and its "Archive".
std::string JournalFolder();
std::string ArchiveFolder();
// The daily file's on-disk path being written by the writer ("" when none is open); under JournalLock.
std::string OpenFilePath();

}  // namespace brenlo::journal
