#include "till/network/PeerFolders.h"

#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::network {

namespace {

// A folder below the root ('\'-separated components; "*" is any one folder, "**" any number of them)
// and the files in it that peers reach, with what they may do to them.
struct PeerFolder {
  const char* folder;
  const char* files;
  unsigned access;
};

const PeerFolder kPeerFolders[] = {
    // Transaction files of the registry: fetched and put back by the other tills, copied to the
    // master's backup till; the restore copies to the master.
    {"DATA\\TRN8", "*.TRN", kPeerRead | kPeerWrite | kPeerPrivate},
    {"DATA\\TRNRestore", "*.TRN", kPeerWrite | kPeerPrivate},
    // The master's consolidation queue: copied under a temporary name, then renamed.
    {"DATA\\QLocal", "*", kPeerWrite | kPeerRename | kPeerPrivate},
    // A printer's spool folder: jobs put as ".SP0" and renamed ".SP1", the slip printer's marker.
    {"SPOOL\\*\\*", "*", kPeerWrite | kPeerRename | kPeerPrivate},
    // The master's message inbox: a temporary file renamed to ".TXT".
    {"DATA\\Messages", "*", kPeerWrite | kPeerRename},
    // The hotel link's request files and answers.
    {"DATA\\INNSITE", "*", kPeerRead | kPeerWrite | kPeerRename},
    {"DATA\\MICROS", "*", kPeerRead | kPeerWrite | kPeerRename},
    // Exports to the master's fixed-export folder ("<ExpoFixPath>\INTRADING").
    {"**\\INTRADING", "*", kPeerWrite | kPeerRename | kPeerRemove},
    // The master's remote-command file of each till: fetched, then removed.
    {"DATA\\REMIN", "TILL???.TXT", kPeerRead | kPeerRemove},
    // The data master's distribution folder: each till's outbox (change scripts, key lists, pictures,
    // account events), which it lists, asks about, fetches, renames and removes, and the database
    // script it asked for; "@@@" is the requesting till's number, so no till reaches another's.
    {"DistSQL\\Till@@@\\**", "*", kPeerRead | kPeerRename | kPeerRemove | kPeerLook},
    {"DistSQL\\Common", "DB@@@.SQL", kPeerRead | kPeerRemove},
    // Files made on the master for one request: live report, directory lists, name lists.
    {"Temp", "LiveReport*.YRP", kPeerRead},
    {"Temp", "DIR*.LST", kPeerRead | kPeerRemove},
    {"DATA", "CNLIST*.DAT", kPeerRead},
    // Archived transactions of the history till; the reservation service's tables.
    {"TRANHIST", "*.TRN", kPeerRead},
    {"DATA\\RD", "RestaurantConfig.BIN", kPeerRead},
    {"DATA\\RD", "RDBooking*.XML", kPeerWrite | kPeerPrivate},
    // A till's copy of the network map it runs, which the other tills compare with theirs at start.
    {"", "NetmapP???.txt", kPeerRead},
};

std::vector<std::string> Split(const std::string& path, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(sep, start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A pattern with the requesting till's number put in for "@@@".
std::string ForTill(const char* pattern, int source) {
  std::string p = pattern;
  const size_t at = p.find("@@@");
  if (at != std::string::npos) p.replace(at, 3, source >= 1 && source <= 255 ? text::Format("%03d", source) : "\x01");
  return p;
}

bool FoldersMatch(const std::vector<std::string>& pattern, size_t p, const std::vector<std::string>& folders,
                  size_t f) {
  if (p == pattern.size()) return f == folders.size();
  if (pattern[p] == "**") {
    for (size_t skip = f; skip <= folders.size(); ++skip)
      if (FoldersMatch(pattern, p + 1, folders, skip)) return true;
    return false;
  }
  return f < folders.size() && file::NameMatches(pattern[p], folders[f]) &&
         FoldersMatch(pattern, p + 1, folders, f + 1);
}

const char* AccessName(PeerAccess access) {
  switch (access) {
    case kPeerRead: return "reading";
    case kPeerWrite: return "writing";
    case kPeerRename: return "renaming";
    case kPeerLook: return "looking";
    case kPeerPrivate: return "keeping private";
    default: return "removal";
  }
}

}  // namespace

bool PeerPrivate(const std::string& diskPath, int source) {
  return PeerMay(kPeerPrivate, diskPath, source) && PeerMay(kPeerWrite, diskPath, source);
}

bool PeerMay(PeerAccess access, const std::string& diskPath, int source, std::string* why) {
  const std::string root = paths::InstallRoot() + "/";
  if (diskPath.size() > root.size() && diskPath.compare(0, root.size(), root) == 0) {
    std::vector<std::string> folders = Split(diskPath.substr(root.size()), '/');
    const std::string name = folders.back();
    folders.pop_back();
    for (const PeerFolder& entry : kPeerFolders)
      if ((entry.access & access) && file::NameMatches(ForTill(entry.files, source), name) &&
          FoldersMatch(Split(ForTill(entry.folder, source), '\\'), 0, folders, 0))
        return true;
  }
  if (why) *why = std::string("not open to other tills for ") + AccessName(access) + ": " + diskPath;
  return false;
}

}  // namespace brenlo::network
