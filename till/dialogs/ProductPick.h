// The product pick list: while the operator types the start of a description into the text entry, a
// page of products in description order follows the text above the entry line; paging and a touch on
// a row pick a product. Also the helper that puts the system's product name into texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"

class CProductPick : public CProduct {
 public:
  static constexpr uint64_t kEmptyRow = ~uint64_t{0};

  CProductPick();
  ~CProductPick() override;

  // Each nonzero when the query found a row (the object then holds it).
  int First();
  int FromText(const std::string& text);
  int FromPlu(uint64_t plu);
  int Before();
  void Fill(int found);
  int OnEntry(int type, const char* text);

  uint64_t Chosen() const { return chosen_; }
  const std::vector<uint64_t>& Rows() const { return rows_; }

 private:
  int FromDescription(const std::string& description);
  std::string RowText();
  void EmptyRows();

  std::vector<uint64_t> rows_;
  int rowCount_ = 0;
  uint64_t chosen_ = 0;
  int pluLength_ = 14;
};

// The chosen PLU, 0 when none.
uint64_t ProductPick();

// "${N}" and "${n}" become the system name; the whole text upper-cased when upper is set.
std::string& ExpandProductName(std::string& out, const char* text, int upper);
std::string& ExpandProductNameInPlace(std::string& text, int upper);
