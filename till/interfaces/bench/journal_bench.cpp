// The journal's record of a 1000-line sale closing (its builder listing every line, the total and
// the payment, then printing the record) against pugixml printing the same document built directly;
// CJournal::Add in records a second against a plain append of the same text; and DoSignon, which names
// the server, against Add of the same record. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "db/KWDB8.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/journal/JournalTran.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kLines = 1000;

CTransaction& Sale() {
  static CTransaction* t = [] {
    brenlo::opdb::BenchSite();
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType) VALUES (2002, 'Ale', 3.50, 2)");
    DBExec("INSERT INTO PayMeths (PymNo, Name) VALUES (1, 'Cash')");
    auto* sale = new CTransaction(0);
    sale->SetNoSave(1);
    sale->SetTrnNo((1u << 24) | 1);
    sale->Begin(0);
    for (int i = 0; i < kLines; ++i) {
      item5_def it;
      it.PluID = 2002;
      it.Quantity = 1;
      it.Amount = it.Price = 350;
      it.LineSeq = static_cast<uint32_t>(i + 1);
      sale->AppendItem(it);
    }
    payment3_def p;
    p.Amount = p.Tender = 350 * kLines;
    sale->AddPayment(p, 0);
    sale->head.StateFlags |= trnflags::kClosed;
    return sale;
  }();
  return *t;
}

using Clock = std::chrono::steady_clock;

std::string OurClose(CTransaction& t) {
  CJournalXmlTran x(t, nullptr);
  x.SetFlag("closed", true);
  x.DoAll(t);
  return x.Record().Print();
}

// The same elements built and printed by pugixml alone, the names looked up once.
std::string PlainClose(CTransaction& t) {
  pugi::xml_document doc;
  pugi::xml_node r = doc.append_child("tran");
  r.append_child("closed").text().set("true");
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    pugi::xml_node e = r.append_child("item");
    e.append_child("op").text().set(2);
    e.append_child("ix").text().set(i);
    e.append_child("id").text().set(it.LineSeq);
    e.append_child("plu").text().set(static_cast<unsigned long long>(it.PluID));
    e.append_child("pband").text().set(it.PriceBandIx + 1);
    e.append_child("desc").text().set("Ale");
    e.append_child("cost").text().set(FormatMoney(it.Amount).c_str());
    e.append_child("qty").text().set(it.Quantity);
  }
  xml_CString_writer out;
  doc.print(out, "\t", pugi::format_indent);
  return out.text;
}

void BM_CloseRecord(benchmark::State& state) {
  CTransaction& t = Sale();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(OurClose(t).size());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(PlainClose(t).size());
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_CloseRecord)->Unit(benchmark::kMillisecond);

// 1000 records added (built, printed, appended under the lock) against 1000 appends of the text.
void BM_AddThousand(benchmark::State& state) {
  brenlo::opdb::BenchSite();
  const std::string text =
      "<Signon>\n\t<ID>1</ID>\n\t<timeutc>2020-03-01T10:00:00</timeutc>\n\t<T>1583056800</T>\n\t<till>1</till>\n"
      "\t<on>1</on>\n\t<srvno>7</srvno>\n\t<name>Anna</name>\n</Signon>\n";
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();   // the writer's part, left out: the pending text emptied
    CJournal::Reset();
    CJournal::StartInline();
    std::string pending;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) {
      CJournalRecord r("Signon");
      r.Int("on", 1);
      r.Int("srvno", 7);
      r.Text("name", "Anna");
      CJournal::Add(r);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < 1000; ++i) pending += text;
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(pending.size());
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["records_per_s"] = ours > 0 ? 1000.0 * static_cast<double>(state.iterations()) / ours : 0;
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  CJournal::Reset();
}
BENCHMARK(BM_AddThousand)->Unit(benchmark::kMillisecond);

// 1000 log-on records through DoSignon (the server's name looked up, the record built and added)
// against 1000 adds of the same record with the name given.
void BM_SignonThousand(benchmark::State& state) {
  static const bool server = [] {
    brenlo::opdb::BenchSite();
    return DBExec("INSERT INTO Servers (SrvNo, Name) VALUES (7, 'Anna')") >= 0;
  }();
  benchmark::DoNotOptimize(server);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CJournal::Reset();
    CJournal::StartInline();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i) CJournal::DoSignon(1, 7);
    const auto t1 = Clock::now();
    for (int i = 0; i < 1000; ++i) {
      CJournalRecord r("Signon");
      r.Int("on", 1);
      r.Int("srvno", 7);
      r.Text("name", "Anna");
      CJournal::Add(r);
    }
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  CJournal::Reset();
}
BENCHMARK(BM_SignonThousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
