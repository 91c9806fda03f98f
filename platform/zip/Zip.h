// Zip archives as the system makes and reads them (product pages, backups), over libzip: an archive
// made, folders and patterns added below a base folder, closed; and an archive unpacked into a folder.
// Paths are on-disk paths.
#pragma once
#include <string>

namespace brenlo::zip {

struct ZipArchive;

// A new archive at path (an old one replaced when it is closed); null when it cannot be made.
ZipArchive* KWCreateZip(const std::string& path);
// Adds the files matching pattern ('*' and '?', case ignored) of folder below base (base itself when
// folder is empty), named relative to base; options "R" take the sub-folders too. Nonzero when every
// matching file was added.
int KWZip(const std::string& base, const std::string& folder, const std::string& pattern, ZipArchive* zip,
          const std::string& options);
// Writes and closes the archive: 1 written, 0 failed (the archive is then not there).
int KWCloseZip(ZipArchive* zip);
// Unpacks every entry into folder: 1 done; 0 when the archive cannot be read, an entry is absolute, climbs
// out with "..", or cannot be written. Nothing is written outside folder, and no entry becomes a link.
int KWUnzip(const std::string& archive, const std::string& folder);

}  // namespace brenlo::zip
