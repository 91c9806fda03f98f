/*
 * Turns files, single attributes and drawer kicks into spool jobs, and moves waiting jobs between
 * printers. The functions share one pattern: open a job by printer reference, write text or
 * attributes, then close it. Their return codes differ, so a result must be read by the function
 * it came from: an unreadable file is 1 from SpoolTextFile but 0 from SpoolFileAsIs.
 */
#include "till/spooler/SpoolFiles.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::text::Format;

namespace brenlo::spooler {

namespace {

// The text of a file with its line ends as "\n"; false when it cannot be read.
bool ReadText(const std::string& systemPath, std::string& out) {
  std::vector<uint8_t> data;
  const std::string disk = paths::Map(systemPath);
  if (disk.empty() || !file::ReadWholeFile(disk, data)) return false;
  out.clear();
  out.reserve(data.size());
  // Carriage returns are dropped wherever they stand, and a last line without an end gets one:
  // "a\r\nb" becomes "a\nb\n". An empty file stays empty and still counts as read.
  for (uint8_t b : data)
    if (b != '\r') out += static_cast<char>(b);
  if (!out.empty() && out.back() != '\n') out += '\n';
  return true;
}

}  // namespace

int SpoolTextFile(const std::string& path, const char* reference) {
  std::string content;
  if (!ReadText(path, content)) return 1;
  SpoolJob* job = spoolw_open(reference);
  if (!job) return 1;
  SpoolWrite(job, content);
  return spoolw_close(job, 1);
}

int SpoolFileAsIs(const std::string& path, const char* reference) {
  std::string content;
  if (!ReadText(path, content)) {
    LogPrintf("SpoolFileAsIs: could not open spool file");
    return 0;
  }
  SpoolJob* job = spoolw_open(reference);
  if (!job) {
    LogPrintf("SpoolFileAsIs: spoolw_open fail");
    return 1;
  }
  SpoolAttr(job, "nottall");
  SpoolAttr(job, "asis");
  SpoolWrite(job, content);
  SpoolAttr(job, "asis");
  SpoolWrite(job, "\n\n\n\n");
  SpoolAttr(job, "cut");
  spoolw_close(job, 1);
  return 2;
}

int SpoolAttrJob(const char* reference, const char* keyword) {
  // The ask option is put back as it was found, while the no-retry option ends at 0. Both are also
  // reset when the job cannot be opened, so an early return must not be added in between.
  const bool ask = SpoolOptionGet(kSpoolAskDestination);
  SpoolAskDestination(0);
  SpoolNoRetry(1);
  int rc = 1;
  if (SpoolJob* job = spoolw_open(reference)) {
    SpoolAttr(job, keyword);
    rc = spoolw_close(job, 1);
  }
  SpoolAskDestination(ask ? 1 : 0);
  SpoolNoRetry(0);
  return rc;
}

int OpenDrawerPrinter(const char* reference, int pin, int onMs, int offMs) {
  if (!reference) return 0;
  // A reference that does not begin with a digit gets till "00", so "BON" becomes "00BON".
  const std::string ref = std::isdigit(static_cast<unsigned char>(reference[0])) ? reference : Format("00%s", reference);
  SpoolJob* job = spoolw_open1(ref.c_str());
  if (!job) {
    LogPrintf("OpenDrawerPrinter: spoolw_open(%s) fail", ref.c_str());
    return 0;
  }
  SpoolAttr(job, "discardable");
  // The pulse times are sent in units of 2 ms, one byte each: pin 0 with 100 and 200 ms gives "hex
  // 1B 70 00 32 64". Times must stay below 512 ms, since 512 would wrap to 0.
  SpoolAttr(job, Format("hex 1B 70 %02X %02X %02X", pin & 0xFF, (onMs / 2) & 0xFF, (offMs / 2) & 0xFF).c_str());
  spoolw_close(job, 1);
  return 1;
}

int SpoolMoveJobs(const std::string& from, const std::string& to) {
  SysLockHandBack handBack;
  if (from.size() < 3 || !std::isxdigit(static_cast<unsigned char>(from[0]))) return 0;
  // The first two characters are the till in hex and the rest is the printer name: "1ABON" is till
  // 26, printer "BON". Till 0 stands for this till.
  int till = std::stoi(from.substr(0, 2), nullptr, 16);
  if (till == 0) till = g_TillNo;
  if (till != g_TillNo) {
    // The owning till's folder is reached through its own spooler: its printer is held there meanwhile.
    LogPrintf("SpoolMoveJobs %s: jobs of another till's printer stay there", from.c_str());
    return 0;
  }
  const std::string name = from.substr(2, 10);
  // Must be read before `from` is held below, or it would always look held.
  const bool wasHeld = PrinterHeldGet(from) != 0;
  PrinterHoldRef(to, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PrinterHoldRef(from, 1);
  const std::string folder = SpoolFolder(till, name);
  std::vector<std::string> jobs;
  if (!folder.empty()) file::FileList(folder, "*.SP1", [&](const std::string& f, uint32_t) { jobs.push_back(f); });
  // The copies are made in file name order, whatever order the folder listing gave.
  std::sort(jobs.begin(), jobs.end());
  int moved = 0;
  for (const std::string& f : jobs) {
    std::vector<uint8_t> data;
    if (!file::ReadWholeFile(folder + "/" + f, data)) continue;
    std::string content;
    for (uint8_t b : data)
      if (b != '\r') content += static_cast<char>(b);
    SpoolJob* job = spoolw_open1(to.c_str());
    if (!job) break;
    SpoolWrite(job, content);
    // The old file is removed only after its copy closed without error. A failed open or close
    // ends the move and leaves the remaining files where they are.
    if (spoolw_close(job, 1) != 0) break;
    // A removal that fails is tried again every 100 ms, up to 50 times, about five seconds.
    for (int tries = 0; tries < 50 && file::FileRemove(folder + "/" + f) != 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ++moved;
  }
  // The hold moves along with the jobs: if `from` was held before, `to` stays held. `from` is
  // released either way.
  if (!wasHeld) PrinterHoldRef(to, 0);
  PrinterHoldRef(from, 0);
  return moved;
}

}  // namespace brenlo::spooler
