// Small routines of the manager that have nothing to do with the database: settings files, this
// computer's name, safe text-file appends and copies, comma lists and folder deletion.
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::manager::General {

// The key of a section of a Windows settings file (system path), "" when missing.
std::string IniRead(const std::string& key, const std::string& section, const std::string& file);
std::string IniGet(const std::string& key, const std::string& section, const std::string& file);
// This computer's name (platform/paths).
std::string ComputerName();
// Appends the source's lines (CR LF each) to the existing target while it is hidden under the name
// with "tmp" in place of its last three characters; false (target renamed back) on any failure.
bool AppendFileSafe(const std::string& source, const std::string& target);
bool CopyTextFile(const std::string& source, const std::string& target, bool overwrite);
// The number at the start of a text, read as the system's value reader does (blanks skipped wherever
// they stand, a sign, digits, a decimal part, an exponent; 0 when none); false when it does not fit a
// 16-bit number once rounded (halves to even).
bool LeadingValue16(const std::string& text, int16_t& out);
// The first item of a comma list (trimmed when a comma follows); the list keeps the rest.
std::string NextCsvItem(std::string& list);
// Empties a folder tree (the folder itself stays); what cannot be deleted stays, each subfolder is
// tried once.
void DeleteFolderTree(const std::string& folder);
// The wheel hook is installed unless "MWOFF" (false: not opt-in).
bool WheelHookOptIn();

// The folder picker: the chosen folder, or "" when cancelled. The windowed program installs its picker;
// without one the picker is not available and nothing is chosen.
using FolderBrowser = std::string (*)(const std::string& title, const std::string& startFolder);
void SetFolderBrowser(FolderBrowser browser);
std::string BrowseForFolder(const std::string& title, const std::string& startFolder);

// On-disk path of a system path ("C:\Tpro\...", "\\PC\Tpro\...", relative) or of a disk path.
std::string DiskPath(const std::string& path);

}  // namespace brenlo::manager::General
