// Zip archives as the system makes and reads them (product pages, backups), over libzip: an archive
// made, folders and patterns added below a base folder, closed; and an archive unpacked into a folder.
// Paths are on-disk paths.
#pragma once
#include <string>
#include <vector>

namespace brenlo::zip {

struct ZipArchive;

// A new archive at path (an old one replaced when it is closed); null when it cannot be made.
ZipArchive* KWCreateZip(const std::string& path);
// Adds the files matching pattern ('*' and '?', case ignored) of folder below base (base itself when
// folder is empty; found without regard to case), named relative to base with folder as given; options
// "R" take the sub-folders too: one whose name matches the pattern whole (a folder named by the
// pattern), the others for their matching files. Nonzero when every matching file was added.
int KWZip(const std::string& base, const std::string& folder, const std::string& pattern, ZipArchive* zip,
          const std::string& options);
// The files added so far.
long long KWZipAdded(const ZipArchive* zip);
// Writes and closes the archive: 1 written, 0 failed (the archive is then not there).
int KWCloseZip(ZipArchive* zip);
// Unpacks every entry into folder: 1 done; 0 when the archive cannot be read, an entry is absolute, climbs
// out with "..", or cannot be written. Nothing is written outside folder, and no entry becomes a link.
int KWUnzip(const std::string& archive, const std::string& folder);
// Reads an archive's directory: 1 when it opens and every entry stays below a folder it is unpacked
// into (as KWUnzip checks), with *files the entries that are files (folder entries not counted); 0 when
// it cannot be read, -1 when an entry is absolute or climbs out with "..".
// With names, the names of the file entries in the archive's order.
int KWZipCheck(const std::string& archive, long long* files, std::vector<std::string>* names = nullptr);

}  // namespace brenlo::zip
