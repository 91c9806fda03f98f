// The export of a 100-item sale with subtotal promotions and mix-and-match results at version 40 to both
// targets (the records built, the two spooler jobs written and handed over) against writing the same
// bytes into two files with plain stdio; and one record appended to an XML transfer file of 10,000
// records against a plain seek-and-write of the same bytes. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/XmlTransfer.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::text::Format;

// A site filled once with settings, products and promotions serves both benchmarks, and its
// loaders run after the inserts so that the rows are there to be read. The first benchmark renders
// a sale to bytes once, then times the real export against two plain writes of those bytes. The
// second puts two identical transfer files back to their starting size before each timed append.
// Each side is timed by its own clock readings, and the counter divides the sums, so the
// preparation between iterations stays out of the ratio.
const brenlo::paths::TempRoot& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    DBExec("DELETE FROM CfgSys");
    DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRspVers, CashRsp, CashRspAltPath, CashRspDescriptions) "
           "VALUES (1, '', 1, 40, 'S\\out', 'S\\alt', 1)");
    DBExec("DELETE FROM PayMeths");
    DBExec("INSERT INTO PayMeths (PymNo, Name, PaymentType) VALUES (1, 'Cash', 0)");
    for (int p = 0; p < 20; ++p)
      DBExec(Format("INSERT INTO Products (PLU, Description, Dept, VAT, Price1, PriceType) VALUES (%d, 'Product %d', 1, 'A', "
                    "1.50, 2)",
                    1000 + p, p)
                 .c_str());
    DBExec("INSERT INTO Promos (PromNo, Type, pcValue, Description) VALUES (3, 0, 10, 'Ten off')");
    DBExec("INSERT INTO MixMatchPlus (MMNo, Description, MMAction) VALUES (4, 'Three for two', 1)");
    PromoLoadAll();
    brenlo::spooler::PrinterListLoad(1);
    CashRspLoadSettings();
    return r;
  }();
  return *root;
}

// 100 items, a subtotal promotion line and a mix-and-match result for every tenth item.
void HundredItems(CTransaction& t) {
  t.head.TrnNo = (1u << 24) | 77;
  t.head.Till = 1;
  t.head.SrvNo = 7;
  t.head.DateTimeStart = t.head.DateTimeEnd = 1704465000;
  for (int i = 0; i < 100; ++i) {
    item5_def it{};
    // Runs through 1000 to 1019, the products Site() inserts, so each is sold five times.
    it.PluID = 1000 + static_cast<uint64_t>(i % 20);
    it.Amount = it.Price = 150;
    it.Quantity = 1;
    it.dptno = 1;
    it.TillID = 1;
    it.DateTime = t.head.DateTimeStart;
    // True for items 0, 10 and so on to 90, which gives ten results. They refer to mix-and-match
    // 4, the row Site() inserts.
    if (i % 10 == 0) {
      it.LineFlags |= itemflags::kMixMatch;
      it.MMNo = 4;
      GXResult r{};
      r.Plu = it.PluID, r.MMNo = 4, r.MMAction = 1, r.Share = 50, r.Value = 150, r.Units = 1, r.SplitWays = 1;
      t.AppendMMResult(r);
    }
    t.AppendItem(it);
  }
  item5_def promo{};
  // The 3 added to the base is the number of the promotion inserted by Site().
  promo.PluID = syspl::kSubtotalPromo + 3;
  // 100 items at 150 make 15,000; ten per cent off is 1,500, which leaves the 13,500 paid below.
  promo.Amount = -1500;
  promo.Quantity = 1;
  promo.LineFlags = static_cast<uint16_t>(1 << itemflags::kSubtotalKindShift);
  t.AppendItem(promo);
  payment3_def p{};
  p.Amount = p.Tender = 13500;
  p.TillNo = 1;
  t.AppendPayment(p);
}

void Clear(const brenlo::paths::TempRoot& site) {
  // With an error code passed in, a failed removal does not throw and end the run.
  std::error_code ec;
  std::filesystem::remove_all(site.Path("SPOOL"), ec);
  std::filesystem::remove_all(site.Path("plain"), ec);
}

void BM_ExportHundredItemsBothTargets(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  CTransaction t;
  HundredItems(t);
  // The bytes of one file, made once, for the plain writes.
  brenlo::spooler::SpoolJob* text = brenlo::spooler::SpoolTextJob();
  // The version lines go in before the body, so the plain bytes hold both parts.
  CashRspWriteVersionLines(text);
  CCashRsp::PostTransactionBody(text, t, 1704465000, 1);
  std::string bytes;
  for (char c : brenlo::spooler::SpoolJobText(text)) {
    // Each line feed gets a carriage return before it, so "A\nB" grows from three bytes to four.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  // The job served only to produce the text, which has been copied by now, so it is cancelled and
  // not handed over.
  brenlo::spooler::spoolw_cancel(text);
  std::filesystem::create_directories(site.Path("plain"));
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Clear(site);
    // Clear has just removed this folder, and fopen does not create folders.
    std::filesystem::create_directories(site.Path("plain"));
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    CashRspPostTransaction(t);
    const auto t1 = std::chrono::steady_clock::now();
    // Two files, since the export writes one job for each of its two targets.
    for (const char* name : {"plain/a.001", "plain/b.001"}) {
      std::FILE* f = std::fopen(site.Path(name).c_str(), "wb");
      if (!f) {
        state.SkipWithError("the plain file cannot be written");
        return;
      }
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ExportHundredItemsBothTargets)->Unit(benchmark::kMillisecond);

void BM_XmlRecordIntoTenThousand(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  const std::string record = "  <NoSale>\r\n    <TxnID>16777217</TxnID>\r\n    <ServerID>7</ServerID>\r\n  </NoSale>\r\n";
  const std::string closing = "</BrenloXMLTransfer>\r\n";
  std::string body = "<BrenloXMLTransfer>\r\n  <Version>1</Version>\r\n";
  for (int i = 0; i < 10000; ++i) body += record;
  body += closing;
  const std::string xml = brenlo::paths::Map(CXmlRoot::Get().XmlPath());
  const std::string other = site.Path("plain.xml");
  brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\DATA"));
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Both files are rewritten each time; otherwise every pass would leave them one record longer
    // and the size would drift from 10,000.
    for (const std::string& path : {xml, other}) {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) {
        state.SkipWithError("the transfer file cannot be written");
        return;
      }
      std::fwrite(body.data(), 1, body.size(), f);
      std::fclose(f);
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    XmlTransferAppend(record, 0);
    const auto t1 = std::chrono::steady_clock::now();
    // "r+b" keeps the contents and allows writing in the middle; "wb" would empty the file and
    // "ab" would write only at its end.
    std::FILE* f = std::fopen(other.c_str(), "r+b");
    if (!f) {
      state.SkipWithError("the plain file cannot be opened");
      return;
    }
    // Moves back over the closing tag and its line end, 22 bytes, so the record overwrites them
    // and the tag is written again after it. The size is cast before the minus because negating an
    // unsigned value would wrap to a huge number.
    std::fseek(f, -static_cast<long>(closing.size()), SEEK_END);
    std::fwrite(record.data(), 1, record.size(), f);
    std::fwrite(closing.data(), 1, closing.size(), f);
    std::fclose(f);
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_XmlRecordIntoTenThousand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
