// The loyalty requests of a device: a card asked at the loyalty host (141), the host's answer polled
// (142), and a card put on a table's bill the device holds (143), through the till's loyalty schemes.
//
// The poll's good answer, payload offsets: 1-2 0, 3-8 zero, 9-28 the card number, 29-36 the card's
// flags, scheme, promotion and macro (16 bits each), 37 1 when the card is accepted, 38-53 its points,
// their value, the points spent and awarded (32 bits each), 54-73 zero, 74-237 the host's first four
// text lines, 41 bytes each (40 characters and a NUL).
#include <cstring>
#include <string>

#include "till/interfaces/LoyaltyRequests.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Put;

constexpr int kPollAnswerSize = 238, kPollLineAt = 74, kPollLineSize = 41;

// The card number at `at`: up to its NUL, the payload's end or `most` characters.
std::string LoyaltyCardText(const CYQExtProcess::Request& r, int at, int most) {
  std::string card;
  for (int i = at; i < r.n && i < at + most && r.p[i] != 0; ++i) card += static_cast<char>(r.p[i]);
  return card;
}

void LoyaltyPollAnswer(CYQExtProcess::Request& r, const memberblk_def& card) {
  std::memset(r.reply + 1, 0, kPollAnswerSize - 1);
  const std::string number = FixedGet(card.Card);
  std::memcpy(r.reply + 9, number.data(), std::min<size_t>(number.size(), 20));
  const uint16_t words[] = {card.Flags, static_cast<uint16_t>(card.SchemeNo), static_cast<uint16_t>(card.Promotion),
                            static_cast<uint16_t>(card.LoyMacro)};
  for (int i = 0; i < 4; ++i) Put<uint16_t>(r.reply + 29 + 2 * i, words[i]);
  r.reply[37] = (card.Flags & loycardflags::kAccepted) ? 1 : 0;
  const int32_t values[] = {card.Points, card.Value, card.Spent, card.Awarded};
  for (int i = 0; i < 4; ++i) Put<int32_t>(r.reply + 38 + 4 * i, values[i]);
  for (int i = 0; i < 4; ++i) {
    const std::string line = FixedGet(card.Lines[static_cast<size_t>(i)]);
    std::memcpy(r.reply + kPollLineAt + kPollLineSize * i, line.data(), std::min<size_t>(line.size(), kPollLineSize - 1));
  }
  r.SetLength(kPollAnswerSize);
}

}  // namespace

void CYQExtProcess::Loyalty(Request& r) {
  if (r.code == 141) {
    if (r.Has(2) && r.p[1] != 0)
      return SetError(r, -77 & 0xFFFF, "CYQExtProcess::ProcessLoyaltyRequest invalid subtype (%d)", r.p[1]);
    if (Short(r, 9)) return;
    memberblk_def card{};
    std::string why;
    if (!LoyaltyCheckCardScheme(LoyaltyCardText(r, 8, 19).c_str(), false, &card, &why))
      return SetError(r, 1, "CYQExtProcess::ProcessLoyaltyRequest: %s", why.c_str());
    if (const int error = CYQLoyalty2::RequestStart(&card))
      return SetError(r, -78 & 0xFFFF, "CYQExtProcess::ProcessLoyaltyRequest: RequestStart fail (%d)", error);
    return SetError(r, 0, "%s", "");
  }
  if (r.code == 142) {
    if (r.Has(2) && r.p[1] > 1)
      return SetError(r, -79 & 0xFFFF, "CYQExtProcess::ProcessLoyaltyPoll invalid subtype (%d)", r.p[1]);
    if (Short(r, 3)) return;
    memberblk_def card{};
    FixedSet(card.Card, LoyaltyCardText(r, 2, 20));
    std::string image, error;
    int result = 0;
    const int state = r.p[1] == 1 ? loyrequest::kAfterLogDone : loyrequest::kRequestDone;
    if (!CYQLoyalty2::PollRequest(&card, state, &image, &error, &result)) return SetError(r, 1, "Waiting");
    if (result != 0) return SetError(r, (result == 1 ? 1001 : result) & 0xFFFF, "%s", error.c_str());
    return LoyaltyPollAnswer(r, card);
  }
  // 143: the card checked into the bill's loyalty data, within the scheme's usage limits.
  if (Short(r, 13)) return;
  const int table = r.U16(2), split = r.U16(4);
  hh::Opened t = hh::OpenExisting(r, table, split, {1931, "Table %d open error %d", 1932, "Table %d load error %d"});
  if (!t) return;
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  if (t->head.ExtDevice != 0 && t->head.ExtDevice != r.partner->id) {
    reg.TableUnlock(*t);
    return SetError(r, 1970, "Table %d not opened by this device", table);
  }
  std::string why;
  if (!LoyaltyCheckCardScheme(LoyaltyCardText(r, 12, 19).c_str(), false, &t->member, &why)) {
    reg.TableUnlock(*t);
    return SetError(r, 1901, "CYQExtProcess::ProcessLoyaltyAssign: %s", why.c_str());
  }
  if (!CYQLoyalty2::CheckLoyUsage(t.get(), nullptr, &why)) {
    reg.TableUnlock(*t);
    return SetError(r, 1902, "%s", why.c_str());
  }
  t->head.TillActive = 0;
  t->Save();
  reg.TranDispatch(*t);
  SetError(r, 0, "%s", "");
}
