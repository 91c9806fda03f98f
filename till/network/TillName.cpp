/*
 * Answers requests for this till's computer name and fetches a till's name for local callers. A
 * question about the own till is settled without a packet; one about another till waits for its
 * reply and checks the status word first. Successful results pass through CopyName, which cuts
 * them to the caller's size.
 */
#include "till/network/TillName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

namespace {

// The buffer must hold size + 1 bytes: size 3 turns "TILL07" into "TIL" and a zero.
int CopyName(const char* name, size_t n, char* buffer, int size) {
  if (!buffer || size < 0) return 1;
  std::snprintf(buffer, static_cast<size_t>(size) + 1, "%.*s", static_cast<int>(n), name);
  return 0;
}

}  // namespace

uint16_t TillComputerNameHandler(uint16_t, const uint8_t*, uint8_t* reply, uint16_t* length) {
  const std::string name = paths::ComputerName();
  PutU16(reply, YQCMD_COMPNAME);
  if (name.empty()) {
    PutU16(reply + 2, 1);
    *length = 4;
    return 0;
  }
  // The 5 covers command, status and terminating zero.
  const size_t n = std::min<size_t>(name.size(), kPayloadMax - 5);
  PutU16(reply + 2, 0);
  std::memcpy(reply + 4, name.data(), n);
  reply[4 + n] = 0;
  *length = static_cast<uint16_t>(n + 5);
  return 0;
}

int TillComputerName(CYQNet& net, int thisTill, int till, char* buffer, int size) {
  if (till == thisTill) {
    const std::string name = paths::ComputerName();
    return name.empty() ? 1 : CopyName(name.data(), name.size(), buffer, size);
  }
  uint8_t* request = net.GetSendBuffer();
  if (!request) return kNetNoSender;
  PutU16(request, YQCMD_COMPNAME);
  int error = 0, length = 0;
  const uint8_t* reply = net.SendWaitLen(till, 2, &length, &error);
  if (!reply || error) return error ? error : kNetNoReply;
  if (length < 4 || GetU16(reply + 2) != 0) return 2;
  // Bounded by the reply's length, so a name lacking its zero is not read past the packet.
  const size_t n = strnlen(reinterpret_cast<const char*>(reply + 4), static_cast<size_t>(length - 4));
  return CopyName(reinterpret_cast<const char*>(reply + 4), n, buffer, size);
}

int TillComputerName(int till, char* buffer, int size) {
  return TillComputerName(TheYQNet(), g_TillNo, till, buffer, size);
}

}  // namespace brenlo::network
