// Kitchen screen order records: the new and voided items of a kitchen printer mapped to a screen,
// appended by the master's "KSCREEN" file target to "TICKETS.DAT" for the kitchen display system.
#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/network/MasterState.h"
#include "till/printing/Order.h"
#include "till/printing/PrintTexts.h"

using brenlo::printing::SettingInt;
using brenlo::spooler::SpoolPrintf;
using brenlo::text::Format;
using namespace itemflags;

namespace {

// The screens an item has been sent to (bits 0 to 7 for screens 1 to 8), kept in the item's bytes of
// receipt printing.
uint16_t ScreenSent(const item5_def& it) { return static_cast<uint16_t>(it.Rsv41[0] | (it.Rsv41[1] << 8)); }
void SetScreenSent(item5_def& it, uint16_t v) {
  it.Rsv41[0] = static_cast<uint8_t>(v & 0xFF);
  it.Rsv41[1] = static_cast<uint8_t>(v >> 8);
}

std::string RecordText(std::string text) {
  const int maxLen = SettingInt("KS_MAXPLULENGTH", 17);
  if (maxLen > 0 && static_cast<int>(text.size()) > maxLen) text.resize(static_cast<size_t>(maxLen));
  if (text.empty()) text = "-";
  int replace = SettingInt("KS_REPLACECOMMA", 0);
  if (replace == 1) replace = ' ';   // 1 asks for a space: a control character would break the record
  if (replace)
    for (char& c : text)
      if (c == ',') c = static_cast<char>(replace);
  return text;
}

}  // namespace

int CTransaction::COrder::LoadKScreenSettings() {
  std::string analysis;
  const bool read = CfgSysGetString("KSAnalysis", analysis) != 0;
  for (int n = 0; n < 99; ++n) ksAnalysis_[n] = !read ? 'S' : (n < static_cast<int>(analysis.size()) ? analysis[static_cast<size_t>(n)] : 0);
  for (int p = 0; p < 9; ++p) {
    int screen = 1;
    if (!CfgSysGetInt(Format("KScreenKP%d", p + 1).c_str(), &screen)) screen = 1;
    kscreenOf_[p] = screen;
  }
  return 1;
}

bool CTransaction::COrder::ItemForScreen(const item5_def& it, uint16_t screenBit) const {
  const bool sent = (ScreenSent(it) & screenBit) != 0;
  if (trn->head.StateFlags & trnflags::kVoid) return !IsVoid(it) && sent;
  return IsVoid(it) ? sent : !sent;
}

int CTransaction::COrder::PrintKScreen(int printer) {
  const int s = printer >= 0 && printer < 9 ? kscreenOf_[printer] : 0;
  if (s < 1 || s > 8) return 0;
  const uint16_t screenBit = static_cast<uint16_t>(1u << (s - 1));
  const uint32_t printerBit = 1u << (printer + 1);
  const trnhead_def& h = trn->head;
  const bool wholeVoid = (h.StateFlags & trnflags::kVoid) != 0, reversed = (h.ModeFlags & trnflags::kReverse) != 0;
  std::string timeText;
  std::string server;
  {
    CServer srv;
    if (srv.Equ(h.SrvNo)) server = brenlo::text::TrimRight(std::string(srv.m_Rec.Name, strnlen(srv.m_Rec.Name, sizeof srv.m_Rec.Name)));
  }
  const int till = static_cast<int>(trn->GetOwnerTill() ? trn->GetOwnerTill() : h.Till);
  const int orderNo = daySeqOnKp ? static_cast<int>(h.DaySeqNo) : (till % 100) * 100 + static_cast<int>((h.TrnNo & 0xFFFFFF) % 100);
  for (char letter : {'S', 'M', 'D'}) {
    SpoolJob* job = nullptr;
    for (int n = 0; n < 99; ++n) {
      if (ksAnalysis_[n] != letter || CategoryValue(n) == 0) continue;
      bool mainWritten = false;
      for (int i = 0; i < trn->ItemCount(); ++i) {
        item5_def& it = *trn->GetItem(i);
        const bool qualifier = (it.ItemFlags & kType41) != 0;
        CProduct product;
        if (!(qualifier && mainWritten)) {
          mainWritten = false;
          if (!(it.DspMask & printerBit) || !ItemForScreen(it, screenBit) || !product.Equ(it.PluID) || it.ProdCat != n) continue;
        } else if (!product.Equ(it.PluID)) {
          continue;
        }
        if (IsVoid(it)) SetScreenSent(it, static_cast<uint16_t>(ScreenSent(it) & ~screenBit));
        if (it.ProdType == 40) continue;
        if (!job) {
          job = brenlo::spooler::spoolw_open1(Format("%02X%s", brenlo::network::MasterTill() & 0xFF, "KSCREEN").c_str());
          if (!job) break;
          brenlo::spooler::SpoolFileHeader(job, SettingInt("KSCREENFMODE", 0) ? "TICKETS.DAT,a,f" : "TICKETS.DAT,a");
          if (timeText.empty()) {
            std::string format;
            if (!CfgSysGetString("KScreenHdr", format)) format = "PEXON EPOS %d/%m/%y %H:%M";
            const std::time_t now = std::time(nullptr);
            std::tm tm{};
            localtime_r(&now, &tm);
            char buf[81];
            timeText = std::strftime(buf, sizeof buf, format.c_str(), &tm) ? buf : "";
          }
          SpoolPrintf(job, "!!,%s,%d,%s,%d,%d,%d,%d,%c,\n", timeText.c_str(), static_cast<int>(h.TblNo), server.c_str(), till, h.ncovers,
                      orderNo, s, letter);
        }
        if (SettingInt("KSONREFUND", 0) || it.Price >= 0 || (SettingInt("KSONREVERSE", 0) && reversed)) {
          double qty = it.Quantity;
          if (qty > 0 && (IsVoid(it) || (it.LineFlags & kRefund) || wholeVoid || reversed)) qty = -qty;
          const char* free = it.FreeText ? trn->GetFreeText(it.FreeText) : nullptr;
          if (!qualifier) {
            SpoolPrintf(job, "PLU,%g,%s,\n", qty, RecordText(product.GetDescription()).c_str());
            mainWritten = true;
          } else if (!free || (it.PluFlags & kShowDescriptionWithFreetext) || SettingInt("KS_QUALIFIERFREETEXTMODE", 0)) {
            SpoolPrintf(job, "SI,%s,\n", RecordText(product.GetDescription()).c_str());
          }
          if (free) SpoolPrintf(job, "SI,%s,\n", RecordText(free).c_str());
        }
        if (!IsVoid(it)) SetScreenSent(it, static_cast<uint16_t>(ScreenSent(it) | screenBit));
        if (wholeVoid) SetScreenSent(it, static_cast<uint16_t>(ScreenSent(it) & ~screenBit));
      }
    }
    if (job) brenlo::spooler::spoolw_close(job, 1);
  }
  return 1;
}
