// What the back-office export writers share: a file written under "<path>.TMP" and renamed into place
// when complete, the binary record built field by field, and the totals as the files print them.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/opdb/TotTable.h"

namespace brenlo::exchange {

class ExportFile {
 public:
  ExportFile() = default;
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Opens "<path>.TMP" for writing (append: the file itself, for one line added in place).
  bool Open(const std::string& path, bool append = false);
  brenlo::text::TextFileWriter& Text() { return out_; }
  bool Bytes(const std::vector<uint8_t>& bytes);
  // Closes the file and gives it its name: 1, or 0 with nothing left of the work file.
  int Commit();

 private:
  brenlo::text::TextFileWriter out_;
  std::string path_, work_;
  bool append_ = false;
};

// A binary record of a fixed size, zero but for the fields put into it.
class ExportRecord {
 public:
  explicit ExportRecord(size_t size) : bytes_(size, 0) {}
  void Put16(size_t at, uint16_t v) { Put(at, v, 2); }
  void Put32(size_t at, uint32_t v) { Put(at, v, 4); }
  void Put64(size_t at, uint64_t v) { Put(at, v, 8); }
  // A total as 8 bytes: its quantity as a float, its value in hundredths.
  void PutPair(size_t at, const totrec_def& rec);
  void PutText(size_t at, const char* text, size_t size) { std::memcpy(&bytes_[at], text, size); }
  uint32_t Get32(size_t at) const;
  uint16_t Get16(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  // A pair read back: the float quantity and the value.
  totrec_def GetPair(size_t at) const;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  void Put(size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  std::vector<uint8_t> bytes_;
};

// The subtotal promotions by promotion type 0, 1 and 2 as three pairs: of the totals read(context, p)
// gives for each promotion p from 1 to 99, those with a count whose promotion exists with a Type 0 to 2.
std::string PromoTypePairs(totrec_def (*read)(void* context, int promo), void* context);
// "EXPOPAIDIO2018" as ExportSettingsLoad read it.
void ExportSetPaidIO2018(bool on);
// a less b, part by part.
totrec_def TotalLess(totrec_def a, const totrec_def& b);
// ",%.7g,%ld": the quantity and the value in hundredths.
std::string TextPair(const totrec_def& rec);
// A total's quantity as the binary files store it (through a float).
double StoredQuantity(double quantity);
// The trading date as "%d/%m/%Y".
std::string TradingDateText();
// The version text of the header lines.
const char* ExportVersion();
// A setting's text without leading and trailing blanks.
inline std::string TrimmedText(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }
// "Data\<name>" below the root (the consolidation's files, the work files).
std::string DataFile(const char* name);

}  // namespace brenlo::exchange
