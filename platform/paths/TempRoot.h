// A fresh installation root in a temporary folder for one test: made and selected on construction,
// removed with everything in it on destruction. Tests run in parallel, so each gets its own folder.
#pragma once
#include <string>

namespace brenlo::paths {

class TempRoot {
 public:
  TempRoot();                 // selects the new folder with SetInstallRoot()
  ~TempRoot();                // removes it and clears the selection
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::string& Root() const { return root_; }
  // On-disk path of a file below the root, written with '/' ("DATA/LOG/CURRENT.TXT").
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes bytes as given (no line-end conversion), making the folders on the way.
  bool Write(const std::string& relative, const std::string& bytes) const;
  // The file's bytes; "" when it cannot be read.
  std::string Read(const std::string& relative) const;

 private:
  std::string root_;
};

}  // namespace brenlo::paths
