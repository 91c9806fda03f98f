/*
 * Matches sold bills to history rows by transaction number and sums both by till. Reconcile first
 * gathers the ledger lines and history rows into maps by number, adding every line to its till's
 * sums, then walks both maps for numbers that disagree, and last compares the sums to set the
 * verdicts. ReconText turns that result into text, and ReconLedgerNumber makes a transaction
 * number from a printed one. Nothing is kept between calls.
 */
#include "till/consolidation/SiteRecon.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace brenlo::consolidation {

namespace {

int TillOf(uint32_t trn) { return static_cast<int>(trn >> 24); }

// The sign is printed apart because the whole part loses it below one unit: -5 divides to 0 and
// -5, and comes out as "-0.05".
std::string Money(int64_t cents) {
  const int64_t whole = cents / 100, part = cents % 100;
  return brenlo::text::Format("%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(whole < 0 ? -whole : whole),
                              static_cast<long long>(part < 0 ? -part : part));
}

void Add(ReconCount& to, int64_t cents) {
  ++to.count;
  to.cents += cents;
}

// A number as the ledgers print it: the till, then the sequence in six digits.
long long Printed(uint32_t trn) { return static_cast<long long>(trn >> 24) * 1000000 + (trn & 0xffffff); }

bool Same(const ReconCount& a, const ReconCount& b) { return a.count == b.count && a.cents == b.cents; }

// The line of a till, made on first use: a bill may belong to a till the site has no root of.
ReconTill& LineOf(std::map<int, ReconTill>& of, int till) {
  ReconTill& t = of[till];
  t.till = till;
  return t;
}

}  // namespace

// The till must fit the top byte, hence the limit of 255. 3000042 splits into till 3 and sequence
// 42, giving 0x0300002a. A sequence of 0 is accepted, and trn is left untouched on false.
bool ReconLedgerNumber(long long printed, uint32_t& trn) {
  if (printed <= 0) return false;
  const long long till = printed / 1000000, seq = printed % 1000000;
  if (till < 1 || till > 255) return false;
  trn = (static_cast<uint32_t>(till) << 24) + static_cast<uint32_t>(seq);
  return true;
}

ReconReport Reconcile(const ReconInput& in, const std::set<int>& tills) {
  std::map<uint32_t, std::pair<int, int64_t>> sold;   // number -> (ledger lines, value of the first)
  std::map<uint32_t, std::pair<int, int64_t>> rows;   // number -> (history rows, value of the first)
  std::map<int, ReconTill> of;
  for (int t : tills) LineOf(of, t);
  for (const ReconBill& b : in.ledger) {
    // emplace stores the value only for a new number, so a repeat raises the count but keeps the
    // first value. The till's sum still takes every line: one number at 250 and again at 300 adds
    // 2 and 550.
    auto [it, fresh] = sold.emplace(b.trn, std::make_pair(0, b.cents));
    ++it->second.first;
    Add(LineOf(of, TillOf(b.trn)).sold, b.cents);
  }
  for (const ReconRow& r : in.history) {
    auto [it, fresh] = rows.emplace(r.trn, std::make_pair(0, r.cents));
    ++it->second.first;
    Add(LineOf(of, TillOf(r.trn)).history, r.cents);
  }
  // Key 0 holds the figure for all tills and is compared on its own below, so it must not become a
  // till's line.
  for (const auto& [till, count] : in.totals)
    if (till != 0) LineOf(of, till).totals = count;

  for (const auto& [trn, s] : sold) {
    ReconTill& t = LineOf(of, TillOf(trn));
    const auto r = rows.find(trn);
    // A number doubled on both sides is still listed once.
    if (s.first > 1 || (r != rows.end() && r->second.first > 1)) t.twice.push_back(trn);
    // A history row settles the bill even if its number is also on the way.
    if (r != rows.end()) {
      if (r->second.second != s.second) t.valueDiffers.push_back(trn);
    } else if (in.onTheWay.count(trn)) {
      ++t.onTheWay;
    } else {
      t.lost.push_back(trn);
    }
  }
  for (const auto& [trn, r] : rows) {
    // Sold numbers were judged in the loop above; taking them again would list their doubles
    // twice.
    if (sold.count(trn)) continue;
    ReconTill& t = LineOf(of, TillOf(trn));
    t.stray.push_back(trn);
    if (r.first > 1) t.twice.push_back(trn);
  }

  ReconReport report;
  report.ok = true;
  for (auto& [till, t] : of) {
    // Both loops append to this list, so it needs sorting; the other lists are filled in map order
    // already.
    std::sort(t.twice.begin(), t.twice.end());
    // A bill on the way names no fault but still keeps the till from being ok.
    t.ok = t.onTheWay == 0 && t.lost.empty() && t.twice.empty() && t.stray.empty() && t.valueDiffers.empty() &&
           Same(t.history, t.sold) && Same(t.totals, t.sold);
    report.ok = report.ok && t.ok;
    report.sold.count += t.sold.count;
    report.sold.cents += t.sold.cents;
    report.tills.push_back(t);
  }
  // Without an entry for 0 the total stays at zero, which matches only if the sold count and cents
  // are zero too.
  const auto all = in.totals.find(0);
  if (all != in.totals.end()) report.allTotals = all->second;
  report.allTillsOk = Same(report.allTotals, report.sold);
  report.ok = report.ok && report.allTillsOk;
  return report;
}

std::string ReconText(const ReconReport& report) {
  std::string out;
  auto numbers = [&](const char* what, const std::vector<uint32_t>& list) {
    if (list.empty()) return;
    out += brenlo::text::Format("  %s:", what);
    for (uint32_t trn : list) out += brenlo::text::Format(" %lld", Printed(trn));
    out += '\n';
  };
  for (const ReconTill& t : report.tills) {
    out += brenlo::text::Format(
        "till %d: sold %lld %s, history %lld %s, totals %lld %s, on the way %d, lost %zu, twice %zu, stray %zu, %s\n",
        t.till, static_cast<long long>(t.sold.count), Money(t.sold.cents).c_str(),
        static_cast<long long>(t.history.count), Money(t.history.cents).c_str(), static_cast<long long>(t.totals.count),
        Money(t.totals.cents).c_str(), t.onTheWay, t.lost.size(), t.twice.size(), t.stray.size(),
        t.ok ? "ok" : "DIFFERS");
    numbers("in no total", t.lost);
    numbers("given twice", t.twice);
    numbers("in the history with no sale", t.stray);
    numbers("in the history at another value", t.valueDiffers);
  }
  out += brenlo::text::Format("all tills: sold %lld %s, totals %lld %s, %s\n", static_cast<long long>(report.sold.count),
                              Money(report.sold.cents).c_str(), static_cast<long long>(report.allTotals.count),
                              Money(report.allTotals.cents).c_str(), report.allTillsOk ? "ok" : "DIFFERS");
  return out;
}

}  // namespace brenlo::consolidation
