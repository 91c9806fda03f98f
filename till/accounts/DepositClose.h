// A sale's deposit work is one step with its close: its sold deposits confirmed or refunded, the
// deposits it was paid with used and its change made a deposit sold in a sale of its own, whatever
// kill cuts the close short.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;

// Before the sale is saved closed: its file goes on this till's list of closes with deposit work (its
// variables, "DepositClose", indexed by the sale's number), written durably.
void DepositCloseBegin(const CTransaction& tran);
// After the save: the work done, each part once (a part done before is not done again), and the sale
// taken off the list once the data master answered every part; a part it did not answer is asked for
// again by DepositClosesFinish.
void DepositCloseEnd(CTransaction& tran);
// At the till's start and every 30 s: the work of each listed sale whose file is closed is done as
// DepositCloseEnd does it (without boxes); a sale whose file is still open, or gone, leaves the list
// (its close lists it again). The number of sales still waiting for the data master.
int DepositClosesFinish();
// Tests: forgets the closes this process began, as a restart after a kill does.
void DepositClosesForgetForTest();

// The file of the sale that sells the change deposit of sale `trnno`, as its close recorded it before
// that sale was begun; empty when none was begun.
std::string DepositCloseChangeSale(uint32_t trnno);
// Records that file on sale `sale`'s entry of the list; false when it cannot be written.
bool DepositCloseChangeSaleSet(const CTransaction& sale, const std::string& changeSaleFile);
