// A bill divided evenly N ways into parts, and the parts merged back: what the till's split screen and
// the hand-held devices share. A part is marked by its split divisor (`SplitWays`, the number of parts)
// and its origin (`trnsplit`, the divided bill's number); part 0 carries `kNSplitFirst`, and a part that
// took its siblings back carries `kNWayReMerged`.
#pragma once

class CTransaction;

namespace nway {

// A line kept whole in every part and outside the totals (PromoFlags bit 0).
inline constexpr unsigned kFixedLine = 1u << 0;

struct PartRules {
  // Lines left out of the parts besides the voided ones: those that take no discount.
  bool leaveNonDiscountable = false;
};

// Fills part k of `ways` from the source: each line's share of quantity and value (the extra pence go
// round the parts from where the line before left them, so that the shares of a line add up to it), its
// divisor multiplied by `ways`; the prepayments' shares, the free texts and time plans, the customer,
// the covers' share, the marks above and a start time of now.
void FillPart(CTransaction& part, const CTransaction& source, int ways, int k, const PartRules& rules = {});

bool IsPart(const CTransaction& t);
bool ReMerged(const CTransaction& t);
// The first line at which the two bills hold different products; -1 when they match line by line.
int FirstDifferentLine(const CTransaction& a, const CTransaction& b);
// Adds the part's shares of the divided lines to `into` (its sibling).
void AddShares(CTransaction& into, const CTransaction& part);
// Lines whose every share came back are whole again.
void ResetWholeLines(CTransaction& t);

}  // namespace nway
