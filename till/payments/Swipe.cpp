// Numbers read from swiped card text by the till's patterns.
#include <cctype>
#include <cstdint>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/payments/Payments.h"
#include "till/screen/CardReader.h"
#include "till/screen/Macros.h"

int SwipeMatch(const std::string& pattern, const std::string& text, int64_t& value) {
  if (pattern.empty()) return -1;
  int64_t read = 0;
  size_t t = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
      int count = 0;
      while (i + 1 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1])))
        count = count * 10 + (pattern[++i] - '0');
      if (t + static_cast<size_t>(count) > text.size()) return -2;
      for (int k = 0; k < count; ++k, ++t) {
        const char d = text[t];
        if (!std::isdigit(static_cast<unsigned char>(d))) return -4;
        if (read < INT64_MAX / 10) read = read * 10 + (d - '0');
      }
      continue;
    }
    if (t >= text.size()) return -2;
    if (c != '?' && text[t] != c) return -3;
    ++t;
  }
  value = read;
  return 1;
}

namespace {

// The last swiped card's text read by this till's pattern in `column`; 1 and the value when read.
int ParseLastSwipe(const char* column, int64_t& value) {
  std::string pattern;
  CfgTillGetString(column, pattern);
  const int length = g_CardLength < 0 ? 0 : (g_CardLength > 60 ? 60 : g_CardLength);
  const int rc = SwipeMatch(pattern, std::string(g_CardBuffer, static_cast<size_t>(length)), value);
  if (rc < 0 && !pattern.empty()) LogPrintf("%s: swiped card does not match (%d)", column, rc);
  return rc;
}

}  // namespace

int TableSwipeParse(int& table) {
  if (!TableSwipeEnabled()) return 0;
  int64_t v = 0;
  const int rc = ParseLastSwipe("TableSwipe", v);
  if (rc == 1) table = static_cast<int>(v);
  return rc;
}

int ServerSwipeParse(uint16_t& server) {
  if (!ServerSwipeEnabled()) return 0;
  int64_t v = 0;
  const int rc = ParseLastSwipe("ServerSwipe", v);
  if (rc == 1) server = static_cast<uint16_t>(v);
  return rc;
}

int CustomerSwipeParse(int& customer) {
  if (!CfgTillInt("CustomerSwipeEnable")) return 0;
  int64_t v = 0;
  const int rc = ParseLastSwipe("CustomerSwipe", v);
  if (rc == 1) customer = static_cast<int>(v);
  return rc;
}

int MacSwipeParse() {
  if (!MacSwipeEnabled()) return 0;
  int64_t v = 0;
  if (ParseLastSwipe("MacSwipe", v) != 1) return 0;
  if (v <= 0 || v > INT32_MAX) return 0;
  const int rc = MacroStart(static_cast<int>(v), 1);
  if (rc != 0) {
    LogPrintf("MacSwipeParse: macro %lld not started (%d)", static_cast<long long>(v), rc);
    return 0;
  }
  return 1;
}
