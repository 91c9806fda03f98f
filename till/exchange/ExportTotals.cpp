// The house day totals for the back office: "CFGT999.CSV", the history line of "CFGT1000.CSV" and the
// binary record "CFGT999.CON".
#include <array>
#include <atomic>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "till/base/Config.h"
#include "till/base/Settings.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/ExportFile.h"
#include "till/opdb/TillData.h"

using brenlo::exchange::ExportFile;
using brenlo::exchange::ExportRecord;
using brenlo::exchange::TextPair;
using brenlo::text::Format;

namespace {

// On until ExportSettingsLoad sets it from the ini file. Atomic, so a reload may change it while
// another thread reads it.
std::atomic<bool> g_PaidIO2018{true};

// One house day total (total type 1, till 0, drawer 0); a missing row reads as zero.
class HouseTotals {
 public:
  totrec_def operator()(const char* name, int index) {
    totrec_def rec;
    data_.TotGet(1, 0, 0, name, index, rec);
    return rec;
  }

 private:
  CTillData data_;
};

// The nine rates of the foreign-currency table in its order; 0 for an entry that is not there.
std::array<double, 9> ForexRates() {
  // The braces set all nine rates to 0 for a shorter table, and k < 9 ends the loop before a tenth
  // currency would write past the array.
  std::array<double, 9> rates{};
  CForex forex;
  int k = 0;
  for (int ok = forex.MoveFirst("SELECT * FROM Forex ORDER BY ForexNo"); ok && !forex.EndOfFile() && k < 9;
       ok = forex.MoveNext())
    rates[k++] = forex.m_Rec.toPound;
  return rates;
}

// A tag and its fields (built on the tag's own string, not by adding a text to a temporary).
std::string Tagged(const char* tag, const std::string& fields) {
  std::string out(tag);
  out += fields;
  return out;
}

// Both ends are included: 0 to 16 gives 17 pairs. The pieces are joined without a separator, so
// the comma has to come with each pair.
std::string Pairs(HouseTotals& tot, const char* name, int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += TextPair(tot(name, i));
  return out;
}

std::string Values(HouseTotals& tot, const char* name, int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += Format(",%ld", static_cast<long>(tot(name, i).amount));
  return out;
}

std::string LineA(HouseTotals& tot) {
  std::string out;
  // The order of the names is the order of the columns, in the day file and the history line
  // alike. The binary record has its own order, with "svips" before "refunds".
  for (const char* name : {"sales", "voids", "vtrns", "refunds", "tsales", "svips", "surplus", "gratuity"})
    out += TextPair(tot(name, 0));
  return out;
}

std::string VatTriples(HouseTotals& tot) {
  std::string out;
  for (int code = 0; code < 6; ++code) {
    const totrec_def rec = tot("vats", code);
    // Rate, quantity and amount for codes 0 to 5. %f writes six decimals, so a rate of 20 appears
    // as 20.000000.
    out += Format(",%f,%.7g,%ld", static_cast<double>(CfgSysVatRate(code)), rec.countExact, static_cast<long>(rec.amount));
  }
  return out;
}

std::string PaidInOut(HouseTotals& tot) { return Pairs(tot, "paidin", 0, 7) + Pairs(tot, "paidout", 1, 8); }

std::string Currencies(HouseTotals& tot) {
  const std::array<double, 9> rates = ForexRates();
  std::string out;
  for (int k = 1; k <= 9; ++k) {
    const totrec_def rec = tot("curr", k);
    out += Format(",%f,%.7g,%f", rates[k - 1], rec.countExact, rec.amountExact);
  }
  // The tenth currency has no rate field, as ForexRates holds nine. %6.2f pads to six characters,
  // so 1.5 goes out with two leading blanks.
  const totrec_def tenth = tot("curr", 10);
  return out + Format(",%.7g,%6.2f", tenth.countExact, tenth.amountExact);
}

std::string LineG(HouseTotals& tot) {
  std::string out = TextPair(tot("itm_disc", 0)) + TextPair(tot("sub_prom", 0)) + TextPair(tot("loy_disc", 0)) +
                    TextPair(tot("MM", 0));
  out += Format(",%ld", static_cast<long>(tot("flot", 0).amount));
  return out + Format(",%ld", static_cast<long>(tot("nosls", 0).count));
}

std::string ForexVariances(HouseTotals& tot) {
  std::string out;
  for (int i = 0; i <= 8; ++i) out += Format(",%.2f", tot("ForexVarTot", i).amountExact);
  return out;
}

// a is a copy, so the sum leaves the caller's total unchanged.
totrec_def Sum(totrec_def a, const totrec_def& b) {
  TotRecAdd(a, b);
  return a;
}

// "M1" and "M2" with 20 paid-in and paid-out pairs each; sep goes between them.
std::string PaidIO2018Lines(HouseTotals& tot, const char* first, const char* sep) {
  // With "\nM2" as sep the two tags stand on separate lines, as the day file needs; with ",M2"
  // they stay within the single history line.
  std::string out = Tagged(first, Pairs(tot, "paidin", 1, 20));
  out += sep;
  return out + Pairs(tot, "paidout", 1, 20);
}

}  // namespace

namespace brenlo::exchange {

// Sorts promotions 1 to 99 into three sums by their type, 0 to 2: promotions 4 and 7, both of type
// 1, are added together in the second pair. Three pairs come back even when nothing was sold. The
// reader is a plain function with a context pointer, so house and server totals can share this
// code.
std::string PromoTypePairs(totrec_def (*read)(void* context, int promo), void* context) {
  totrec_def buckets[3];
  CPromo promo;
  for (int p = 1; p <= 99; ++p) {
    const totrec_def rec = read(context, p);
    // The count is tested first, which saves the record lookup for unused promotions. A promotion
    // not in the table, or with a type above 2, is left out, since buckets has no place for it.
    if (rec.count == 0 || !promo.Equ(p) || promo.m_Rec.Type > 2) continue;
    TotRecAdd(buckets[promo.m_Rec.Type], rec);
  }
  return TextPair(buckets[0]) + TextPair(buckets[1]) + TextPair(buckets[2]);
}

void ExportSetPaidIO2018(bool on) { g_PaidIO2018 = on; }

}  // namespace brenlo::exchange

bool ExportPaidIO2018() { return g_PaidIO2018.load(); }

int ExportTotalsCsv(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  HouseTotals tot;
  auto& out = file.Text();
  out.WriteLine(Format("$CFGT999 %s", brenlo::exchange::ExportVersion()));
  out.WriteLine(Tagged("A", LineA(tot)));
  out.WriteLine(Tagged("B", VatTriples(tot)));
  out.WriteLine(Tagged("C", Pairs(tot, "payms", 0, 16)));
  out.WriteLine(Tagged("D", PaidInOut(tot)));
  out.WriteLine(Tagged("E", Currencies(tot)));
  for (const char* kind : {"itm_prom", "sub_prom"}) {
    for (int p = 1; p <= 99; ++p) {
      const totrec_def rec = tot(kind, p);
      // Unused promotions get no line, so the number is part of the line: promotion 12 under
      // "sub_prom" with quantity 3 and amount 450 gives "F2,12,3,450".
      if (rec.countExact == 0) continue;
      out.WriteLine(Format("%s,%d,%.7g,%ld", kind[0] == 'i' ? "F1" : "F2", p, rec.countExact, static_cast<long>(rec.amount)));
    }
  }
  out.WriteLine(Tagged("G", LineG(tot)));
  out.WriteLine(Tagged("H", Values(tot, "VarianceTot", 0, 16)));
  out.WriteLine(Tagged("I", ForexVariances(tot)));
  if (ExportPaidIO2018()) {
    const std::string m = PaidIO2018Lines(tot, "M1", "\nM2");
    out.Printf("%s", m.c_str());
  }
  return file.Commit();
}

// Puts the sections on one line, each tag as a field of its own behind a comma. Lines already in
// the file keep their columns, so a changed range or order here would make old and new lines
// differ.
int ExportTotalsHistory(const char* path) {
  HouseTotals tot;
  std::string line = brenlo::exchange::TradingDateText() + ",A" + LineA(tot);
  line += Tagged(",B", VatTriples(tot));
  // The history takes indexes 0 to 49 here and for "VarianceTot", where the day file stops at 16.
  line += Tagged(",C", Pairs(tot, "payms", 0, 49));
  line += Tagged(",D", PaidInOut(tot));
  line += Tagged(",E", Currencies(tot));
  line += Tagged(",G", LineG(tot));
  line += Tagged(",H", Values(tot, "VarianceTot", 0, 49));
  line += Tagged(",I", ForexVariances(tot));
  line += ",J";
  totrec_def cashback = tot("Cashback", 0);
  // The fourth pair of section J is the sum of both cashback totals, counts and amounts together.
  cashback = Sum(cashback, tot("ChangeCashback", 0));
  for (const totrec_def& rec : {tot("deposits", 0), tot("deposit_used", 0), tot("deposit_rfnd", 0), cashback})
    line += Format(",%d,%d", rec.count, rec.amount);
  const totrec_def afterKP = tot("voidsAfterKP", 0);
  line += Tagged(",K", TextPair(brenlo::exchange::TotalLess(tot("voids", 0), afterKP)) + TextPair(afterKP));
  line += ",L";
  // A lambda with captures would not convert to the function pointer, so tot travels through the
  // context argument and is cast back.
  line += brenlo::exchange::PromoTypePairs(
                     [](void* context, int p) { return (*static_cast<HouseTotals*>(context))("sub_prom", p); }, &tot);
  if (ExportPaidIO2018()) line += PaidIO2018Lines(tot, ",M1", ",M2");
  ExportFile file;
  if (!file.Open(path, true)) return 0;
  file.Text().WriteLine(line);
  return file.Commit();
}

// Fills a record of fixed offsets. The last field, 9703 + 4 * 8, ends exactly at byte 9739. From
// 5207 to 7420 the fields lie end to end, so a longer range in one would overwrite the next:
// "payms" takes 17 * 8 bytes from 5249 and ends where "Cashback" begins at 5385.
int ExportTotalsCon(const char* path) {
  HouseTotals tot;
  ExportRecord rec(9739);
  auto pairs = [&](size_t at, const char* name, int from, int to) {
    for (int i = from; i <= to; ++i, at += 8) rec.PutPair(at, tot(name, i));
  };
  rec.PutPair(763, tot("MM", 0));
  rec.Put16(5207, static_cast<uint16_t>(tot("nosls", 0).count));
  size_t at = 5209;
  for (const char* name : {"sales", "voids", "vtrns", "svips", "refunds"}) rec.PutPair(at, tot(name, 0)), at += 8;
  pairs(5249, "payms", 0, 16);
  pairs(5385, "Cashback", 0, 16);
  at = 5521;
  for (const char* name : {"gratuity", "surplus", "itm_disc", "sub_prom", "loy_disc", "banked", "tsales"})
    rec.PutPair(at, tot(name, 0)), at += 8;
  pairs(5577, "paidin", 1, 8);
  pairs(5641, "paidout", 1, 8);
  rec.Put32(5705, static_cast<uint32_t>(tot("flot", 0).amount));
  pairs(5709, "vats", 0, 5);
  pairs(5757, "itm_prom", 1, 99);
  pairs(6549, "sub_prom", 1, 99);
  for (int k = 1; k <= 10; ++k) {
    const totrec_def c = tot("curr", k);
    // Currencies are stored as 4-byte floats, quantity then amount, unlike the other pairs:
    // currency 3 has them at 7357 and 7361.
    rec.Put32(7341 + 8 * (k - 1), ExportTotalToFloat(c.countExact));
    rec.Put32(7345 + 8 * (k - 1), ExportTotalToFloat(c.amountExact));
  }
  // The cast keeps the bit pattern of a negative variance: -5 is stored as 4294967291, which reads
  // as -5 again as a signed 32-bit number.
  for (int i = 0; i <= 16; ++i) rec.Put32(9635 + 4 * i, static_cast<uint32_t>(tot("VarianceTot", i).amount));
  for (int i = 0; i <= 8; ++i) rec.Put32(9703 + 4 * i, static_cast<uint32_t>(tot("ForexVarTot", i).amount));
  ExportFile file;
  if (!file.Open(path) || !file.Bytes(rec.Bytes())) return 0;
  return file.Commit();
}
