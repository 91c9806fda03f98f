// The server totals for the back office: one 758-byte record per configured server ("SERVER.CON"),
// and the same records as text lines ("SERVER.CSV", read back from the work file "DATA\SRVR.TMP").
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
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

// The record's places of the totals of index 0 beside "payms" and "nosls": name, offset.
struct Place {
  const char* name;
  size_t at;
};
constexpr Place kSingles[] = {{"sales", 36},    {"voids", 44},    {"vtrns", 52},    {"svips", 60},     {"refunds", 68},
                              {"gratuity", 348}, {"surplus", 356}, {"itm_disc", 364}, {"sub_prom", 372}, {"loy_disc", 380}};

// The place of a total in a server's record: 0 for a total the record does not hold.
size_t PlaceOf(const std::string& name, int index) {
  if (name == "payms") return index >= 0 && index <= 16 ? 76 + 8 * static_cast<size_t>(index) : 0;
  if (index != 0) return 0;
  for (const Place& p : kSingles)
    if (name == p.name) return p.at;
  return name == "nosls" ? 34 : 0;
}

// The totals part of every server's record (offsets 34 on), from one grouped read of the server totals
// of type 1 over all tills.
std::map<int, ExportRecord> ServerTotals() {
  std::map<int, ExportRecord> out;
  CSrvrSales sales;
  const char* sql =
      "SELECT 1 AS TotType, 0 AS TillNo, SrvrNo, FieldName, FieldIndex, SUM(TotValue) AS TotValue, SUM(TotQty) AS TotQty "
      "FROM SrvrSales WHERE TotType=1 AND FieldName IN ('nosls', 'sales', 'voids', 'vtrns', 'svips', 'refunds', 'payms', "
      "'gratuity', 'surplus', 'itm_disc', 'sub_prom', 'loy_disc') GROUP BY SrvrNo, FieldName, FieldIndex";
  for (int ok = sales.MoveFirst(sql); ok; ok = sales.MoveNext(1)) {
    const std::string name = brenlo::text::TrimRight(sales.RowFieldName);
    int32_t index = 0;
    sales.GetField("FieldIndex", index);
    const size_t at = PlaceOf(name, index);
    if (!at) continue;
    totrec_def t;
    sales.GetTotals(t);
    ExportRecord& rec = out.try_emplace(sales.SrvrNo, kServerRecord).first->second;
    if (at == 34) rec.Put16(34, static_cast<uint16_t>(t.count));
    else rec.PutPair(at, t);
  }
  return out;
}

ExportRecord ServerRecord(const srvr_def& srv, const std::map<int, ExportRecord>& totals) {
  const auto it = totals.find(srv.SrvNo);
  ExportRecord rec = it != totals.end() ? it->second : ExportRecord(kServerRecord);
  // The configuration's record as it stands, field by field: two leading bytes, SrvNo, Name, Auth,
  // Password, Drawer, FlipView.
  rec.PutText(0, reinterpret_cast<const char*>(srv.Reserved0), 2);
  rec.Put16(2, srv.SrvNo);
  rec.PutText(4, srv.Name, sizeof srv.Name);
  rec.Put16(26, static_cast<uint16_t>(srv.Auth));
  rec.Put16(28, srv.Password);
  rec.Put16(30, srv.Drawer);
  rec.Put16(32, srv.FlipView);
  return rec;
}

// Every configured server's record to an open file; 0 when a write failed.
int WriteServerRecords(ExportFile& file) {
  const std::map<int, ExportRecord> totals = ServerTotals();
  srvr_def srv{};
  int n = 0;
  for (int r = SrvrFirst0(&srv); r == 0; r = SrvrNext0(&srv)) {
    if (!file.Bytes(ServerRecord(srv, totals).Bytes())) return 0;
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
