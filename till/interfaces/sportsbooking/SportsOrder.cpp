// The program's order file: read once steady, checked whole, its products brought up to date, and its
// lines added to the sale.
#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/opdb/Distribute.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

constexpr size_t kMostOrderBytes = 4u << 20;   // an order file past this is not an order
constexpr size_t kMostLines = 500;             // order lines taken at most
constexpr long long kMostPence = 100000000;    // a price or value past a million pounds is refused
constexpr long long kMostQty = 9999;

// A whole number of a child's text within [low, high]: false when missing or not one.
bool OrderNumber(const pugi::xml_node& parent, const char* name, long long low, long long high, long long& out) {
  const pugi::xml_node node = parent.child(name);
  if (!node) return false;
  std::string text = node.text().get();
  return brenlo::text::ParseInt(text, out) && out >= low && out <= high;
}

bool OrderPlu(const std::string& text, uint64_t& plu) {
  if (text.empty() || text.size() > 19) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  plu = std::strtoull(text.c_str(), nullptr, 10);
  return plu != 0;
}

std::string OrderCut(const std::string& text, size_t most) { return text.size() > most ? text.substr(0, most) : text; }

}  // namespace

void CSportsBooker::ResetOrder() {
  lines_.clear();
  orderId_ = userId_ = 0;
  customer_.clear();
  error_ = 0;
  errorText_.clear();
  seenSize_ = 0;
  seenTime_ = -1;
  if (!orderFile_.empty()) brenlo::file::FileRemove(orderFile_);
}

int CSportsBooker::ParseOrder(const std::string& text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
  if (!parsed) {
    LogPrintf("%s %d@%d %s", "SportsBooker", static_cast<int>(parsed.status), static_cast<int>(parsed.offset),
              parsed.description());
    return Fail(10000);
  }
  auto fault = [this](int code) {
    LogPrintf("%s error %d", "SportsBooker", code);
    return Fail(code);
  };
  const pugi::xml_node root = doc.child("PexonPOSTransfer");
  if (!root) return fault(10005);
  const pugi::xml_node booking = root.child("Booking");
  if (!booking) return fault(10010);
  const pugi::xml_node order = booking.child("OrderId");
  long long orderId = 0, userId = 0;
  if (!order || !brenlo::text::ParseInt(order.text().get(), orderId) || orderId < 0 || orderId > 0x7FFFFFFF)
    return fault(10020);
  if (!OrderNumber(booking, "UserId", 0, 0x7FFFFFFF, userId)) return fault(10030);
  std::vector<Item0> lines;
  for (pugi::xml_node it = booking.child("Item"); it; it = it.next_sibling("Item")) {
    if (lines.size() >= kMostLines) break;
    Item0 line;
    item5_def& item = line.item;
    if (!it.child("PLUID")) return fault(10100);
    if (!OrderPlu(it.child("PLUID").text().get(), item.PluID)) return fault(10101);
    if (!it.child("Desc")) return fault(10102);
    line.description = OrderCut(it.child("Desc").text().get(), 40);
    long long unit = 0, qty = 0, value = 0, vat = 0, dept = 0;
    if (!OrderNumber(it, "UnitPrice", -kMostPence, kMostPence, unit)) return fault(10103);
    if (!OrderNumber(it, "Qty", -kMostQty, kMostQty, qty)) return fault(10104);
    if (!OrderNumber(it, "Price", -kMostPence, kMostPence, value)) return fault(10105);
    if (!OrderNumber(it, "VAT", 1, 26, vat)) return fault(10106);
    // The department is optional: one that is not a department number leaves the template's.
    if (!OrderNumber(it, it.child("Dept") ? "Dept" : "DeptID", 0, 65535, dept)) dept = 0;
    line.date = OrderCut(it.child("Date").text().get(), 40);
    item.QuantityOriginal = item.Quantity = static_cast<float>(qty);
    item.SplitByD = item.SplitByN = 1;
    item.Price = static_cast<int32_t>(unit);
    item.Amount = static_cast<int32_t>(value);
    if (value < 0) item.LineFlags |= itemflags::kRefund;
    item.VATBand = static_cast<uint8_t>(vat - 1);
    item.dptno = static_cast<uint16_t>(dept);
    item.ExtAdded |= 1;
    item.PluFlags &= static_cast<uint16_t>(~itemflags::kShowDescriptionWithFreetext);
    lines.push_back(std::move(line));
  }
  const pugi::xml_node name = root.child("AdditionalInformation").child("xml").child("Order").child("User").child("Name");
  customer_ = OrderCut(name.text().get(), 40);
  orderId_ = static_cast<uint32_t>(orderId);
  userId_ = static_cast<uint32_t>(userId);
  lines_ = std::move(lines);
  return 1;
}

int CSportsBooker::UpdateProducts() {
  CProduct templ;
  if (!templ.Equ(templatePlu_)) return Fail(1035, Format("Template PLU %llu not available",
                                                         static_cast<unsigned long long>(templatePlu_)));
  const prod_def model = templ.m_Rec;
  const std::string modelText = templ.GetDescription();
  int32_t prices[10];
  for (int band = 0; band < 10; ++band) prices[band] = templ.getPrice(band);
  int modelGroup = 0;
  {
    CDept dept;
    if (dept.Equ(model.Dept)) modelGroup = dept.m_Rec.GrpNo;
  }
  std::map<uint16_t, uint16_t> groups;   // department -> its group
  for (Item0& line : lines_) {
    item5_def& item = line.item;
    const unsigned long long plu = item.PluID;
    CProduct product;
    bool save = false;
    if (!product.Equ(item.PluID)) {
      if (!product.AddNew()) return Fail(1035, Format("Product %llu could not be added", plu));
      product.m_Rec = model;
      for (int band = 0; band < 10; ++band) product.setPrice(band, prices[band]);
      product.m_Rec.PLU = item.PluID;
      product.m_Rec.VAT = item.VATBand;
      if (item.dptno) product.m_Rec.Dept = item.dptno;
      product.m_Rec.ProdType = '+';
      product.m_Rec.PriceType = 0;
      product.SetDescription(line.description.c_str());
      LogPrintf("CSportsBooker::Probe PLU %lld added", static_cast<long long>(plu));
      save = true;
    } else if (product.GetDescription() != line.description || (item.dptno && product.m_Rec.Dept != item.dptno) ||
               product.m_Rec.VAT != item.VATBand) {
      LogPrintf("CSportsBooker::Probe PLU %lld change description", static_cast<long long>(plu));
      LogPrintf("from %s", product.GetDescription().c_str());
      LogPrintf("to   %s", line.description.c_str());
      product.SetDescription(line.description.c_str());
      save = true;
    }
    if (save) {
      const size_t shortMost = sizeof product.m_Rec.Description - 1;
      const std::string shortText = line.description.substr(0, shortMost);
      std::memset(product.m_Rec.Description, 0, sizeof product.m_Rec.Description);
      std::memcpy(product.m_Rec.Description, shortText.data(), shortText.size());
      if (!product.Update(0)) {
        LogPrintf("SportsBooker: product %llu not saved", plu);
      } else {
        ProductSetDescription(item.PluID, line.description.c_str());
        brenlo::opdb::DB1Distribute(product, Format("PROD%llu", plu).c_str());
      }
    }
    item.ProdCat = product.m_Rec.ProdCat;
    item.ProdType = product.m_Rec.ProdType;
    if (!item.dptno) {
      item.dptno = model.Dept;
      item.grpno = static_cast<uint16_t>(modelGroup);
    } else {
      // An order's lines mostly share a few departments: each is read once.
      auto known = groups.find(item.dptno);
      if (known == groups.end()) {
        CDept dept;
        known = groups.emplace(item.dptno, dept.Equ(item.dptno) ? dept.m_Rec.GrpNo : 0).first;
      }
      item.grpno = known->second;
    }
  }
  return 1;
}

int CSportsBooker::Probe() {
  if (!started_ || !probeAllowed_) return 0;
  if (OrderWaiting()) return 1;
  if (orderFile_.empty()) return 0;
  brenlo::file::FileStamp stamp;
  if (!brenlo::file::StampOf(orderFile_, stamp)) {   // none, or a folder
    seenTime_ = -1;
    return 0;
  }
  // The program may still be writing it: read once its size and time held over two passes.
  if (seenTime_ != stamp.modifiedNs || seenSize_ != stamp.size) {
    seenTime_ = stamp.modifiedNs;
    seenSize_ = stamp.size;
    return 0;
  }
  error_ = 0;
  errorText_.clear();
  lines_.clear();
  std::vector<uint8_t> bytes;
  int readError = 0;
  if (!brenlo::file::ReadWholeFile(orderFile_, bytes, &readError, kMostOrderBytes)) {
    LogPrintf("SportsBooker: order file not read (%d)", readError);
    ResetOrder();
    return 0;
  }
  const std::string text(bytes.begin(), bytes.end());
  Copy(orderFile_, save_[0], "ORDER");
  if (!ParseOrder(text)) {
    const int code = error_;
    ResetOrder();
    error_ = code;
    return 0;
  }
  if (lines_.empty()) {
    LogPrintf("SportsBooker: order %u holds no item; deleted", orderId_);
    ResetOrder();
    return 0;
  }
  if (!UpdateProducts()) {
    const int code = error_;
    const std::string why = errorText_;
    ResetOrder();
    error_ = code;
    errorText_ = why;
    return 0;
  }
  return 1;
}

void CSportsBooker::AddOrderTo(CTransaction& t) const {
  const uint16_t band = t.head.PriceBand ? static_cast<uint16_t>(t.head.PriceBand - 1) : 0;
  for (const Item0& line : lines_) {
    item5_def item = line.item;
    item.PriceBandIx = band;
    t.AddItem(item);
    if (line.date.empty()) continue;
    item5_def text{};
    text.PluID = kDateTimePlu;
    text.QuantityOriginal = text.Quantity = line.item.Quantity;
    text.SplitByD = text.SplitByN = 1;
    text.ProdCat = -1;
    text.ProdType = 31;
    text.VATBand = 255;
    text.ExtAdded |= 1;
    text.ItemFlags &= static_cast<uint16_t>(~2u);
    t.AddItem(text);
    t.SetItemText(line.date, -1);
  }
  t.head.ExportFlags |= trnflags::kExportSportsBooking;
  t.ext.SportsOrderId = orderId_;
  t.ext.SportsUserId = userId_;
  FixedSet(t.ext.SportsCustName, customer_, 40);
}
