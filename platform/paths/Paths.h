// The installation root and the mapping of the system's Windows paths to files on this machine.
//
// The system writes paths as "C:\Tpro\Data\Till001\X.INI", "DATA\LOG\CURRENT.TXT" (relative to the
// root), "\\TILL2\Tpro\DATA\X" (another computer's share) or "D:\EXPORT\" (another drive), with any
// letter case. Resolve() turns each into one on-disk path: existing folders and files are found
// without regard to case, so "Data" and "DATA" always name the same folder.
#pragma once
#include <functional>
#include <string>

namespace brenlo::paths {

// Installation root: SetInstallRoot(), else the environment BRENLO_ROOT, else "./site"; absolute.
std::string InstallRoot();
void SetInstallRoot(const std::string& root);

// The name of this computer: SetComputerName(), else BRENLO_COMPUTERNAME, else the host name.
std::string ComputerName();
void SetComputerName(const std::string& name);

// Share map: "\\NAME\Tpro\..." resolves below the root registered for NAME. This computer's own
// name always maps to InstallRoot(). An unknown computer is an error, never a guess.
void SetShareRoot(const std::string& computer, const std::string& root);
bool ShareRoot(const std::string& computer, std::string& root);
void ClearShareMap();

// Drive map for drive letters other than C: ("D:\EXPORT\" -> a folder). C:\Tpro is the root.
void SetDriveRoot(char drive, const std::string& folder);

// Maps a system path to an on-disk path. Relative paths are taken below the root. Existing
// components are matched case-blind; missing ones keep the letters given. False (with a reason in
// *error) for an unknown computer or drive.
bool Resolve(const std::string& systemPath, std::string& diskPath, std::string* error = nullptr);
// Resolve() or "" on failure, for callers that treat a bad path as a missing file.
std::string Map(const std::string& systemPath);
// The on-disk path with the letters given, found by no look-up on disk ("" when Resolve() fails):
// while a file or folder of that name is there as written, it is the path Map() gives, so a caller
// whose own open or stat of it succeeds needs no Map() first (and on a failure takes Map()).
std::string MapAsWritten(const std::string& systemPath);

// The name of an entry of dir that equals name without regard to case ("" when none); a big folder is
// not read again for each name (platform/paths/NameIndex.h).
std::string FindNoCase(const std::string& dir, const std::string& name);

// Creates a folder and its parents (on-disk path); true when it exists afterwards.
bool MakeDirs(const std::string& diskPath);
// Runs make(dir) in the folder (a system path) as written (MapAsWritten), and only when that fails maps
// the folder, makes it and runs make there again: a file made in a folder of many files needs no look-up
// while the folder is there in those letters. True when make succeeded; false, without a second run,
// when the folder does not map or cannot be made.
bool InFolder(const std::string& systemFolder, const std::function<bool(const std::string& dir)>& make);
bool FileExists(const std::string& diskPath);

}  // namespace brenlo::paths
