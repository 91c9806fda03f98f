#include "till/trading/sale/EanLookup.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "db/records/CatalogueRecords.h"
#include "till/base/Config.h"
#include "till/dialogs/PLUEdit.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/MsgBox.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/Gates.h"
#include "till/trading/SettingReads.h"

namespace {

// Only this much of a template is laid over a code.
constexpr size_t kTemplateLength = 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number that the leading digits of a text read as; a number too large for 64 bits gives the
// largest one, so that it is refused further on instead of wrapping round.
uint64_t LeadingNumber(const std::string& text) {
  const size_t digits = static_cast<size_t>(std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin());
  uint64_t n = 0;
  if (std::from_chars(text.data(), text.data() + digits, n).ec == std::errc::result_out_of_range)
    n = std::numeric_limits<uint64_t>::max();
  return n;
}

// The code's characters under the first run of `letter` in the template, from its third position on
// (positions past the end of the code give none); false when the template has no such letter.
bool TemplateRun(const std::string& layout, const std::string& barcode, char letter, uint64_t& value) {
  size_t at = layout.find(letter, 2);
  if (at == std::string::npos) return false;
  std::string digits;
  for (; at < layout.size() && layout[at] == letter; ++at)
    if (at < barcode.size()) digits += barcode[at];
  value = LeadingNumber(digits);
  return true;
}

// An in-store code with an embedded price: its price digits (1-based positions first to 14) are
// blanked to "0" before the barcode table is asked.
void BlankPriceDigits(std::string& barcode, size_t first) {
  for (size_t i = first - 1; i < std::min<size_t>(barcode.size(), 14); ++i) barcode[i] = '0';
}

}  // namespace

bool EanTemplateDecode(const std::string& barcode, uint64_t& plu, int32_t& price) {
  if (barcode.size() < 3) return false;
  const int index = static_cast<int>(LeadingNumber(barcode.substr(0, 2)));
  std::string layout;
  if (!SysValueGetString("EAN", index, layout)) return false;
  layout.resize(std::min(layout.size(), kTemplateLength));
  if (!TemplateRun(layout, barcode, 'P', plu)) return false;
  uint64_t pence = 0;
  if (!TemplateRun(layout, barcode, 'C', pence)) return false;
  price = static_cast<int32_t>(std::min<uint64_t>(pence, std::numeric_limits<int32_t>::max()));
  return true;
}

bool EanLookup(const std::string& barcode, uint64_t& plu, int32_t& price) {
  price = 0;
  if (barcode.empty()) return false;
  if (EanTemplateDecode(barcode, plu, price)) return true;
  price = 0;
  std::string code = barcode;
  if (IniOr("EANEMBEDDEDPRICE", 1)) {
    if (code.rfind("002", 0) == 0) BlankPriceDigits(code, 9);
    else if (code.rfind("020", 0) == 0) BlankPriceDigits(code, 10);
  }
  CBarc barcodes;
  if (barcodes.Equ(code.c_str())) {
    plu = barcodes.m_Rec.PLU;
    return true;
  }
  plu = LeadingNumber(barcode);
  if (Modes().pluEdit) return true;
  CProduct product;
  if (product.Equ(plu)) return true;
  // Only a code that can be a product number is offered to PLU learn.
  const bool number = std::all_of(barcode.begin(), barcode.end(), IsDigit) && plu > 0 && plu <= kPLUMax;
  bool made = false;
  const bool quiet = number && PluLearnOffered(plu, &made);
  if (made) return true;
  DevBeep(300);
  if (!quiet) GlobalMsgBox().MessageOk("EAN handling", "%s", "Barcode not on file");
  return false;
}
