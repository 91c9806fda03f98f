/*
 * Loads currency, modifier and promotion rows into fixed tables indexed by their number, and keeps
 * one payment method and one preset in single slots that are read on demand. The slots and tables
 * are plain globals without a lock, and the look-ups return pointers into them. The product and
 * preset-server functions keep nothing: each call goes through a record object of its own.
 */
#include "till/base/ConfigCache.h"

#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/ListRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"

ForexEntry ForexTable[10]{};
PluModEntry PluModTable[10]{};
PromoEntry PromoTable[100]{};
int g_PaymethReload = 0;
const char* const FullProductName = "Full product";

namespace {

paymeth_def g_PaymethSlot{};
preset2_def g_PresetSlot{};
constexpr uint8_t kPresetLoaded = 0x01;   // bit 0 of the reserved last word

}  // namespace

int ExchLoadAll() {
  for (int i = 1; i < 10; ++i) ForexTable[i] = ForexEntry{};
  CForex rows;
  for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    int n = rows.m_Rec.ForexNo;
    // The number read from the row becomes the index, so rows outside the table are skipped before
    // anything is written.
    if (n < 0 || n > 9) continue;
    ForexEntry& e = ForexTable[n];
    std::memcpy(e.Description, rows.m_Rec.Description, sizeof e.Description);
    std::memcpy(e.Symbol, rows.m_Rec.Symbol, sizeof e.Symbol);
    e.DP = rows.m_Rec.DP;
    e.toPound = rows.m_Rec.toPound;
  }
  return 1;
}

int PluModLoadAll() {
  CPLUModifier rows;
  for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    int n = rows.m_Rec.ModNo;
    if (n < 1 || n > 9) continue;
    std::memcpy(PluModTable[n].Name, rows.m_Rec.Name, sizeof PluModTable[n].Name);
    PluModTable[n].Mult = rows.m_Rec.Mult;
  }
  return 0;
}

int PromoLoadAll() {
  // Cleared first, so a promotion whose row has gone since the last load has present 0 again.
  for (PromoEntry& e : PromoTable) e = PromoEntry{};
  CPromo rows;
  for (int ok = rows.MoveFirst(); ok && !rows.EndOfFile(); ok = rows.MoveNext()) {
    const int n = rows.m_Rec.PromNo;
    if (n < 1 || n > 99) continue;
    PromoEntry& e = PromoTable[n];
    e.present = 1;
    e.rec = rows.m_Rec;
    rows.GetField("TimeplanMode", e.TimeplanMode);
    rows.GetField("UseGate", e.UseGate);
    rows.GetField("AllowMyPromoOnPromo", e.AllowMyPromoOnPromo);
    rows.GetField("AllowPromoOnMyPromo", e.AllowPromoOnMyPromo);
  }
  return 0;
}

const PromoEntry* PromoTableEntry(int n) {
  // The range test must come first, as it guards the index. The pointer leads into the live table,
  // so a later PromoLoadAll changes what it shows.
  return n >= 1 && n <= 99 && PromoTable[n].present ? &PromoTable[n] : nullptr;
}

// Every call returns the same address: asking for another method overwrites the one a caller may
// still hold. A missing method leaves PYM_INUSE clear, so each further call for it looks for the
// row again.
paymeth_def* PaymethGet(int n) {
  paymeth_def& slot = g_PaymethSlot;
  if (!(slot.Flags & PYM_INUSE) || slot.PymNo != n || g_PaymethReload) {
    // Cleared before the read, so that a request set while the row is being read survives to the
    // next call.
    g_PaymethReload = 0;
    slot = paymeth_def{};
    slot.PymNo = static_cast<uint16_t>(n);
    std::snprintf(slot.Name, sizeof slot.Name, "Pay? %d", n);
    CPayMeth rec;
    if (rec.Equ(n)) {
      slot = rec.m_Rec;
      // Set here whatever the row holds; without it the test above would read the row at every
      // call.
      slot.Flags |= PYM_INUSE;
    }
  }
  return &slot;
}

preset2_def* PresetGet(int screen, int preset) {
  // Resolved before the comparison, so that screen 0 and the keyboard's own number find the same
  // slot.
  if (screen == 0) screen = CachedCfgTill.KbNo;
  preset2_def& slot = g_PresetSlot;
  if ((slot.Reserved16[1] & kPresetLoaded) && slot.ScrnNo == screen && slot.PresetNo == preset) return &slot;
  slot = preset2_def{};
  slot.ScrnNo = screen;
  slot.PresetNo = preset;
  CPreset rec;
  if (rec.Equ(screen, preset)) {
    slot = rec.m_Rec;
    // Must follow the copy of the record, which replaces the whole slot including this word. A
    // missing preset stays unmarked and is looked up again.
    slot.Reserved16[1] |= kPresetLoaded;
  }
  return &slot;
}

void ConfigSlotsForget() {
  g_PaymethSlot = paymeth_def{};
  g_PresetSlot = preset2_def{};
}

std::string& ProductDescription(std::string& out, uint64_t plu) {
  out = "???";
  CProduct rec;
  if (rec.Equ(plu)) rec.GetField("Description", out);
  return out;
}

std::string& ProductShortDescription(std::string& out, uint64_t plu) {
  out = "???";
  CProduct rec;
  if (!rec.Equ(plu)) return out;
  std::string shortText;
  // A short description made up only of blanks counts as none, and the full description is used.
  if (rec.GetField("ShortDescription", shortText) && !brenlo::text::TrimRight(shortText).empty()) out = shortText;
  else rec.GetField("Description", out);
  return out;
}

// A null text is stored as an empty description.
int ProductSetDescription(uint64_t plu, const char* text) {
  // cut before quoting, so that a doubled quote is never split
  std::string description = std::string(text ? text : "").substr(0, 40);
  CProduct rec;
  return rec.Exec("UPDATE Products SET [Description]=" + brenlo::sql::QuoteLiteral(description) +
                  brenlo::text::Format(" WHERE PLU=%llu", static_cast<unsigned long long>(plu)));
}

bool ProductHolds(CProduct& product, const prod_def& want, const std::string& text) {
  prod_def made = want;
  // Takes over the product's own Description bytes, so that memcmp passes over that field; the
  // description is compared separately, in full. Padding bytes take part in memcmp too, so want
  // should start out zeroed.
  std::memcpy(made.Description, product.m_Rec.Description, sizeof made.Description);
  return std::memcmp(&made, &product.m_Rec, sizeof made) == 0 && product.GetDescription() == text.substr(0, 40);
}

int PresetSrvrGet(int preset, int till) {
  CPresetSrvr rec;
  if (!rec.Equ(till ? till : g_TillNo, preset)) return 0;
  int server = 0;
  rec.GetField("SrvNo", server);
  return server;
}

int PresetSrvrSet(int preset, int server, int till) {
  CPresetSrvr rec;
  return rec.AddUpdate(till ? till : g_TillNo, preset, server);
}
