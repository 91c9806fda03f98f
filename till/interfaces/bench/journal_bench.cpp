// The journal's record of a 1000-line sale closing (its builder listing every line, the total and
// the payment, then printing the record) against pugixml printing the same document built directly;
// CJournal::Add in records a second against a plain append of the same text; and DoSignon, which names
// the server, against Add of the same record. The ratio is the counter "vs_plain". The writer's cycle
// (the records added since the last one appended to the daily file and sent to the journal server as
// one batch) against a plain writer appending the same bytes to a file and sending the batch on a
// connection of its own, and on one connection kept from batch to batch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/RawIo.h"
#include "till/base/Settings.h"
#include "till/interfaces/journal/JournalState.h"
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
  const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1;
  state.counters["record_s"] = ours / n;
  state.counters["pugixml_s"] = plain / n;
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

// A journal server on loopback, on a thread of its own: it takes each connection's bytes to their end
// (kept: one connection's bytes as they come) and notes when the bytes awaited are all there.
class Server {
 public:
  explicit Server(bool kept) : kept_(kept) {
    ok_ = listener_.Listen(0x7F000001, 0) == 0;
    if (ok_) thread_ = std::thread([this] { Run(); });
  }
  ~Server() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Ok() const { return ok_; }
  uint16_t Port() const { return listener_.LocalPort(); }
  // Awaits `bytes` more bytes (for a server that closes each batch's connection: the batch's end too).
  void Expect(size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    awaited_ = got_ + bytes;
    batchEnded_ = false;
  }
  // When the bytes awaited were all there; false after 10 seconds.
  bool Arrived(Clock::time_point& at) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!arrived_.wait_for(hold, std::chrono::seconds(10), [this] { return got_ >= awaited_ && (kept_ || batchEnded_); }))
      return false;
    at = at_;
    return true;
  }

 private:
  void Run() {
    brenlo::net::TcpSocket conn;
    char buf[65536];
    while (!stop_) {
      if (!conn.IsOpen()) {
        if (listener_.WaitReadable(50)) listener_.Accept(conn);
        continue;
      }
      int error = 0;
      const int n = conn.Receive(buf, sizeof buf, &error);
      if (n < 0 && error == brenlo::net::kWsaEwouldblock) {
        conn.WaitReadable(50);
        continue;
      }
      const auto now = Clock::now();
      std::lock_guard<std::mutex> hold(lock_);
      if (n > 0) got_ += static_cast<size_t>(n);
      else {
        conn.Close();   // the batch's end
        batchEnded_ = true;
      }
      if (got_ >= awaited_ && (kept_ || batchEnded_)) {
        at_ = now;
        arrived_.notify_all();
      }
    }
  }
  const bool kept_;
  bool ok_ = false;
  brenlo::net::TcpSocket listener_;
  std::mutex lock_;
  std::condition_variable arrived_;
  size_t got_ = 0, awaited_ = 0;
  bool batchEnded_ = false;
  Clock::time_point at_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The records' text as the daily file holds it: CR LF line ends.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A writer cycle of `records` log-on records: CJournal::CycleInline from the records' text pending to
// the later of the file's write and the batch's last byte and its connection's end at the journal
// server (the batch starts before the file's write), against a plain writer: one
// write of the same bytes to a file opened for appending, then the batch sent on a connection made
// for it and closed (the journal server's exchange: it reads a batch to its connection's end), and
// the same sent on one connection kept from batch to batch.
void BM_WriterCycle(benchmark::State& state) {
  brenlo::paths::TempRoot& root = brenlo::opdb::BenchSite();
  static Server server(false), plainServer(false), keptServer(true);
  if (!server.Ok() || !plainServer.Ok() || !keptServer.Ok()) {
    state.SkipWithError("no loopback listener");
    return;
  }
  CJournal::Reset();
  root.Write("Data/Till001/Orvant.INI",
             "[KWNET]\r\nJOURNALNEW=1\r\nJOURNALIP=127.0.0.1\r\nJOURNALIPPORT=" + std::to_string(server.Port()) + "\r\n");
  SetTillSettingsPath(root.Path("Data/Till001/Orvant.INI"));
  CJournal::StartInline();
  CJournal::CycleInline(true);   // the daily file opened
  brenlo::testkit::RawFile plainFile;
  brenlo::testkit::PlainTcpClient kept;
  if (!plainFile.Open(brenlo::journal::JournalFolder() + "/PLAIN.xml", brenlo::testkit::RawFile::Mode::kAppend) ||
      !kept.Connect(keptServer.Port())) {
    state.SkipWithError("no plain file or connection");
    return;
  }
  const int records = static_cast<int>(state.range(0));
  double ours = 0, plain = 0, keptTime = 0;
  std::vector<double> oursEach, plainEach, keptEach;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < records; ++i) {
      CJournalRecord r("Signon");
      r.Int("on", 1);
      r.Int("srvno", 7);
      r.Text("name", "Anna");
      CJournal::Add(r);
    }
    std::string pending;
    {
      std::lock_guard<std::mutex> hold(JournalLock());
      pending = brenlo::journal::State().pending;
    }
    const std::string fileBytes = WithCrLf(pending), batch = "<journal>\n" + pending + "</journal>\n";
    server.Expect(batch.size());
    plainServer.Expect(batch.size());
    keptServer.Expect(batch.size());
    state.ResumeTiming();
    const auto t0 = Clock::now();
    CJournal::CycleInline(false);   // the batch started, the file written
    const auto written = Clock::now();
    Clock::time_point t1{}, t3{}, t5{};
    const bool sent = server.Arrived(t1);
    t1 = std::max(t1, written);   // the cycle's end: the file written and the batch at the server
    CJournal::CycleInline(true);    // the batch's thread done with it (nothing pending)
    const auto t2 = Clock::now();
    bool plainSent = plainFile.Write(fileBytes.data(), fileBytes.size()) == static_cast<long>(fileBytes.size());
    {
      brenlo::testkit::PlainTcpClient once;
      plainSent = plainSent && once.Connect(plainServer.Port()) && once.Send(batch);
    }
    plainSent = plainSent && plainServer.Arrived(t3);
    const auto t4 = Clock::now();
    const bool keptSent = plainFile.Write(fileBytes.data(), fileBytes.size()) == static_cast<long>(fileBytes.size()) &&
                          kept.Send(batch) && keptServer.Arrived(t5);
    if (!sent || !plainSent || !keptSent) {
      state.SkipWithError("a batch did not reach its server");
      break;
    }
    oursEach.push_back(std::chrono::duration<double>(t1 - t0).count());
    plainEach.push_back(std::chrono::duration<double>(t3 - t2).count());
    keptEach.push_back(std::chrono::duration<double>(t5 - t4).count());
    ours += oursEach.back();
    plain += plainEach.back();
    keptTime += keptEach.back();
  }
  const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1;
  state.counters["cycle_s"] = ours / n;
  state.counters["plain_s"] = plain / n;
  state.counters["kept_s"] = keptTime / n;
  state.counters["cycle_p50_s"] = brenlo::bench::Median(oursEach);
  state.counters["plain_p50_s"] = brenlo::bench::Median(plainEach);
  state.counters["kept_p50_s"] = brenlo::bench::Median(keptEach);
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  CJournal::Reset();
}
BENCHMARK(BM_WriterCycle)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("journal's close record of a 1,000-line sale, against pugixml alone", "BM_CloseRecord", "record_s",
                "pugixml_s", 0.8),
       InOneRun("journal writer's cycle of 1 record, against a plain write and a batch's connection", "BM_WriterCycle/1",
                "cycle_p50_s", "plain_p50_s", 0.8),
       InOneRun("journal writer's cycle of 100 records, the same", "BM_WriterCycle/100", "cycle_p50_s", "plain_p50_s", 0.8),
       // The limit: one connection kept for every batch, which the journal server's exchange
       // (a batch read to its connection's end) does not allow.
       InOneRun("journal writer's cycle of 100 records, against one kept connection", "BM_WriterCycle/100",
                "cycle_p50_s", "kept_p50_s", 0.8)});
}
