#include "till/exchange/ExportFile.h"

#include <ctime>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/opdb/DayState.h"

using brenlo::text::Format;

namespace brenlo::exchange {

ExportFile::~ExportFile() {
  if (out_.IsOpen()) {
    out_.Close();
    if (!append_) file::FileRemove(work_);
  }
}

bool ExportFile::Open(const std::string& path, bool append) {
  path_ = path;
  append_ = append;
  work_ = append ? path : path + ".TMP";
  return out_.Open(work_, append);
}

bool ExportFile::Bytes(const std::vector<uint8_t>& bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out_.Handle()) == bytes.size();
}

int ExportFile::Commit() {
  if (!out_.IsOpen()) return 0;
  const bool written = out_.Close();
  if (append_) return written ? 1 : 0;
  if (!written || file::FileRename(work_, path_) != 0) {
    file::FileRemove(work_);
    return 0;
  }
  return 1;
}

void ExportRecord::PutPair(size_t at, const totrec_def& rec) {
  Put32(at, ExportTotalToFloat(rec.countExact));
  Put32(at + 4, static_cast<uint32_t>(rec.amount));
}

uint32_t ExportRecord::Get32(size_t at) const {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes_[at + i];
  return v;
}

totrec_def ExportRecord::GetPair(size_t at) const {
  totrec_def rec;
  const uint32_t bits = Get32(at);
  float quantity = 0;
  std::memcpy(&quantity, &bits, sizeof quantity);
  rec.countExact = quantity;
  rec.amount = static_cast<int32_t>(Get32(at + 4));
  return rec;
}

totrec_def TotalLess(totrec_def a, const totrec_def& b) {
  a.count -= b.count, a.countExact -= b.countExact, a.amount -= b.amount, a.amountExact -= b.amountExact;
  return a;
}

std::string TextPair(const totrec_def& rec) {
  return Format(",%.7g,%ld", rec.countExact, static_cast<long>(rec.amount));
}

double StoredQuantity(double quantity) { return static_cast<float>(quantity); }

std::string TradingDateText() {
  const std::time_t when = static_cast<std::time_t>(TradingDateGet());
  std::tm t{};
  localtime_r(&when, &t);
  return Format("%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}

const char* ExportVersion() { return g_VersionText.c_str(); }

std::string DataFile(const char* name) { return paths::Map(std::string("DATA\\") + name); }

}  // namespace brenlo::exchange

uint32_t ExportTotalToFloat(double quantity) {
  const float f = static_cast<float>(quantity);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
