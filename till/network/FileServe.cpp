/*
 * Answers the file commands of other tills: fetching and putting files block by block, renaming,
 * removing, testing and listing. A path named in a request is resolved and checked before it is
 * used on the disk. A fetch or a put spans several requests, so its stream and progress live in
 * the CPartner: an open call fills it, block calls continue it, and a block shorter than the
 * maximum ends it. Opens, rename and remove first close any transfer the partner still has, while
 * exists, list and oldest take no partner. PutSlots counts the open puts under its own mutex.
 */
#include "till/network/FileServe.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Confine.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/network/PeerFolders.h"
#include "till/network/YQNetPartner.h"
#include "till/base/Log.h"

namespace brenlo::network {

namespace {

constexpr uint16_t kFail = 0xFFFF;

// The field may be filled to its last byte without a terminator, so the buffer has one byte more
// and all 250 characters survive.
std::string PathField(const uint8_t* field) {
  char text[kPathField + 1];
  GetText(field, kPathField, text, sizeof text);
  return text;
}

// The on-disk path of a path in a request; false (logged) when it leads outside the root or outside
// the folders open to the requesting till for the access.
bool Confined(const uint8_t* field, std::string& disk, const char* command, unsigned access, int source) {
  const std::string path = PathField(field);
  std::string why;
  // The access check judges the resolved disk path, not the text as sent, so it must come second;
  // why holds the reason of whichever check failed.
  if (paths::ResolveBelowRoot(path, disk, &why) && PeerMay(PeerAccess(access), disk, source, &why)) return true;
  LogPrintf("YQNetExec: %s refused %s", command, why.c_str());
  return false;
}

void PutReplyText(uint8_t* reply, uint16_t* length, const std::string& text) {
  // Three bytes are set aside for the two-byte code in front and the terminator behind, so a
  // longer text is cut to 1429 characters and the length never passes 1432.
  const int n = static_cast<int>(std::min<size_t>(text.size(), kPayloadMax - 3));
  std::memcpy(reply + 2, text.data(), static_cast<size_t>(n));
  reply[2 + n] = 0;
  *length = static_cast<uint16_t>(n + 3);
}

// Splits a confined pattern into its folder and the last component.
void SplitPattern(const std::string& disk, std::string& folder, std::string& pattern) {
  const size_t slash = disk.rfind('/');
  folder = slash == std::string::npos ? "." : disk.substr(0, slash);
  pattern = slash == std::string::npos ? disk : disk.substr(slash + 1);
}

}  // namespace

uint16_t ServeOpenRead(uint16_t code, const uint8_t* request, uint8_t* reply, uint16_t* length, CPartner& partner) {
  partner.CloseTransfer();
  std::string disk;
  if (!Confined(request + 2, disk, "open read", kPeerRead, partner.source)) return 55;
  // The file is opened by a walk that follows no link, and its time is that of the very file opened.
  uint32_t mtime = 0;
  int error = 0;
  std::string why;
  FILE* file = paths::OpenBelowForRead(paths::InstallRoot(), disk, &mtime, &error, &why);
  // Code 1 fetches only a newer file: an equal time counts as up to date and is answered with 0
  // and no data. The stream does not belong to the partner yet, so it is closed directly.
  if (file && code == 1 && GetU32(request + 252) >= mtime) {
    std::fclose(file);
    PutU16(reply, 0);
    *length = 2;
    return 0;
  }
  if (!file) {
    if (error == ELOOP) LogPrintf("YQNetExec: open read refused %s", why.c_str());
    LogPrintf("YQNetExec: open read %s fail %d", PathField(request + 2).c_str(), error);
    return 55;
  }
  partner.file = file;
  partner.writing = false;
  const size_t n = std::fread(reply + 8, 1, kFirstBlockMax, partner.file);
  if (std::ferror(partner.file)) {
    const int e = errno ? errno : EIO;
    partner.CloseTransfer();
    return static_cast<uint16_t>(e);
  }
  PutU16(reply, 8);
  PutU16(reply + 2, static_cast<uint16_t>(n));
  PutU32(reply + 4, mtime);
  *length = static_cast<uint16_t>(n + 8);
  // A short block marks the end of the file. A file of 3000 bytes goes as 1408, 1412 and 180; one
  // of exactly 1408 stays open here and ends with a next block of 0 bytes.
  if (n < static_cast<size_t>(kFirstBlockMax)) partner.CloseTransfer();
  return 0;
}

uint16_t ServeNextBlock(uint8_t* reply, uint16_t* length, CPartner& partner) {
  if (!partner.file || partner.writing) return 56;
  const size_t n = std::fread(reply + 4, 1, kBlockMax, partner.file);
  if (std::ferror(partner.file)) {
    const int e = errno ? errno : EIO;
    partner.CloseTransfer();
    return static_cast<uint16_t>(e);
  }
  PutU16(reply, 8);
  PutU16(reply + 2, static_cast<uint16_t>(n));
  *length = static_cast<uint16_t>(n + 4);
  if (n < static_cast<size_t>(kBlockMax)) partner.CloseTransfer();
  return 0;
}

uint16_t ServeOpenWrite(uint16_t code, int source, const uint8_t* request, uint8_t* reply, uint16_t* length,
                        CPartner& partner, PutSlots& slots) {
  partner.CloseTransfer();
  std::string disk;
  if (!Confined(request + 2, disk, "open write", kPeerWrite, source)) return 55;
  const uint32_t time = GetU32(request + 252);
  uint32_t targetTime = 0;
  // Code 3 puts only a newer file: when the target is at least as new as the one offered, the
  // reply is 0 and neither a slot nor a temporary file is used.
  if (code == 3 && file::FileModTime(disk, targetTime) && targetTime >= time) {
    PutU16(reply, 0);
    *length = 2;
    return 0;
  }
  // Each put holds a file open until its last block: a till that opens put after put and never ends
  // them would take every descriptor of this one.
  if (!slots.Take(source)) {
    LogPrintf("YQNetExec: open write of till %d refused, %d puts open (%d of that till)", source, slots.Open(),
              slots.Open(source));
    return kPutBusy;
  }
  // Set as soon as the slot is taken: the failures below call only CloseTransfer and never Give,
  // so the partner must already know where the slot came from.
  partner.putSlots = &slots;
  // The target stays as it is until the new file is complete and renamed over it.
  partner.fileTime = time;
  partner.target = disk;
  partner.putBytes = 0;
  std::string temp;
  if (!paths::ResolveBelowRoot("Temp", temp) || temp.size() > 512 || !paths::MakeDirs(temp)) {
    partner.CloseTransfer();
    return 100;
  }
  int error = 0;
  std::string why;
  // Sales, card and personal data are received for this till's user alone, the rest for its group too.
  partner.file = paths::OpenTempBelow(paths::InstallRoot(), temp, text::Format("%s%02X", kPutTempPrefix, source),
                                      &partner.tempName, &error, &why, PeerPrivate(disk, source) ? 0600 : 0660);
  if (!partner.file) {
    LogPrintf("YQNetExec: GetTempFileName error %d %s", error, why.empty() ? temp.c_str() : why.c_str());
    partner.CloseTransfer();
    return 101;
  }
  partner.writing = true;
  PutU16(reply, 7);
  *length = 2;
  return 0;
}

uint16_t ServePutBlock(const uint8_t* request, int requestLength, CPartner& partner) {
  if (!partner.file || !partner.writing) return 56;
  const int n = GetU16(request + 2);
  // The count comes from the request, so it is checked against the bytes that follow the four-byte
  // head; otherwise the write below could read past the payload.
  if (n > kBlockMax || n > requestLength - 4) {
    LogPrintf("YQNetExec: put block of %d bytes in a request of %d refused", n, requestLength);
    partner.CloseTransfer();
    return 57;
  }
  partner.putBytes += static_cast<uint64_t>(n);
  // The total is checked before the block is written. 47527 full blocks make 67108124 bytes, which
  // leaves room for a last block of at most 740; a further full one ends the put.
  if (partner.putBytes > kPutMaxBytes) {
    LogPrintf("YQNetExec: put to %s refused beyond %llu bytes", partner.target.c_str(),
              static_cast<unsigned long long>(kPutMaxBytes));
    partner.CloseTransfer();
    return 57;
  }
  if (n > 0 && std::fwrite(request + 4, 1, static_cast<size_t>(n), partner.file) != static_cast<size_t>(n)) {
    // A short write never replaces the target with half a file.
    partner.CloseTransfer();
    return 57;
  }
  // A full block means more to come. A file of exactly 2824 bytes therefore needs a third block of
  // 0 bytes, which writes nothing but completes the put.
  if (n == kBlockMax) return 0;
  // Flushing comes first because data written after the time was set would change it again. The
  // pointer is cleared after the close so that CloseTransfer does not meet a closed stream.
  const bool flushed = std::fflush(partner.file) == 0 && file::StreamSetTimes(partner.file, partner.fileTime);
  std::fclose(partner.file);
  partner.file = nullptr;
  if (!flushed) {
    partner.CloseTransfer();
    return 57;
  }
  std::string why;
  const int error = paths::RenameBelow(paths::InstallRoot(), partner.tempName, partner.target, &why);
  if (error != 0) {
    LogPrintf("YQNetExec: rename to %s error %d %s", partner.target.c_str(), error, why.c_str());
    partner.CloseTransfer();
    return 102;
  }
  // After the rename no file has this name any more, so CloseTransfer must not find it.
  partner.tempName.clear();
  partner.CloseTransfer();
  return 0;
}

uint16_t ServeRename(const uint8_t* request, CPartner& partner) {
  partner.CloseTransfer();
  const std::string oldPath = PathField(request + 2);
  std::string newPath = PathField(request + 252);
  // A new name without a leading backslash is taken in the old file's folder: "\OUT\A.DAT" and
  // "B.DAT" give "\OUT\B.DAT".
  if (!oldPath.empty() && oldPath[0] == '\\' && (newPath.empty() || newPath[0] != '\\')) {
    const size_t last = oldPath.rfind('\\');
    newPath = oldPath.substr(0, last + 1) + newPath;
  }
  std::string from, to, why;
  bool confined = paths::ResolveBelowRoot(oldPath, from, &why) && paths::ResolveBelowRoot(newPath, to, &why) &&
                  PeerMay(kPeerRename, from, partner.source, &why) && PeerMay(kPeerRename, to, partner.source, &why);
  // A rename stays in its folder, as every caller's does: moved to another folder a file would take
  // that folder's meaning (an outbox file handed out again from the distribution folder).
  if (confined && from.substr(0, from.rfind('/')) != to.substr(0, to.rfind('/'))) {
    why = "into another folder: " + newPath;
    confined = false;
  }
  // ELOOP also stands for a refusal by the checks above, so one line logs both cases; other errors
  // are returned without a log entry.
  const int error = confined ? paths::RenameBelow(paths::InstallRoot(), from, to, &why) : ELOOP;
  if (error == ELOOP) LogPrintf("YQNetExec: rename refused %s", why.c_str());
  return error == 0 ? 0 : kFail;
}

uint16_t ServeRemove(const uint8_t* request, CPartner& partner) {
  partner.CloseTransfer();
  std::string disk, why;
  if (!Confined(request + 2, disk, "remove", kPeerRemove, partner.source)) return kFail;
  const int error = paths::RemoveBelow(paths::InstallRoot(), disk, &why);
  if (error == ELOOP) LogPrintf("YQNetExec: remove refused %s", why.c_str());
  return error == 0 ? 0 : kFail;
}

uint16_t ServeExists(int source, const uint8_t* request) {
  std::string disk;
  if (!Confined(request + 2, disk, "exists", kPeerLook, source)) return kFail;
  return paths::ExistsBelow(paths::InstallRoot(), disk) ? 0 : kFail;
}

uint16_t ServeDirList(int source, uint32_t thread, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  std::string disk, folder, pattern;
  const std::string listPath = text::Format("C:\\Tpro\\TEMP\\DIR%03d_%08X.LST", source, thread);
  // The reply names the list file before anything is checked, so it carries the path even when the
  // result is 2. Till 7 and thread 0x1A2B give DIR007_00001A2B.LST.
  PutReplyText(reply, length, listPath);
  if (!Confined(request + 2, disk, "list", kPeerLook, source)) return 2;
  std::string list, why;
  if (!paths::ResolveBelowRoot(listPath, list, &why)) {
    LogPrintf("YQNetExec: list refused %s", why.c_str());
    return 2;
  }
  // The list files a till has left here are few: it fetches and removes each, and what it leaves
  // goes after a while (CleanPeerLeftovers).
  const size_t slash = list.rfind('/');
  int lists = 0;
  file::FileNames(list.substr(0, slash), text::Format("DIR%03d_*.LST", source), [&](const std::string& name) {
    if (name != list.substr(slash + 1)) ++lists;
  });
  if (lists >= kListFilesPerTill) {
    LogPrintf("YQNetExec: list refused, till %d left %d list files", source, lists);
    return 2;
  }
  SplitPattern(disk, folder, pattern);
  std::vector<std::string> names;
  paths::ListBelow(paths::InstallRoot(), folder, pattern, [&](const std::string& name, uint32_t) {
    // Past 10000 names one empty entry is added as a marker: the size becomes 10001, so neither
    // branch runs again and the cut is logged once. The marker is popped before the names are
    // written.
    if (names.size() < static_cast<size_t>(kListNamesMax)) names.push_back(name);
    else if (names.size() == static_cast<size_t>(kListNamesMax)) {
      LogPrintf("YQNetExec: list of %s cut at %d names", PathField(request + 2).c_str(), kListNamesMax);
      names.emplace_back();
    }
  });
  if (names.size() > static_cast<size_t>(kListNamesMax)) names.pop_back();
  if (names.empty()) return 2;
  paths::MakeDirs(list.substr(0, slash));
  text::TextFileWriter out;
  if (!out.Open(list, false)) return 2;
  for (const std::string& name : names) out.WriteLine(name);
  return out.Close() ? 0 : 2;
}

uint16_t ServeOldest(int source, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  std::string disk, folder, pattern;
  const std::string asked = PathField(request + 2);
  if (!Confined(request + 2, disk, "oldest", kPeerLook, source)) {
    PutReplyText(reply, length, "");
    return 1;
  }
  SplitPattern(disk, folder, pattern);
  std::string oldest;
  uint32_t oldestTime = 0;
  paths::ListBelow(paths::InstallRoot(), folder, pattern, [&](const std::string& name, uint32_t mtime) {
    if (oldest.empty() || mtime < oldestTime) {
      oldest = name;
      oldestTime = mtime;
    }
  });
  const size_t sep = asked.find_last_of("\\/");
  // The answer keeps the folder as the requester wrote it, not the disk path: asked for
  // "\OUT\*.DAT" with A1.DAT the oldest, it gets "\OUT\A1.DAT".
  PutReplyText(reply, length, oldest.empty() ? "" : asked.substr(0, sep == std::string::npos ? 0 : sep + 1) + oldest);
  return oldest.empty() ? 1 : 0;
}

int CleanPeerLeftovers(uint32_t now) {
  std::string temp;
  if (!paths::ResolveBelowRoot("Temp", temp)) return 0;
  int removed = 0;
  for (const std::string& pattern : {std::string(kPutTempPrefix) + "*", std::string("DIR???_????????.LST")})
    paths::ListBelow(paths::InstallRoot(), temp, pattern, [&](const std::string& name, uint32_t mtime) {
      // With now at 10000, a file of time 9400 is removed and one of 9401 is kept.
      if (mtime + kLeftoverAgeSeconds > now) return;
      if (paths::RemoveBelow(paths::InstallRoot(), temp + "/" + name) == 0) ++removed;
    });
  if (removed) LogPrintf("YQNet: %d files left by other tills removed from %s", removed, temp.c_str());
  return removed;
}

bool PutSlots::Take(int source) {
  std::lock_guard<std::mutex> hold(lock_);
  const int till = source & 0xFF;
  if (all_ >= kInAll || perTill_[till] >= kPerTill) return false;
  ++all_;
  ++perTill_[till];
  return true;
}

void PutSlots::Give(int source) {
  std::lock_guard<std::mutex> hold(lock_);
  const int till = source & 0xFF;
  // A till with nothing open is ignored, so a surplus Give lowers neither counter and all_ stays
  // the sum of perTill_.
  if (perTill_[till] > 0) {
    --perTill_[till];
    --all_;
  }
}

int PutSlots::Open() const {
  std::lock_guard<std::mutex> hold(lock_);
  return all_;
}

int PutSlots::Open(int source) const {
  std::lock_guard<std::mutex> hold(lock_);
  return perTill_[source & 0xFF];
}

}  // namespace brenlo::network
