// The department split of a sale for the serial hotel links: the sale's value per department (at most
// 50), promotions to their own department or spread over the discountable departments, deal
// adjustments spread over the deal's departments; and the share of a payment per department.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class CTransaction;
struct item5_def;

namespace hotelsplit {

constexpr int kMaxDepartments = 50;

// The promotion of a promotion PLU (100000000000900 + 1 to 99, on the whole 64-bit PLU); 0 for another.
int PromoOfPlu(uint64_t plu);
// A line of a mix-and-match line kind or with the promotion-line mark.
bool IsPromoLine(const item5_def& it);

struct Department {
  int number = 0;
  int64_t total = 0;       // pence
  int64_t weight = 0;      // the discountable value (promotion spread)
  int64_t deal = 0;        // the discountable value of the pending deal
};

struct Options {
  bool plainOnly = false;  // deal adjustments and promotion lines are not spread (Micros's groups)
  // The key of a product's department (Micros: its group); empty: the department itself.
  std::function<int(int dept)> key;
};

// The split in the order the departments were met; empty when nothing is to post. A product that is
// not found is logged "TDS: err %llu" and skipped.
std::vector<Department> Split(const CTransaction& tran, const Options& options = {});

// Spreads `amount` over the departments by `weight` of each (truncated shares); the department that
// had the largest total before, among those with a weight, takes the remainder. Nothing when the
// weights sum to 0.
void Spread(std::vector<Department>& departments, int64_t amount, int64_t Department::*weight);

// A payment of `amount` shared over the departments by their totals (truncated shares, the last
// department takes the remainder).
std::vector<int64_t> Shares(const std::vector<Department>& departments, int64_t amount);

}  // namespace hotelsplit
