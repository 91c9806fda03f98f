// The Micros link's requests and answers: the enquiry, the fixed-width posting record of a sale (the
// department groups, VAT totals, discounts and service charges, scaled for a part payment), the
// answers read back, and the posting of a completed sale's other payments.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleDefs.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/interfaces/hotel/DeptSplit.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/opdb/TillRoutines.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace micros {

namespace {

// Cuts or pads to exactly `width`, since one field of another length would shift all that follow
// it in the record.
std::string MicrosFit(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// The values scaled by `factor`, each rounded half away from zero; the largest takes the difference
// so that the scaled sum is the sum scaled.
void MicrosScale(std::vector<int64_t*> values, double factor) {
  int64_t sum = 0, scaledSum = 0;
  int64_t* largest = nullptr;
  for (int64_t* v : values) {
    sum += *v;
    *v = std::llround(static_cast<double>(*v) * factor);
    scaledSum += *v;
    // Compared after scaling; among equals the first stays the largest.
    if (!largest || std::llabs(*v) > std::llabs(*largest)) largest = v;
  }
  // 333, 333 and 334 at 0.5 round to 167 each, 501 in all, but the scaled sum is 500, so the first
  // gives up 1 and becomes 166.
  if (largest) *largest += std::llround(static_cast<double>(sum) * factor) - scaledSum;
}

}  // namespace

// The leading " 1" marks an enquiry, as " 2" marks a posting. The account is padded to 16
// characters but not cut.
std::string Enquiry(const std::string& account, int server) { return Format(" 1 %-16s%4d", account.c_str(), server); }

std::string Amount(int64_t pence) {
  // 1234 gives "12.34" behind five spaces. The sign position counts too, so 999999.99 is the
  // largest amount that fits.
  const std::string s = Format("% 10.2f", static_cast<double>(pence) / 100.0);
  return s.size() > 10 ? std::string(10, '0') : s;
}

std::string Number(long long value, int width) {
  const std::string s = Format("%*lld", width, value);
  // 12345 in a width of 4 becomes three spaces and a 0, which keeps the record's length.
  return static_cast<int>(s.size()) > width ? Format("%*d", width, 0) : s;
}

void ScalePart(PostingTotals& t, int32_t amount, int32_t deductions) {
  // The deductions are not scaled, so they come off the amount first. With items 9000, deductions
  // 500 and amount 5000 the factor is 4500 / 9000 = 0.5; the items become 4500 and, with the 500
  // added back, the record totals 5000. A zero divisor gives factor 0.
  const double factor = amount - deductions > 1 ? (t.items == 0 ? 0.0 : static_cast<double>(amount - deductions) / static_cast<double>(t.items))
                        : t.items + deductions == 0 ? 0.0
                                                     : static_cast<double>(amount) / static_cast<double>(t.items + deductions);
  t.items = std::llround(static_cast<double>(t.items) * factor);
  std::vector<int64_t*> bill = {&t.discounts, &t.service};
  for (int g = 1; g <= 8; ++g) bill.push_back(&t.groups[g]);
  // The bill's parts and the VAT totals are scaled as separate sets, so that a rounding difference
  // in one is never moved into the other.
  MicrosScale(bill, factor);
  MicrosScale({&t.vat[0], &t.vat[1], &t.vat[2], &t.vat[3]}, factor);
}

std::vector<std::string> AnswerLines(const std::string& data, bool& unknown) {
  std::vector<std::string> lines;
  // The first two characters are the answer's type. 42 characters give lines at 2, 18 and 34, the
  // last only 8 long.
  for (size_t at = 2; at < data.size() && lines.size() < static_cast<size_t>(kMaxLines); at += kLineWidth)
    lines.push_back(data.substr(at, kLineWidth));
  unknown = !lines.empty() && !lines[0].empty() && lines[0][0] == '/';
  return lines;
}

int PostingResult(const std::string& data, std::string& text) {
  // The length is tested before each part is read, so a short answer yields 110 or 112 instead of
  // reading past its end.
  if (data.size() < 2) {
    text = Format("Unknown response from PMS (%02x)", data.empty() ? 0 : static_cast<unsigned char>(data[0]));
    return 110;
  }
  if (data.compare(0, 2, " 2") != 0) {
    text = Format("Invalid reponse from PMS (%s)", data.substr(0, 2).c_str());
    return 111;
  }
  if (data.size() < 2 + static_cast<size_t>(kLineWidth)) {
    text = "Invalid reponse from PMS (?R)";
    return 112;
  }
  const std::string record = data.substr(2, kLineWidth);
  if (record[0] == '?') {
    text = "Not unique. Could not post.";
    return 113;
  }
  if (record[0] == '/') {
    text = brenlo::text::TrimBlanks(record.substr(1));
    return 200;
  }
  text.clear();
  return 0;
}

}  // namespace micros

micros::PostingTotals CMicros::Totals(const CTransaction& tran, int32_t deductions) {
  micros::PostingTotals t;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (IsVoid(it) || (it.ItemFlags & itemflags::kOfferLine) != 0) continue;
    // Promotion lines count in the item total as well as in the discounts or service below.
    t.items += it.Amount;
    const PromoEntry* promo =
        hotelsplit::IsPromoLine(it) ? PromoTableEntry(hotelsplit::PromoOfPlu(it.PluID)) : nullptr;
    bool vat = true;
    if (promo) {
      ((promo->rec.Flags & PROM_GRATUITY_MASK) != 0 ? t.service : t.discounts) += it.Amount;
      // A promotion line enters the VAT totals only when its promotion has PROM_VAT; one not found
      // in the table is treated like a plain item.
      vat = (promo->rec.Flags & PROM_VAT) != 0;
    }
    if (vat && it.VATBand < 4) t.vat[it.VATBand] += it.Amount;   // indexes 4 and 5 have no field
  }
  std::map<int, int> groupOf;
  hotelsplit::Options options;
  options.plainOnly = true;
  // Gives Split the group number as its key, so that it totals by group. Each department is read
  // once; one not found is remembered as group 0.
  options.key = [&groupOf](int dept) {
    const auto known = groupOf.find(dept);
    if (known != groupOf.end()) return known->second;
    CDept d;
    return groupOf[dept] = d.Equ(static_cast<uint16_t>(dept)) ? d.m_Rec.GrpNo : 0;
  };
  const std::vector<hotelsplit::Department> groups = hotelsplit::Split(tran, options);
  bool any = false;
  for (const hotelsplit::Department& g : groups) {
    if (g.number < 1 || g.number > 8) continue;
    t.groups[g.number] += g.total;
    any = true;
  }
  // Departments without a group of a field (0, or above 8) would post a bill whose groups are empty.
  if (!any) t.groups[1] = t.items + deductions;
  return t;
}

std::string CMicros::PostingRecord(const CTransaction& tran, const micros::PostingBuffer& b) {
  using micros::Amount;
  using micros::Number;
  micros::PostingTotals t = Totals(tran, b.deductions);
  // With items 9000 and deductions 500, an amount of 5000 is scaled, while 9500 or more posts the
  // bill in full.
  if (b.amount != 0 && b.amount < t.items + b.deductions) micros::ScalePart(t, b.amount, b.deductions);
  // Stays blank when nothing was chosen, as for the other payments, which carry no answer lines.
  const std::string chosen = b.chosen >= 1 && b.chosen <= static_cast<int>(b.lines.size()) ? b.lines[b.chosen - 1] : "";
  // The field has four digits: sequence 123456 is sent as 3456.
  const int check = static_cast<int>(TrnnoSeq(tran.head.TrnNo) % 10000);
  const int till = tran.GetTillNo() ? tran.GetTillNo() : static_cast<int>(g_TillNo);
  std::string r = " 2 ";
  r += micros::MicrosFit(b.account, 16);
  r += "    ";
  r += micros::MicrosFit(chosen, 16);
  // These nine numbers take 30 characters after the 39 of text; with thirteen amounts of 10 the
  // record comes to 199. groupCheck 1 sends the table number in place of the check number.
  r += Number(b.chosen, 1) + Number(tran.head.SrvNo, 4) + Number(tran.head.SrvNo, 4) + Number(till, 3) +
       Number(tranenv::CurrentShift(), 3) + Number(groupCheck == 1 ? tran.head.TblNo : check, 4) + Number(check, 4) +
       Number(tran.head.ncovers, 4) + Number(b.payMeth + 1, 3);
  r += Amount(t.items + b.deductions);
  for (int g = 1; g <= 4; ++g) r += Amount(t.groups[g]);
  r += Amount(t.discounts) + Amount(b.deductions) + Amount(t.service);
  // The setting `tax` decides whether these four fields carry VAT indexes 0 to 3 or groups 5 to 8;
  // the length is the same.
  for (int i = 0; i < 4; ++i) r += Amount(tax ? t.vat[i] : t.groups[5 + i]);
  r += Amount(0);
  return r;
}

int CMicros::Post(const CTransaction& tran, const micros::PostingBuffer& buffer, int kind) {
  const std::string record = PostingRecord(tran, buffer);
  // Only an interactive request has someone waiting at the till, so other postings leave the
  // status line alone.
  if (kind == micros::kInteractive) StatusMessageText("Posting transaction to PMS...");
  return PutRequest(record, kind);
}

int CMicros::PostOtherPayments(CTransaction& tran) {
  Init();
  if (tran.IsTraining() || !enabled || !otherPayPost || owner == 0) return 0;
  if (tran.PaymentCount() == 0) return 78;
  // Account, lines and choice stay empty for all payments and go out as blanks and 0; only the
  // three money and method fields change in the loop.
  micros::PostingBuffer buffer;
  for (int i = 0; i < tran.PaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPayment(i);
    if (p.pymtype == 4 || p.pymtype == 5) continue;   // room payments are posted by their charge
    buffer.deductions = p.Gratuity;
    buffer.amount = p.Amount;
    buffer.payMeth = p.PayMeth;
    Post(tran, buffer, micros::kPosting);
  }
  return 0;
}
