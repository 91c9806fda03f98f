// Admission tickets: products of a department with tickets print that many tickets per unit sold after
// the receipt, each ending with a partial cut; an item's tickets are marked printed so that none is
// printed twice by accident.
#include <cmath>
#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/Receipt.h"

using brenlo::printing::FormatMoneyStr;
using brenlo::printing::SettingInt;
using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using namespace itemflags;

void CTransaction::CReceipt::PrintTicketHeader(SpoolJob* job, bool copy, int kind) {
  if (SettingInt("TICKETHEADER", 1)) PrintShopHeader(job, 0);
  const trnhead_def& h = trn->head;
  std::string date, time;
  // Kind 1 shows the time of the sale: its end, or its start while no end is set. The other kinds
  // show the time of printing.
  brenlo::printing::DateTimeText(kind == 1 ? static_cast<std::time_t>(h.DateTimeEnd ? h.DateTimeEnd : h.DateTimeStart)
                                           : std::time(nullptr),
                                 date, time);
  CfgSysGetInt("MultiLineDesc", &multiLineDesc);
  if (SettingInt("TRANNO_RCT", 1)) SpoolPrintf(job, "%9s   ", CTransaction::FormatTrnNo(h.TrnNo).c_str());
  SpoolPrintf(job, "%s %3d %s %s\n", brenlo::printing::ConfigText("BILL_Terminal", "TERM").c_str(),
              static_cast<int>(g_TillNo), date.c_str(), time.c_str());
  if (copy) SpoolWrite(job, "************* COPY TICKET ************\n");
  if (h.ModeFlags & trnflags::kReverse) brenlo::printing::PrintReverseText(job);
  PrintServerBlock(job);
  SpoolWrite(job, "\n");
}

// Gives 1 if at least one ticket was written. Kind 1 returns at once for a sale without
// kHasTicketItems; kinds 2 and 3 always go through the items.
int CTransaction::CReceipt::PrintTickets(SpoolJob* job, int kind) {
  trnhead_def& h = trn->head;
  if (kind < 1 || kind > 3 || !job) return 0;
  if (kind == 1 && !(h.ExtraFlags & trnflags::kHasTicketItems)) return 0;
  bool copy = kind == 1 && (h.ExtraFlags & trnflags::kTicketsPrinted);
  // Read once and kept for the life of the program, so a changed setting has no effect until a
  // restart.
  static const int bigNumber = SettingInt("TICKETNUMBERSIZE", 0);
  int printed = 0;
  for (int i = 0; i < trn->ItemCount(); ++i) {
    item5_def& it = *trn->GetItem(i);
    if (IsVoid(it) || (it.VoidFlags & kTicketPrinted)) continue;
    it.VoidFlags |= kTicketPrinted;   // marked first: a ticket is never printed twice by accident
    CProduct product;
    if (!product.Equ(it.PluID) || ((it.ItemFlags & kNoPrice) && it.Price == 0)) continue;
    // The item holds its ticket kind in two bits, 0 to 3. As kind is at least 1 here, an item with
    // 0 there gets no ticket.
    if (((it.VoidFlags >> kTicketsShift) & 3) != kind) continue;
    CDept dept;
    if (!dept.Equ(it.dptno) || dept.m_Rec.Tickets <= 0) continue;
    // Only whole units count: a quantity of 2.7 gives 2, and 0.5 gives none.
    const int units = static_cast<int>(std::floor(it.Quantity));
    // For kind 2 the copy heading is decided item by item instead of once for the sale.
    if (kind == 2) copy = (it.VoidFlags & kTicketReprint) != 0;
    for (int k = 1; k <= units; ++k) {
      // Two units in a department with 3 tickets print 6 tickets. The number shown counts units,
      // so "1/2" appears on three of them and then "2/2" on three.
      for (int j = 1; j <= dept.m_Rec.Tickets; ++j) {
        if (SettingInt("TICKETSLOGO", 0)) SpoolAttr(job, "logo");
        PrintTicketHeader(job, copy, kind);
        SpoolWrite(job, "\n");
        SpoolAttr(job, "tall");
        if (SettingInt("TICKETSNOPRICE", 0)) SpoolPrintf(job, " %-25s\n", product.GetDescription().c_str());
        else SpoolPrintf(job, " %-15s %s\n", product.GetDescription().c_str(), FormatMoneyStr(it.Price, 1, 0).c_str());
        SpoolAttr(job, "nottall");
        if (units > 1) {
          if (bigNumber) SpoolAttr(job, "wide");
          SpoolPrintf(job, " %d/%d", k, units);
          if (bigNumber) SpoolAttr(job, "notwide");
        }
        SpoolWrite(job, "\n\n\n");
        SpoolAttr(job, "cutpart");
        ++printed;
      }
    }
  }
  // Marks the sale itself, so a later run of kind 1 heads its tickets as copies.
  if (printed) h.ExtraFlags |= trnflags::kTicketsPrinted;
  return printed ? 1 : 0;
}
