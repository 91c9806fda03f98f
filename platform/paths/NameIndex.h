// The case-blind look-up of a name in a folder. A folder of many entries is listed once, then kept
// current by the kernel's change notices (inotify), so that finding or creating a file costs the same
// in a folder of 100,000 files as in an empty one; a small folder is simply listed.
#pragma once
#include <string>

namespace brenlo::paths {

// The entry of dir (an on-disk folder) that equals name without regard to case; "" when there is none
// or the folder cannot be read. Of several spellings of one name the smallest, so that every caller
// picks the same one. Changes made by any program on this machine are seen at the next call.
std::string NameIndexFind(const std::string& dir, const std::string& name);

// Folder listings the look-ups have made so far (tests and benchmarks).
long NameIndexListings();

// Forgets every folder's index (tests); the next look-up lists again.
void NameIndexForget();

}  // namespace brenlo::paths
