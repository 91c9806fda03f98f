// Local parking of jobs for other tills ("SPOOL_LOCAL"): the writer never waits for the network; a job
// for another till's printer is copied into "SPOOL\SpoolLocal" as "SPLOC_<destination>_<owner>_<name>_<job>.SPZ"
// and a delivery thread hands the parked jobs to their tills once they can be reached.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace brenlo::spooler {

class CSpoolLocal {
 public:
  static CSpoolLocal& Instance();

  // Reads "SPOOL_LOCAL" once and makes the parking folder; always 1.
  int Init();
  bool Enabled();
  // Parks a job for another till; false when parking is off, the destination is this till, or the copy
  // failed (logged: the job is lost).
  bool Put(const std::string& content, int destination, int ownerTill, const std::string& name, int jobNo);
  // The delivery thread: started when parking is enabled; Stop waits up to 6 seconds for it.
  int Start();
  int Stop();
  // Deletes every parked job.
  void Clear();
  // One delivery round over the parked files (the thread runs it every 2 seconds); the number delivered.
  int DeliverRound();
  // Forgets what Init read (tests).
  void Reset();

 private:
  std::string Folder() const;
  std::recursive_mutex lock_;
  bool initialised_ = false;
  bool enabled_ = false;
  bool clearFailed_ = false;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace brenlo::spooler
