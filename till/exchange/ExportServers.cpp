// The server totals for the back office: one 758-byte record per configured server ("SERVER.CON"),
// and the same records as text lines ("SERVER.CSV", read back from the work file "DATA\SRVR.TMP").
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/file/FileMeta.h"
#include "till/base/RecordFacade.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/ExportFile.h"
#include "till/opdb/ServerTotals.h"

using brenlo::exchange::ExportFile;
using brenlo::exchange::ExportRecord;
using brenlo::exchange::TextPair;
using brenlo::text::Format;

namespace {

constexpr size_t kServerRecord = 758;
std::atomic<int> g_PauseMs{100};

// The record's places of the totals: name, index, offset.
struct Place {
  const char* name;
  int index;
  size_t at;
};
constexpr Place kSingles[] = {{"sales", 0, 36},     {"voids", 0, 44},    {"vtrns", 0, 52},    {"svips", 0, 60},
                              {"refunds", 0, 68},   {"gratuity", 0, 348}, {"surplus", 0, 356}, {"itm_disc", 0, 364},
                              {"sub_prom", 0, 372}, {"loy_disc", 0, 380}};

ExportRecord ServerRecord(const srvr_def& srv, CSrvrSales& sales) {
  ExportRecord rec(kServerRecord);
  // The configuration's record as it stands, field by field: two leading bytes, SrvNo, Name, Auth,
  // Password, Drawer, FlipView.
  rec.PutText(0, reinterpret_cast<const char*>(srv.Reserved0), 2);
  rec.Put16(2, srv.SrvNo);
  rec.PutText(4, srv.Name, sizeof srv.Name);
  rec.Put16(26, static_cast<uint16_t>(srv.Auth));
  rec.Put16(28, srv.Password);
  rec.Put16(30, srv.Drawer);
  rec.Put16(32, srv.FlipView);
  auto get = [&](const char* name, int index) {
    totrec_def t;
    sales.TotGet(0, 1, srv.SrvNo, name, index, t);
    return t;
  };
  rec.Put16(34, static_cast<uint16_t>(get("nosls", 0).count));
  for (const Place& p : kSingles) rec.PutPair(p.at, get(p.name, p.index));
  for (int i = 0; i <= 16; ++i) rec.PutPair(76 + 8 * i, get("payms", i));
  return rec;
}

// Every configured server's record to an open file; 0 when a write failed.
int WriteServerRecords(ExportFile& file) {
  CSrvrSales sales;
  srvr_def srv{};
  int n = 0;
  for (int r = SrvrFirst0(&srv); r == 0; r = SrvrNext0(&srv)) {
    if (!file.Bytes(ServerRecord(srv, sales).Bytes())) return 0;
    if (++n % 10 == 0 && g_PauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g_PauseMs.load()));
  }
  return 1;
}

// The three lines of one server's record.
void ServerLines(const ExportRecord& rec, brenlo::text::TextFileWriter& out, CSrvrSales& sales) {
  const int n = rec.Get16(2);
  std::string a = Format("%d,A", n);
  for (size_t at : {36, 44, 52, 68, 60}) a += TextPair(rec.GetPair(at));
  out.WriteLine(a);
  std::string b = Format("%d,B", n);
  for (int i = 0; i <= 16; ++i) b += TextPair(rec.GetPair(76 + 8 * i));
  out.WriteLine(b);
  std::string c = Format("%d,C", n);
  for (size_t at : {348, 356, 364, 372, 380}) c += TextPair(rec.GetPair(at));
  c += Format(",%d", rec.Get16(34));
  auto get = [&](const char* name, int index) {
    totrec_def t;
    sales.TotGet(0, 1, n, name, index, t);
    return t;
  };
  const totrec_def afterKP = get("voidsAfterKP", 0);
  c += TextPair(brenlo::exchange::TotalLess(get("voids", 0), afterKP)) + TextPair(afterKP);
  if (sales.FirstNonZeroField(0, 1, n, "sub_prom")) {
    sales.CloseRS();
    struct Context {
      CSrvrSales* sales;
      int server;
    } context{&sales, n};
    c += brenlo::exchange::PromoTypePairs(
        [](void* p, int promo) {
          auto* cx = static_cast<Context*>(p);
          totrec_def t;
          cx->sales->TotGet(0, 1, cx->server, "sub_prom", promo, t);
          return t;
        },
        &context);
  } else {
    c += TextPair({}) + TextPair({}) + TextPair({});
  }
  out.WriteLine(c);
}

}  // namespace

void ExportSetServerPause(int milliseconds) { g_PauseMs = milliseconds; }

int ExportServersCon(const char* path) {
  ExportFile file;
  if (!file.Open(path) || !WriteServerRecords(file)) return 0;
  return file.Commit();
}

int ExportServersCsv(const char* path) {
  const std::string work = brenlo::exchange::DataFile("SRVR.TMP");
  struct Remove {
    std::string path;
    ~Remove() { brenlo::file::FileRemove(path); }
  } removeWork{work};
  {
    ExportFile records;
    if (!records.Open(work) || !WriteServerRecords(records) || !records.Commit()) return 0;
  }
  FILE* in = std::fopen(work.c_str(), "rb");
  if (!in) return 0;
  ExportFile file;
  if (!file.Open(path)) {
    std::fclose(in);
    return 0;
  }
  auto& out = file.Text();
  out.WriteLine(Format("$SERVER %s", brenlo::exchange::ExportVersion()));
  CSrvrSales sales;
  ExportRecord rec(kServerRecord);
  while (std::fread(rec.Bytes().data(), 1, kServerRecord, in) == kServerRecord) ServerLines(rec, out, sales);
  std::fclose(in);
  return file.Commit();
}
