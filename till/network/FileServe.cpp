#include "till/network/FileServe.h"

#include <cerrno>
#include <cstring>
#include <string>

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

std::string PathField(const uint8_t* field) {
  char text[kPathField + 1];
  GetText(field, kPathField, text, sizeof text);
  return text;
}

// The on-disk path of a path in a request; false (logged) when it leads outside the root, or, for an
// access named, outside the folders open to peers for it.
bool Confined(const uint8_t* field, std::string& disk, const char* command, unsigned access = 0) {
  const std::string path = PathField(field);
  std::string why;
  if (paths::ResolveBelowRoot(path, disk, &why) && (!access || PeerMay(PeerAccess(access), disk, &why))) return true;
  LogPrintf("YQNetExec: %s refused %s", command, why.c_str());
  return false;
}

void PutReplyText(uint8_t* reply, uint16_t* length, const std::string& text) {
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
  if (!Confined(request + 2, disk, "open read", kPeerRead)) return 55;
  uint32_t mtime = 0;
  const bool exists = file::FileModTime(disk, mtime);
  if (code == 1 && exists && GetU32(request + 252) >= mtime) {
    PutU16(reply, 0);
    *length = 2;
    return 0;
  }
  partner.file = exists && file::IsRegularFile(disk) ? std::fopen(disk.c_str(), "rb") : nullptr;
  if (!partner.file) {
    LogPrintf("YQNetExec: open read %s fail %d", PathField(request + 2).c_str(), exists ? errno : ENOENT);
    return 55;
  }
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
                        CPartner& partner) {
  partner.CloseTransfer();
  std::string disk;
  if (!Confined(request + 2, disk, "open write", kPeerWrite)) return 55;
  const uint32_t time = GetU32(request + 252);
  uint32_t targetTime = 0;
  if (code == 3 && file::FileModTime(disk, targetTime) && targetTime >= time) {
    PutU16(reply, 0);
    *length = 2;
    return 0;
  }
  // The target stays as it is until the new file is complete and renamed over it.
  partner.fileTime = time;
  partner.target = disk;
  std::string temp;
  if (!paths::ResolveBelowRoot("Temp", temp) || temp.size() > 512 || !paths::MakeDirs(temp)) return 100;
  int error = 0;
  partner.file = file::FileOpenTemp(temp, text::Format("T%02X", source), &partner.tempName, &error);
  if (!partner.file) {
    LogPrintf("YQNetExec: GetTempFileName error %d %s", error, temp.c_str());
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
  if (n > kBlockMax || n > requestLength - 4) {
    LogPrintf("YQNetExec: put block of %d bytes in a request of %d refused", n, requestLength);
    partner.CloseTransfer();
    return 57;
  }
  if (n > 0 && std::fwrite(request + 4, 1, static_cast<size_t>(n), partner.file) != static_cast<size_t>(n)) {
    // A short write never replaces the target with half a file.
    partner.CloseTransfer();
    return 57;
  }
  if (n == kBlockMax) return 0;
  const bool flushed = std::fflush(partner.file) == 0;
  std::fclose(partner.file);
  partner.file = nullptr;
  if (!flushed) {
    partner.CloseTransfer();
    return 57;
  }
  const int error = file::FileRename(partner.tempName, partner.target);
  if (error != 0) {
    LogPrintf("YQNetExec: rename to %s error %d", partner.target.c_str(), error);
    partner.CloseTransfer();
    return 102;
  }
  file::FileSetTimes(partner.target, partner.fileTime);
  file::FileSetShared(partner.target);
  partner.writing = false;
  partner.tempName.clear();
  return 0;
}

uint16_t ServeRename(const uint8_t* request, CPartner& partner) {
  partner.CloseTransfer();
  const std::string oldPath = PathField(request + 2);
  std::string newPath = PathField(request + 252);
  if (!oldPath.empty() && oldPath[0] == '\\' && (newPath.empty() || newPath[0] != '\\')) {
    const size_t last = oldPath.rfind('\\');
    newPath = oldPath.substr(0, last + 1) + newPath;
  }
  std::string from, to, why;
  bool confined = paths::ResolveBelowRoot(oldPath, from, &why) && paths::ResolveBelowRoot(newPath, to, &why) &&
                  PeerMay(kPeerRename, from, &why) && PeerMay(kPeerRename, to, &why);
  // A rename stays in its folder, as every caller's does: moved to another folder a file would take
  // that folder's meaning (an outbox file handed out again from the distribution folder).
  if (confined && from.substr(0, from.rfind('/')) != to.substr(0, to.rfind('/'))) {
    why = "into another folder: " + newPath;
    confined = false;
  }
  if (!confined) {
    LogPrintf("YQNetExec: rename refused %s", why.c_str());
    return kFail;
  }
  if (file::FileRename(from, to) != 0) return kFail;
  file::FileSetShared(to);
  return 0;
}

uint16_t ServeRemove(const uint8_t* request, CPartner& partner) {
  partner.CloseTransfer();
  std::string disk;
  if (!Confined(request + 2, disk, "remove", kPeerRemove)) return kFail;
  return file::FileRemove(disk) == 0 ? 0 : kFail;
}

uint16_t ServeExists(const uint8_t* request) {
  std::string disk;
  if (!Confined(request + 2, disk, "exists")) return kFail;
  return paths::FileExists(disk) ? 0 : kFail;
}

uint16_t ServeDirList(int source, uint32_t thread, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  std::string disk, folder, pattern;
  const std::string listPath = text::Format("C:\\Tpro\\TEMP\\DIR%03d_%08X.LST", source, thread);
  PutReplyText(reply, length, listPath);
  if (!Confined(request + 2, disk, "list")) return 2;
  std::string list, why;
  if (!paths::ResolveBelowRoot(listPath, list, &why)) {
    LogPrintf("YQNetExec: list refused %s", why.c_str());
    return 2;
  }
  SplitPattern(disk, folder, pattern);
  text::TextFileWriter out;
  int matches = 0;
  file::FileList(folder, pattern, [&](const std::string& name, uint32_t) {
    if (matches++ == 0) {
      const size_t slash = list.rfind('/');
      paths::MakeDirs(list.substr(0, slash));
      out.Open(list, false);
    }
    out.WriteLine(name);
  });
  out.Close();
  return matches ? 0 : 2;
}

uint16_t ServeOldest(const uint8_t* request, uint8_t* reply, uint16_t* length) {
  std::string disk, folder, pattern;
  const std::string asked = PathField(request + 2);
  if (!Confined(request + 2, disk, "oldest")) {
    PutReplyText(reply, length, "");
    return 1;
  }
  SplitPattern(disk, folder, pattern);
  std::string oldest;
  uint32_t oldestTime = 0;
  file::FileList(folder, pattern, [&](const std::string& name, uint32_t mtime) {
    if (oldest.empty() || mtime < oldestTime) {
      oldest = name;
      oldestTime = mtime;
    }
  });
  const size_t sep = asked.find_last_of("\\/");
  PutReplyText(reply, length, oldest.empty() ? "" : asked.substr(0, sep == std::string::npos ? 0 : sep + 1) + oldest);
  return oldest.empty() ? 1 : 0;
}

}  // namespace brenlo::network
