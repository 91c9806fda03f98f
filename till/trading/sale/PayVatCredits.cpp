/*
 * Reads the "PAYVATCREDITS" setting into a table of one rate index for each payment method from 1
 * to 50, which GetPayVatCreditRate then answers from, with -1 for a method that has none.
 */
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "till/base/Settings.h"
#include "till/trading/sale/PaymentScreen.h"

namespace {

struct VatCredits {
  // 51 entries let the method number index the table directly; entry 0 stays unused.
  std::array<int16_t, 51> rate{};
  bool inForce = false;
};

VatCredits& Credits() {
  static VatCredits credits;
  return credits;
}

}  // namespace

void PayVatCreditsLoad() {
  VatCredits& c = Credits();
  c.rate.fill(-1);
  c.inForce = false;
  std::string text;
  if (IniGetString(nullptr, "PAYVATCREDITS", text) != 0) return;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find_first_of(", ", at);
    const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (token.empty()) continue;
    const int method = std::atoi(token.c_str());
    if (method < 1 || method > 50) continue;
    static const char* const kLetters = "ABCDEF";
    const char* letter = std::strchr(kLetters, token.back());
    // The last character picks the rate: "3B, 7" gives method 3 rate 1 and, having no letter,
    // method 7 rate 0. A method listed twice keeps its last rate.
    c.rate[static_cast<size_t>(method)] = static_cast<int16_t>(letter && *letter ? letter - kLetters : 0);
    c.inForce = true;
  }
}

int GetPayVatCreditRate(int method) {
  const VatCredits& c = Credits();
  if (!c.inForce || method < 1 || method > 50) return -1;
  return c.rate[static_cast<size_t>(method)];
}

bool PayVatCreditsEnabled() { return Credits().inForce; }
