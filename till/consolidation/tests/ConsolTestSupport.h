// Shared pieces of the consolidation tests: transactions put together line by line and queued as the
// close queues them, and a fixture over the sale tests' site with a fresh ring, a consolidation object
// of default settings and the trading day started.
#pragma once
#include <cstdio>
#include <memory>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillData.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace consoltest {

constexpr uint64_t kPlu = 2002;
constexpr uint64_t kTopUpPlu = 100000000010200ull;

inline item5_def Line(int32_t amount, uint16_t lineFlags = 0, uint8_t vatBand = 1, uint64_t plu = kPlu) {
  item5_def it;
  it.PluID = plu;
  it.Amount = it.Price = amount;
  it.Quantity = it.QuantityOriginal = 1;
  it.VATBand = vatBand;
  it.LineFlags = lineFlags;
  return it;
}

inline payment3_def Pay(int method, int32_t amount) {
  payment3_def p;
  p.PayMeth = static_cast<uint16_t>(method);
  p.Amount = p.Tender = amount;
  p.TillNo = 3;
  p.PaySrvNo = 7;
  return p;
}

// A closed transaction of a till put together by a test; cashed off unless it says otherwise.
struct Built {
  int till = 3;
  std::vector<item5_def> items;
  std::vector<payment3_def> pays;
  uint16_t stateFlags = trnflags::kClosed;
  uint16_t stateFlags2 = trnflags::kCashedOff;
  uint16_t modeFlags = 0;
  uint16_t payDrawer = 0;
  uint16_t memberFlags = 0;
  const char* memberCard = "";
  uint32_t dateTimeEnd = 0;
  std::vector<GXResult> mm{};   // mix-and-match records
};

// Writes the transaction's file into this till's queue under its number, as the close does.
inline void Queue(const Built& b, uint32_t sequence) {
  CTransaction t(0);
  t.SetNoSave(1);
  t.SetTrnNo((static_cast<uint32_t>(b.till) << 24) | sequence);
  ASSERT_TRUE(t.Begin(0)) << t.LastError;
  int32_t total = 0;
  for (const item5_def& it : b.items) {
    ASSERT_TRUE(t.AppendItem(it));
    if (!IsVoid(it)) total += it.Amount;
  }
  for (const payment3_def& p : b.pays) ASSERT_TRUE(t.AppendPayment(p));
  for (const GXResult& r : b.mm) t.AppendMMResult(r);
  t.head.Till = static_cast<uint8_t>(b.till);
  t.head.SrvNo = 7;
  t.head.TotValue = total;
  t.head.StateFlags = b.stateFlags;
  t.head.StateFlags2 = b.stateFlags2;
  t.head.ModeFlags = b.modeFlags;
  t.head.PayDrawer = b.payDrawer;
  t.head.CustomerID = 42;
  t.member.Flags = b.memberFlags;
  FixedSet(t.member.Card, b.memberCard);
  if (b.dateTimeEnd) t.head.DateTimeEnd = b.dateTimeEnd;
  if (b.memberFlags != 0) t.head.StateFlags2 |= trnflags::kMemberInFile;
  const std::vector<uint8_t> bytes = t.Serialize();
  brenlo::paths::MakeDirs(ConsolQueueFolder());
  FILE* f = std::fopen((ConsolQueueFolder() + brenlo::text::Format("/%08x.TRQ", t.head.TrnNo)).c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A sale of one line of `amount` on kPlu voided whole and cancelled through the sale's own commands,
// then in this till's queue (the cancel queues it; queued here when it did not).
inline void QueueVoidedSale(int32_t amount) {
  auto voided = saletest::SaleTest::Begun();
  item5_def it;
  it.PluID = kPlu;
  it.Amount = it.Price = amount;
  it.Quantity = it.QuantityOriginal = 1;
  ASSERT_TRUE(voided->AddItem(it));
  voided->head.StateFlags |= trnflags::kVoid;
  voided->Cancel();
  const std::string queued = ConsolQueueFolder() + brenlo::text::Format("/%08x.TRQ", voided->head.TrnNo);
  if (!brenlo::paths::FileExists(queued)) {
    ASSERT_TRUE(TrnConsolDispatch(CTransaction::TrnFileName(voided->head.TrnNo)));
  }
}

// Writes the start of day into state row 0, as the start of day does.
inline void StartDay(const char* when = "2026-12-17 06:00:00") {
  CTillData data;
  tillstate_def state;
  data.GetTillState(0, state);
  std::snprintf(state.DTSOD2, sizeof state.DTSOD2, "%s", when);
  ASSERT_EQ(0, data.SaveTillState(0, state));
}

class ConsolFixture : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::consolidation::ConsolRingReset();
    consol_ = std::make_unique<brenlo::consolidation::CConsol>(brenlo::consolidation::ConsolSettings{});
    StartDay();
  }
  void TearDown() override {
    brenlo::consolidation::ConsolNetSet(nullptr);
    consol_.reset();
    SaleTest::TearDown();
  }
  std::unique_ptr<brenlo::consolidation::CConsol> consol_;
};

}  // namespace consoltest
