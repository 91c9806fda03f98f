// Archive, purge and merge of the daily files.
#include <cstdio>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/journal/JournalState.h"
#include "till/network/MasterState.h"

using brenlo::text::Format;

namespace {

// The names are all gathered before a file is handled, so the callers' moves and deletions do not
// disturb a folder listing still under way.
std::vector<std::string> DailyFiles(const std::string& folder) {
  std::vector<std::string> names;
  brenlo::file::FileList(folder, "*.xml", [&names](const std::string& name, uint32_t) { names.push_back(name); });
  return names;
}

// The file the writer holds open cannot be moved away from under it (Linux would let the rename
// happen and the day's records would go on into the archive copy).
bool HeldOpen(const std::string& path) { return path == brenlo::journal::OpenFilePath(); }

}  // namespace

int CJournal::ArchiveToMaster() {
  if (g_IsMaster || brenlo::network::g_OfflineFromMaster) return 0;
  const std::string folder = brenlo::journal::JournalFolder();
  const std::string archive = brenlo::journal::ArchiveFolder();
  brenlo::paths::MakeDirs(archive);
  const char* pc = GetTillPCName(brenlo::network::MasterTill());
  if (!pc || !*pc) return 1;
  for (const std::string& name : DailyFiles(folder)) {
    const std::string target = brenlo::paths::Map(Format("\\\\%s\\Tpro\\Data\\Journal\\%s", pc, name.c_str()));
    // An empty path ends the whole run and not just this file, since the targets differ only in
    // the file name.
    if (target.empty()) break;
    const std::string source = folder + "/" + name;
    // Taken for each file rather than around the loop, so that Add and the writer thread can get
    // in between two files. HeldOpen has to be asked under it, because the writer changes its open
    // file under the same lock.
    std::lock_guard<std::mutex> hold(JournalLock());
    brenlo::paths::MakeDirs(target.substr(0, target.rfind('/')));
    // A file whose copy failed stays in the folder for the next call. The file held open is copied
    // but not moved, so a later call copies it again with the records added since.
    if (!brenlo::file::CopyFileReplacing(source, target)) continue;
    if (!HeldOpen(source)) brenlo::file::MoveFileNoReplace(source, archive + "/" + name);
  }
  return 1;
}

int CJournal::ArchiveLocal() {
  if (!g_IsMaster) return 0;
  const std::string folder = brenlo::journal::JournalFolder();
  const std::string archive = brenlo::journal::ArchiveFolder();
  brenlo::paths::MakeDirs(archive);
  for (const std::string& name : DailyFiles(folder)) {
    const std::string source = folder + "/" + name;
    std::lock_guard<std::mutex> hold(JournalLock());
    if (!HeldOpen(source)) brenlo::file::MoveFileNoReplace(source, archive + "/" + name);
  }
  return 1;
}

int CJournal::PurgeArchive(int days) {
  const std::string archive = brenlo::journal::ArchiveFolder();
  brenlo::paths::MakeDirs(archive);
  const std::time_t now = Now();
  for (const std::string& name : DailyFiles(archive)) {
    int year = 0, month = 0, day = 0;
    // Only the leading date is read: 20240315_002.xml gives 2024, 3 and 15.
    if (std::sscanf(name.c_str(), "%4d%2d%2d", &year, &month, &day) != 3) continue;
    // Names the journal never writes (no such date) are left alone.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) continue;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // Lets mktime work out whether summer time applied on that day.
    tm.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&tm);
    if (midnight == static_cast<std::time_t>(-1)) continue;
    // Whole days since the start of the file's day, rounded down. With days 7, a file of the 1st
    // has age 7 throughout the 8th and is deleted from the 9th on.
    const long long age = (static_cast<long long>(now) - static_cast<long long>(midnight)) / 86400;
    if (age > days) brenlo::file::FileRemove(archive + "/" + name);
  }
  return 1;
}

namespace {

// A record without a readable T gets key 0 and so sorts first.
uint64_t Key(const pugi::xml_node& record) { return record.child("T").text().as_ullong(0); }

// Each till counts its own IDs, so records of two tills can agree in T and ID; the till number
// tells them apart.
bool SameRecord(const pugi::xml_node& a, const pugi::xml_node& b) {
  return Key(a) == Key(b) && a.child("ID").text().as_int(0) == b.child("ID").text().as_int(0) &&
         a.child("till").text().as_int(0) == b.child("till").text().as_int(0);
}

bool Save(const pugi::xml_document& doc, const std::string& path) {
  // The flags do not suppress the XML declaration, so pugixml writes one at the top; load_file
  // with its default options drops it again.
  return doc.save_file(path.c_str(), "\t", pugi::format_indent, pugi::encoding_auto);
}

}  // namespace

// Works on the top-level elements, as the records have no common root, and in two passes: the
// first removes from the destination what the source also has, the second copies in every source
// record. Of a duplicate it is therefore the source's copy that stays.
bool CJournal::Merge(const std::string& source, const std::string& destination) {
  pugi::xml_document src;
  const pugi::xml_parse_result read = src.load_file(source.c_str());
  if (!read) {
    LogPrintf("CJournal::Merge src1 error %d@%d: %s", static_cast<int>(read.status), static_cast<int>(read.offset),
              read.description());
    return false;
  }
  pugi::xml_document dst;
  // A missing file fails to load too; the source alone then becomes the destination.
  if (!dst.load_file(destination.c_str())) {
    // What cannot be read is kept aside rather than lost.
    if (brenlo::paths::FileExists(destination)) brenlo::file::MoveFile(destination, destination + ".bad");
    return Save(src, destination);
  }
  // Duplicates of the source's records leave the destination.
  pugi::xml_node pos = dst.first_child();
  // The position in the destination only moves forward, so this pass relies on both files being in
  // ascending order of T.
  for (pugi::xml_node s = src.first_child(); s; s = s.next_sibling()) {
    if (s.type() != pugi::node_element) continue;
    const uint64_t k = Key(s);
    while (pos && (pos.type() != pugi::node_element || Key(pos) < k)) pos = pos.next_sibling();
    pugi::xml_node kept;
    while (pos && pos.type() == pugi::node_element && Key(pos) == k) {
      // Fetched before the removal, after which pos can no longer be used to go on.
      pugi::xml_node next = pos.next_sibling();
      if (SameRecord(pos, s))
        dst.remove_child(pos);
      else if (!kept)
        kept = pos;
      pos = next;
    }
    // Goes back to the first survivor of this key, as the next source record may have the same T.
    // With IDs 1 and 2 in the destination and 2 then 1 in the source, all at one T, the second
    // round still finds ID 1.
    if (kept) pos = kept;
  }
  // Each source record goes before the first destination record of a greater key.
  for (pugi::xml_node s = src.first_child(); s; s = s.next_sibling()) {
    if (s.type() != pugi::node_element) continue;
    const uint64_t k = Key(s);
    // Searched from the start for each record. Equal keys are passed over, so a source record of T
    // 5 going into 3, 5, 9 lands between 5 and 9.
    pugi::xml_node at = dst.first_child();
    while (at && (at.type() != pugi::node_element || Key(at) <= k)) at = at.next_sibling();
    if (at)
      dst.insert_copy_before(s, at);
    else
      dst.append_copy(s);
  }
  return Save(dst, destination);
}
