// Opening a transaction: assigning its registry identity or number, beginning it, setting its server,
// and copying another transaction.
#include <cstring>

#include "db/records/SiteRecords.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {
// Gives a transaction its identity and starts it. Assign or SetTrnNo comes first and sets the
// assigned bit, without which Begin refuses; Begin then fills in the missing numbers, server,
// start time and limits and makes the first save. CopyFrom instead takes over the state of a
// transaction that has already started.
constexpr uint32_t kAssigned = 1u;
}  // namespace

void CTransaction::Assign(const uint8_t identity[26]) {
  Clear();
  // The registry entry is header bytes 2..25 (table to state flags) followed by its own word.
  uint8_t bytes[trnhead_def::kSize];
  Encode(head, bytes);
  // The cleared header is encoded, overlaid and decoded again, so bytes outside 2..25 keep their
  // cleared values. The last two identity bytes are low byte first: 0x34, 0x12 give 0x1234.
  std::memcpy(bytes + 2, identity, 24);
  Decode(bytes, head);
  head.RegWord = static_cast<uint16_t>(identity[24] | (identity[25] << 8));
  assignFlags_ |= kAssigned;
  // An entry without a number gets no file name yet; Begin sets it after drawing one.
  if (head.TrnNo != 0) fileName_ = TrnFileName(head.TrnNo);
}

void CTransaction::SetTrnNo(uint32_t trnNo) {
  Clear();
  head.TrnNo = trnNo;
  fileName_ = TrnFileName(trnNo);
  assignFlags_ |= kAssigned;
}

bool CTransaction::IsAssigned() const { return (assignFlags_ & kAssigned) != 0; }

bool CTransaction::Begin(int withPriceBand) {
  if (started_) {
    LastError = trnerr::kBeginStarted;
    return false;
  }
  if (!IsAssigned()) {
    LastError = trnerr::kBeginUnassigned;
    return false;
  }
  auto& hooks = brenlo::transaction::TranHooks();
  // A number that was assigned beforehand is kept, and the off-line flag is then not set here.
  if (head.TrnNo == 0) {
    if (hooks.trnnoGet)
      head.TrnNo = hooks.trnnoGet();
    else
      brenlo::transaction::TranServiceMissing("TrnnoGet");
    // Without a number there is no file to keep the sale in.
    if (head.TrnNo == 0) {
      LastError = trnerr::kBeginNoNumber;
      LastErrorText = "No transaction number";
      return false;
    }
    if (tranenv::OffLine()) head.StateFlags |= trnflags::kBegunOffLine;
  }
  if (head.DaySeqNo == 0) {
    if (hooks.daySeqNoNext)
      head.DaySeqNo = hooks.daySeqNoNext();
    else
      brenlo::transaction::TranServiceMissing("DaySeqNoNext");
  }
  fileName_ = TrnFileName(head.TrnNo);
  started_ = 1;

  SetServer(head.SrvNo);
  if (head.SrvNo != 0) head.FirstServer = head.SrvNo;
  head.DateTimeStart = tranenv::Now();

  if (withPriceBand) {
    int bandAtStart = 0;
    CfgSysGetInt("PriceBandAtTranStart", &bandAtStart);
    if (bandAtStart) head.PriceBand = static_cast<uint16_t>(CScheduler::GetPriceBand(0));
    // A limit already in the header wins over the one in the table's record.
    if (head.TblNo != 0 && head.TableLimit == 0) {
      CTable table;
      if (table.Equ(head.TblNo) && table.m_LimitEnable) head.TableLimit = static_cast<uint16_t>(table.m_Limit);
    }
    mmTimePlans_.clear();
    promoTimePlans_.clear();
  }
  return Save(0);
}

// Server 0 or one with no record still goes into the header, but the training flag stays as it
// was.
void CTransaction::SetServer(int server) {
  head.SrvNo = static_cast<uint16_t>(server);
  CServer srv;
  if (server != 0 && srv.Equ(server)) {
    if (srv.m_Rec.TrainingMode)
      head.ModeFlags |= trnflags::kTraining;
    else
      head.ModeFlags &= static_cast<uint16_t>(~trnflags::kTraining);
  }
}

bool CTransaction::CopyFrom(const CTransaction& other) {
  FreeBuffers();
  started_ = 0;
  // Only the assigned bit is copied, and this happens even when the other has not started; in that
  // case the copy fails with this transaction's buffers already freed.
  assignFlags_ = (assignFlags_ & ~kAssigned) | (other.assignFlags_ & kAssigned);
  if (!other.started_) return false;
  started_ = 1;
  head = other.head;
  ext = other.ext;
  member = other.member;
  eftpend = other.eftpend;
  items_ = other.items_;
  payms_ = other.payms_;
  prepay_ = other.prepay_;
  reasons_ = other.reasons_;
  auth_ = other.auth_;
  gates_.CopyFrom(other.gates_);
  freeTexts_ = other.freeTexts_;
  mmTimePlans_ = other.mmTimePlans_;
  promoTimePlans_ = other.promoTimePlans_;
  mm_ = other.mm_;
  RecalcTotals();
  return true;
}
