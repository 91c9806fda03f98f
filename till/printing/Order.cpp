#include "till/printing/Order.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/printing/AltText.h"
#include "till/printing/KitchenPrinters.h"
#include "till/printing/MoneyFormat.h"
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

bool CTransaction::COrder::ItemsMatch(const item5_def& a, const item5_def& b) const {
  return a.PluID == b.PluID && IsVoid(a) == IsVoid(b) && !(a.LineFlags & kRefund) && !(b.LineFlags & kRefund) &&
         ((a.DspMask & a.DspDone & kDspPrinters) == (b.DspMask & b.DspDone & kDspPrinters)) && a.FreeText == 0 &&
         b.FreeText == 0 && a.ProdType != kProdTypeSystem && a.ProdType != 30 && a.ProdCat == b.ProdCat &&
         a.Promotion == b.Promotion && ((a.Amount <= 0) == (b.Amount <= 0)) &&
         (a.LineFlags & kCondiment) == (b.LineFlags & kCondiment) && (a.ItemFlags & kSecondary) == (b.ItemFlags & kSecondary);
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
  return true;
}

int CTransaction::COrder::Aggregate() {
  const int n = trn->ItemCount();
  rawLines.assign(static_cast<size_t>(n), OrderLine{});
  aggLines.clear();
  aggIndex.assign(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; ++i) FillOrderLine(rawLines[static_cast<size_t>(i)], *trn->GetItem(i));
  // Groups: a main item and the modifiers that follow it.
  struct Group {
    int main;
    std::vector<int> mods;
  };
  std::vector<Group> groups;
  for (int i = 0; i < n; ++i) {
    if (!groups.empty() && IsModifierItem(*trn->GetItem(i))) groups.back().mods.push_back(i);
    else groups.push_back(Group{i, {}});
  }
  // A group equal to an earlier one (main and modifiers pairwise) adds its quantities to that one's lines.
  std::vector<int> firstLine(groups.size(), -1);
  for (size_t g = 0; g < groups.size(); ++g) {
    const Group& G = groups[g];
    const item5_def& main = *trn->GetItem(G.main);
    int into = -1;
    for (size_t e = 0; e < g && into < 0; ++e) {
      const Group& E = groups[e];
      if (firstLine[e] < 0 || E.mods.size() != G.mods.size() || !ItemsMatch(*trn->GetItem(E.main), main)) continue;
      bool same = true;
      for (size_t m = 0; m < G.mods.size() && same; ++m) same = ItemsMatch(*trn->GetItem(E.mods[m]), *trn->GetItem(G.mods[m]));
      if (same) into = firstLine[e];
    }
    if (into >= 0) {
      aggLines[static_cast<size_t>(into)].item.Quantity += main.Quantity;
      aggIndex[static_cast<size_t>(G.main)] = into;
      for (size_t m = 0; m < G.mods.size(); ++m) {
        aggLines[static_cast<size_t>(into) + 1 + m].item.Quantity += trn->GetItem(G.mods[m])->Quantity;
        aggIndex[static_cast<size_t>(G.mods[m])] = into + 1 + static_cast<int>(m);
      }
      continue;
    }
    firstLine[g] = static_cast<int>(aggLines.size());
    aggIndex[static_cast<size_t>(G.main)] = static_cast<int>(aggLines.size());
    aggLines.push_back(rawLines[static_cast<size_t>(G.main)]);
    for (int m : G.mods) {
      aggIndex[static_cast<size_t>(m)] = static_cast<int>(aggLines.size());
      aggLines.push_back(rawLines[static_cast<size_t>(m)]);
    }
  }
  for (size_t i = 0; i < aggLines.size(); ++i) aggLines[i].lineId = 1000 + static_cast<int>(i);
  return 1;
}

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
  // The typed customer name when the till's CustOnKP asks for it (1, 3, 4 or 6).
  int custOnKp = 0;
  tillCfg.GetField("CustOnKP", custOnKp);
  const std::string customer = FixedGet(h.CustName);
  if (!customer.empty() && (custOnKp == 1 || custOnKp == 3 || custOnKp == 4 || custOnKp == 6))
    SpoolPrintf(job, "%s\n", customer.c_str());
  if (l.legacy) SpoolAttr(job, "wide");
  l.SetMode(job, l.general);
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
      SpoolPrintf(job, "    TABLE %d\n", h.TblNo);
    } else {
      l.SetMode(job, l.tblNo);
      SpoolPrintf(job, "%02d", h.TblNo);
      l.SetMode(job, l.tblName);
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

void CTransaction::COrder::PrintLine(SpoolJob* job, const OrderLine& line, int printer) {
  brenlo::printing::KpLayout& l = *layout;
  const item5_def& it = line.item;
  const bool priority = line.priorityKp == printer + 1 && line.prodCat >= 0;
  if (priority) SpoolAttr(job, "priority");
  auto banner = [&](const char* word, int legacyFill) {
    if (l.legacy) SpoolAttr(job, "red");
    else l.SetMode(job, l.voidLine);
    const int fill = l.legacy ? legacyFill : std::max(0, (l.EffectiveWidth() - static_cast<int>(std::strlen(word)) - 2) / 2);
    const std::string stars(static_cast<size_t>(fill), '*');
    SpoolPrintf(job, "%s %s %s\n", stars.c_str(), word, stars.c_str());
    if (l.legacy) SpoolAttr(job, "black");
    else l.SetMode(job, l.general);
  };
  if (IsVoid(it) || WholeVoid(*trn)) banner("VOID", 3);
  else if ((it.LineFlags & kRefund) || (trn->head.ModeFlags & trnflags::kReverse)) banner(it.LineFlags & kRefund ? "REFUND" : "REVERSE", 2);
  std::string text = line.desc;
  std::string freeText;
  if (it.FreeText) {
    const char* f = trn->GetFreeText(it.FreeText);
    if (f && !(it.PluFlags & kShowDescriptionWithFreetext)) text = f;
    else if (f) freeText = f;
  }
  const bool modifier = line.prodCat < 0 || (it.LineFlags & kCondiment) || (it.ItemFlags & kSecondary);
  if (modifier && l.qualifierPrefix > 0) text = std::string(static_cast<size_t>(l.qualifierPrefix), ' ') + text;
  std::string qty;
  if ((l.qty1Blank == 2 && it.Quantity == 1) || (l.qty1Blank == 1 && modifier && it.Quantity == 1)) {
    qty = "   ";
  } else {
    qty = Format("%2.7g%c", static_cast<double>(it.Quantity), qtyChar);
    if (qtyChar != ' ') qty += ' ';
  }
  l.SetMode(job, l.qty);
  SpoolWrite(job, qty);
  l.SetMode(job, l.desc);
  const int room = std::max(1, l.EffectiveWidth() - static_cast<int>(qty.size()));
  SpoolPrintf(job, "%.*s\n", room, text.c_str());
  if (l.withPrice)
    SpoolPrintf(job, "%*s\n", l.EffectiveWidth(), brenlo::printing::FormatMoneyStr(it.Amount, 1, 0).c_str());
  l.SetMode(job, l.general);
  if (line.altTextPos) brenlo::printing::AltTextPrint(job, line.altTextPos, it.PluID);
  if (!freeText.empty()) {
    if (l.freeTextRed) SpoolAttr(job, "red");
    SpoolPrintf(job, "%s\n", freeText.c_str());
    if (l.freeTextRed) SpoolAttr(job, "black");
  }
  if (priority) SpoolAttr(job, "endpriority");
  qtyPrinted += it.Quantity;
  qtySent += it.Quantity;
}

int CTransaction::COrder::PrintSection(SpoolJob*& job, int printer, int category, int kind, int seat, bool toScreen) {
  const int value = CategoryValue(category);
  if (value == 0) return 0;
  const int mask = 1 << printer;
  skipVoids = layout && layout->voids == 0 ? 1 : 0;
  std::vector<OrderLine>& lines = kind == 1 ? aggLines : rawLines;
  for (size_t L = 0; L < lines.size(); ++L) {
    OrderLine& line = lines[L];
    const item5_def& it = line.item;
    if ((kind == 2 || kind == 3) && it.Seat != seat) continue;
    if (!ItemDueOnPrinter(it, mask, category)) continue;
    const bool quiet = (suppressed & mask) || (it.ItemFlags & kPreOrder);
    if (!quiet && it.Quantity >= 0 && !job) {
      // The job is opened before any line is marked as sent: a printer that cannot be opened keeps
      // every line unsent for the next sending.
      if (toScreen) brenlo::spooler::SpoolToScreen(1);
      job = brenlo::spooler::spoolw_open(toScreen ? "XXXX" : PrinterReference(printer).c_str());
      if (!job) return value;
    }
    // Marks every item of the line: void ones lose the printer, live ones gain it.
    for (int i = 0; i < trn->ItemCount(); ++i) {
      const int mapped = kind == 1 ? aggIndex[static_cast<size_t>(i)] : i;
      if (mapped != static_cast<int>(L)) continue;
      item5_def& item = *trn->GetItem(i);
      if (!(item.DspMask & ItemBit(mask))) continue;
      if (IsVoid(item)) item.DspDone = static_cast<uint16_t>(item.DspDone & ~ItemBit(mask));
      else item.DspDone = static_cast<uint16_t>(item.DspDone | ItemBit(mask));
    }
    if (quiet || it.Quantity < 0 || !job) continue;
    PrintHeaderOnce(job, printer);
    if (!catHeaderDone_[category]) {
      catHeaderDone_[category] = true;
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
    PrintLine(job, line, printer);
  }
  return value;
}
