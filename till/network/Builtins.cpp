// The commands every till answers without a registered handler: files, date and time, a setting of
// the master, the next transaction number, the computer name, the database version and the echoes.
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/paths/Paths.h"
#include "till/network/CommandTable.h"
#include "till/network/FileServe.h"
#include "till/network/NetworkHooks.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/network/YQNetPartner.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

namespace brenlo::network {

namespace {

uint16_t ServeDateTime(uint8_t* reply, uint16_t* length) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&t, &lt);
  const int hundredths = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
  PutU16(reply, YQCMD_DATETIME);
  reply[2] = static_cast<uint8_t>(lt.tm_mday);
  reply[3] = static_cast<uint8_t>(lt.tm_mon + 1);
  PutU16(reply + 4, static_cast<uint16_t>(lt.tm_year + 1900));
  reply[6] = static_cast<uint8_t>(lt.tm_wday);
  reply[7] = static_cast<uint8_t>(lt.tm_hour);
  reply[8] = static_cast<uint8_t>(lt.tm_min);
  reply[9] = static_cast<uint8_t>(lt.tm_sec);
  reply[10] = static_cast<uint8_t>(hundredths);
  *length = 11;
  return 0;
}

uint16_t ServeParamGet(bool master, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  if (!master) return 151;
  const uint16_t kind = GetU16(request + 2);
  char key[101];
  GetText(request + 4, 100, key, sizeof key);
  std::memset(reply, 0, 312);
  PutU16(reply, kind == 0 || kind == 1 ? YQCMD_PARAMGET : 0);
  PutU16(reply + 2, kind);
  if (kind == 0) {
    int value = 0;
    if (IniGetInt(nullptr, key, &value) == 0) {
      PutU32(reply + 4, 1);
      PutU32(reply + 8, static_cast<uint32_t>(value));
    }
  } else if (kind == 1) {
    char text[300] = {};
    if (IniGetString(nullptr, key, text, sizeof text) == 0) {
      PutU32(reply + 4, 1);
      PutText(reply + 12, 300, text);
    }
  }
  *length = 312;
  return 0;
}

uint16_t ServeSetTrnno(int ownTill, const uint8_t* request) {
  NetworkHooks& h = NetHooks();
  if (static_cast<int>(GetU32(request + 2)) != ownTill) return 120;
  if (h.tradingActive && h.tradingActive()) return 119;
  if (!h.trnnoSet) return 57;
  h.trnnoSet(GetU32(request + 6));
  return 0;
}

uint16_t ServeEcho(uint16_t code, int requestLength, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  if (code == YQCMD_ECHO_SLOW) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int n = GetU16(request + 2);
  if (n > requestLength - 4) n = requestLength < 4 ? 0 : requestLength - 4;   // only what arrived
  PutU16(reply, code);
  PutU16(reply + 2, static_cast<uint16_t>(n));
  std::memcpy(reply + 4, request + 4, static_cast<size_t>(n));
  *length = static_cast<uint16_t>(n + 4);
  return 0;
}

void PutName(uint8_t* reply, uint16_t* length, const std::string& name) {
  const size_t n = std::min<size_t>(name.size(), 255);
  PutU16(reply, 0);
  std::memcpy(reply + 2, name.data(), n);
  reply[2 + n] = 0;
  *length = static_cast<uint16_t>(n + 3);
}

}  // namespace

uint16_t CYQNet::ExecBuiltin(uint16_t code, const YQNetPkt_def& request, uint8_t* reply, uint16_t* length,
                             CPartner* partner, bool* handled) {
  *handled = true;
  const YQNetPktHeader h = request.header();
  const uint8_t* in = request.payload();
  switch (code) {
    case YQCMD_OPENREAD:
    case YQCMD_OPENREAD_F: return ServeOpenRead(code, in, reply, length, *partner);
    case YQCMD_NEXTBLOCK: return ServeNextBlock(reply, length, *partner);
    case YQCMD_OPENWRITE:
    case YQCMD_OPENWRITE_F: return ServeOpenWrite(code, h.source, in, reply, length, *partner, puts_);
    case YQCMD_PUTBLOCK: return ServePutBlock(in, h.length, *partner);
    case YQCMD_RENAME: return ServeRename(in, *partner);
    case YQCMD_REMOVE: return ServeRemove(in, *partner);
    case YQCMD_EXISTS: return ServeExists(h.source, in);
    case YQCMD_STATUS: *length = static_cast<uint16_t>(StatusExchangeServe(h.source, in, reply)); return 0;
    case YQCMD_DATETIME: return ServeDateTime(reply, length);
    case YQCMD_PARAMGET: return ServeParamGet(IsMaster(), in, reply, length);
    case YQCMD_DIRLIST: return ServeDirList(h.source, h.thread, in, reply, length);
    case YQCMD_OLDESTFILE: return ServeOldest(h.source, in, reply, length);
    case YQCMD_SETTRNNO: return ServeSetTrnno(till_, in);
    case YQCMD_NAME: PutName(reply, length, YQNetIpToName() ? paths::ComputerName() : std::string()); return 0;
    case YQCMD_SQLINFO:
      PutU16(reply, YQCMD_SQLINFO);
      PutU32(reply + 2, static_cast<uint32_t>(g_SSVersion));
      PutU32(reply + 6, static_cast<uint32_t>(g_SSInstance));
      *length = 10;
      return 0;
    case YQCMD_ECHO_SLOW:
    case YQCMD_ECHO: return ServeEcho(code, h.length, in, reply, length);
    default: *handled = false; return 0;
  }
}

}  // namespace brenlo::network
