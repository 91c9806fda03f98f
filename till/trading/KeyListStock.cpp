// Stock figures on product keys: the remaining stock of a product under a stock limit in a corner zone
// of its key, refreshed by the master poll once a second.
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/screen/Touch.h"
#include "till/trading/KeyList.h"
#include "till/transaction/StockLimits.h"

namespace {

constexpr int kProductKey = 21;
constexpr int kStockZone = 3;

// The figure of a product key: its stock, or kRemoved for a product without a limit (and any other key).
float StockFigure(const PItem_def& c) {
  float stock = C86Feature::kRemoved;
  if (c.FuncType != kProductKey || c.value <= 0) return C86Feature::kRemoved;
  return C86Feature::Lookup(static_cast<uint64_t>(c.value), stock) ? stock : C86Feature::kRemoved;
}

// The set-stock mode puts a zone on every product key, with or without a figure.
bool WantsZone(const PItem_def& c, float figure, bool setting) {
  return figure != C86Feature::kRemoved || (setting && c.FuncType == kProductKey && c.value > 0);
}

}  // namespace

void CYQList2::CollectStockCells() {
  if (proxy_ || !loaded_) return;
  CKWOwnerLocker hold(lock_, 1);
  stockCells_.clear();
  const bool setting = C86Feature::SetStockMode();
  for (int cell = 0; cell < perPage_; ++cell) {
    const PItem_def* c = CellAt(cell);
    if (!c || c->covered) continue;
    if (c->stockShown || WantsZone(*c, StockFigure(*c), setting)) stockCells_.push_back(cell);
  }
}

void CYQList2::RefreshStock() {
  if (proxy_ || !loaded_) return;
  CKWOwnerLocker hold(lock_, 1);
  const bool setting = C86Feature::SetStockMode();
  for (int cell : stockCells_) {
    PItem_def* c = CellAt(cell);
    if (!c) continue;
    const float figure = StockFigure(*c);
    // The mode's end takes the empty zones away again, without a change of figure.
    if (figure != c->stockQuantity || c->stockChanged || WantsZone(*c, figure, setting) != (c->stockShown != 0)) {
      c->stockQuantity = figure;
      DrawStockZone(cell);
    }
    c->stockChanged = 0;
  }
}

void CYQList2::DrawStockZone(int cell) {
  CKWOwnerLocker hold(lock_, 1);
  PItem_def* c = CellAt(cell);
  if (!c) return;
  auto& t = TouchApi();
  const std::string panel = pagePanel_ + ".K";
  const char* p = panel.c_str();
  const bool figure = c->stockQuantity != C86Feature::kRemoved;
  const bool wanted = WantsZone(*c, c->stockQuantity, C86Feature::SetStockMode());
  if (c->stockShown && !wanted) {
    KWTRect none{0, 0, 0, 0};
    t.KWTZoneSize(p, cell, kStockZone, &none);
    t.KWTZoneBorder(p, cell, kStockZone, 0, 0);
    c->stockShown = 0;
  } else if (!c->stockShown && wanted) {
    // The bottom-right corner, of the same size on a key that spans several cells.
    const int cols = c->columnsSpanned > 0 ? c->columnsSpanned : 1;
    const int rows = c->rowsSpanned > 0 ? c->rowsSpanned : 1;
    KWTRect corner{100 - width86_ / cols, 100 - height86_ / rows, 100, 100};
    t.KWTZoneSize(p, cell, kStockZone, &corner);
    t.KWTZoneForeColor(p, cell, kStockZone, fore86_);
    t.KWTZoneBackColor(p, cell, kStockZone, back86_);
    t.KWTZoneBorder(p, cell, kStockZone, border86_ ? 1 : 0, fore86_);
    if (fontSize86_ > 0) t.KWTSetFont(p, cell, kStockZone, fontSize86_, bold86_ ? "B" : "N");
    c->stockShown = 1;
  }
  const std::string text = c->stockShown && figure ? brenlo::text::Format("%.4g", c->stockQuantity) : std::string();
  t.KWTCellWrt(p, cell, kStockZone, text.c_str(), 1, 1, 1);
}

std::vector<int> CYQList2::StockCells() const {
  CKWOwnerLocker hold(lock_, 1);
  return stockCells_;
}
