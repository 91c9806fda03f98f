// The kitchen ticket bodies: for every kitchen printer that has something due, one ticket of the new
// items (and the voids of items it printed before) by category, then its totals, feed and cut.
#include <set>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/printing/Order.h"
#include "till/printing/PrintTexts.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace {

int TillColumn(const CCfgTill& till, const std::string& column, int preset) {
  int v = preset;
  const_cast<CCfgTill&>(till).GetField(column.c_str(), v);
  return v;
}

}  // namespace

bool CTransaction::COrder::SendOrders(const std::vector<int>& groups) {
  if (!tillFound || (trn->head.StateFlags2 & trnflags::kKitchenSuspended)) return true;
  if (!AnythingToPrint()) return true;
  if (!BuildProductInfo()) return false;
  Aggregate();
  LoadKScreenSettings();
  daySeqOnKp = TillColumn(tillCfg, "DaySeqNoKP", 0);
  if (trn->head.TblNo == 0) {   // a bar order is headed by the till's bar name in place of a table
    std::string bar;
    tillCfg.GetField("KPBarName", bar);
    orderText = brenlo::text::TrimRight(bar).substr(0, 50);
  }
  brenlo::printing::KpLayoutsLoad(0);
  std::set<int> categories;
  for (int i = 0; i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    if (it.ProdCat >= 0 && it.ProdCat < 99) categories.insert(it.ProdCat);
  }
  std::set<int> seats;
  for (int i = 0; i < trn->ItemCount(); ++i) seats.insert(trn->GetItem(i)->Seat);
  bool ok = true;
  for (int p = 0; p < 9; ++p) {
    if (suppressed & (1 << p)) continue;
    const std::string reference = PrinterReference(p);
    if (reference.size() < 3 || brenlo::text::EqualNoCase(reference.substr(0, 2), "FF")) continue;
    if (TillColumn(tillCfg, Format("KPTableOnly%d", p + 1), 0) && trn->head.TblNo == 0) continue;
    const int kind = TillColumn(tillCfg, Format("KPLayout%d", p + 1), 0);
    if (byLayoutOnly_ && kind != 2 && kind != 3) continue;
    printerMask = 1 << p;
    // A ticket profile when the till names one for the printer ("KPPROFILE<n>": its kind), else the
    // printer's layout of the "KP" sections.
    int profileKind = 0;
    if (IniGetInt(nullptr, Format("KPPROFILE%d", p + 1).c_str(), &profileKind) == 0) {
      profileLayout_ = brenlo::printing::ProfileLayoutBuild(p + 1, profileKind, 0);
      layout = &profileLayout_;
    } else {
      layout = &brenlo::printing::KpLayoutGet(p + 1);
    }
    layout->curMode = {};
    // Marks as they stood, restored when the ticket cannot be handed over: its items stay unsent.
    std::vector<uint16_t> marks;
    for (int i = 0; i < trn->ItemCount(); ++i) marks.push_back(trn->GetItem(i)->DspDone);
    std::fill(std::begin(catHeaderDone_), std::end(catHeaderDone_), false);
    curSeat_ = -1;
    qtyPrinted = 0;
    SpoolJob* job = nullptr;
    for (int seat : (kind == 2 || kind == 3) ? seats : std::set<int>{0}) {
      if (kind == 2 || kind == 3) std::fill(std::begin(catHeaderDone_), std::end(catHeaderDone_), false);
      for (int c : categories) {
        if (!groups.empty()) {
          bool listed = false;
          for (int i = 0; i < trn->ItemCount() && !listed; ++i)
            for (size_t g = 0; g < groups.size() && g < 5; ++g)
              listed = listed || (trn->GetItem(i)->ProdCat == c && trn->GetItem(i)->grpno == groups[g]);
          if (!listed) continue;
        }
        PrintSection(job, p, c, kind == 1 ? 1 : kind, seat, false);
      }
    }
    if (!job) {
      PrintKScreen(p);
      continue;
    }
    if (CustomerAtEnd()) PrintCustomer(job);
    const int ew = layout->EffectiveWidth();
    if (layout->lineBeforeTotal) SpoolWrite(job, std::string(static_cast<size_t>(ew), '=') + "\n");
    if (layout->totalItems) SpoolPrintf(job, "TOTAL ITEMS %.7g\n", qtyPrinted);
    if (layout->covers && trn->head.ncovers) SpoolPrintf(job, "COVERS %d\n", trn->head.ncovers);
    if (layout->lineAfterTotal) SpoolWrite(job, std::string(static_cast<size_t>(ew), '=') + "\n");
    layout->ResetMode(job);
    layout->FeedBottom(job);
    SpoolAttr(job, "cut");
    if (brenlo::spooler::spoolw_close(job, TillColumn(tillCfg, Format("KPCopies%d", p + 1), 1)) != 0) {
      LogPrintf("SendOrders: kitchen printer %d not reached, its items stay unsent", p + 1);
      for (int i = 0; i < trn->ItemCount(); ++i) trn->GetItem(i)->DspDone = marks[static_cast<size_t>(i)];
      ok = false;
    }
    PrintKScreen(p);
  }
  return ok;
}

bool CTransaction::COrder::PrintKitchenByLayout() {
  // Every live routed line of the printers laid out per seat is printed again: their sent marks are
  // taken back for those printers first.
  for (int p = 0; p < 9; ++p) {
    const int kind = TillColumn(tillCfg, Format("KPLayout%d", p + 1), 0);
    if (kind != 2 && kind != 3) continue;
    const uint32_t bit = 1u << (p + 1);
    for (int i = 0; i < trn->ItemCount(); ++i) {
      item5_def& it = *trn->GetItem(i);
      if (!IsVoid(it) && (it.DspMask & bit)) it.DspDone = static_cast<uint16_t>(it.DspDone & ~bit);
    }
  }
  byLayoutOnly_ = true;
  const bool ok = SendOrders();
  byLayoutOnly_ = false;
  return ok;
}
