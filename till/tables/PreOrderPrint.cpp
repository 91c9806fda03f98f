// Settlement of a pre-order: the floors' collection numbers taken and written on the items, the slips
// on the floors' kitchen printers, and the receipt's pre-order lines.
#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/printing/AltText.h"
#include "till/screen/KWTouch.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SpoolWriter.h"
#include "till/tables/PreOrder.h"
#include "till/tables/PreOrderPrinters.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;

namespace brenlo::tables {

namespace {

// Upper bound on the floors handled for one order. OrderFloors stops its walk on reaching it, so
// floors first met later in the item list are left out.
constexpr int kPreOrderFloorsOfOrder = 100;
constexpr const char* kSlipRule = "==================\n";
constexpr const char* kSlipStars = "******************\n";

// The receipt hook's state: 0 the printout has no pre-ordered items, 1 outside them, 2 inside.
thread_local int t_preOrderPrintState = 0;

// The flag alone does not decide: an item voided after being pre-ordered can still carry it, and
// must count neither for a slip nor for a number of its own.
bool LivePreOrdered(const item5_def& it) { return (it.ItemFlags & kItemPreOrdered) && !IsVoid(it); }

// The distinct floors of the order's pre-ordered items, in the order of the items.
std::vector<int> OrderFloors(const CTransaction& tran) {
  std::vector<int> floors;
  // Items keep their order here because POFinal pairs this list with its numbers by index. Items
  // on floors 2, 1, 2 give the list 2, 1.
  for (int i = 0; i < tran.ItemCount() && static_cast<int>(floors.size()) < kPreOrderFloorsOfOrder; ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!LivePreOrdered(it)) continue;
    const int f = ItemPreOrderFloor(it);
    bool seen = false;
    for (int g : floors) seen = seen || g == f;
    if (!seen) floors.push_back(f);
  }
  return floors;
}

// A record's name field may fill its whole array with no terminating zero, so the length is
// bounded by the array size before the trailing blanks are cut.
std::string FieldText(const char* field, size_t size) { return text::TrimRight(std::string(field, strnlen(field, size))); }

// "%*.Ns": the text centred in a field of width characters (cut to it).
std::string CentredIn(const std::string& text, int width) {
  // The text is right-aligned in half of width plus length. A name of 5 characters in width 14
  // gets a field of (14 + 5) / 2 = 9, so 4 blanks go before it; nothing is added after it.
  const std::string t = text.substr(0, static_cast<size_t>(width));
  return text::Format("%*s", (width + static_cast<int>(t.size())) / 2, t.c_str());
}

void SlipHead(SpoolJob* job, const CTransaction& tran, const PreOrderSettings& s, const PreOrderFloorDef& f,
              int number) {
  SpoolAttr(job, "topfeed");
  SpoolAttr(job, "notwide");
  SpoolWrite(job, kSlipRule);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[16] = "", clock[16] = "";
  std::strftime(date, sizeof date, "%d/%m/%y", &tm);
  std::strftime(clock, sizeof clock, "%H:%M:%S", &tm);
  SpoolPrintf(job, "%.8s %.8s\n", date, clock);
  CCfgTill till;
  // A till record that cannot be read leaves the name blank, and the line with the number is still
  // printed. The server's name below is treated the same way.
  const std::string tillName = till.Equ(static_cast<int>(g_TillNo)) ? FieldText(till.m_Rec.Name, sizeof till.m_Rec.Name) : "";
  SpoolPrintf(job, "%03d %s\n", static_cast<int>(g_TillNo), CentredIn(tillName, 14).c_str());
  const int serverNo = tran.head.SrvNo;
  CServer server;
  const std::string serverName = server.Equ(serverNo) ? FieldText(server.m_Rec.Name, sizeof server.m_Rec.Name) : "";
  SpoolPrintf(job, "%02d %s\n", serverNo, CentredIn(serverName, 15).c_str());
  SpoolPrintf(job, "Ref: %s\n", CTransaction::FormatTrnNo(tran.head.TrnNo).c_str());
  SpoolAttr(job, "wide");
  SpoolWrite(job, kSlipStars);
  SpoolAttr(job, "PA1ON");
  SpoolPrintf(job, "%s\n", f.name.c_str());
  SpoolPrintf(job, "%s %d\n", s.TrayTitle().c_str(), number);
  SpoolAttr(job, "PA1OFF");
  SpoolAttr(job, "wide");
  SpoolWrite(job, kSlipStars);
}

// One floor's slip on one kitchen printer; false when nothing could be printed there.
bool PrintSlip(const CTransaction& tran, int floor, int number, int kitchenPrinter) {
  // The job is opened only at the first item of the floor whose product is found. A floor without
  // such an item therefore costs no paper, sets no hold and returns false.
  const PreOrderSettings& s = PreOrderConfig();
  const PreOrderFloorDef* f = s.Floor(floor);
  const std::string ref = PreOrderPrinterRef(kitchenPrinter);
  if (!f || ref.empty()) return false;
  SpoolJob* job = nullptr;
  double total = 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!LivePreOrdered(it) || ItemPreOrderFloor(it) != floor) continue;
    CProduct product;
    // An item whose product is not in the catalogue is passed over whole: no line, no free text
    // and no part in the total.
    if (!product.Equ(it.PluID)) continue;
    if (!job) {
      // With automatic printing off, the hold goes on before the job is opened, so the slip cannot
      // start printing first. PreOrderReleaseSlips clears it.
      if (!s.autoPrint) spooler::PrinterHoldRef(ref, 1);
      job = spooler::spoolw_open(ref.c_str());
      if (!job) return false;
      SlipHead(job, tran, s, *f, number);
    }
    const int type = product.m_Rec.ProdType;
    // Products of this type leave no trace on the slip, not even their free text, although one of
    // them can be the item that opens the job and prints the head.
    if (type == '(') continue;
    // An item with a negative amount gets no product line and does not count in the total, but its
    // free text below is still printed.
    if (it.Amount >= 0) {
      // Products of type ')' are printed in red and stay out of the total. Two of a normal product
      // and one of these give TOTAL ITEMS 2.
      if (type == ')') SpoolAttr(job, "red");
      // The quantity is at least two characters wide and drops needless decimals: 2 prints as " 2"
      // and 0.5 as "0.5". The description is cut to 15 characters.
      SpoolPrintf(job, "%2.7g %.15s\n", static_cast<double>(it.Quantity), product.GetDescription().c_str());
      if (product.m_Rec.ATpos) printing::AltTextPrint(job, product.m_Rec.ATpos, it.PluID);
      if (type == ')') SpoolAttr(job, "black");
      else total += it.Quantity;
    }
    if (const char* free = it.FreeText ? tran.GetFreeText(it.FreeText) : nullptr) {
      SpoolAttr(job, "red");
      SpoolPrintf(job, "%s\n", free);
      SpoolAttr(job, "black");
    }
  }
  if (!job) return false;
  SpoolWrite(job, kSlipRule);
  SpoolPrintf(job, "TOTAL ITEMS %.7g\n", total);
  SpoolWrite(job, kSlipRule);
  SpoolWrite(job, "\n\n\n\n\n");
  SpoolAttr(job, "notwide");
  SpoolAttr(job, "cut");
  std::string drawer;
  // IniGetString gives 0 when it has read a value, so the long buzz is sent only when no DRAWER
  // setting could be read.
  if (IniGetString(nullptr, "DRAWER", drawer) != 0) SpoolAttr(job, "buzzlong");
  return spooler::spoolw_close(job, 1) == 0;
}

}  // namespace

std::string PreOrderPrinterRef(int kitchenPrinter) {
  // Printers count from 1 while PrDsp counts from 0. The range check also turns 0, the value for a
  // floor without a slip or copy printer, into an empty reference.
  if (kitchenPrinter < 1 || kitchenPrinter > 9) return {};
  CCfgTill till;
  if (!till.Equ(static_cast<int>(g_TillNo))) return {};
  const char* field = till.m_Rec.PrDsp[kitchenPrinter - 1];
  std::string ref(field, strnlen(field, sizeof till.m_Rec.PrDsp[kitchenPrinter - 1]));
  ref = text::TrimRight(ref);
  // A printer named from "FF" is not set.
  if (ref.size() < 3 || text::EqualNoCase(ref.substr(0, 2), "FF")) return {};
  return ref;
}

void PreOrderReleaseSlips(int floor) {
  const PreOrderFloorDef* f = PreOrderConfig().Floor(floor);
  if (!f) return;
  // An unset printer yields an empty reference and is skipped, so a floor without a copy printer
  // needs no case of its own.
  for (int printer : {f->printer, f->copyPrinter}) {
    const std::string ref = PreOrderPrinterRef(printer);
    if (!ref.empty()) spooler::PrinterHoldRef(ref, 0);
  }
}

bool TranHasPreOrderedItems(const CTransaction& tran) {
  if (!tran.Started()) return false;
  for (int i = 0; i < tran.ItemCount(); ++i)
    if (LivePreOrdered(*tran.GetItem(i))) return true;
  return false;
}

// Works in two rounds: first each floor gets its number and the items are marked, then the slips
// are printed. An error while taking a number returns before any slip has been spooled.
int POFinal(CTransaction& tran) {
  const PreOrderSettings& s = PreOrderConfig();
  if (!s.enabled || !TranHasPreOrderedItems(tran)) return 0;
  const std::vector<int> floors = OrderFloors(tran);
  std::vector<int> numbers;
  for (int floor : floors) {
    int number = 0;
    if (const int error = PreOrderTake(floor, number)) {
      LogPrintf("POFinal: Floor %d Could not obtain %s number(%d)", floor, s.trayText.c_str(), error);
      return error;
    }
    // Going over the limit only warns the operator; the number is still used and the settlement
    // goes on.
    if (number > s.maxTrays) {
      const PreOrderFloorDef* f = s.Floor(floor);
      const std::string warning = text::Format("Number of trays\n%s\nexceeds max %d", f ? f->name.c_str() : "", s.maxTrays);
      KWTouch().userMessages.Add("${N} Pre-Orders", warning.c_str());
    }
    for (int i = 0; i < tran.ItemCount(); ++i) {
      item5_def& it = *tran.GetItem(i);
      // Voids are not tested here, so a voided pre-ordered item on this floor receives the number
      // as well, unlike in the printing code.
      if ((it.ItemFlags & kItemPreOrdered) && ItemPreOrderFloor(it) == floor)
        ItemSetPreOrderTray(it, static_cast<uint16_t>(number));
    }
    // The head has room for one number only. With floor 2 given 14 and then floor 1 given 31, the
    // head ends with 31, while the items keep the number of their own floor.
    tran.head.PreOrderTray = static_cast<uint16_t>(number);
    numbers.push_back(number);
  }
  // A voided or reversed transaction has had its numbers taken and written by now, but sends
  // nothing to the kitchen.
  if ((tran.head.StateFlags & trnflags::kVoid) || (tran.head.ModeFlags & trnflags::kReverse)) return 0;
  for (size_t k = 0; k < floors.size(); ++k) {
    const PreOrderFloorDef* f = s.Floor(floors[k]);
    if (!f) continue;
    // The result is not looked at: a printer that is unset or cannot be opened does not fail the
    // settlement.
    PrintSlip(tran, floors[k], numbers[k], f->printer);
    if (f->copyPrinter) PrintSlip(tran, floors[k], numbers[k], f->copyPrinter);
  }
  return 0;
}

// Called in steps for one receipt: 0 before the items, 1 ahead of each item with its index, 2
// after them. The state is per thread, so these calls must come from the same thread. The result
// is the number of lines written.
int PreOrderPrintSection(CTransaction& tran, int step, SpoolJob* job, int item) {
  const PreOrderSettings& s = PreOrderConfig();
  if (!s.enabled || !job) return 0;
  if (step == 0) {
    t_preOrderPrintState = TranHasPreOrderedItems(tran) ? 1 : 0;
    return 0;
  }
  if (step == 1) {
    if (item < 0 || item >= tran.ItemCount()) return 0;
    const bool pre = LivePreOrdered(*tran.GetItem(item));
    // For items A, B, C, D with B and C pre-ordered, the heading is written before B, nothing
    // before C, and the trailer before D.
    if (t_preOrderPrintState == 1 && pre) {
      SpoolPrintf(job, "%s\n", s.heading.c_str());
      t_preOrderPrintState = 2;
      return 1;
    }
    if (t_preOrderPrintState == 2 && !pre) {
      SpoolPrintf(job, "%s\n", s.trailer.c_str());
      t_preOrderPrintState = 1;
      return 1;
    }
    return 0;
  }
  if (step != 2 || t_preOrderPrintState == 0) return 0;
  t_preOrderPrintState = 0;
  // The floors with their numbers; a bill printed before the settlement has none taken yet, and shows
  // no references rather than numbers that are not the order's.
  std::vector<std::pair<int, int>> references;
  for (int floor : OrderFloors(tran)) {
    int number = 0;
    // POFinal gives the items of one floor the same number, so the first live item with a number
    // other than 0 settles it.
    for (int i = 0; i < tran.ItemCount() && number == 0; ++i) {
      const item5_def& it = *tran.GetItem(i);
      if (LivePreOrdered(it) && ItemPreOrderFloor(it) == floor) number = ItemPreOrderTray(it);
    }
    if (number) references.emplace_back(floor, number);
  }
  if (references.empty()) return 0;
  // Counts the title now, two lines for each floor, and the closing blank line in the return: two
  // floors make 1 + 4 + 1 = 6.
  int lines = 1;
  SpoolWrite(job, "             COLLECTION REF:\n");
  SpoolAttr(job, "PA1ON");
  for (const auto& [floor, number] : references) {
    const PreOrderFloorDef* f = s.Floor(floor);
    // A floor no longer configured prints an empty name line, which keeps the count at two lines
    // per floor.
    SpoolPrintf(job, "%s\n", f ? f->name.c_str() : "");
    SpoolPrintf(job, "%s %d\n", s.TrayTitle().c_str(), number);
    lines += 2;
  }
  SpoolWrite(job, "\n");
  SpoolAttr(job, "PA1OFF");
  return lines + 1;
}

}  // namespace brenlo::tables
