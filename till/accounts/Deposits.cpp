#include "till/accounts/Deposits.h"

#include <atomic>

#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/CashRspEvents.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

bool DepositExportRead(uint32_t id, CashRspDeposit& out) {
  CDeposits row;
  if (!row.OpenGet(brenlo::text::Format("SELECT * FROM CustomerDeposits WHERE ID=%u", id).c_str())) return false;
  out = CashRspDeposit{};
  out.id = row.ID;
  out.server = row.SrvNo;
  out.status = row.Status;
  out.value = row.Value;
  out.customerName = row.CustomerName;
  out.description = row.Description;
  row.GetFieldTime("CreationTime", out.created);
  int32_t band = -1, book = 0;
  if (!row.IsFieldNull("VatBand")) row.GetField("VatBand", band);
  row.GetFieldNull0("BookID", book);
  row.GetField("VatRate", out.vatRate);
  out.vatBand = band;
  out.bookId = book;
  row.CloseRS();
  return true;
}

void DepositCreatedExport(uint32_t id) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!hooks.cashRspPostDeposit || !hooks.cashRspDepositsMode || hooks.cashRspDepositsMode() != 0) return;
  CashRspDeposit d;
  if (DepositExportRead(id, d)) hooks.cashRspPostDeposit(d);
}

int DepositVatMode() {
  int v = 0;
  IniGetInt(nullptr, "DEPOSITVATMODE", &v);
  return v;
}

namespace {
std::atomic<int> g_splitMove{-1};
}

void DepositPrepaySplitMoveReset() { g_splitMove = -1; }

int DepositPrepaySplitMove() {
  std::atomic<int>& cached = g_splitMove;
  int v = cached;
  if (v < 0) {
    v = 1;
    IniGetInt(nullptr, "DEPOSITPREPAYSPLITMOVE2018", &v);
    cached = v;
  }
  return v;
}

