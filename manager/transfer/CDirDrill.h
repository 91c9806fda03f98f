// The manager's folder walker: from a start folder it reports every file that matches its patterns,
// folder by folder (the folder, its files, then each subfolder in turn, depth first), through its
// events; an event may set the cancel flag to end the walk. Folders are system paths ("C:\Tpro\DATA",
// "\\PC\Tpro\..."), reached through platform/paths, or paths of this machine ("/srv/x"); the reported
// paths keep the separator of the form given.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brenlo::manager {

class CDirDrill {
 public:
  // The attribute bits the walker knows (those of the Windows file attributes).
  static constexpr int32_t kHidden = 0x2;
  static constexpr int32_t kSystem = 0x4;
  static constexpr int32_t kDirectory = 0x10;

  CDirDrill();

  // The start folder: the current directory at creation; a value that is no folder is not taken.
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);
  // File-name patterns separated by ";" ("*.*" at creation); blanks are dropped and "," becomes ";".
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(const std::string& pattern);
  bool Recursive() const { return recursive_; }
  void SetRecursive(bool on) { recursive_ = on; }
  // The attributes of the files listed besides normal ones: with kHidden, hidden files (on this machine
  // names beginning with ".") are reported too.
  int32_t AttributeMask() const { return attributeMask_; }
  void SetAttributeMask(int32_t mask) { attributeMask_ = mask; }

  // Events, in their declared order. NewFolder gets the folder with a trailing separator.
  std::function<void(const std::string& file, bool& cancel)> NewFile;
  std::function<void(const std::string& folder, bool& cancel)> NewFolder;
  std::function<void(long files, long folders)> Done;

  // Walks Folder (after taking start when it is a folder) and returns after Done.
  void BeginSearch(const std::string& start = {});
  bool Cancelled() const { return cancel_; }

  // The folder part of a path (a folder itself with its separator; "" for a bare name).
  static std::string ExtractPath(const std::string& path);
  // The name part of a path ("" for a folder); baseOnly drops the last extension.
  static std::string ExtractName(const std::string& path, bool baseOnly);
  // The whole text of a file; what could be read (as a rule "") when it cannot.
  static std::string FileText(const std::string& file);
  // Whether the path names a folder.
  static bool IsFolder(const std::string& path);
  // Whether a name matches one pattern as the system's listings match ("*.*" takes every name, "a.*"
  // also "a"; letter case ignored).
  static bool NameMatches(const std::string& pattern, const std::string& name);

 private:
  // folder as reported (with its separator) and as found on this machine.
  void DrillFolder(const std::string& folder, const std::string& disk);

  std::string folder_;
  std::string pattern_ = "*.*";
  bool recursive_ = true;
  int32_t attributeMask_ = 0;
  bool cancel_ = false;
  long files_ = 0;
  long folders_ = 0;
};

}  // namespace brenlo::manager
