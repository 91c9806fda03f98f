// The clock thread's watch on the process's resources: once a minute it counts the handles the process
// holds open (on this system they stand for the window objects the count was kept of) and logs the
// count when it first reads it and whenever it has grown by more than 100 since the last line.
#pragma once

class CResourceWatch {
 public:
  // Logs "%sGDI Object count %d" ("*****" in front above 15000) when due; true when it logged. A count
  // below 0 (not readable) is passed over.
  bool Check(int count);
  // Counts this process's handles and checks them.
  bool CheckNow();
  int LastLogged() const { return lastLogged_; }

 private:
  int lastLogged_ = -1;   // none yet
};
