// What the history script and the consolidation's folds read of a product, each product read from the
// configuration database once while the cache lives: a sale rings the same products on many lines, and
// a consolidation pass folds many sales of the same products.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

struct ProductFacts {
  bool found = false;   // the product exists
  std::string description;
  int prodType = 0;
  int prodCat = 0;
  int dept = 0;
  int discount = 1;     // the product may be discounted
  int32_t prices[10] = {};   // the prices of bands 0 to 9 in minor units
  int32_t Price(int band) const { return band >= 0 && band < 10 ? prices[band] : 0; }
};

class ProductFactsCache {
 public:
  // The product's facts, read at the first ask; a missing product is remembered as not found.
  const ProductFacts& Get(uint64_t plu);
  // Forgets every product, so that changes made since show at the next ask.
  void Clear() { facts_.clear(); }

 private:
  std::unordered_map<uint64_t, ProductFacts> facts_;
};
