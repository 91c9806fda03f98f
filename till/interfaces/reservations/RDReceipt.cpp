// The receipt the reservation service is given when a booking closes: the lines sold on its bills,
// summed by product and unit price in the order first met.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

namespace {

constexpr size_t kRDReceiptLines = 1000;
constexpr uint64_t kRDGiftCardPlu = 100000000000200ull, kRDReceiptOpener = 100000000060000ull;

struct RD_ReceiptLine {
  uint64_t plu = 0;
  double quantity = 0;
  int32_t price = 0;
};

// The entries in order and their index by (PLU, unit price): a booking's bills are summed line by line.
struct RDReceipt {
  std::vector<RD_ReceiptLine> lines;
  std::map<std::pair<uint64_t, int32_t>, size_t> index;
};

RDReceipt& Receipt() {
  static RDReceipt* r = new RDReceipt;
  return *r;
}

// Lines the service never hears of: voids, continuation texts, lines kept from outside systems, the
// gift card and the opener, and the system lines that are neither offers nor discounts.
bool RDLineSkipped(const item5_def& it) {
  using namespace itemflags;
  if (IsVoid(it) || (it.LineFlags & kContinuation) || DifferKind(it) == 1) return true;
  if (it.PluID == kRDGiftCardPlu || it.PluID == kRDReceiptOpener) return true;
  if (it.ProdType == kProdTypeSystem && !(it.LineFlags & kMixMatch) && SubtotalKind(it) == 0 && DifferKind(it) != 2)
    return true;
  return (it.ProdType == 31 || it.ProdType == 40 || it.ProdType == 41) && it.Amount == 0;
}

}  // namespace

void CRD_Control::ReceiptLinesClear() {
  Receipt().lines.clear();
  Receipt().index.clear();
}

bool CRD_Control::ReceiptInfoUpdate(const CTransaction& t) {
  RDReceipt& r = Receipt();
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (RDLineSkipped(it)) continue;
    const auto key = std::make_pair(it.PluID, it.Price);
    auto found = r.index.find(key);
    if (found == r.index.end()) {
      if (r.lines.size() >= kRDReceiptLines) {
        LogPrintf("CRD_Control::ReceiptInfoUpdate too many PLUs!");
        return false;
      }
      found = r.index.emplace(key, r.lines.size()).first;
      r.lines.push_back({it.PluID, 0, it.Price});
    }
    r.lines[found->second].quantity += it.Quantity;
  }
  return true;
}

std::string CRD_Control::ReceiptXml() {
  pugi::xml_document doc;
  pugi::xml_node items = doc.append_child("Receipt").append_child("Items");
  for (const RD_ReceiptLine& line : Receipt().lines) {
    pugi::xml_node item = items.append_child("Item");
    CProduct product;
    const std::string description = product.Equ(line.plu)
                                        ? product.GetDescription()
                                        : brenlo::text::Format("PLU %d ?????", static_cast<int>(line.plu & 0xFFFFFFFFu));
    item.append_child("Description").text().set(description.c_str());
    const double whole = std::round(line.quantity);
    const std::string quantity = std::fabs(line.quantity - whole) < 0.0001
                                     ? brenlo::text::Format("%ld", static_cast<long>(whole))
                                     : brenlo::text::Format("%3f", line.quantity);
    item.append_child("Quantity").text().set(quantity.c_str());
    item.append_child("Price").text().set(brenlo::text::Format("%.2f", line.price / 100.0).c_str());
  }
  std::string out;
  struct Writer : pugi::xml_writer {
    std::string* to;
    void write(const void* data, size_t size) override { to->append(static_cast<const char*>(data), size); }
  } writer;
  writer.to = &out;
  doc.first_child().print(writer, "", pugi::format_raw);
  return out;
}
