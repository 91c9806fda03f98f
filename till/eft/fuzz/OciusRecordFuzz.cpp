// A result record of the Ocius terminal or bill manager as any bytes: parsed into a payment, plain and as
// a refund adding to a gratuity (an amount that is not one, or past the limit, refuses the record); then
// its lines as a bill's text for the terminal, in blocks and not.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/eft/Ocius.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;   // the refusals' log lines
  const std::string text(reinterpret_cast<const char*>(data), size);
  EftRecord r;
  ocius::ParseResult(text, r);
  r = EftRecord{};
  r.flags = ocius::kRefundFlag;
  r.payment.PayFlags = ocius::kGratuityAdd;
  r.payment.Gratuity = static_cast<int32_t>(ocius::kAmountLimit);
  ocius::ParseResult(text, r);
  std::vector<std::string> lines;
  for (size_t from = 0; from <= text.size();) {
    const size_t nl = text.find('\n', from);
    lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  ocius::BillTextFromLines(lines, true);
  ocius::BillTextFromLines(lines, false);
  return 0;
}
