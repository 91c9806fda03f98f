// The payment software's side of a file exchange, for the file-exchange drivers' tests and the eftsim
// tool: it plays a script on a folder, one step a line:
//   take PATTERN       wait for a file of the folder matching PATTERN (* and ?, case-blind), print
//                      "< NAME: CONTENT" (bytes below 0x20 as \xHH) and delete it
//   peek PATTERN       the same, the file left in place
// A PATTERN may name a folder below: "POS/G*.OCC" (printed with it).
//   write NAME TEXT    write TEXT (C escapes \r \n \t \\ \xHH) as NAME: under a temporary name, renamed
//   sleep MS           pause
// A file is taken once its size has stayed the same over two looks 50 ms apart. A wait gives up after
// its limit (60 s by default), printing "< (timeout)". Lines starting with # and empty lines are skipped.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace brenlo::eft::testing {

class FolderSim {
 public:
  explicit FolderSim(std::string folder) : folder_(std::move(folder)) {}
  // False when a step failed (a wait timed out, a file could not be written).
  bool Play(const std::vector<std::string>& script, const std::function<void(const std::string&)>& out);
  void Stop() { stop_ = 1; }
  int waitLimitMs = 60000;
  // Bytes below 0x20 as \xHH, the rest as they stand.
  static std::string Escape(const std::string& bytes);

 private:
  bool Take(const std::string& path, bool remove, const std::function<void(const std::string&)>& out);
  std::string folder_;
  std::atomic<int> stop_{0};
};

}  // namespace brenlo::eft::testing
