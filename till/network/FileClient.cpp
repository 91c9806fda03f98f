// Client side of the file commands: fetch and put in blocks of one packet, rename, remove, test,
// oldest file, directory list and the date and time of another till.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/clock/SystemClock.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/network/CommandTable.h"
#include "till/network/FileServe.h"
#include "till/network/YQNet.h"
#include "till/base/Log.h"

namespace brenlo::network {

namespace {

bool HasF(const char* mode) { return mode && std::strchr(mode, 'F'); }

// The on-disk path of a local system path, making its folder.
bool LocalPath(const char* systemPath, std::string& disk) {
  if (!systemPath || !*systemPath || !paths::Resolve(systemPath, disk)) return false;
  const size_t slash = disk.rfind('/');
  if (slash != std::string::npos && slash > 0) paths::MakeDirs(disk.substr(0, slash));
  return true;
}

}  // namespace

int CYQNet::NetFetch(int till, const char* remotePath, const char* localPath, const char* mode) {
  net::Ipv4 address = 0;
  if (till < 1 || till > 255 || !TillAddress(till, address)) return kFileBadTill;
  std::string local;
  if (!LocalPath(localPath, local)) return kFileLocalOpen;
  uint32_t localTime = 0;
  file::FileModTime(local, localTime);
  const uint16_t code = HasF(mode) ? YQCMD_OPENREAD_F : YQCMD_OPENREAD;
  uint8_t* request = GetSendBuffer();
  PutU16(request, code);
  PutText(request + 2, kPathField, remotePath);
  PutU32(request + 252, localTime);
  int error = 0, replyLength = 0;
  const uint8_t* reply = SendWaitLen(till, 256, &replyLength, &error);
  if (error) return error;
  const uint16_t replyCode = GetU16(reply);
  if (code == YQCMD_OPENREAD && replyCode == 0) return kFileNothingDone;
  if (replyCode != 8) return kFileBadReply;
  const uint32_t remoteTime = GetU32(reply + 4);
  // The fetched file is written beside the target and renamed into place only when complete, so a
  // broken transfer leaves the local copy as it was.
  const std::string part = local + ".part";
  FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return kFileLocalOpen;
  int offset = 4;   // the first block carries the time before its data
  for (;;) {
    const int n = GetU16(reply + 2);
    if (n > replyLength - 4 - offset) {
      error = kFileBadReply;
      break;
    }
    if (YQNetFetchProgress) YQNetFetchProgress(n);
    if (n && std::fwrite(reply + 4 + offset, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
      error = kFileLocalOpen;
      break;
    }
    if (n + offset < kBlockMax) break;
    offset = 0;
    PutU16(request, YQCMD_NEXTBLOCK);
    reply = SendWaitLen(till, 2, &replyLength, &error);
    if (error) break;
  }
  if (std::fclose(out) != 0 && !error) error = kFileLocalOpen;
  if (error) {
    file::FileRemove(part);
    return error;
  }
  file::FileSetTimes(part, remoteTime);
  if (file::FileRename(part, local) != 0) {
    file::FileRemove(part);
    return kFileLocalOpen;
  }
  return 0;
}

int CYQNet::NetPut(int till, const char* localPath, const char* remotePath, const char* mode) {
  uint8_t* request = GetSendBuffer();
  net::Ipv4 address = 0;
  if (till < 1 || till > 255 || !TillAddress(till, address)) return kFileBadTill;
  std::string local;
  uint32_t localTime = 0;
  if (!localPath || !paths::Resolve(localPath, local) || !file::FileModTime(local, localTime)) return kFileLocalOpen;
  FILE* in = std::fopen(local.c_str(), "rb");
  if (!in) return kFileLocalOpen;
  const uint16_t code = HasF(mode) ? YQCMD_OPENWRITE_F : YQCMD_OPENWRITE;
  PutU16(request, code);
  PutText(request + 2, kPathField, remotePath);
  PutU32(request + 252, localTime);
  int error = 0;
  const uint8_t* reply = SendWait(till, 256, &error);
  int result = 0;
  if (!reply) {
    result = error == kNetNoReply ? kFilePutNoReply : error;
  } else if (error) {
    result = error;
  } else if (GetU16(reply) == 0) {
    result = putPre201704_ ? kFileNothingDone : 0;
  } else if (GetU16(reply) != 7) {
    result = kFileBadReply;
  } else {
    for (;;) {
      const size_t n = std::fread(request + 4, 1, kBlockMax, in);
      PutU16(request, YQCMD_PUTBLOCK);
      PutU16(request + 2, static_cast<uint16_t>(n));
      SendWait(till, static_cast<int>(n) + 4, &error);
      if (error) {
        result = error;
        break;
      }
      if (n < static_cast<size_t>(kBlockMax)) {
        result = GetThreadError();
        break;
      }
    }
  }
  std::fclose(in);
  return result;
}

int CYQNet::NetRename(int till, const char* oldPath, const char* newPath) {
  const bool rooted = oldPath && (oldPath[0] == '\\' || (oldPath[0] && oldPath[1] == ':' && oldPath[2] == '\\'));
  if (!rooted) return -1;
  uint8_t* request = GetSendBuffer();
  PutU16(request, YQCMD_RENAME);
  PutText(request + 2, kPathField, oldPath);
  PutText(request + 252, kPathField, newPath);
  int error = 0;
  SendWait(till, 502, &error);
  return error;
}

int CYQNet::RemoveFile(int till, const char* path) {
  uint8_t* request = GetSendBuffer();
  PutU16(request, YQCMD_REMOVE);
  PutText(request + 2, kPathField, path);
  int error = 0;
  SendWait(till, 502, &error);
  return error;
}

int CYQNet::FileExists(int till, const char* path) {
  uint8_t* request = GetSendBuffer();
  PutU16(request, YQCMD_EXISTS);
  PutText(request + 2, kPathField, path);
  int error = 0;
  SendWait(till, 502, &error);
  return error;
}

int CYQNet::OldestFile(int till, const char* pattern, std::string& path) {
  uint8_t* request = GetSendBuffer();
  PutU16(request, YQCMD_OLDESTFILE);
  PutText(request + 2, kPathField, pattern);
  int status = 0, error = 0, length = 0;
  const uint8_t* reply = Exchange(till, 256, &length, &status, &error);
  if (error) return error;
  if (status) return status;
  char text[kPayloadMax];
  GetText(reply + 2, length > 2 ? length - 2 : 0, text, sizeof text);
  path = text;
  return 0;
}

int CYQNet::DirList(int till, const char* pattern, const char* localPath) {
  net::Ipv4 address = 0;
  if (till < 1 || till > 255 || !TillAddress(till, address)) return kFileBadTill;
  uint8_t* request = GetSendBuffer();
  PutU16(request, YQCMD_DIRLIST);
  PutText(request + 2, kPathField, pattern);
  int status = 0, error = 0, length = 0;
  const uint8_t* reply = Exchange(till, 502, &length, &status, &error);
  if (error || status) return error;
  char list[kPayloadMax];
  GetText(reply + 2, length > 2 ? length - 2 : 0, list, sizeof list);
  const std::string remote = list;
  const int result = NetFetch(till, remote.c_str(), localPath ? localPath : remote.c_str(), "F");
  if (result == 0) RemoveFile(till, remote.c_str());
  return result;
}

int CYQNet::TakeDateTime(int till) {
  uint8_t* request = GetSendBuffer();
  PutU16(request, YQCMD_DATETIME);
  int error = 0, length = 0;
  const uint8_t* reply = SendWaitLen(till, 2, &length, &error);
  if (error) return error;
  if (length < 11) return kFileBadReply;
  std::tm t{};
  t.tm_mday = reply[2];
  t.tm_mon = reply[3] - 1;
  t.tm_year = GetU16(reply + 4) - 1900;
  t.tm_hour = reply[7];
  t.tm_min = reply[8];
  t.tm_sec = reply[9];
  if (!clock::SetLocalTime(t)) {
    LogPrintf("CYQNet::TakeDateTime: the clock could not be set");
    return 1;
  }
  return 0;
}

}  // namespace brenlo::network
