/*
 * Turns the items of a transaction into kitchen tickets, one printer and one category at a time.
 * Aggregate makes rawLines, one per item, and aggLines, where equal lines are added together, with
 * aggIndex leading from an item to its aggregated line. PrintSection picks the due lines from one
 * of the two lists, opens the spool job when it first needs it, marks the items in DspDone and
 * prints the header and the lines through the layout. Those marks live in the transaction and
 * decide what is due at the next sending. Aggregate must run before PrintSection, and layout must
 * be set before anything prints.
 */
#include "till/printing/Order.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/accounts/Customer.h"
#include "till/printing/AltText.h"
#include "till/printing/ImagePrint.h"
#include "till/printing/KitchenPrinters.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/PrintingHooks.h"
#include "till/printing/PrintTexts.h"
#include "till/screen/ScreenServices.h"
#include "till/spooler/SpoolOptions.h"

using brenlo::printing::KpAttr;
using brenlo::printing::SettingInt;
using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;
using namespace itemflags;

namespace {

// The item's bit of kitchen printer p (0 to 8) in its routing and sent marks.
uint32_t ItemBit(int mask) { return static_cast<uint32_t>(mask) << 1; }

// Cuts the text to the width first, so that the padding cannot go negative, and gives an odd blank
// to the right: "AB" in 5 columns gets one blank before and two after. A width of zero or less
// returns an empty string, which covers callers that take a number's columns off a narrow line.
std::string Centred(const std::string& text, int width) {
  if (width <= 0) return {};
  const std::string t = text.substr(0, static_cast<size_t>(width));
  const int left = (width - static_cast<int>(t.size())) / 2;
  return std::string(static_cast<size_t>(left), ' ') + t + std::string(static_cast<size_t>(width - left) - t.size(), ' ');
}

bool WholeVoid(const CTransaction& t) { return (t.head.StateFlags & trnflags::kVoid) != 0; }

}  // namespace

CTransaction::COrder::COrder(CTransaction& tran) : trn(&tran) {
  int till = static_cast<int>(tran.GetOwnerTill());
  if (till == 0) till = g_TillNo;
  tillFound = tillCfg.Equ(till);
  suppressed = KPSuppressed();
  std::string ch;
  if (IniGetString(nullptr, "KPQTYCHAR", ch) == 0 && !ch.empty()) qtyChar = ch[0];
}

CTransaction::COrder::~COrder() = default;

std::string CTransaction::COrder::PrinterReference(int printer) const {
  if (!tillFound || printer < 0 || printer > 8) return "FF";
  // Printers count from 0 here and from 1 in the redirection map, hence the step up and down
  // again. With printer 0 re-pointed to slot 3, the field read is PrDsp[2].
  const int slot = brenlo::printing::KitchenPrinterSlot(printer + 1) - 1;
  const char* field = tillCfg.m_Rec.PrDsp[slot];
  return std::string(field, strnlen(field, sizeof tillCfg.m_Rec.PrDsp[slot]));
}

bool CTransaction::COrder::IsModifierItem(const item5_def& it) const {
  if (it.LineFlags & kCondiment) return true;
  if (it.ItemFlags & kSecondary) return true;
  if (it.PluFlags & kTiedLine) return true;
  CProduct product;
  return product.Equ(it.PluID) && product.m_Rec.ProdCat == -1;
}

// A live item is due until its bit is set, a void one as long as it is set: the kitchen hears of a
// void only if it got the dish. PrintSection sets or clears the bit, which ends both cases. When
// the whole transaction is void, the live items already sent are the ones to cancel.
bool CTransaction::COrder::ItemNeedsPrinting(const item5_def& it, int mask) const {
  const bool sent = (it.DspDone & ItemBit(mask)) != 0;
  if (WholeVoid(*trn)) return !IsVoid(it) && sent;
  return IsVoid(it) ? sent : !sent;
}

bool CTransaction::COrder::ItemDueOnPrinter(const item5_def& it, int mask, int category) const {
  if (IsVoid(it) && skipVoids) return false;
  if (!(it.DspMask & ItemBit(mask))) return false;
  if (it.ProdCat != category) return false;
  if (!ItemNeedsPrinting(it, mask)) return false;
  if (it.Promotion != 0 || SubtotalKind(it) || DifferKind(it)) return false;
  if ((it.LineFlags & kRefund) && SettingInt("KPONREFUND", 1) == 0) return false;
  return true;
}

// Two items match when one ticket line can stand for both. Refunds and items with free text match
// nothing, not even their like. The printers are compared as routed and already sent, so a dish
// the kitchen has does not merge with a new one: routed to printer 0, a sent item gives 2 and a
// new one 0.
bool CTransaction::COrder::ItemsMatch(const item5_def& a, const item5_def& b) const {
  return a.PluID == b.PluID && IsVoid(a) == IsVoid(b) && !(a.LineFlags & kRefund) && !(b.LineFlags & kRefund) &&
         ((a.DspMask & a.DspDone & kDspPrinters) == (b.DspMask & b.DspDone & kDspPrinters)) && a.FreeText == 0 &&
         b.FreeText == 0 && a.ProdType != kProdTypeSystem && a.ProdType != 30 && a.ProdCat == b.ProdCat &&
         a.Promotion == b.Promotion && ((a.Amount <= 0) == (b.Amount <= 0)) &&
         (a.LineFlags & kCondiment) == (b.LineFlags & kCondiment) && (a.ItemFlags & kSecondary) == (b.ItemFlags & kSecondary) &&
         // A pre-ordered line is only marked as sent: a dish for now merged into it would never print.
         (a.ItemFlags & kPreOrder) == (b.ItemFlags & kPreOrder);
}

bool CTransaction::COrder::IsModifierLine(const OrderLine& line) const {
  const item5_def& it = line.item;
  return line.prodCat == -1 || (it.LineFlags & kCondiment) || (it.ItemFlags & kSecondary) || (it.PluFlags & kTiedLine);
}

// Zero means that two modifiers may be gathered as one kind; Aggregate uses that result alone.
// PluID decides first, then void, refund, pre-order and free text. Free text counts as present or
// absent, so two different texts compare as equal here and are kept apart by ItemsMatch.
int CTransaction::COrder::CompareModifiers(const item5_def& a, const item5_def& b) {
  if (a.PluID != b.PluID) return a.PluID < b.PluID ? -1 : 1;
  const int ka[] = {IsVoid(a), (a.LineFlags & kRefund) != 0, (a.ItemFlags & kPreOrder) != 0, a.FreeText != 0};
  const int kb[] = {IsVoid(b), (b.LineFlags & kRefund) != 0, (b.ItemFlags & kPreOrder) != 0, b.FreeText != 0};
  for (int k = 0; k < 4; ++k)
    if (ka[k] != kb[k]) return ka[k] < kb[k] ? -1 : 1;
  return 0;
}

bool CTransaction::COrder::FillOrderLine(OrderLine& line, const item5_def& item) const {
  line = OrderLine{};
  line.item = item;
  CProduct product;
  if (!product.Equ(item.PluID)) {
    line.desc = Format("%llu", static_cast<unsigned long long>(item.PluID));
    return false;
  }
  line.prodCat = product.m_Rec.ProdCat;
  line.priorityKp = product.m_Rec.DspPriority;
  line.desc = product.GetDescription();
  line.altTextPos = product.m_Rec.ATpos;
  if (!product.IsNull("KPImage")) product.GetFieldSize("KPImage", line.kpImageSize);
  product.GetField("KPConsolidateTop", line.consolidateTop);
  return true;
}

int CTransaction::COrder::BuildProductInfo() {
  const int n = trn->ItemCount();
  prodInfo.assign(static_cast<size_t>(n) + 1, ProductInfo{});
  const bool wholeVoid = WholeVoid(*trn);
  for (int i = 0; i < n; ++i) {
    // A reference into the transaction, because the refund mark below is written to the sale
    // itself. As the loop runs upward, the mark passes along a whole run of secondary items behind
    // a refund.
    item5_def& it = *trn->GetItem(i);
    ProductInfo& info = prodInfo[static_cast<size_t>(i)];
    // A follow-on sale of a refunded item is refunded too.
    if ((it.ItemFlags & kSecondary) && i > 0 && (trn->GetItem(i - 1)->LineFlags & kRefund)) it.LineFlags |= kRefund;
    CProduct product;
    if (!product.Equ(it.PluID)) continue;
    info.found = 1;
    info.prodCat = product.m_Rec.ProdCat;
    info.routing = static_cast<uint16_t>((it.DspMask & kDspPrinters) >> 1);
    info.priority = product.m_Rec.DspPriority;
    info.prodType = product.m_Rec.ProdType;
    info.desc = product.GetDescription();
    info.altTextPos = product.m_Rec.ATpos;
    if (!product.IsNull("KPImage")) product.GetFieldSize("KPImage", info.kpImageSize);
    if (wholeVoid) continue;
    const bool plain = !(it.LineFlags & kCondiment) && !(it.ItemFlags & kSecondary) && !(it.PluFlags & kTiedLine) && it.FreeText == 0;
    const int type = product.m_Rec.ProdType;
    info.mergeable = plain && !IsVoid(it) && (type == 0 || type == 42);
    info.mergeable2 = plain && (type == 0 || type == 20 || type == 42);
  }
  // An item followed by one that is not mergeable2, such as a modifier, must keep its own line, or
  // the modifier would lose its dish. For dish, modifier, dish the first loses mergeable and the
  // last keeps it. mergeable2 is not changed here, so the effect reaches one item back and no
  // further.
  for (int i = 0; i + 1 < n; ++i)
    if (!prodInfo[static_cast<size_t>(i) + 1].mergeable2) prodInfo[static_cast<size_t>(i)].mergeable = 0;
  return 1;
}

// Adds the quantities of other due items with the same PLU to the given line. They are marked as
// sent at once, so a later pass does not find them due. The sum goes into the line's copy, and the
// transaction keeps its quantities. BuildProductInfo must have run, as items beyond prodInfo are
// skipped.
void CTransaction::COrder::AddEqualItems(int skip, int mask, OrderLine& line) {
  for (int i = 0; i < trn->ItemCount(); ++i) {
    item5_def& it = *trn->GetItem(i);
    if (i == skip || it.PluID != line.item.PluID || (it.ItemFlags & kPreOrder)) continue;
    if (static_cast<size_t>(i) >= prodInfo.size() || !prodInfo[static_cast<size_t>(i)].mergeable) continue;
    if (!ItemDueOnPrinter(it, mask, line.item.ProdCat)) continue;
    line.item.Quantity += it.Quantity;
    it.DspDone = static_cast<uint16_t>(it.DspDone | ItemBit(mask));
  }
}

// Works in steps: group each dish with its modifiers, bring equal modifiers together, merge equal
// neighbours, then open the lines and fold equal dishes further on into them. Merged entries stay
// in their group with quantity 0, so that aggIndex can still lead from their item to a line and
// PrintSection can mark it as sent.
int CTransaction::COrder::Aggregate() {
  const int n = trn->ItemCount();
  rawLines.assign(static_cast<size_t>(n), OrderLine{});
  aggLines.clear();
  aggIndex.assign(static_cast<size_t>(n), -1);
  std::vector<bool> exists(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) exists[static_cast<size_t>(i)] = FillOrderLine(rawLines[static_cast<size_t>(i)], *trn->GetItem(i));

  // Groups: a dish and the modifiers that follow it. In a dish of more than one modifier, equal
  // modifiers are gathered after the first of them ("KPSORTFIX" 0 leaves the first modifier in place).
  struct Entry {
    int item;
    float qty;
  };
  struct Group {
    std::vector<Entry> entries;   // the dish first
    bool mapped = false;
  };
  std::vector<Group> groups;
  for (int i = 0; i < n; ++i) {
    const item5_def& it = *trn->GetItem(i);
    if (groups.empty() || !IsModifierItem(it)) groups.emplace_back();
    groups.back().entries.push_back(Entry{i, it.Quantity});
  }
  const int sortFix = SettingInt("KPSORTFIX", 1);
  for (Group& g : groups) {
    if (g.entries.size() <= 2) continue;
    const size_t from = sortFix ? 1 : 2;
    std::vector<Entry> mods(g.entries.begin() + static_cast<long>(from), g.entries.end());
    std::vector<Entry> sorted;
    std::vector<bool> used(mods.size());
    for (size_t a = 0; a < mods.size(); ++a) {
      if (used[a]) continue;
      // Keeps the order in which the kinds first appear and pulls later equals forward: modifiers
      // A, B, A become A, A, B, which lets the neighbour merge below turn the two A into one
      // entry.
      for (size_t b = a; b < mods.size(); ++b) {
        if (used[b] || CompareModifiers(*trn->GetItem(mods[a].item), *trn->GetItem(mods[b].item)) != 0) continue;
        used[b] = true;
        sorted.push_back(mods[b]);
      }
    }
    std::copy(sorted.begin(), sorted.end(), g.entries.begin() + static_cast<long>(from));
  }

  // Neighbours merged: equal lines that follow one another become one (a dish only when the next one
  // has no modifiers of its own).
  std::vector<Entry*> flat;
  std::vector<bool> isMod;
  for (Group& g : groups)
    for (size_t k = 0; k < g.entries.size(); ++k) {
      flat.push_back(&g.entries[k]);
      isMod.push_back(k > 0);
    }
  for (size_t e = 0; e < flat.size(); ++e) {
    const item5_def& a = *trn->GetItem(flat[e]->item);
    if (a.ProdType == kProdTypeSystem || a.ProdType == 30) continue;
    size_t c = e + 1;
    // A dish may take over the next one only if no modifier follows that next one. For three equal
    // dishes of 1 where the third has a modifier, the quantities become 2, 0 and 1.
    for (; c < flat.size() && ItemsMatch(a, *trn->GetItem(flat[c]->item)) &&
           (isMod[e] || c + 1 == flat.size() || !isMod[c + 1]);
         ++c) {
      flat[e]->qty += flat[c]->qty;
      flat[c]->qty = 0;
    }
    e = c - 1;
  }

  // Aggregated lines: each dish and each modifier with a quantity opens a line, merged entries go to
  // the line before them; a later dish equal to this one with modifiers equal pair by pair adds its
  // quantities to these lines.
  int last = -1;
  // An entry with quantity 0 opens no line and shares the one opened last, which for a merged
  // entry is the line that holds its quantity.
  auto place = [&](const Entry& en) {
    const size_t i = static_cast<size_t>(en.item);
    if (!exists[i]) return aggIndex[i] = -1;   // no product: no line, never marked
    if (en.qty != 0) {
      aggLines.push_back(rawLines[i]);
      aggLines.back().item.Quantity = en.qty;
      last = static_cast<int>(aggLines.size()) - 1;
    }
    aggIndex[i] = last;
    return last;
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].mapped) continue;
    const std::vector<Entry>& own = groups[g].entries;
    std::vector<int> lineOf;
    for (const Entry& en : own) lineOf.push_back(place(en));
    // A dish merged into an earlier one, or one without a product, must not gather others: it has
    // no line of its own.
    if (own[0].qty == 0 || !exists[static_cast<size_t>(own[0].item)]) continue;
    for (size_t h = g + 1; h < groups.size(); ++h) {
      const std::vector<Entry>& other = groups[h].entries;
      if (groups[h].mapped || other.size() != own.size()) continue;
      bool same = true;
      for (size_t k = 0; k < own.size() && same; ++k) same = ItemsMatch(*trn->GetItem(own[k].item), *trn->GetItem(other[k].item));
      if (!same) continue;
      groups[h].mapped = true;
      for (size_t k = 0; k < other.size(); ++k) {
        // Merged entries carry 0, so nothing is added twice. Two like dishes that each have the
        // same modifier entered twice hold 1, 2, 0 apiece; their lines end at 2 and 4.
        if (lineOf[k] >= 0) aggLines[static_cast<size_t>(lineOf[k])].item.Quantity += other[k].qty;
        aggIndex[static_cast<size_t>(other[k].item)] = lineOf[k];
      }
    }
  }
  Consolidate();
  return 1;
}

// Brings equal dishes under the first of them when "KPACCUTOTALQTY" is on or the first dish's
// product asks for it. Their modifiers are moved but not added together. Lines A, M, B, A, N,
// where A and B are dishes of 1, become A with 2, M, N, B.
void CTransaction::COrder::Consolidate() {
  const size_t count = aggLines.size();
  for (size_t i = 0; i < count; ++i) aggLines[i].lineId = 1000 + static_cast<int>(i);
  std::vector<int> target(count);   // the line each line ends in
  for (size_t i = 0; i < count; ++i) target[i] = static_cast<int>(i);
  const int accumulate = SettingInt("KPACCUTOTALQTY", 0);
  std::vector<size_t> order;
  auto placeModifiers = [&](size_t dish) {
    for (size_t k = dish + 1; k < count && IsModifierLine(aggLines[k]); ++k) {
      if (aggLines[k].taken) continue;
      aggLines[k].taken = 1;
      order.push_back(k);
    }
  };
  for (size_t i = 0; i < count; ++i) {
    OrderLine& line = aggLines[i];
    if (line.taken) continue;
    line.taken = 1;
    order.push_back(i);
    if (IsModifierLine(line) || !(accumulate || line.consolidateTop)) continue;
    placeModifiers(i);
    for (size_t j = i + 1; j < count; ++j) {
      OrderLine& other = aggLines[j];
      if (other.taken || IsModifierLine(other) || !ItemsMatch(line.item, other.item)) continue;
      line.item.Quantity += other.item.Quantity;
      other.item.Quantity = 0;
      other.taken = 1;
      target[j] = static_cast<int>(i);
      placeModifiers(j);
    }
  }
  std::vector<int> position(count, -1);
  std::vector<OrderLine> placed;
  for (size_t k = 0; k < order.size(); ++k) {
    position[order[k]] = static_cast<int>(k);
    placed.push_back(std::move(aggLines[order[k]]));
  }
  for (int& index : aggIndex)
    if (index >= 0) index = position[static_cast<size_t>(target[static_cast<size_t>(index)])];
  aggLines = std::move(placed);
}

// Looks for one item that would print, without opening a job or marking anything. Printers are
// passed over when they are suppressed, when they take table orders alone and there is no table,
// or when their reference starts with "FF".
bool CTransaction::COrder::AnythingToPrint() {
  if (!tillFound || (trn->head.ModeFlags & trnflags::kReverse)) return false;
  for (int p = 0; p < 9; ++p) {
    if (suppressed & (1 << p)) continue;
    int tableOnly = 0;
    tillCfg.GetField(Format("KPTableOnly%d", p + 1).c_str(), tableOnly);
    if (tableOnly && trn->head.TblNo == 0) continue;
    if (brenlo::text::EqualNoCase(PrinterReference(p).substr(0, 2), "FF")) continue;
    for (int i = 0; i < trn->ItemCount(); ++i) {
      const item5_def& it = *trn->GetItem(i);
      if (it.Quantity >= 0 && ItemDueOnPrinter(it, 1 << p, it.ProdCat)) return true;
    }
  }
  return false;
}

// Called before each printed line and does its work once per printer, so a printer with nothing to
// print gets no header.
void CTransaction::COrder::PrintHeaderOnce(SpoolJob* job, int printer) {
  if (headerDone_[printer]) return;
  headerDone_[printer] = true;
  const trnhead_def& h = trn->head;
  brenlo::printing::KpLayout& l = *layout;
  SpoolAttr(job, "topfeed");
  l.FeedTop(job);
  if (daySeqOnKp) {
    if (l.legacy) SpoolAttr(job, "bigbold");
    l.SetMode(job, l.daySeqNo);
    std::string text;
    if (!brenlo::text::FormatChecked(brenlo::printing::ConfigText("DaySeqNoKP", "Order %d"), {static_cast<int>(h.DaySeqNo)}, text))
      text = Format("%u", h.DaySeqNo);
    SpoolWrite(job, text + "\n");
    l.ResetMode(job);
  }
  if (!CustomerAtEnd()) PrintCustomer(job);
  if (l.legacy) SpoolAttr(job, "wide");
  l.SetMode(job, l.general);
  // Measured after SetMode, because the width follows the mode in force: 36 columns are 18 once
  // the general text is double width.
  const int ew = l.EffectiveWidth();
  if (l.lineAtTop) SpoolWrite(job, std::string(static_cast<size_t>(ew), '=') + "\n");
  if (l.showDate) {
    std::string date, time;
    brenlo::printing::DateTimeText(std::time(nullptr), date, time);
    SpoolPrintf(job, "%.8s %.8s\n", date.c_str(), time.c_str());
  }
  if (l.showTill) {
    const std::string name = brenlo::text::TrimRight(std::string(tillCfg.m_Rec.Name, strnlen(tillCfg.m_Rec.Name, sizeof tillCfg.m_Rec.Name)));
    SpoolPrintf(job, "%03d %s\n", tillCfg.m_Rec.TillNo, Centred(name, ew - 4).c_str());
  }
  if (l.showServer) {
    const int number = h.SrvNo ? h.SrvNo : h.ServerIDLast;
    CServer server;
    std::string name;
    if (server.Equ(number)) name = brenlo::text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)));
    // Columns taken by the number and the blank after it: server 7 prints as 07 and takes 3,
    // server 1234 takes 5.
    const int cut = number >= 1000 ? 5 : number >= 100 ? 4 : 3;
    SpoolPrintf(job, "%02d %s\n", number, Centred(name, ew - cut).c_str());
  }
  auto around = [&](int kind) {
    if (kind == 1) SpoolWrite(job, std::string(static_cast<size_t>(ew), '*') + "\n");
    else if (kind == 2) SpoolWrite(job, "\n");
  };
  if (h.TblNo && l.showTable) {
    around(l.lineBeforeTable);
    if (l.tableRed) SpoolAttr(job, "red");
    CTable table;
    std::string name;
    if (table.Equ(h.TblNo)) name = brenlo::text::TrimRight(std::string(table.m_Rec.Name, strnlen(table.m_Rec.Name, sizeof table.m_Rec.Name)));
    if (name.empty()) {
      SpoolPrintf(job, "    TABLE %d\n", static_cast<int>(h.TblNo));
    } else {
      l.SetMode(job, l.tblNo);
      SpoolPrintf(job, "%02d", static_cast<int>(h.TblNo));
      l.SetMode(job, l.tblName);
      // The width is asked again because the name may have a different size from the number; 3
      // columns go to two digits and the blank.
      SpoolPrintf(job, " %s\n", Centred(name, l.EffectiveWidth() - 3).c_str());
    }
    l.SetMode(job, l.general);
    if (l.tableRed) SpoolAttr(job, "black");
    around(l.lineAfterTable);
  } else if (!h.TblNo && !orderText.empty()) {
    around(l.lineBeforeTable);
    l.SetMode(job, l.tblName);
    SpoolPrintf(job, "%s\n", Centred(orderText, l.EffectiveWidth()).c_str());
    l.SetMode(job, l.general);
    if (l.lineAfterTable == 2) SpoolWrite(job, "\n");
    else if (l.lineAfterTable) SpoolWrite(job, std::string(static_cast<size_t>(ew), '*') + "\n");
  }
}

int CTransaction::COrder::CustOnKp() const {
  int custOnKp = 0;
  const_cast<CCfgTill&>(tillCfg).GetField("CustOnKP", custOnKp);   // a read of the loaded row
  return custOnKp;
}

bool CTransaction::COrder::CustomerAtEnd() const {
  const int c = CustOnKp();
  return c == 4 || c == 5 || c == 6;
}

void CTransaction::COrder::PrintCustomer(SpoolJob* job) {
  // Values 1 and 4 print the name, 2 and 5 the address, 3 and 6 both; CustomerAtEnd tells the
  // first of each pair from the second.
  const int c = CustOnKp();
  const trnhead_def& h = trn->head;
  brenlo::printing::KpLayout& l = *layout;
  // The customer text: the typed name (with "CUSTNAMES" 1), else the sale's customer's name.
  if (c == 1 || c == 3 || c == 4 || c == 6) {
    const std::string name = brenlo::printing::CustomerTextForReceipt(FixedGet(h.CustName), h.CustomerID, 40);
    if (!name.empty()) {
      if (l.legacy) SpoolAttr(job, "notwide");
      brenlo::printing::KpAttr bold = l.general;
      bold.mode |= 0x08;
      l.SetMode(job, bold);
      SpoolPrintf(job, "%.40s\n", name.c_str());
      l.ResetMode(job);
    }
  }
  // The address and telephone numbers of the sale's customer, each cut to the ticket's width.
  if ((c == 2 || c == 3 || c == 5 || c == 6) && h.CustomerID && CfgSysInt("CustomersEnable") != 0) {
    CCustomer1 customer;
    if (!customer.Equ(static_cast<int>(h.CustomerID))) return;
    const customer_def& r = customer.m_Rec;
    l.SetMode(job, l.general);
    const int width = l.EffectiveWidth();
    for (const std::string* field : {&r.Address1, &r.Address2, &r.Address3, &r.Postcode, &r.Tel1, &r.Tel2, &r.Tel3}) {
      const std::string_view text = brenlo::text::TrimBlanks(*field);
      if (!text.empty()) SpoolPrintf(job, "%.*s\n", width, std::string(text).c_str());
    }
    l.ResetMode(job);
  }
}

void CTransaction::COrder::PrintLine(SpoolJob* job, const OrderLine& line, int printer) {
  brenlo::printing::KpLayout& l = *layout;
  const item5_def& it = line.item;
  const bool priority = line.priorityKp == printer + 1 && line.prodCat >= 0;
  if (priority) SpoolAttr(job, "priority");
  auto banner = [&](const char* word, int legacyFill) {
    if (l.legacy) SpoolAttr(job, "red");
    else l.SetMode(job, l.voidLine);
    // Stars for each side after the word and its two blanks: at 18 columns VOID leaves 12, so 6 a
    // side. A word wider than the line would give a negative count, which max turns into none.
    const int fill = l.legacy ? legacyFill : std::max(0, (l.EffectiveWidth() - static_cast<int>(std::strlen(word)) - 2) / 2);
    const std::string stars(static_cast<size_t>(fill), '*');
    SpoolPrintf(job, "%s %s %s\n", stars.c_str(), word, stars.c_str());
    if (l.legacy) SpoolAttr(job, "black");
    else l.SetMode(job, l.general);
  };
  if (IsVoid(it) || WholeVoid(*trn)) banner("VOID", 3);
  else if ((it.LineFlags & kRefund) || (trn->head.ModeFlags & trnflags::kReverse)) banner(it.LineFlags & kRefund ? "REFUND" : "REVERSE", 2);
  // Red: lines of product type 41, lines without a price (with "zeropricered"), voids with voidsRed.
  const bool red = it.ProdType == 41 || (l.zeroPriceRed && it.Price == 0) || (voidsRed && IsVoid(it));
  std::string text = line.desc;
  std::string freeText;
  bool replaced = false;
  if (it.FreeText) {
    const char* f = trn->GetFreeText(it.FreeText);
    if (f && !(it.PluFlags & kShowDescriptionWithFreetext)) {
      text = f;
      replaced = true;
    } else if (f) {
      freeText = f;
    }
  }
  const bool modifier = IsModifierLine(line);
  if (modifier && l.qualifierPrefix > 0) text = std::string(static_cast<size_t>(l.qualifierPrefix), ' ') + text;
  // Kept between calls for the modifiers that follow, so a dish has to be printed before its
  // modifiers.
  if (!modifier) mainQty_ = it.Quantity;
  // A single portion prints blanks for its quantity when the layout asks (a modifier only under a
  // single dish).
  const bool single = it.Quantity == 1 && (!modifier || mainQty_ == 1);
  std::string qty;
  if (single && ((l.qty1Blank == 1 && modifier) || l.qty1Blank == 2)) {
    qty = "   ";
  } else {
    // Quantity 2 gives a blank, the 2 and qtyChar; a qtyChar other than a blank gets one more
    // blank to set it off from the text. The three blanks above fill the same columns as a single
    // digit with a blank qtyChar.
    qty = Format("%2.7g%c", static_cast<double>(it.Quantity), qtyChar);
    if (qtyChar != ' ') qty += ' ';
  }
  if (red || (replaced && l.freeTextRed)) SpoolAttr(job, "red");
  l.SetMode(job, l.qty);
  SpoolWrite(job, qty);
  l.SetMode(job, l.desc);
  // With 18 columns and a quantity of 3 characters, the first line holds 15 characters of the
  // text; the further lines go on from there in pieces of the full width.
  const int room = std::max(1, l.EffectiveWidth() - static_cast<int>(qty.size()));
  SpoolPrintf(job, "%.*s\n", room, text.c_str());
  if (l.withPrice)
    SpoolPrintf(job, "%*s\n", l.EffectiveWidth(), brenlo::printing::FormatMoneyStr(it.Amount, 1, 0).c_str());
  // The rest of a long description (or of a free text printed in its place) on further lines.
  if (multiLineDesc || replaced)
    for (size_t at = static_cast<size_t>(room); at < text.size(); at += static_cast<size_t>(l.EffectiveWidth()))
      SpoolPrintf(job, "%s\n", text.substr(at, static_cast<size_t>(l.EffectiveWidth())).c_str());
  l.SetMode(job, l.general);
  if (line.kpImageSize) PrintKpImage(it.PluID, job, PrinterUsesImage(brenlo::printing::KitchenPrinterSlot(printer + 1) - 1));
  if (line.altTextPos) brenlo::printing::AltTextPrint(job, line.altTextPos, it.PluID);
  if (red || (replaced && l.freeTextRed)) SpoolAttr(job, "black");
  if (!freeText.empty()) {
    if (l.freeTextRed) SpoolAttr(job, "red");
    const int w = std::max(1, l.EffectiveWidth());
    for (size_t at = 0; at < freeText.size(); at += static_cast<size_t>(w))
      SpoolPrintf(job, "%s\n", freeText.substr(at, static_cast<size_t>(w)).c_str());
    if (l.freeTextRed) SpoolAttr(job, "black");
  }
  if (priority) SpoolAttr(job, "endpriority");
  qtyPrinted += it.Quantity;
  qtySent += it.Quantity;
}

// Kind 1 works on the aggregated lines, the others on one line per item; kinds 2 and 3 keep to one
// seat. The job is passed by reference, so one opened here stays with the caller for later
// sections. The result is the category's value, also when no line was printed or the job did not
// open, so it does not tell whether anything came out.
int CTransaction::COrder::PrintSection(SpoolJob*& job, int printer, int category, int kind, int seat, bool toScreen) {
  const int value = CategoryValue(category);
  if (value == 0) return 0;
  const int mask = 1 << printer;
  skipVoids = layout && layout->voids == 0 ? 1 : 0;
  std::vector<OrderLine>& lines = kind == 1 ? aggLines : rawLines;
  // The pre-order lines of the ticket: the start of its item list, then before each printed line.
  const auto preOrderSection = brenlo::printing::PrintingHooksGet().preOrderPrintSection;
  for (size_t L = 0; L < lines.size(); ++L) {
    OrderLine& line = lines[L];
    const item5_def& it = line.item;
    if ((kind == 2 || kind == 3) && it.Seat != seat) continue;
    // Tests the line's copy of the item, whose sent marks date from Aggregate. The marks set below
    // go to the transaction, so Aggregate must run again before a second pass can see them.
    if (!ItemDueOnPrinter(it, mask, category)) continue;
    // A suppressed printer tells the kitchen nothing: its voids are skipped, its new lines only marked.
    if ((suppressed & mask) && IsVoid(it)) continue;
    const bool quiet = (suppressed & mask) || (it.ItemFlags & kPreOrder);
    if (!quiet && it.Quantity >= 0 && !job) {
      // The job is opened before any line is marked as sent: a printer that cannot be opened keeps
      // every line unsent for the next sending.
      if (toScreen) brenlo::spooler::SpoolToScreen(1);
      job = brenlo::spooler::spoolw_open(toScreen ? "XXXX" : PrinterReference(printer).c_str());
      if (!job) return value;
    }
    // Marks every item of the line: void ones lose the printer, live ones gain it.
    int firstItem = -1;
    for (int i = 0; i < trn->ItemCount(); ++i) {
      // One aggregated line can stand for several items, and those must be marked together, or the
      // merged ones would still be due at the next sending.
      const int mapped = kind == 1 ? aggIndex[static_cast<size_t>(i)] : i;
      if (mapped != static_cast<int>(L)) continue;
      if (firstItem < 0) firstItem = i;
      item5_def& item = *trn->GetItem(i);
      if (!(item.DspMask & ItemBit(mask))) continue;
      if (IsVoid(item)) item.DspDone = static_cast<uint16_t>(item.DspDone & ~ItemBit(mask));
      else item.DspDone = static_cast<uint16_t>(item.DspDone | ItemBit(mask));
    }
    if (quiet || it.Quantity < 0 || !job) continue;
    if (it.ProdType == 40) continue;   // a dummy product is sent, never printed
    // Read before PrintHeaderOnce sets it, so the hook is told of the list's start once per
    // printer.
    const bool listStarts = !headerDone_[printer];
    PrintHeaderOnce(job, printer);
    if (listStarts && preOrderSection) preOrderSection(*trn, 0, job, 0);
    if (!catHeaderDone_[category]) {
      catHeaderDone_[category] = true;
      // Kind 2 names the seat with the category heading, so it appears at a category's first line;
      // kind 3 below names it at a change of seat, whatever the category.
      if (kind == 2 && seat != curSeat_) {
        layout->SetMode(job, layout->seat);
        SpoolWrite(job, seat ? Format("** Seat %d **\n", seat) : std::string("** table items **\n"));
        layout->SetMode(job, layout->general);
        curSeat_ = seat;
      }
      if (layout->analysis == 1) {
        const std::string name = CategoryText(category);
        const int fillLen = layout->legacy ? 2 : std::max(0, (layout->EffectiveWidth() - static_cast<int>(name.size()) - 2) / 2);
        const std::string fill(static_cast<size_t>(fillLen), layout->dashCat ? '=' : ' ');
        SpoolAttr(job, "red");
        SpoolPrintf(job, "%s %s %s\n", fill.c_str(), name.c_str(), fill.c_str());
        SpoolAttr(job, "black");
      } else if (layout->analysis == 2) {
        SpoolWrite(job, "\n");
      }
    }
    if (kind == 3 && seat != curSeat_) {
      layout->SetMode(job, layout->seat);
      SpoolWrite(job, seat ? Format("-- Seat %d\n", seat) : std::string("-- table items\n"));
      layout->SetMode(job, layout->general);
      curSeat_ = seat;
    }
    if (preOrderSection) preOrderSection(*trn, 1, job, firstItem);
    PrintLine(job, line, printer);
  }
  return value;
}

int CTransaction::COrder::PrinterUsesImage(int slot) const {
  if (slot < 0 || slot > 8 || !tillFound) return 0;
  const char* field = tillCfg.m_Rec.PrDsp[slot];
  const std::string reference(field, strnlen(field, sizeof tillCfg.m_Rec.PrDsp[slot]));
  if (reference.size() < 3 || brenlo::text::EqualNoCase(reference.substr(0, 2), "FF")) return 0;
  unsigned till = 0;
  // The first two characters are the till number in hex and the rest names the printer on that
  // till: 0A gives till 10, and 00 stands for the running till.
  if (std::sscanf(reference.c_str(), "%2x", &till) != 1) return 0;
  CPrinter printer;
  if (!printer.Equ(till ? static_cast<int>(till) : g_TillNo, reference.substr(2).c_str())) return 1;
  int use = 1;
  printer.GetField("UseImage", use);
  return use;
}

// Mode 0 prints nothing, 1 sends a bit image and other values take the downloaded route. A result
// of 1 means that a picture was read, also when its file could not be written.
int CTransaction::COrder::PrintKpImage(uint64_t plu, SpoolJob* job, int mode) {
  if (mode == 0) return 0;
  CProduct product;
  if (!product.Equ(plu)) return 0;
  int size = 0;
  if (product.IsNull("KPImage") || !product.GetFieldSize("KPImage", size) || size <= 0) return 0;
  std::vector<uint8_t> data(static_cast<size_t>(size));
  int length = size;
  if (!product.GetField("KPImage", data.data(), length)) return 0;
  data.resize(static_cast<size_t>(std::max(0, length)));
  // The picture goes through a file of its own type ("DATA\\Image.<ext>"), which the decoder reads.
  std::string path;
  product.GetField("KPImagePath", path);
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  const std::string disk = brenlo::paths::Map("DATA\\Image." + ext);
  if (disk.empty() || !brenlo::file::WriteFileAtomic(disk, data.data(), data.size())) return 1;
  brenlo::printing::CImagePrint image(job);
  if (mode == 1) image.PrintBitImage(disk);
  else image.PrintDownloaded(disk);
  brenlo::file::FileRemove(disk);
  return 1;
}
