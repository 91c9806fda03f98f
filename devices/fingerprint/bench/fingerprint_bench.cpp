// DevFingerVF's identification of one probe against 1,000 and 10,000 templates (the walk over the
// register with the simulated matcher, the ranking) against a plain loop over the same buffers calling
// that matcher; the register load from the Biometrics table (each row deciphered, read back through the
// SDK, entered) against a plain SELECT of the same blobs. The ratio is the counter "vs_plain"; the
// load's "vs_deciphering" is its share of that SELECT with each Extract deciphered and nothing more.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "devices/fingerprint/BioFP.h"
#include "devices/fingerprint/BioKey.h"
#include "devices/fingerprint/BioStore.h"
#include "devices/fpsim/SimFinger.h"
#include "platform/crypto/Des.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"

namespace {

using Clock = std::chrono::steady_clock;

// Identities count from 0 and IDs from 1: "p0" is enrolled under ID 1.
std::string Person(int k) {
  std::string identity = "p";
  identity += std::to_string(k);
  return identity;
}

// The library on a root of its own; Holding(count) leaves count templates in its table and register,
// and the probe file "probe.tpl" matching the last of them.
struct VFSite {
  brenlo::paths::TempRoot root;
  // Set as the constructor's last step, so null means that some step before it failed and Holding
  // refuses.
  void* lib = nullptr;
  int (*registerLoad)(const char*) = nullptr;
  int (*identifyN)(uint32_t*, int*, int, const char*) = nullptr;
  // What the table holds, in order: templates[k] is the row of ID k + 1, role 0, digit 1.
  std::vector<std::vector<uint8_t>> templates;

  VFSite() {
    setenv("BRENLO_ROOT", root.Root().c_str(), 1);
    DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81");
    DBSetupDB();
    DBSetDefaultDB("BRENLODB81");
    void* l = brenlo::dynlib::LoadPath(brenlo::dynlib::ProgramFolder() + "/libDevFingerVF.so");
    if (!l) return;
    auto init = reinterpret_cast<int (*)(int, const char*, int)>(brenlo::dynlib::Symbol(l, "BioFP_Init"));
    auto util = reinterpret_cast<int (*)(int, int)>(brenlo::dynlib::Symbol(l, "BioFP_Util"));
    registerLoad = reinterpret_cast<int (*)(const char*)>(brenlo::dynlib::Symbol(l, "BioFP_RegisterLoad"));
    identifyN = reinterpret_cast<int (*)(uint32_t*, int*, int, const char*)>(brenlo::dynlib::Symbol(l, "BioFP_IdentifyN"));
    // The names are looked up without a header's check, so the casts here must agree with the
    // library's own signatures.
    if (!init || !registerLoad || !identifyN || !util || init(1, root.Root().c_str(), 1) != 1) return;
    // Sets the matcher's threshold to 40 before any template is compared.
    util(1, 40);
    lib = l;
  }

  // Moves from the present number of templates to count, which must be at least 1. Going from
  // 1,000 to 10,000 adds IDs 1001 to 10000 and keeps the rest; going back deletes the rows above
  // 1000 and shortens the vector to match.
  bool Holding(int count) {
    if (!lib) return false;
    if (static_cast<int>(templates.size()) != count) {
      DBExec(("DELETE FROM Biometrics WHERE ID > " + std::to_string(count)).c_str());
      if (static_cast<int>(templates.size()) > count) templates.resize(static_cast<size_t>(count));
      CBioStore s(biofp::KeyFor("C:\\Tpro"));
      for (int k = static_cast<int>(templates.size()); k < count; ++k) {
        templates.push_back(fpsim::MakeTemplate(Person(k), 80));
        // A row already present for this finger counts as a failure, since the table would then no
        // longer agree with templates.
        if (s.SelectFinger(0, static_cast<uint32_t>(k + 1), 1) || !s.AddNew()) return false;
        s.Role = 0;
        s.ID = k + 1;
        s.Digit = 1;
        s.SubIndex = 0;
        s.HoldTemplate(templates.back());
        if (!s.Update(0)) return false;
      }
      // The last template changes with the count, so the probe file is written anew with it.
      const std::vector<uint8_t>& last = templates.back();
      if (!root.Write("probe.tpl", std::string(last.begin(), last.end()))) return false;
    }
    // The register is loaded even when the count is unchanged, so each benchmark starts from the
    // table's present rows.
    return registerLoad(nullptr) == 1;
  }
};

// One site serves both benchmarks, so rows enrolled for one are reused by the next. It is created
// at the first call and never deleted, so no destructor runs at exit.
VFSite& Site() {
  static VFSite* site = new VFSite;
  return *site;
}

// Both sides are timed in the same pass, the library from t0 to t1 and the plain loop from t1 to
// t2, so their ratio compares work done under like conditions.
void BM_IdentifyAgainstTheRegister(benchmark::State& state) {
  VFSite& site = Site();
  if (!site.Holding(static_cast<int>(state.range(0)))) return state.SkipWithError("DevFingerVF did not load the templates");
  const std::string disk = brenlo::paths::InstallRoot();
  std::string probe;
  fpsim::TemplateIdentity(site.templates.back(), probe);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    uint32_t ids[10];
    int count = 10;
    const auto t0 = Clock::now();
    // count goes in as the room in ids and comes back as the number found; the probe matches the
    // last template alone, so anything but 1 is an error.
    if (!site.identifyN(ids, &count, -1, "probe.tpl") || count != 1) state.SkipWithError("not identified");
    const auto t1 = Clock::now();
    // The plain side keeps the best score and does no ranking; it takes the identity out of each
    // template again, as part of its timed work.
    int best = 0;
    for (const auto& t : site.templates) {
      std::string id;
      if (fpsim::TemplateIdentity(t, id)) best = std::max(best, fpsim::Score(disk, probe, id));
    }
    // Without this the compiler could drop the plain loop, whose result nobody reads.
    benchmark::DoNotOptimize(best);
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_IdentifyAgainstTheRegister)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each pass times three things in turn: the library's load (t0 to t1), the bare SELECT (t1 to t2)
// and the SELECT with deciphering (t2 to t3).
void BM_RegisterLoad(benchmark::State& state) {
  VFSite& site = Site();
  if (!site.Holding(static_cast<int>(state.range(0)))) return state.SkipWithError("DevFingerVF did not load the templates");
  sqlite3* db = nullptr;
  // A read-only connection of its own, so the plain SELECT runs on SQLite directly and not through
  // the database layer.
  sqlite3_open_v2(brenlo::paths::Map("SQLDATA\\BRENLODB81.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // The same key that Holding stores the rows with.
  const biofp::TemplateKey key = biofp::KeyFor("C:\\Tpro");
  std::vector<uint8_t> plainTemplate;
  double ours = 0, plain = 0, deciphering = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (site.registerLoad(nullptr) != 1) state.SkipWithError("the register did not load");
    const auto t1 = Clock::now();
    sqlite3_stmt* q = nullptr;
    size_t bytes = 0;
    sqlite3_prepare_v2(db, "SELECT Role,ID,Digit,Extract FROM Biometrics", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW) {
      // The blob is asked for before its size, the order SQLite advises; adding 1 for a non-null
      // pointer keeps both calls in use.
      const void* blob = sqlite3_column_blob(q, 3);
      bytes += static_cast<size_t>(sqlite3_column_bytes(q, 3)) + (blob ? 1 : 0);
    }
    sqlite3_finalize(q);
    benchmark::DoNotOptimize(bytes);
    const auto t2 = Clock::now();
    // The floor of any load: the same SELECT with each Extract deciphered into one buffer, nothing else.
    sqlite3_prepare_v2(db, "SELECT Role,ID,Digit,Extract FROM Biometrics", -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW) {
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(q, 3));
      const int n = sqlite3_column_bytes(q, 3);
      // The header is stored in plain, so deciphering starts behind it, and a value with nothing
      // after the header is passed over.
      if (blob && n > biofp::kExtractHeader)
        bytes += brenlo::crypto::DesCbcDecryptTo(key.data(), blob + biofp::kExtractHeader,
                                                 static_cast<size_t>(n - biofp::kExtractHeader), plainTemplate);
    }
    sqlite3_finalize(q);
    benchmark::DoNotOptimize(bytes);
    const auto t3 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    deciphering += std::chrono::duration<double>(t3 - t2).count();
  }
  sqlite3_close(db);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["vs_deciphering"] = deciphering > 0 ? ours / deciphering : 0;
  // Seconds per pass. main asks for these three counters by name, so a renamed counter must be
  // renamed there too.
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
  state.counters["deciphering_s"] = deciphering / double(state.iterations());
}
BENCHMARK(BM_RegisterLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Each entry picks a run by name and argument, such as "BM_RegisterLoad/1000", and compares two
// counters of that one run; the names must follow the BENCHMARK line and its Arg values. The
// identification benchmark reports its ratio but has no entry here.
int main(int argc, char** argv) {
  return brenlo::bench::RatioMain(
      argc, argv,
      {brenlo::bench::InOneRun("fingerprint register load of 1,000 templates", "BM_RegisterLoad/1000", "ours_s", "plain_s", 0.5),
       brenlo::bench::InOneRun("fingerprint register load of 10,000 templates", "BM_RegisterLoad/10000", "ours_s", "plain_s", 0.5),
       // The templates must stay enciphered: the same SELECT deciphering each Extract is the floor of any load.
       brenlo::bench::InOneRun("fingerprint register load of 1,000, beside deciphering", "BM_RegisterLoad/1000", "ours_s",
                               "deciphering_s", 0.5),
       brenlo::bench::InOneRun("fingerprint register load of 10,000, beside deciphering", "BM_RegisterLoad/10000", "ours_s",
                               "deciphering_s", 0.5)});
}
