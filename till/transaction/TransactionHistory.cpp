// History posting of a closed transaction: an SQL script of its header, items and payments and a text
// copy of its receipt in "TRANHIST\SQL" below the installation root.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;
using namespace itemflags;

namespace {

// The script's text, a statement at a time: a statement's column and value lists are written into
// buffers kept from one statement to the next, then appended to the text as its three lines.
struct Script {
  std::string text, cols, vals;
};

// One INSERT statement of the script: the bracketed column list and the value list, in the same order.
class Insert {
 public:
  Insert(const char* table, Script& script) : table_(table), script_(script), cols_(script.cols), vals_(script.vals) {
    cols_.clear();
    vals_.clear();
  }

  void Int(const char* col, long long v, bool skip0 = false) {
    if (!skip0 || v != 0) Whole(col, v);
  }
  void Plu(const char* col, uint64_t v) { Whole(col, v); }
  void Real(const char* col, double v, bool skip0 = false) {
    if (skip0 && v == 0.0) return;
    // The bytes of "%.2f" in the C locale without printf: a script has some hundreds of these. A whole
    // number (most quantities) is its digits and ".00"; -0.0 keeps its sign through to_chars.
    if (v > -1e15 && v < 1e15 && v == std::trunc(v) && !(v == 0.0 && std::signbit(v))) {
      Hundredths(col, static_cast<long long>(v) * 100);
      return;
    }
    char buf[400];
    const std::to_chars_result end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    if (end.ec == std::errc())
      Put(col, std::string_view(buf, static_cast<size_t>(end.ptr - buf)));
    else
      Put(col, Format("%.2f", v));
  }
  // cents / 100.0 lies far closer than half a cent to the exact value, so "%.2f" writes the cents' digits.
  void Money(const char* col, int32_t cents, bool skip0 = false) {
    if (!skip0 || cents != 0) Hundredths(col, cents);
  }
  void Text(const char* col, const std::string& v, bool skipEmpty = false) {
    if (!skipEmpty || !v.empty()) Put(col, CTransaction::SqlQuote(v));
  }
  void DateTime(const char* col, uint32_t t) { Put(col, Stamp(t, "'%Y%m%d %H:%M:%S'")); }
  void Date(const char* col, uint32_t t) { Put(col, Stamp(t, "'%Y%m%d'")); }

  // Appends the statement's three lines to the script; the statement is empty after.
  void AppendTo() {
    std::string& text = script_.text;
    text.append("INSERT ").append(table_).append("\r\n(");
    text.append(cols_).append(")\r\nVALUES (");
    text.append(vals_).append(")\r\n");
    cols_.clear();
    vals_.clear();
  }

 private:
  // Written by appending in place: a script has some thirty columns a line and a line a sold item.
  void Put(const char* col, std::string_view value) {
    if (cols_.empty()) {
      cols_.push_back('[');
    } else {
      cols_.append(", [", 3);
      vals_.append(", ", 2);
    }
    cols_.append(col).push_back(']');
    vals_.append(value);
  }
  // A number of hundredths with two places.
  void Hundredths(const char* col, long long hundredths) {
    char buf[32];
    char* p = buf;
    if (hundredths < 0) *p++ = '-';
    const unsigned long long a = hundredths < 0 ? 0ull - static_cast<unsigned long long>(hundredths)
                                                : static_cast<unsigned long long>(hundredths);
    p = std::to_chars(p, buf + sizeof buf, a / 100).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + a % 100 / 10);
    *p++ = static_cast<char>('0' + a % 10);
    Put(col, std::string_view(buf, static_cast<size_t>(p - buf)));
  }
  template <typename Number>
  void Whole(const char* col, Number v) {
    char buf[24];
    const std::to_chars_result end = std::to_chars(buf, buf + sizeof buf, v);
    Put(col, std::string_view(buf, static_cast<size_t>(end.ptr - buf)));
  }
  static std::string Stamp(uint32_t t, const char* fmt) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, fmt, &tm);
    return buf;
  }

  const char* table_;
  Script& script_;
  std::string &cols_, &vals_;
};

int Bit(uint32_t word, int bit) { return (word >> bit) & 1; }

std::string HistoryFolder() { return brenlo::paths::InstallRoot() + "\\TRANHIST\\SQL"; }

// Said once per installation root, not for every sale of the day.
void LogHistoryOff() {
  static std::mutex mutex;
  static std::string loggedFor;
  const std::string root = brenlo::paths::InstallRoot();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (root == loggedFor) return;
    loggedFor = root;
  }
  LogPrintf("TranHistoryPut turned off THOFFTEST=1");
}

}  // namespace

std::string CTransaction::SqlQuote(const std::string& text) {
  std::string out = "'";
  for (char ch : text) {
    out += ch;
    if (ch == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

bool CTransaction::TranHistoryPut(ProductFactsCache* products, std::vector<std::string>* unsynced) {
  if (TranSettingsGet().historyOff) {
    LogHistoryOff();
    return true;
  }
  if (!started_ || !(head.StateFlags & trnflags::kClosed)) return false;

  Script out;
  out.text.reserve(1024 + 320 * static_cast<size_t>(ItemCount() + PaymentCount()));
  const int32_t trnNo = static_cast<int32_t>(head.TrnNo);
  Insert h("TranHeaders", out);
  h.DateTime("DateTimeStart", head.DateTimeStart);
  h.DateTime("DateTimeEnd", head.DateTimeEnd);
  h.Date("TradingDate", head.TradingDate);
  h.Int("TrnNo", trnNo);
  h.Money("TotValue", head.TotValue);
  h.Int("TblNo", head.TblNo, true);
  h.Int("Split", head.Split, true);
  h.Int("SrvNo", head.SrvNo, true);
  h.Int("StructVersion", head.StructVersion);
  h.Int("BillPrinted", Bit(head.StateFlags, 1), true);
  h.Int("PaymentPending", Bit(head.StateFlags, 2), true);
  h.Int("voidd", Bit(head.StateFlags, 5), true);
  h.Int("Wastage", Bit(head.StateFlags, 6), true);
  h.Int("CashedOff", Bit(head.StateFlags2, 3), true);
  h.Int("Receipted", Bit(head.StateFlags2, 4), true);
  h.Int("Suspended", Bit(head.StateFlags2, 7), true);
  h.Int("StaffCard", Bit(member.Flags, 4), true);
  h.Int("Reverse", Bit(head.ModeFlags, 1), true);
  h.Int("NSplit", Bit(head.ModeFlags, 3), true);
  h.Int("NSplitFirst", Bit(head.ModeFlags, 13), true);
  h.Int("ExtPayDone", Bit(head.StateFlags2, 15), true);
  h.Int("nitems", head.nitems);
  h.Int("npayms", head.npayms);
  h.Int("ncovers", head.ncovers);
  h.Real("TotalDiscS", nSubDiscLines_ / 100.0, true);
  h.Real("TotalDiscL", nLoyDiscLines_ / 100.0, true);
  h.Text("loyaltyID", FixedGet(member.Card), true);
  h.Int("trnsplit", head.trnsplit, true);
  h.Int("PreOrderFloor", head.PreOrderFloor, true);
  h.Int("PreOrderTray", head.PreOrderTray, true);
  h.Text("CustName", FixedGet(head.CustName), true);
  h.Int("Till", head.Till);
  h.Int("sessionID", head.sessionID, true);
  h.Int("Shift", head.Shift, true);
  h.AppendTo();

  // A product rung on many lines is looked up once.
  ProductFactsCache ownProducts;
  if (!products) products = &ownProducts;
  for (int i = 0; i < ItemCount(); ++i) {
    const item5_def& it = items_[static_cast<size_t>(i)];
    Insert s("TranItems", out);
    s.Int("TrnNo", trnNo);
    s.Int("ItemIx", i);
    s.Plu("plu", it.PluID);
    s.Real("qty0", it.QuantityOriginal);
    s.Real("qtyr", it.Quantity);
    if (it.SplitByD >= 2) s.Int("splitbyd", it.SplitByD);
    if (it.SplitByN >= 2) s.Int("splitbyn", it.SplitByN);
    s.Money("cost", it.Amount);
    s.Money("price", it.Price);
    s.Int("chrge", it.PriceBandIx);
    s.Int("vat", it.VATBand);
    s.Int("voidd", Bit(it.LineFlags, 0), true);
    s.Int("subitem", Bit(it.LineFlags, 1), true);
    s.Int("subitem2", Bit(it.ItemFlags, 10), true);
    s.Int("svipsd", Bit(it.LineFlags, 2), true);
    s.Int("splitd", Bit(it.LineFlags, 3), true);
    s.Int("refund", Bit(it.LineFlags, 4), true);
    s.Int("mmItem", Bit(it.LineFlags, 5), true);
    s.Int("DiscSub", (it.ItemFlags & kOfferLine) ? 1 : SubtotalKind(it), true);
    s.Int("DiscType", (it.LineFlags >> kPromoTypeShift) & 3, true);
    s.Int("DiscDiff", DifferKind(it), true);
    s.Int("override", Bit(it.ItemFlags, 0), true);
    s.Int("PreOrder", Bit(it.ItemFlags, 3), true);
    s.Int("PriceManual", Bit(it.ItemFlags, 4), true);
    s.Int("disc_itm", it.Promotion, true);
    s.Real("DiscRate", it.DiscRate / 100.0, true);
    if (const char* text = it.FreeText ? GetFreeText(it.FreeText) : nullptr) s.Text("FreeText", text);
    s.Int("TimePlanNo", it.TimePlanNo, true);
    s.Int("TimePlanEntry", it.TimePlanEntry, true);
    s.Int("grpno", it.grpno, true);
    s.Int("dptno", it.dptno, true);
    const ProductFacts& product = products->Get(it.PluID);
    if (product.found) {
      s.Text("Description", product.description);
      s.Int("ProdType", product.prodType);
      s.Int("ProdCat", product.prodCat);
    }
    s.AppendTo();
  }

  for (int i = 0; i < PaymentCount(); ++i) {
    const payment3_def& p = payms_[static_cast<size_t>(i)];
    Insert s("TranPayments", out);
    s.Int("TrnNo", trnNo);
    s.Int("PymIx", i);
    s.Int("PymNo", p.PayMeth + 1);
    s.Money("amnt", p.Amount);
    s.Money("tndr", p.Tender);
    s.Money("grat", p.Gratuity, true);
    s.Money("surp", p.Surplus, true);
    s.Money("chng", p.Change, true);
    s.Money("tndrAlt", p.tndrAlt, true);
    s.Money("chngAlt", p.chngAlt, true);
    s.Money("Cashback", p.Cashback, true);
    s.Int("SrvNo", p.PaySrvNo);
    s.Int("TillNo", p.TillNo, true);
    s.Int("ExtDevice", Bit(p.PayFlags, 1), true);
    s.Int("voidd", Bit(p.PayFlags, 0), true);
    s.Int("pymtype", p.pymtype, true);
    s.Real("fbasetndr", p.fbasetndr, true);
    s.Int("ForexUsed", p.ForexUsed & 1, true);
    if (p.ForexUsed & 1) {
      s.Real("ForexDue", p.ForexDue);
      s.Real("ForexTndr", p.ForexTndr);
      s.Int("ForexNo", p.ForexNo);
      s.Text("ForexSymbol", FixedGet(p.ForexSymbol));
      s.Int("ForexDecimal", p.ForexDecimal);
      s.Real("ForexToPound", p.ForexToPound);
    }
    s.Int("ForexChangeUsed", p.ForexChangeUsed & 1, true);
    if (p.ForexChangeUsed & 1) {
      s.Real("ForexChange", p.ForexChange);
      s.Int("ForexChangeNo", p.ForexChangeNo);
      s.Text("ForexChangeSymbol", FixedGet(p.ForexChangeSymbol));
      s.Int("ForexChangeDecimal", p.ForexChangeDecimal);
      s.Real("ForexChangeToPound", p.ForexChangeToPound);
    }
    s.AppendTo();
  }

  const std::string folder = HistoryFolder();
  // The folder is mapped, not the new file's name, and only when the script cannot be made in it as
  // written: mapping a name that does not exist yet reads the whole folder, which holds a script for
  // every sale of the retention period. A script made but not written whole is not tried again.
  std::string script;
  brenlo::file::WriteResult result;
  result.error = ENOENT;
  brenlo::paths::InFolder(folder, [&](const std::string& dir) {
    script = dir + Format("/%08x.SQL", head.TrnNo);
    result = unsynced ? brenlo::file::WriteFileAtomicUnsynced(script, out.text.data(), out.text.size())
                      : brenlo::file::WriteFileAtomic(script, out.text.data(), out.text.size());
    return result.opened;
  });
  const bool written = result.error == 0;
  if (!written) {
    LogPrintf("TranHistoryPut cannot write %08x.SQL", head.TrnNo);
    return false;
  }
  if (unsynced) unsynced->push_back(script);
  PrintToFile(Format("%s\\%08x.RCT", folder.c_str(), head.TrnNo));   // its result is not looked at
  return true;
}

int CTransaction::RepostHistory() {
  const std::string dir = brenlo::paths::Map(brenlo::paths::InstallRoot() + "\\TranHist");
  std::error_code ec;
  int posted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 4 || !brenlo::text::EqualNoCase(name.substr(name.size() - 4), ".TRN")) continue;
    CTransaction t(brenlo::paths::InstallRoot() + "\\TranHist\\" + name);
    if (!t.Load(0)) {
      LogPrintf("RepostHistory %s not loaded (%d)", name.c_str(), t.LastError);
      continue;
    }
    if (t.TranHistoryPut()) ++posted;
  }
  return posted;
}
