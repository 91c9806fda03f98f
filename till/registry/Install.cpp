#include "till/registry/Install.h"

#include "till/base/ShellHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::registry {

namespace {

void VerifyJob() { Registry().Verify(); }
void PurgeReportsJob() { Registry().ErrReportPurge(); }
int TrxStatusOfSlave(int till, uint32_t number) { return Registry().TrxStatus(till, number); }
bool StoreNextTrnno(uint32_t value) { return TrnnoSet(value); }

}  // namespace

void Install() {
  transaction::TransactionHooks& t = transaction::TranHooks();
  t.serverTabPost = &CSrvrWhere::PostTab;
  t.trnnoGet = &TrnnoGet;
  t.daySeqNoNext = &DaySeqNoNext;
  ShellHooks& h = Hooks();
  h.registryVerify = &VerifyJob;
  h.registryPurgeOld = &PurgeReportsJob;
  network::NetworkHooks& n = network::NetHooks();
  n.trnnoSet = &StoreNextTrnno;
  n.trnnoPeek = &TrnnoPeek;
  n.trxStatus = &TrxStatusOfSlave;
}

}  // namespace brenlo::registry
