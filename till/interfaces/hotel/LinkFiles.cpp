/*
 * Moves hotel requests as files from the till that makes them to the till that owns the serial
 * line. StoreRequest writes a request straight into the owning till's folder or, for a posting
 * that cannot be delivered, into the local one, from which ForwardOne later hands it over.
 * NextRequest then picks what the owning till sends. The last character of the name carries the
 * state, so a file gets its final name only once its content is complete.
 */
#include "till/interfaces/hotel/LinkFiles.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/devsio/DevSio.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"

namespace hotellink {

namespace {

std::string DataPath(const std::string& name) { return std::string("DATA\\").append(name); }

}  // namespace

bool ReadNameFields(const std::string& name, int decimals, int hexes, NameFields& out) {
  // With 0 decimals and 4 hexes the stem is 7 characters, so "0120A3F.IN1" passes at 11 and gives
  // till 12, hex 2623 and kind '1'. The kind character is passed on unchecked.
  const size_t stem = static_cast<size_t>(3 + decimals + hexes);
  if (name.size() != stem + 4 || name[stem] != '.' || std::toupper(static_cast<unsigned char>(name[stem + 1])) != 'I' ||
      std::toupper(static_cast<unsigned char>(name[stem + 2])) != 'N')
    return false;
  // Every character is checked before the conversions below, since std::stoi throws on text
  // without digits.
  for (size_t i = 0; i < stem; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (i < static_cast<size_t>(3 + decimals) ? !std::isdigit(c) : !std::isxdigit(c)) return false;
  }
  out.till = std::stoi(name.substr(0, 3));
  out.decimal = decimals ? std::stoi(name.substr(3, static_cast<size_t>(decimals))) : 0;
  out.hex = std::stoi(name.substr(static_cast<size_t>(3 + decimals), static_cast<size_t>(hexes)), nullptr, 16);
  out.kind = name[stem + 3];
  return true;
}

int NextCounter(const char* name, int modulus) {
  CTillVars vars;
  int32_t n = 0;
  vars.GetValue(name, 0, n);
  // A stored value out of range is pulled back in before use. With a modulus of 65536, 65535 is
  // handed out and 0 is stored as the next one.
  n = std::clamp(n, 0, modulus - 1);
  vars.SetValue(name, 0, (n + 1) % modulus);
  return n;
}

int WaitCollect(int seconds, int notYet, const std::function<int()>& collect) {
  SysLockHandBack released;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // Collecting comes before the clock is looked at, so an answer that is already there is taken
    // even when the time is up.
    const int r = collect();
    if (r != notYet) return r;
    if (std::chrono::steady_clock::now() >= until) return 1;
    InputEvent e;
    if (KWTouch().PollInputEvent(false, e) && e.code == kCodeCancel) return 2;
    brenlo::network::YQNetDelay(1);
  }
}

void SendNotify(int till, int length, const std::function<void(uint8_t* payload)>& fill, const char* prefix) {
  brenlo::network::CYQNet& n = brenlo::network::TheYQNet();
  uint8_t* p = n.GetSendBuffer();
  // Cleared first, so bytes that `fill` leaves alone go out as zero. The command takes bytes 0 and
  // 1, so `fill` has to write from offset 2.
  std::memset(p, 0, static_cast<size_t>(length));
  brenlo::network::PutU16(p, brenlo::network::YQCMD_PMSNOTIFY);
  fill(p);
  int error = 0;
  if (!n.SendWait(till, length, &error) || error) LogPrintf("%snotify till %d failed (%d)", prefix, till, error);
}

std::string RequestFolder::Disk() const { return brenlo::paths::Map(sys); }
std::string RequestFolder::Sys(const std::string& name) const { return sys + "\\" + name; }
std::string RequestFolder::Rooted(const std::string& name) const { return std::string(1, '\\').append(Sys(name)); }

std::vector<std::string> Names(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  brenlo::file::FileNames(folder, pattern, [&names](const std::string& n) { names.push_back(n); });
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteText(const std::string& path, const std::string& text) {
  return brenlo::file::WriteFileAtomicUnsynced(path, text.data(), text.size()).error == 0;
}

bool OpenLine(int port, const RequestFolder& folder, const char* prefix) {
  if (DevSioOpenMode(port, 9600, 0) != 0) {
    LogPrintf("%sport %d not opened (%d)", prefix, port, DevSioLastError());
    return false;
  }
  DevSioModout(port, 3);   // DTR and RTS raised
  DevSioClear(port);
  const std::string disk = folder.Disk();
  // Runs only once the port is open. Names ending in 2 are kept, as those postings still have to
  // reach the hotel system.
  for (const std::string& n : Names(disk, "*.IN?")) {
    const char last = n.back();
    if (last == '0' || last == '1') brenlo::file::FileRemove(disk + "/" + n);
  }
  return true;
}

std::string NextRequest(const RequestFolder& folder, const NameReader& read) {
  const std::string disk = folder.Disk();
  int fileNo = 0;
  for (const std::string& n : Names(disk, "*.IN1")) {
    if (read(n, fileNo)) return n;
    brenlo::file::FileRemove(disk + "/" + n);
  }
  std::string chosen;
  // One more than four hexadecimal digits can hold, so the first readable posting always replaces
  // it.
  int lowest = 0x10000;
  for (const std::string& n : Names(disk, "*.IN2")) {
    if (!read(n, fileNo)) {
      brenlo::file::FileRemove(disk + "/" + n);
    } else if (fileNo < lowest) {
      // The comparison is strict, so of two tills' postings with the same file number the first by
      // name wins.
      lowest = fileNo;
      chosen = n;
    }
  }
  return chosen;
}

bool ForwardOne(const RequestFolder& folder, int owner, const NameReader& read) {
  const std::string disk = folder.Disk();
  std::vector<std::string> chosen = Names(disk, "*.IN1");
  // Postings are looked at only when no interactive request is waiting.
  if (chosen.empty()) chosen = Names(disk, "*.IN2");
  if (chosen.empty()) return false;
  // An interactive request at once, else the last posting of the listing.
  const std::string name = chosen.front().back() == '1' ? chosen.front() : chosen.back();
  int fileNo = 0;
  if (!read(name, fileNo)) {
    // A file whose name does not read would otherwise be chosen again on later calls and hold up
    // the rest.
    brenlo::file::FileRemove(disk + "/" + name);
    return false;
  }
  brenlo::network::CYQNet& n = brenlo::network::TheYQNet();
  std::string staged = name;
  // The copy arrives as ".IN0", which NextRequest's patterns do not match, so the owning till
  // cannot pick up a file that is still being written. The rename then releases it.
  staged.back() = '0';
  if (n.NetPut(owner, folder.Sys(name).c_str(), folder.Sys(staged).c_str(), "F") != 0) return false;
  if (n.NetRename(owner, folder.Rooted(staged).c_str(), name.c_str()) != 0) return false;
  // Deleted only after both network steps succeeded; a failure in either leaves the file here for
  // a later try.
  brenlo::file::FileRemove(disk + "/" + name);
  return true;
}

int StoreRequest(const RequestFolder& folder, int owner, bool owning, const std::string& base, bool interactive,
                 const std::string& text, const char* prefix) {
  const std::string final = base + (interactive ? ".IN1" : ".IN2");
  const std::string staged = base + ".IN0";
  const std::string disk = folder.Disk();
  if (owning) {
    if (!WriteText(disk + "/" + staged, text)) return 123;
    return brenlo::file::FileRename(disk + "/" + staged, disk + "/" + final);
  }
  // The temporary file lies in DATA and not in the request folder, so ForwardOne cannot send it
  // while the direct copy is under way.
  const std::string temp = brenlo::paths::Map(DataPath(base + ".TMP"));
  if (!WriteText(temp, text)) return 123;
  brenlo::network::CYQNet& n = brenlo::network::TheYQNet();
  int error = n.NetPut(owner, DataPath(base + ".TMP").c_str(), folder.Sys(staged).c_str(), "F");
  if (error == 0) error = n.NetRename(owner, folder.Rooted(staged).c_str(), final.c_str());
  if (error != 0) LogPrintf("%s%s not handed to till %d (%d)", prefix, final.c_str(), owner, error);
  // A posting waits here for the forwarder when the owning till cannot take it now.
  if (error != 0 && !interactive && brenlo::file::FileRename(temp, disk + "/" + final) == 0) error = 0;
  // Reached on success and failure alike, so no temporary copy is left behind. An interactive
  // request that failed is not kept: its caller gets the error.
  brenlo::file::FileRemove(temp);
  return error;
}

}  // namespace hotellink
