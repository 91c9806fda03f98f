/*
 * Expands tags in display texts, picks the data-master till, and turns amounts and bytes into
 * text. The functions don't call one another and keep no state of their own. What they share comes
 * from outside: the configured texts, the cached system row and the shell's hook table.
 */
#include "till/base/YQUtil.h"

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ShellHooks.h"
#include "till/base/TextCache.h"

std::string ExpandTextTags(const std::string& text) {
  static const char kProductName[] = "Pexon POS";
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find("${", i);
    // The search starts after "${", so "${}" gives an empty tag, and in "${a ${N}" the tag runs to
    // the first brace and is "a ${N".
    const size_t close = open == std::string::npos ? std::string::npos : text.find('}', open + 2);
    if (close == std::string::npos) break;   // no closing brace: the rest stays as it is
    out.append(text, i, open - i);
    const std::string tag = text.substr(open + 2, close - open - 2);
    if (tag == "N" || tag == "n") out += kProductName;
    else out += Text(brenlo::text::EqualNoCase(tag, "bar1") ? std::string("BARinGeneral") : tag);
    i = close + 1;   // the inserted text is not scanned again
  }
  out.append(text, i, std::string::npos);
  return out;
}

int GetDataMasterTill() {
  // Starts at 0 so that a read that stores nothing falls through to the master till.
  int dataMaster = 0;
  CfgSysGetInt("DataMasterTill", &dataMaster);
  return dataMaster > 0 ? dataMaster : CachedCfgSys.Master;
}

void RecordDBLoad(const char* source, const char* path) {
  if (Hooks().setDBLoadInfo) Hooks().setDBLoadInfo(source, path, nullptr);
}

std::string FormatAmount(int32_t pence) {
  // Widened before negating, since -2147483648 has no positive int32_t. The sign is printed
  // separately because -5 has a whole part of 0 and must still read "-0.05".
  const int64_t v = pence < 0 ? -static_cast<int64_t>(pence) : pence;
  return brenlo::text::Format("%s%lld.%02lld", pence < 0 ? "-" : "", static_cast<long long>(v / 100),
                              static_cast<long long>(v % 100));
}

std::string Base64Encode(const uint8_t* bytes, size_t length) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/+";
  std::string out;
  out.reserve((length + 2) / 3 * 4);
  for (size_t i = 0; i < length; i += 3) {
    // Bytes past the end count as zero; the single byte 0x4D gives indexes 19 and 16, then
    // padding: "TQ==".
    const uint32_t b0 = bytes[i], b1 = i + 1 < length ? bytes[i + 1] : 0, b2 = i + 2 < length ? bytes[i + 2] : 0;
    const uint32_t group = (b0 << 16) | (b1 << 8) | b2;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < length ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < length ? kAlphabet[group & 63] : '=';
  }
  return out;
}
