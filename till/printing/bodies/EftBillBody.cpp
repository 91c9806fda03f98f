// The card-terminal bill text in the terminal's own markup: VF lines with an emphasis prefix, ING lines
// wrapped in elements that carry their length and emphasis.
#include <cstring>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Settings.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/Receipt.h"

using brenlo::printing::FormatMoneyStr;
using brenlo::printing::FormatQuantity;
using brenlo::printing::SettingInt;
using brenlo::text::Format;
using namespace itemflags;

// The prefix comes from the two low bits of markup: 2 alone gives "&fh;", 1 alone "&fw;", both
// together "&fb;", none leaves the text bare. The pair is tested first, since a value of 3 would
// also pass each single-bit test.
void CTransaction::CReceipt::VfLine(const std::string& text) {
  const char* prefix = (markup & 3) == 3 ? "&fb;" : (markup & 2) ? "&fh;" : (markup & 1) ? "&fw;" : "";
  eftText += prefix + text + "\n";
}

// LEN counts the bytes of the text alone, not of the element around it, so "TOTAL" gives LEN="5".
// The same two markup bits that choose a prefix in VfLine become separate H and W attributes here.
void CTransaction::CReceipt::IngLine(const std::string& text) {
  eftText += Format("<LN LEN=\"%zu\"", text.size());
  if (markup & 2) eftText += " H=\"YES\"";
  if (markup & 1) eftText += " W=\"YES\"";
  eftText += ">" + text + "</LN>\n";
}

void CTransaction::CReceipt::IngObject(const char* name) { eftText += Format("<OB>%s</OB>\n", name); }

namespace {

// The header lines of a card-terminal bill: the dialect's own setting lines (numbered 0 to 4) when its
// first is set, else the system's header lines.
std::vector<std::string> EftHeaderLines(const char* prefix, int first, int last) {
  std::vector<std::string> lines;
  std::string probe;
  const bool own = IniGetString(nullptr, Format("%s_BILLSYSNAME1", prefix).c_str(), probe) == 0;
  for (int i = first; i <= last; ++i) {
    std::string line;
    if (own) IniGetString(nullptr, Format("%s_BILLSYSNAME%d", prefix, i).c_str(), line);
    else CfgSysGetString(Format("Name%d", i + 1).c_str(), line);
    // A blank setting stays in the list as an empty string; the header methods skip it. Trailing
    // blanks go here because the centring counts the line's length.
    lines.push_back(brenlo::text::TrimRight(line));
  }
  return lines;
}

}  // namespace

void CTransaction::CReceipt::VfHeader(int mode) {
  int bottom = 0;
  if (tillFound) tillCfg.GetField("RctHdrBottom", bottom);
  const int first = mode == 0 ? (bottom ? 5 : 0) : 0, last = mode == 1 ? 0 : 4;
  markup |= 2;
  if (!SettingInt("NORCTHEADER", 0))
    for (const std::string& line : EftHeaderLines("VF", first, last))
      if (!line.empty()) VfLine(Format("%*s", static_cast<int>(line.size() + 21) / 2, line.c_str()));
  markup &= ~2;
}

void CTransaction::CReceipt::IngHeader(int mode) {
  int bottom = 0;
  if (tillFound) tillCfg.GetField("RctHdrBottom", bottom);
  const int first = mode == 0 ? (bottom ? 5 : 0) : 0, last = mode == 1 ? 0 : 4;
  // Unlike VfHeader, this also drops the W bit and doesn't put it back afterwards. A line of 6
  // characters is right-aligned in (6 + 24) / 2 = 15 columns, which puts 9 blanks before it.
  markup = (markup | 2) & ~1;
  if (!SettingInt("NORCTHEADER", 0))
    for (const std::string& line : EftHeaderLines("ING", first, last))
      if (!line.empty()) IngLine(Format("%*s", static_cast<int>(line.size() + 24) / 2, line.c_str()));
  markup &= ~2;
}

void CTransaction::CReceipt::BuildEftBill(bool ing) {
  auto line = [&](const std::string& text) { ing ? IngLine(text) : VfLine(text); };
  width = 24;
  if (ing) IngHeader(0);
  else VfHeader(0);
  const trnhead_def& h = trn->head;
  const int number = h.SrvNo ? h.SrvNo : h.ServerIDLast;
  std::string name;
  CServer server;
  if (server.Equ(number)) name = brenlo::text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)));
  line(Format("SERVER %d : %s", number, name.c_str()));
  Breakdown();
  for (int i = 0; i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    if (IsVoid(it) || SubtotalKind(it) || DifferKind(it)) continue;
    if (it.ProdType != 31 && it.Quantity > 1.0001) line(Format("%.4gX", static_cast<double>(it.Quantity)));
    if (it.LineFlags & kRefund) line("* REFUND *");
    // With a width of 24 the name is padded or cut to 16 characters, so the amounts start in the
    // same column.
    const int room = width - 8;
    line(Format(ing ? "%-*.*s%s" : "%-*.*s %s", room, room, ItemName(it).c_str(), FormatMoneyStr(it.Amount, 0, 0).c_str()));
  }
  std::string promo;
  PromoLinesText(promo, promoDiscSub1, cntDiscSub1, promoRate);
  PromoLinesText(promo, promoDiscSub2, cntDiscSub2, promoRate);
  // Splits the promotion text at its line breaks. A last line without one is still taken, as
  // substr stops at the end of the string, and a closing line break adds no empty line.
  for (size_t start = 0; start < promo.size();) {
    const size_t end = promo.find('\n', start);
    line(promo.substr(start, end - start));
    start = end == std::string::npos ? promo.size() : end + 1;
  }
  line(Format("TOTAL DUE %s", FormatMoneyStr(itemsTotal, 1, 0).c_str()));
  if (ing) IngObject("LS");
}
