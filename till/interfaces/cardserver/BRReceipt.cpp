// The card's lines on the receipt, and the card number of a smart card.
#include <string>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/peripherals/SCControl.h"
#include "till/transaction/Transaction.h"

namespace {

// Which card lines print: balance, points balance, value of the new points, points earned, value of the
// redeemed points, points redeemed ("1" prints).
std::string ReceiptSelection(int cardType) {
  std::string selection;
  if (cardType == 2 && IniGetString(nullptr, "BR_RECEIPTSELGIFT", selection) == 0 && !selection.empty())
    return selection;
  if (IniGetString(nullptr, "BR_RECEIPTSEL", selection) == 0 && !selection.empty()) return selection;
  return "100101";
}

}  // namespace

int BRPrintCardSection(const CTransaction& tran, std::string& out, int width) {
  if (!BRCardAttached(tran)) return 0;
  const CBR_Card c = BRCardOf(tran.member);
  const std::string selection = ReceiptSelection(c.cardType);
  auto on = [&](size_t n) { return n < selection.size() && selection[n] == '1'; };
  auto money = [](int32_t amount) { return std::string(brenlo::text::TrimBlanks(brenlo::printing::MoneyText(amount))); };
  using brenlo::text::Format;
  out += std::string(static_cast<size_t>(width > 0 ? width : 0), ' ');
  out += '\n';
  out += Format("CARD: %s\n", BRText(c.cardNumber).c_str());
  out += '\n';
  if (on(0)) out += Format("BALANCE: %18s\n", money(c.balance).c_str());
  if (on(1)) out += Format("POINTS BALANCE: %11d\n", static_cast<int>(c.points));
  if (on(2)) out += Format("NEW POINTS VALUE: %9s\n", money(c.newPointsValue).c_str());
  if (on(3)) out += Format("POINTS EARNED:  %11d\n", static_cast<int>(c.newPoints));
  if (on(4)) out += Format("REDEEMED VALUE: %11s\n", money(c.redeemedPointsValue).c_str());
  if (on(5)) out += Format("POINTS REDEEMED: %10d\n", static_cast<int>(c.redeemedPoints));
  out += '\n';
  return 1;
}

int BRSmartCardNumber(std::string& out) {
  static const int mode = [] {
    int m = 1;
    return IniGetInt(nullptr, "BR_SC_UIDMODE", &m) == 0 ? m : 1;
  }();
  uint8_t uid[20] = {};
  int n = static_cast<int>(sizeof uid);
  CDevSCControl::GetUID(uid, n, mode);   // BR_SC_UIDMODE not 0: last byte first
  n = n < static_cast<int>(sizeof uid) ? n : static_cast<int>(sizeof uid);
  if (n < 4) {
    if (n > 0) LogPrintf("BRSmartCardNumber: the card's identifier has %d bytes, fewer than four", n);
    out.clear();
    return 0;
  }
  // The first four bytes as a little-endian number.
  const uint32_t value = uint32_t{uid[0]} | uint32_t{uid[1]} << 8 | uint32_t{uid[2]} << 16 | uint32_t{uid[3]} << 24;
  out = brenlo::text::Format("%08X", value);
  return 1;
}
