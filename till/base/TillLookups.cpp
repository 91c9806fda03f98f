/*
 * Answers questions about tills and clerk keys from the settings records, keeping nothing between
 * calls. The printer look-ups take a reference from a till's row and strip its prefix, the proxy
 * look-ups compare clusters, and the key look-ups scan the key table for equal bytes.
 */
#include "till/base/TillLookups.h"

#include <cctype>
#include <cstring>

#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"

namespace {

constexpr int kKeyBytes = 8;

int Column(CCfgTill& till, const char* column) {
  int v = 0;
  till.GetField(column, v);
  return v;
}

// The length is bounded by the array's size, so a field that fills its array without a terminator
// is read whole and no further.
std::string Fixed(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

int ThisCluster() {
  CCfgTill mine;
  // A till without a settings row counts as cluster 1.
  return mine.Equ(g_TillNo) ? Column(mine, "ClusterID") : 1;
}

}  // namespace

std::string GetReceiptPrinterNameStr(int till) {
  CCfgTill cfg;
  if (!cfg.Equ(till)) return {};
  if (Column(cfg, "ReceiptOnBillPrinter")) return Fixed(cfg.m_Rec.PrBil, sizeof cfg.m_Rec.PrBil);
  return Fixed(cfg.m_Rec.PrRct, sizeof cfg.m_Rec.PrRct);
}

int GetReceiptPrinterName(int till, std::string& name, int& error, bool& isSlip) {
  error = 0;
  isSlip = false;
  CCfgTill cfg;
  if (!cfg.Equ(till)) {
    error = 1;
    return 0;
  }
  const std::string ref = GetReceiptPrinterNameStr(till);
  // The reference "03SLIP1" gives the name "SLIP1"; one of two characters or fewer has no name and
  // ends in error 2.
  name = ref.size() > 2 ? ref.substr(2) : std::string();
  if (name.empty()) {
    error = 2;
    return 0;
  }
  isSlip = name.compare(0, 4, "SLIP") == 0;
  return 1;
}

int GetProxyTill(int till) {
  CCfgTill cfg;
  if (!cfg.Equ(till) || !Column(cfg, "ProxyTill")) return 0;
  return Column(cfg, "ClusterID") == ThisCluster() ? 1 : 0;
}

int ProxyTillNext(int after) {
  CCfgTill cfg;
  const int cluster = ThisCluster();
  // The strict comparison leaves out the till passed in, so handing each result back moves on
  // through the tills without repeating one.
  const std::string sql = "SELECT * FROM CfgTills WHERE TillNo>" + std::to_string(after) + " ORDER BY TillNo";
  for (int ok = cfg.MoveFirst(sql.c_str()); ok && !cfg.EndOfFile(); ok = cfg.MoveNext())
    if (Column(cfg, "ProxyTill") && Column(cfg, "ClusterID") == cluster) return cfg.m_Rec.TillNo;
  return 0;
}

int CLCKeyGetServer(const uint8_t* id, int length) {
  if (!id || length <= 0) return 0;
  uint8_t key[kKeyBytes] = {};
  std::memcpy(key, id, static_cast<size_t>(length < kKeyBytes ? length : kKeyBytes));
  // Without this check a longer id would match a key that equals only its first eight bytes.
  for (int i = kKeyBytes; i < length; ++i)
    if (id[i] != 0) return 0;
  CCLCKey keys;
  for (int ok = keys.MoveFirst("SELECT * FROM CLCKeys"); ok && !keys.EndOfFile(); ok = keys.MoveNext()) {
    uint8_t stored[16] = {};
    int size = sizeof stored;
    if (!keys.GetField("KeyValue", stored, size) || size != kKeyBytes) continue;
    if (std::memcmp(stored, key, kKeyBytes) != 0) continue;
    // The first matching row ends the search even if its server is 0, which a caller cannot tell
    // from no match.
    int server = 0;
    keys.GetField("SrvNo", server);
    return server;
  }
  return 0;
}

int CLCKeyGetServer(const char* keyText) {
  if (!keyText || std::strlen(keyText) != 2 * kKeyBytes) return 0;
  uint8_t key[kKeyBytes];
  for (int i = 0; i < kKeyBytes; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const unsigned char c = static_cast<unsigned char>(keyText[2 * i + k]);
      if (!std::isxdigit(c)) return 0;
      // Two digits make one byte, the high one first: "A3" gives 10 * 16 + 3 = 163.
      v = v * 16 + (std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    key[i] = static_cast<uint8_t>(v);
  }
  return CLCKeyGetServer(key, kKeyBytes);
}
