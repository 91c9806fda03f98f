/*
 * Routes a hand-held's hotel request to the active interface and keeps the program-wide table of
 * hotel requests. HotelHandHeld reads the active pointer once and calls that object's virtual
 * operation, or fills in the reply itself when the pointer is null. The request table and its lock
 * are function-local statics made at first use, and the Req methods hold the lock for their whole
 * body.
 */
#include "till/interfaces/hotel/PMSCommon.h"

#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/lock/KWOwnerLock.h"

namespace {

constexpr int kReqLockId = 78;
constexpr size_t kReqBuckets = 37;

CKWOwnerLock& ReqLock() {
  static CKWOwnerLock lock(kReqLockId);
  return lock;
}

std::unordered_map<int32_t, CPMSCommon::hotelreqinfo_def>& ReqTable() {
  static std::unordered_map<int32_t, CPMSCommon::hotelreqinfo_def> table(kReqBuckets);
  return table;
}

std::atomic<CPMSCommon*> g_Active{nullptr};

}  // namespace

CPMSCommon::~CPMSCommon() {
  // A failed exchange overwrites its first argument, so a local copy of the pointer is passed. The
  // active pointer is cleared only while it still names this object; another interface made active
  // since then stays active.
  CPMSCommon* self = this;
  g_Active.compare_exchange_strong(self, nullptr);
}

void CPMSCommon::Tick(int) {}
void CPMSCommon::Poll() {}
int CPMSCommon::Enquire(const HotelRequest&, int, CTransaction*, hotelreply_def&) { return 1; }
int CPMSCommon::PrintVoucher(const HotelRequest&, int, CTransaction*, int&) { return 1; }
int CPMSCommon::PostCharge(const HotelRequest&, int, CTransaction*, hotelreply_def&) { return 1; }
int CPMSCommon::CheckResponse(const HotelRequest&, hotelreply_def&) { return 1; }

void CPMSCommon::ReqAdd(int32_t request) {
  CKWOwnerLocker hold(ReqLock(), 1);
  // A fresh record has done 0, which tells a waiting request from one answered with status 0. An
  // entry with the same number is replaced.
  hotelreqinfo_def info;
  info.request = request;
  ReqTable()[request] = info;
}

void CPMSCommon::ReqSet(const hotelreqinfo_def& info) {
  CKWOwnerLocker hold(ReqLock(), 1);
  ReqTable()[info.request] = info;
}

bool CPMSCommon::ReqFind(int32_t request, hotelreqinfo_def& info) {
  CKWOwnerLocker hold(ReqLock(), 1);
  auto it = ReqTable().find(request);
  if (it == ReqTable().end()) return false;
  // The caller gets a copy, so it never reads the table's own entry after the lock is released.
  info = it->second;
  return true;
}

bool CPMSCommon::ReqRemove(int32_t request) {
  CKWOwnerLocker hold(ReqLock(), 1);
  return ReqTable().erase(request) != 0;
}

size_t CPMSCommon::ReqBuckets() {
  CKWOwnerLocker hold(ReqLock(), 1);
  return ReqTable().bucket_count();
}

void CPMSCommon::SetReply(hotelreply_def& reply, int32_t code, const char* text) {
  std::memset(&reply, 0, sizeof reply);
  if (code == 0) return;
  reply.Flags |= 1;
  reply.Code = code;
  // A text of 40 characters or more fills the field and leaves no terminating zero; a shorter one
  // ends in the zeros set above.
  if (text) std::memcpy(reply.Text, text, strnlen(text, sizeof reply.Text));
}

CPMSCommon* ActiveHotelInterface() { return g_Active.load(); }
void SetActiveHotelInterface(CPMSCommon* pms) { g_Active.store(pms); }

int HotelHandHeld(int op, const HotelRequest& request, int server, CTransaction* tran, hotelreply_def& reply) {
  CPMSCommon* pms = ActiveHotelInterface();
  if (!pms) {
    CPMSCommon::SetReply(reply, kHotelNoInterface, "PMS Configuration error");
    return 0;
  }
  return op == 0 ? pms->Enquire(request, server, tran, reply) : pms->PostCharge(request, server, tran, reply);
}
