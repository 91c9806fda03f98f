// The split-share note of a split bill and the VAT analysis of a bill paid to a hotel room.
#include <cmath>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/Receipt.h"

using brenlo::text::Format;

namespace {

// Replaces the fields of a template that a line fills, scanning once, so that a value holding "$" is
// never read as a field. The number of fields replaced.
int FillFields(std::string& line, const char* const* names, const std::string* values, int count) {
  std::string out;
  int filled = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    bool done = false;
    if (line[i] == '$' && i + 1 < line.size()) {
      for (int k = 0; k < count; ++k)
        if (line[i + 1] == names[k][1]) {
          out += values[k];
          ++i;
          ++filled;
          done = true;
          break;
        }
    }
    // A "$" that begins no known field, or ends the line, is copied as it stands, and the letter
    // after it follows in the next round.
    if (!done) out += line[i];
  }
  line = out;
  return filled;
}

}  // namespace

int CTransaction::PrintSplitText(int item, brenlo::spooler::SpoolJob* job) {
  CReceipt receipt(*this);
  std::string note;
  if (!receipt.SplitTextForItem(item, note)) return 0;
  brenlo::spooler::SpoolPrintf(job, "    %s\n", note.c_str());
  return 1;
}

// Uses the one template twice: filled with $a, $r, $t and $v for each band that has a gross, then
// with $V for the closing total. A template without a field of one kind yields no line of that
// kind, and an empty template yields no lines.
std::vector<std::string> CTransaction::CReceipt::HotelVatLines(const std::string& templ, const int32_t gross[6]) const {
  std::vector<std::string> lines;
  if (templ.empty()) return lines;
  static const char* const kBand[4] = {"$a", "$r", "$t", "$v"};
  static const char* const kTotal[1] = {"$V"};
  int32_t total = 0;
  for (int band = 0; band < 6; ++band) {
    if (gross[band] == 0) continue;
    const double vat = trn->VatRounded(band, gross[band]);
    // Rounds to the nearest cent; a cast alone would cut 0.29 * 100, which is 28.999... in a
    // double, down to 28.
    const int32_t vatCents = static_cast<int32_t>(std::lround(vat * 100.0));
    // Added before the template is tried, so that a template with $V alone still gets the VAT of
    // the bands.
    total += vatCents;
    const std::string values[4] = {std::string(1, static_cast<char>('A' + band)),
                                   Format("%5.2f%%", static_cast<double>(trn->GetVatRate(band))),
                                   Format("%.2f", gross[band] / 100.0), brenlo::printing::MoneyText(vatCents)};
    std::string line = templ;
    if (FillFields(line, kBand, values, 4) == 0) continue;
    // A blank line sets off the first band line; the count that PrintHotelVat returns includes it.
    if (lines.empty()) lines.push_back("");
    lines.push_back(line);
  }
  std::string closing = templ;
  const std::string totalText[1] = {brenlo::printing::MoneyText(total)};
  if (FillFields(closing, kTotal, totalText, 1) > 0) lines.push_back(closing);
  return lines;
}

int CTransaction::CReceipt::PrintHotelVat(SpoolJob* job, const int32_t gross[6]) {
  std::string templ;
  IniGetString(nullptr, "HTLVAT", templ);
  if (templ.size() > 100) templ.resize(100);
  const std::vector<std::string> lines = HotelVatLines(templ, gross);
  for (const std::string& line : lines) brenlo::spooler::SpoolPrintf(job, "%s\n", line.c_str());
  return static_cast<int>(lines.size());
}
