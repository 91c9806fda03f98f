// The collection numbers of the floors: each floor's counter file on its own till, read and written
// under one process-wide lock (the network handler and the till's own settlements both take it), and
// inter-till command 85 from the other tills.
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/payments/Messages.h"
#include "till/tables/PreOrder.h"

namespace yq = brenlo::network;

namespace brenlo::tables {

namespace {

enum : uint16_t { kSubTake = 1, kSubReset = 2, kSubRead = 3 };
constexpr int kCmd85Size = 12;

std::mutex g_preOrderCounterLock;
std::atomic<yq::CYQNet*> g_preOrderNet{nullptr};

yq::CYQNet& PreOrderNet() {
  yq::CYQNet* n = g_preOrderNet.load();
  return n ? *n : yq::TheYQNet();
}

std::string CounterPath(int floor) { return paths::Map(text::Format("DATA\\PREORD%d.TXT", floor)); }

// The next number in the floor's file: 1 when the file or its line is missing.
int CounterRead(int floor) {
  std::vector<std::string> lines;
  if (!text::ReadLines(CounterPath(floor), lines)) return 1;
  for (const std::string& line : lines) {
    if (line.compare(0, 5, "TRAY=") != 0) continue;
    const int n = std::atoi(line.c_str() + 5);
    return n > 0 ? n : 1;
  }
  return 1;
}

int LocalTake(int floor, int& number) {
  std::lock_guard<std::mutex> hold(g_preOrderCounterLock);
  const int next = CounterRead(floor);
  if (!text::WriteTextFileAtomic(CounterPath(floor), {text::Format("TRAY=%d", next + 1)})) {
    number = 0;
    return kPreOrderFileError;
  }
  number = next;
  return 0;
}

int LocalRead(int floor, int& number) {
  std::lock_guard<std::mutex> hold(g_preOrderCounterLock);
  number = CounterRead(floor);
  return 0;
}

void LocalReset(int floor) {
  std::lock_guard<std::mutex> hold(g_preOrderCounterLock);
  file::FileRemove(CounterPath(floor));
}

// Command 85 to the floor's till: 0 with the number of the reply, else the error.
int Remote(int till, uint16_t sub, int floor, int& number) {
  number = 0;
  if (till <= 0 || till > 255) return kPreOrderBadReply;
  yq::CYQNet& n = PreOrderNet();
  uint8_t* p = n.GetSendBuffer();
  std::memset(p, 0, kCmd85Size);
  yq::PutU16(p, yq::YQCMD_PREORDER);
  yq::PutU16(p + 2, sub);
  yq::PutU32(p + 4, static_cast<uint32_t>(floor));
  int replyLength = 0, error = 0;
  const uint8_t* reply = n.SendWaitLen(till, kCmd85Size, &replyLength, &error);
  if (error) return error;
  if (sub == kSubReset) return 0;
  if (!reply || replyLength < kCmd85Size || yq::GetU16(reply) != yq::YQCMD_PREORDER) return kPreOrderBadReply;
  number = static_cast<int>(yq::GetU32(reply + 8));
  return 0;
}

bool KeptHere(const PreOrderFloorDef& f) { return f.till == static_cast<int>(g_TillNo); }

int TakeOrRead(int floor, int& number, bool take) {
  number = 0;
  const PreOrderFloorDef* f = PreOrderConfig().Floor(floor);
  if (!f) return kPreOrderBadReply;
  if (KeptHere(*f)) return take ? LocalTake(floor, number) : LocalRead(floor, number);
  return Remote(f->till, take ? kSubTake : kSubRead, floor, number);
}

}  // namespace

void PreOrderUseNet(yq::CYQNet* n) {
  g_preOrderNet.store(n);
  if (n) n->RegisterHandler(yq::YQCMD_PREORDER, &PreOrderNetHandler);
}

int PreOrderTake(int floor, int& number) { return TakeOrRead(floor, number, true); }
int PreOrderNext(int floor, int& number) { return TakeOrRead(floor, number, false); }

void PreOrderReset(int floor) {
  const PreOrderSettings& s = PreOrderConfig();
  if (!s.enabled) return;
  const int first = floor == 0 ? 1 : floor;
  const int last = floor == 0 ? static_cast<int>(s.floors.size()) : floor;
  for (int i = first; i <= last; ++i) {
    const PreOrderFloorDef* f = s.Floor(i);
    if (!f) continue;
    MPromptF("Preordering: reset till %d", f->till);
    if (KeptHere(*f)) {
      LocalReset(i);
      continue;
    }
    int unused = 0;
    if (const int error = Remote(f->till, kSubReset, i, unused))
      LogPrintf("PreOrderReset: floor %d on till %d not reset (%d)", i, f->till, error);
  }
}

uint16_t PreOrderNetHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  const uint16_t sub = yq::GetU16(request + 2);
  const int floor = static_cast<int>(yq::GetU32(request + 4));
  int number = 0, error = 0;
  // A floor number names a file: only the floors the table can hold.
  if (floor < 1 || floor > kPreOrderFloorsMax) error = kPreOrderFileError;
  else if (sub == kSubTake) error = LocalTake(floor, number);
  else if (sub == kSubRead) error = LocalRead(floor, number);
  else if (sub == kSubReset) {
    LocalReset(floor);
    *replyLength = 0;
    return 0;
  } else error = kPreOrderFileError;
  std::memset(reply, 0, kCmd85Size);
  yq::PutU16(reply, error ? 0 : yq::YQCMD_PREORDER);
  yq::PutU16(reply + 2, static_cast<uint16_t>(error));
  yq::PutU32(reply + 4, static_cast<uint32_t>(floor));
  yq::PutU32(reply + 8, static_cast<uint32_t>(number));
  *replyLength = kCmd85Size;
  return 0;
}

}  // namespace brenlo::tables
