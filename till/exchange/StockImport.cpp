#include "till/exchange/StockImport.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/transaction/StockCounters.h"

namespace {

constexpr size_t kStockCsvMax = 1 << 20;   // 999 counters need far less
constexpr size_t kNameMax = 19;

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (size_t at = 0;;) {
    const size_t comma = line.find(',', at);
    out.push_back(brenlo::text::TrimBlanks(line.substr(at, comma == std::string_view::npos ? comma : comma - at)));
    if (comma == std::string_view::npos) return out;
    at = comma + 1;
  }
}

bool Int16(std::string_view text, int16_t& out) {
  long long n = 0;
  if (!brenlo::text::ParseInt(text, n) || n < -32768 || n > 32767) return false;
  out = static_cast<int16_t>(n);
  return true;
}

// One line's counter; the reason when the line is bad.
const char* Counter(std::string_view line, stock_def& rec) {
  const std::vector<std::string_view> f = Fields(line);
  if (f.size() != 6) return "not 6 fields";
  long long id = 0;
  if (!brenlo::text::ParseInt(f[0], id) || id < 1 || id > 999) return "id not 1 to 999";
  rec.id = static_cast<int16_t>(id);
  if (f[1].size() > kNameMax) return "name longer than 19 characters";
  for (char c : f[1])
    if (static_cast<unsigned char>(c) < 0x20) return "name not text";
  std::memcpy(rec.name, f[1].data(), f[1].size());
  if (!Int16(f[2], rec.par)) return "par not a number";
  if (!Int16(f[3], rec.current)) return "current not a number";
  if (f[4].size() != 1 || !(f[4][0] == 'E' || f[4][0] == 'M' || (f[4][0] >= '1' && f[4][0] <= '7')))
    return "mode not E, 1 to 7 or M";
  rec.resetMode = f[4][0];
  long long flags = 0;
  if (!brenlo::text::ParseInt(f[5], flags) || flags < 0 || flags > 3) return "flags not 0 to 3";
  rec.flags = static_cast<uint16_t>(flags);
  return nullptr;
}

}  // namespace

int StockCsvImport(const std::string& path) {
  std::vector<uint8_t> data;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(path, data, &error, kStockCsvMax)) {
    LogPrintf("STOCK.CSV cannot be read (%d)", error);
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  std::vector<stock_def> recs;
  std::vector<bool> seen(1000, false);
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (brenlo::text::TrimBlanks(line).empty()) continue;
    stock_def rec;
    const char* bad = Counter(line, rec);
    if (!bad && seen[static_cast<size_t>(rec.id)]) bad = "id given twice";
    if (bad) {
      LogPrintf("STOCK.CSV line %d: %s: nothing imported", number, bad);
      return 0;
    }
    seen[static_cast<size_t>(rec.id)] = true;
    recs.push_back(rec);
  }
  if (const int rc = StockRecSetAll(recs); rc != 0) {
    LogPrintf("STOCK.CSV: the counters cannot be written (%d)", rc);
    return 0;
  }
  LogPrintf("STOCK.CSV: %zu stock counters set", recs.size());
  return 1;
}
