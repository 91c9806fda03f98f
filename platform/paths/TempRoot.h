// A fresh installation root in a temporary folder for one test: made and selected on construction,
// removed with everything in it on destruction. Tests run in parallel, so each gets its own folder.
#pragma once
#include <functional>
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
  // As Write, but the bytes are written beside the root first (a folder no reader of the root lists)
  // and moved in whole: for a folder a watcher reads as files arrive, which must never see one half
  // written nor take the unfinished file under another name.
  bool Deliver(const std::string& relative, const std::string& bytes) const;
  // The file's bytes; "" when it cannot be read.
  std::string Read(const std::string& relative) const;

 private:
  std::string root_;
};

// A root prepared once for every process of this build of the test program: the fixtures whose
// set-up is the same for every test (a database built and filled) copy it into each test's root
// instead of building it again. The first call of a process runs `prepare` in a fresh root of its own
// (selected for the call, the caller's selection restored after) unless this build already has the
// folder named `name`; processes run side by side, so each prepares its own and the first to publish
// it wins. Each build has a folder of its own, so a newer build never removes the one that the
// processes of another are copying; this program's older builds' folders go. Returns the folder's path,
// "" when `prepare` returned false or the folder could not be written.
std::string PreparedRoot(const std::string& name, const std::function<bool()>& prepare);

// Copies the prepared root's folder `relative` ("SQLDATA") into the root, replacing files of the same
// name; false when it is missing or a copy fails.
bool CopyPrepared(const std::string& prepared, const std::string& relative, const TempRoot& root);

}  // namespace brenlo::paths
