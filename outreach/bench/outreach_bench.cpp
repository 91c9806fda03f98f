// The transfer library beside plain limits: a queue pass over 50 upload jobs whose folders are empty
// against a plain std::filesystem walk of the same folders; one upload of a 1 MB file through the
// launch pad against one plain libcurl upload of it to the same loopback server.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "outreach/OutReachApp.h"
#include "outreach/ThreadOutReach.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/FtpTestServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_PassOverFiftyEmptyJobs(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  CKWOutReachApp app;
  CThreadOutReach worker(app);
  for (int n = 0; n < 50; ++n) {
    std::string name = "Export/Till" + std::to_string(100 + n);
    fs::create_directories(root.Path(name));
    app.AddXfer(app.m_listXferTo, "/in/${SF}", nullptr, ("C:\\Tpro\\" + name).c_str(), 1, 0);
  }
  worker.RunXferTo();   // each new job's first visit clears its launch pad
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    worker.RunXferTo();
    const auto t1 = Clock::now();
    size_t files = 0;
    for (int n = 0; n < 50; ++n)
      for (const auto& e : fs::directory_iterator(root.Path("Export/Till" + std::to_string(100 + n))))
        files += e.is_regular_file();
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(files);
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  state.counters["pass"] = ours / state.iterations();
  state.counters["walk"] = plain / state.iterations();
}
BENCHMARK(BM_PassOverFiftyEmptyJobs)->Unit(benchmark::kMicrosecond);

size_t ReadFile(char* data, size_t size, size_t count, void* file) {
  return std::fread(data, size, count, static_cast<FILE*>(file));
}

void BM_UploadOfOneMegabyte(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  brenlo::testkit::FtpTestServer server(root.Path("ftp"));
  if (!server.Up()) {
    state.SkipWithError(server.Failure().c_str());
    return;
  }
  CKWOutReachApp app;
  app.m_strServer = "127.0.0.1";
  app.m_strUser = brenlo::testkit::FtpTestServer::kUser;
  app.m_strPassword = brenlo::testkit::FtpTestServer::kPassword;
  app.m_nPort = server.Port();
  CThreadOutReach worker(app);
  const std::string data(1 << 20, 'x');
  root.Write("source.bin", data);
  app.AddXfer(app.m_listXferTo, "/in", nullptr, "C:\\Tpro\\Export", 1, 0);
  auto& job = *app.m_listXferTo.front();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    root.Write("Export/RemoteLaunchPad/big.bin", data);
    job.m_bPadBusy = 1;
    const auto t0 = Clock::now();
    if (!worker.XferFilesTo(job)) state.SkipWithError("the library's upload failed");
    const auto t1 = Clock::now();
    CURL* c = curl_easy_init();
    FILE* f = std::fopen(root.Path("source.bin").c_str(), "rb");
    const std::string url = "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/%2Fplain/big.bin";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USERNAME, brenlo::testkit::FtpTestServer::kUser);
    curl_easy_setopt(c, CURLOPT_PASSWORD, brenlo::testkit::FtpTestServer::kPassword);
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFile);
    curl_easy_setopt(c, CURLOPT_READDATA, f);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("the plain upload failed");
    std::fclose(f);
    curl_easy_cleanup(c);
    const auto t2 = Clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  state.counters["library"] = ours / state.iterations();
  state.counters["libcurl"] = plain / state.iterations();
}
BENCHMARK(BM_UploadOfOneMegabyte)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  brenlo::ftp::GlobalInit();
  return brenlo::bench::RatioMain(
      argc, argv,
      {brenlo::bench::InOneRun("upload pass over 50 empty jobs", "BM_PassOverFiftyEmptyJobs", "pass", "walk", 1.0 / 3),
       brenlo::bench::InOneRun("upload of 1 MB through the launch pad", "BM_UploadOfOneMegabyte", "library", "libcurl",
                               0.5)});
}
